#include "engine/audio/AudioDevice.h"

#include "engine/core/Time.h"

namespace engine {
namespace {
std::unique_ptr<AudioDevice>& Installed() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}
SilentAudioDevice& Fallback() {
    static SilentAudioDevice silent;
    return silent;
}
}  // namespace

AudioDevice& AudioDevice::Current() {
    if (Installed()) return *Installed();
    return Fallback();
}

void AudioDevice::Install(std::unique_ptr<AudioDevice> device) {
    Installed() = std::move(device);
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
