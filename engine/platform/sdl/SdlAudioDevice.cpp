/*
 * Opens an SDL playback device and fills its buffers from the mixer. Open configures the mixer
 * while the device is still paused, then starts it; from then on SDL calls Callback on its own
 * thread.
 */
#include "engine/platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = d.get();
    // Only the rate may differ from the request, so the callback can rely on stereo floats.
    d->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->m_device == 0) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    d->m_mixer.SetFormat(have.freq, 2);
    d->m_mixer.SetDecodeOnPlay(true);  // the callback thread must not stop to decode
    const char* driver = SDL_GetCurrentAudioDriver();
    d->m_name = std::string("SDL ") + (driver ? driver : "?") + " " + std::to_string(have.freq) + " Hz";
    SDL_PauseAudioDevice(d->m_device, 0);
    return d;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing stops the callback before the mixer it uses is destroyed.
    if (m_device) SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int len) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    std::memset(stream, 0, static_cast<size_t>(len));
    auto* out = reinterpret_cast<float*>(stream);
    // A stereo frame is 8 bytes, so 8192 bytes hold 1024 frames.
    const int frames = len / static_cast<int>(sizeof(float) * 2);
    d->m_mixer.Mix(out, frames);
    // Voices that add up beyond full scale are cut to -1..1.
    for (int i = 0; i < frames * 2; ++i)
        out[i] = out[i] > 1.0f ? 1.0f : (out[i] < -1.0f ? -1.0f : out[i]);
}

}  // namespace engine
