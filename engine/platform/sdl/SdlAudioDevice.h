// Sound output through SDL: opens the default playback device (48 kHz stereo float, or what the
// device offers instead) and mixes the engine's voices in SDL's audio callback.
// Open() fails cleanly (nullptr, with the reason) when there is no sound device, so the caller
// can keep the silent device; SDL_AUDIODRIVER=dummy gives a device that plays into nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    static std::unique_ptr<SdlAudioDevice> Open(std::string* error);
    ~SdlAudioDevice() override;

    bool Audible() const override { return true; }
    std::string Name() const override { return m_name; }

private:
    SdlAudioDevice() = default;
    static void Callback(void* self, unsigned char* stream, int len);

    unsigned int m_device = 0;
    std::string m_name;
};

}  // namespace engine
