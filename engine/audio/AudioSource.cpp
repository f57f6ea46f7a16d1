/*
 * Turns calls on a source into voices of the current device's mixer, tagged with one group number
 * drawn at construction. The main clip is remembered by its voice id, with 0 for none, while
 * one-shots can be reached only through the group. Volume and mute act on the group, so both ways
 * of starting a sound apply them before adding the voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/assets/TemplateFields.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

REGISTER_COMPONENT(AudioSource);

namespace {
/// Sound groups are numbered per run.
struct GroupCounter {
    uint64_t next = 1;
};
uint64_t NextGroup() {
    return Engine::Get().RunState<GroupCounter>().next++;
}
AudioMixer& Mixer() {
    AudioDevice& d = AudioDevice::Current();
    d.Sync();
    return d.mixer();
}
}  // namespace

AudioSource::AudioSource() : m_group(NextGroup()) {}

AudioSource::~AudioSource() {
    AudioDevice::Current().mixer().StopGroup(m_group);
}

void AudioSource::ApplyVolume() {
    Mixer().SetGroupVolume(m_group, m_mute ? 0.0f : m_volume);
}

void AudioSource::SetVolume(float v) {
    m_volume = std::clamp(v, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    m_mute = mute;
    ApplyVolume();
}

void AudioSource::Play() {
    AudioMixer& mx = Mixer();
    // Only the old main voice stops, so one-shots play on.
    if (m_main) mx.Stop(m_main);
    m_main = 0;
    if (!m_clip) return;
    ApplyVolume();
    // The voice's own volume is 1 because the group already carries m_volume: at 0.5, passing it
    // here too would give 0.25.
    m_main = mx.Play(m_clip, 1.0f, m_loop, m_group);
}

void AudioSource::Stop() {
    Mixer().StopGroup(m_group);
    m_main = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) return;
    ApplyVolume();
    Mixer().Play(std::move(clip), std::max(0.0f, volumeScale), false, m_group);
}

bool AudioSource::IsPlaying() const {
    // m_main keeps its id after a clip has run out, so the mixer must be asked.
    return m_main != 0 && Mixer().IsPlaying(m_main);
}

float AudioSource::Time() const {
    return m_main ? static_cast<float>(Mixer().Position(m_main)) : 0.0f;
}

int AudioSource::PlayingCount() const {
    return Mixer().GroupVoiceCount(m_group);
}

void AudioSource::OnEnable() {
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::LoadFields(const TemplateFields& f) {
    if (f.Has("clip")) {
        const std::string path = f.GetString("clip", "");
        m_clip = path.empty() ? nullptr : Resources::LoadClip(path);
        if (!path.empty() && !m_clip)
            Log::Error("AUDIO: [" + f.TemplatePath() + "] AudioSource: clip \"" + path + "\" not found");
    }
    // An absent field keeps its present value, passed as the default.
    SetVolume(f.GetFloat("volume", m_volume));
    m_loop = f.GetBool("loop", m_loop);
    m_mute = f.GetBool("mute", m_mute);
    m_playOnAwake = f.GetBool("playOnAwake", m_playOnAwake);
}

}  // namespace engine
