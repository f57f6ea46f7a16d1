// Mixes the sounds that play now (voices) into an output stream. Each voice plays one clip from
// its start, once or looping, at a volume, and belongs to a group (the audio source that started
// it) so a source can change or stop all of its voices at once. Clips of any sample rate are
// resampled to the output rate; mono clips play on both channels.
// Thread rule: every call may come from the game thread while the device's audio thread calls
// Mix(); a mutex keeps them apart, and Mix() never allocates.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;

class AudioMixer {
public:
    using VoiceId = uint64_t;

    explicit AudioMixer(int sampleRate = 48000, int channels = 2);

    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }
    /// For a device that got another output format than asked for.
    void SetFormat(int sampleRate, int channels);

    /// For a device whose output calls Mix(): clips are decoded when they start, on the caller's
    /// thread, so that Mix() never decodes. Off, a clip that is only counted (Advance) never is.
    void SetDecodeOnPlay(bool on) { m_decodeOnPlay = on; }

    /// Starts `clip` (nullptr or empty clips give 0, which names no voice).
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop, uint64_t group);
    void Stop(VoiceId id);
    void StopGroup(uint64_t group);
    /// The group's volume multiplies each of its voices' own volume.
    void SetGroupVolume(uint64_t group, float volume);
    bool IsPlaying(VoiceId id) const;
    /// Seconds into the voice's clip (0 when it is not playing).
    double Position(VoiceId id) const;
    int VoiceCount() const;
    int GroupVoiceCount(uint64_t group) const;
    float MasterVolume() const;
    void SetMasterVolume(float v);

    /// Adds `frames` frames of every voice into `out` (interleaved, Channels() per frame) and
    /// moves the voices on; finished voices end.
    void Mix(float* out, int frames);
    /// Moves the voices on by `seconds` without producing sound (for a silent device).
    void Advance(double seconds);

private:
    struct Voice {
        VoiceId id;
        uint64_t group;
        std::shared_ptr<const AudioClip> clip;
        double position;  // in clip frames
        float volume;     // the voice's own
        bool loop;
    };
    const Voice* Find(VoiceId id) const;
    float GroupVolume(uint64_t group) const;

    mutable std::mutex m_mutex;
    int m_sampleRate;
    int m_channels;
    float m_master = 1.0f;
    bool m_decodeOnPlay = false;
    VoiceId m_nextId = 1;
    std::vector<Voice> m_voices;
    std::vector<std::pair<uint64_t, float>> m_groupVolumes;
};

}  // namespace engine
