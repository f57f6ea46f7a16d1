// Plays sound clips at its object: one main clip (Play / Stop, optionally looping) and any number
// of overlapping one-shots (PlayOneShot), all at the source's volume. A source that is disabled
// or destroyed falls silent. IsPlaying() and Time() describe the main clip; headless runs keep
// them on the frame clock (see AudioDevice.h).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/assets/AudioClip.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
public:
    DECLARE_COMPONENT(AudioSource)
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    /// Sets the main clip; what plays now goes on until stopped.
    void SetClip(std::shared_ptr<const AudioClip> clip) { m_clip = std::move(clip); }
    float Volume() const { return m_volume; }
    /// 0..1; changes the volume of what plays now too.
    void SetVolume(float v);
    bool Loop() const { return m_loop; }
    /// Takes effect at the next Play().
    void SetLoop(bool loop) { m_loop = loop; }
    bool Mute() const { return m_mute; }
    void SetMute(bool mute);
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool on) { m_playOnAwake = on; }

    /// Starts the main clip from its beginning (a playing one restarts). Nothing without a clip.
    void Play();
    /// Stops the main clip and every one-shot of this source.
    void Stop();
    /// Plays `clip` once over whatever plays already, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// Whether the main clip plays.
    bool IsPlaying() const;
    /// Seconds into the main clip (0 when it does not play).
    float Time() const;
    /// Every sound of this source that plays now (main clip and one-shots).
    int PlayingCount() const;

    void OnEnable() override;
    void OnDisable() override;
    /// Reads "clip" (a resource path such as "Sound/Hit"), "volume", "loop", "mute", "playOnAwake".
    void LoadFields(const TemplateFields& fields) override;

private:
    void ApplyVolume();

    uint64_t m_group;
    uint64_t m_main = 0;
    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1.0f;
    bool m_loop = false;
    bool m_mute = false;
    bool m_playOnAwake = true;
};

}  // namespace engine
