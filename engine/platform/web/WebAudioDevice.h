// Sound output in the browser: the engine's mixer feeds a streaming source of emscripten's
// OpenAL, which plays through Web Audio. The browser gives no audio callback to the page's
// thread, so Pump() (called every frame, and by Sync) keeps a few short buffers queued ahead.
// Promises: Open() fails cleanly (nullptr, with the reason) when the page cannot make sound, so
// the caller keeps the silent device. Until the page's audio may start (browsers wait for the
// first touch or click), and whenever the queue cannot be played, the voices move on with the
// frame clock exactly as on the silent device, so sounds still end on time.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class WebAudioDevice final : public AudioDevice {
public:
    static std::unique_ptr<WebAudioDevice> Open(std::string* error);
    ~WebAudioDevice() override;

    bool Audible() const override { return true; }
    std::string Name() const override { return m_name; }
    void Sync() override { Pump(); }

    /// Tops up the output queue with freshly mixed sound.
    void Pump();

    struct Impl;

private:
    WebAudioDevice();
    std::unique_ptr<Impl> m;
    std::string m_name;
};

}  // namespace engine
