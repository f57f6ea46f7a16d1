// Where sound goes: a device owns the mixer that audio sources play their clips on. The desktop
// installs a real output (SDL, mixing in its audio callback); everywhere else, and whenever no
// output device can be opened, the silent device stands in. The silent device keeps every voice's
// play state on the engine's unscaled frame clock, so headless runs and tests see sounds start,
// run their length and end exactly as the frames pass.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    AudioMixer& mixer() { return m_mixer; }
    /// Whether sound is actually heard.
    virtual bool Audible() const = 0;
    virtual std::string Name() const = 0;
    /// Brings the voices' play state up to now (called before every query).
    virtual void Sync() {}

    /// The installed device, or the built-in silent one.
    static AudioDevice& Current();
    /// Installs `device` (nullptr: back to the silent one); the previous device's voices end.
    static void Install(std::unique_ptr<AudioDevice> device);

protected:
    AudioMixer m_mixer;
};

/// Plays nothing; voices advance with Time::UnscaledTime().
class SilentAudioDevice final : public AudioDevice {
public:
    bool Audible() const override { return false; }
    std::string Name() const override { return "silent"; }
    void Sync() override;

private:
    double m_lastTime = -1;
};

}  // namespace engine
