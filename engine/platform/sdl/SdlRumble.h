// Vibration on the desktop: SDL's rumble, on the first game controller that can rumble, else on
// the first haptic device that can. A machine without either plays nothing and says nothing but
// one line at start-up; a device plugged in later is found at the next request (SDL sees it
// through the window's event pump), one that was pulled out is dropped.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/Vibration.h"

namespace engine {

class SdlRumble final : public VibrationDevice {
public:
    /// Starts SDL's controller and haptic parts (either may be missing) and looks for a device.
    static std::unique_ptr<SdlRumble> Open();
    ~SdlRumble() override;

    void Vibrate(int milliseconds) override;
    /// "SDL rumble: <device>", or "SDL rumble: no device".
    std::string Name() const override;
    bool HasDevice() const;

private:
    SdlRumble() = default;
    void Scan();
    void Close();

    unsigned int m_subsystems = 0;
    void* m_controller = nullptr;  // SDL_GameController
    void* m_haptic = nullptr;      // SDL_Haptic
    std::string m_device;
};

}  // namespace engine
