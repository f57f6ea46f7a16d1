/*
 * Mixes the playing voices into a float buffer, or only moves them along in time. Play adds a
 * voice; Mix or Advance carries its position forward, counted in frames of its clip, and removes
 * it once a clip that does not loop has ended, so a voice counts as playing exactly while it is in
 * the list. One mutex guards voices, volumes and format, so mixing can run on another thread than
 * the calls that start and stop sounds.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AudioClip.h"

namespace engine {

AudioMixer::AudioMixer(int sampleRate, int channels)
    : m_sampleRate(std::max(1, sampleRate)), m_channels(std::max(1, channels)) {
    m_voices.reserve(64);
}

void AudioMixer::SetFormat(int sampleRate, int channels) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Positions count clip frames, so a new output rate keeps each voice's place; the next Mix
    // works out its step anew.
    m_sampleRate = std::max(1, sampleRate);
    m_channels = std::max(1, channels);
}

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                                     uint64_t group) {
    // An empty clip or a zero rate must not get in: Position divides by the rate and looping wraps
    // by the length.
    if (!clip || clip->FrameCount() == 0 || clip->SampleRate() <= 0 || clip->Channels() <= 0) return 0;
    // Done before the lock is taken, so that work caused by a first read does not hold up Mix.
    if (m_decodeOnPlay) clip->Samples();
    std::lock_guard<std::mutex> lock(m_mutex);
    const VoiceId id = m_nextId++;
    m_voices.push_back(Voice{id, group, std::move(clip), 0.0, std::max(0.0f, volume), loop});
    return id;
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_voices, [id](const Voice& v) { return v.id == id; });
}

void AudioMixer::StopGroup(uint64_t group) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_voices, [group](const Voice& v) { return v.group == group; });
    // The volume goes too, so later voices of this group start again at 1.0.
    std::erase_if(m_groupVolumes, [group](const auto& g) { return g.first == group; });
}

void AudioMixer::SetGroupVolume(uint64_t group, float volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    volume = std::max(0.0f, volume);
    for (auto& g : m_groupVolumes)
        if (g.first == group) {
            g.second = volume;
            return;
        }
    m_groupVolumes.emplace_back(group, volume);
}

// Takes no lock, since Mix calls it with the mutex held and a std::mutex must not be locked twice
// by one thread. Find works the same way.
float AudioMixer::GroupVolume(uint64_t group) const {
    for (const auto& g : m_groupVolumes)
        if (g.first == group) return g.second;
    return 1.0f;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    for (const Voice& v : m_voices)
        if (v.id == id) return &v;
    return nullptr;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return id != 0 && Find(id) != nullptr;
}

double AudioMixer::Position(VoiceId id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Voice* v = Find(id);
    return v ? v->position / v->clip->SampleRate() : 0.0;
}

int AudioMixer::VoiceCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_voices.size());
}

int AudioMixer::GroupVoiceCount(uint64_t group) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count_if(m_voices.begin(), m_voices.end(),
                                          [group](const Voice& v) { return v.group == group; }));
}

float AudioMixer::MasterVolume() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_master;
}

void AudioMixer::SetMasterVolume(float v) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_master = std::max(0.0f, v);
}

void AudioMixer::Mix(float* out, int frames) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Voice& v : m_voices) {
        const AudioClip& c = *v.clip;
        const int16_t* s = c.Samples().data();
        const int cc = c.Channels();
        const double length = static_cast<double>(c.FrameCount());
        // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz output moves by 0.5, and the
        // frames between are interpolated.
        const double step = static_cast<double>(c.SampleRate()) / m_sampleRate;
        const float gain = v.volume * GroupVolume(v.group) * m_master / 32768.0f;
        double pos = v.position;
        bool ended = false;
        for (int f = 0; f < frames; ++f) {
            if (pos >= length) {
                if (!v.loop) {
                    ended = true;
                    break;
                }
                // Keeps the fraction, so a loop stays in time: position 10.25 in a clip of 10
                // frames goes on at 0.25.
                pos = std::fmod(pos, length);
            }
            const size_t i0 = static_cast<size_t>(pos);
            // The last frame blends into the first when looping, else into itself, which keeps the
            // read inside the clip.
            const size_t i1 = i0 + 1 < c.FrameCount() ? i0 + 1 : (v.loop ? 0 : i0);
            const float t = static_cast<float>(pos - static_cast<double>(i0));
            auto sample = [&](int ch) {
                const int k = std::min(ch, cc - 1);
                const float a = s[i0 * cc + k], b = s[i1 * cc + k];
                return (a + (b - a) * t) * gain;
            };
            // Voices are added to what the buffer already holds, so the caller must clear it first
            // to hear them alone; nothing here limits the sum.
            float* o = out + static_cast<size_t>(f) * m_channels;
            if (m_channels == 1) {
                o[0] += cc == 1 ? sample(0) : 0.5f * (sample(0) + sample(1));
            } else {
                o[0] += sample(0);
                o[1] += sample(1);
            }
            pos += step;
        }
        // An ended voice is put past its length so that the erase below takes it.
        v.position = ended ? length + 1 : pos;
    }
    std::erase_if(m_voices, [](const Voice& v) {
        return !v.loop && v.position >= static_cast<double>(v.clip->FrameCount());
    });
}

void AudioMixer::Advance(double seconds) {
    if (seconds <= 0) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Voice& v : m_voices) {
        const double length = static_cast<double>(v.clip->FrameCount());
        // Half a second of a 44100 Hz clip adds 22050 frames; the output rate plays no part here.
        v.position += seconds * v.clip->SampleRate();
        if (v.loop && v.position >= length) v.position = std::fmod(v.position, length);
    }
    std::erase_if(m_voices, [](const Voice& v) {
        return !v.loop && v.position >= static_cast<double>(v.clip->FrameCount());
    });
}

}  // namespace engine
