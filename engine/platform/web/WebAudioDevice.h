// Sound output in the browser: the engine's mixer feeds a streaming source of emscripten's
// OpenAL, which plays through Web Audio. The browser gives no audio callback to the page's
// thread, so Pump() (called every frame, and by Sync) keeps a few short buffers queued ahead.
// Made at once and installed, the device only asks the browser for its audio at Start(): an
// AudioContext takes a software-drawing browser some 0.1 s, which the page spends after its
// first frame. Promises: Start() fails cleanly (false, with the reason) when the page cannot make
// sound, and the device then stays silent. Until it has started, until the page's audio may
// start (browsers wait for the first touch or click), and whenever the queue cannot be played,
// the voices move on with the frame clock exactly as on the silent device, so sounds still end
// on time.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class WebAudioDevice final : public AudioDevice {
public:
    static std::unique_ptr<WebAudioDevice> Create();
    /// Opens the browser's audio; false, with the reason, when the page cannot make sound.
    bool Start(std::string* error);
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
