// Vibration on the web page: the browser's navigator.vibrate. Browsers without it (desktop
// Safari, Firefox on the desktop, any page in a frame that may not vibrate) do nothing, quietly.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/Vibration.h"

namespace engine {

class WebVibration final : public VibrationDevice {
public:
    void Vibrate(int milliseconds) override;
    /// "navigator.vibrate", or "navigator.vibrate: not offered".
    std::string Name() const override;
};

}  // namespace engine
