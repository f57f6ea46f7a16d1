#include "engine/audio/AudioDevice.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
/// The current engine's sound output: the installed device, else a silent one.
struct Devices {
    std::unique_ptr<AudioDevice> installed;
    SilentAudioDevice silent;
};
}  // namespace

AudioDevice& AudioDevice::Current() {
    Devices& d = Engine::Get().RunState<Devices>();
    if (d.installed) return *d.installed;
    return d.silent;
}

void AudioDevice::Install(std::unique_ptr<AudioDevice> device) {
    Engine::Get().RunState<Devices>().installed = std::move(device);
}

void SilentAudioDevice::Sync() {
    const double now = Time::UnscaledTime();
    // A new Engine restarts the clock: take up from there.
    if (m_lastTime < 0 || now < m_lastTime) {
        m_lastTime = now;
        return;
    }
    m_mixer.Advance(now - m_lastTime);
    m_lastTime = now;
}

}  // namespace engine
