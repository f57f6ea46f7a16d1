// The vibration seam: the game asks for a short buzz, the installed device plays it its own way
// (the browser's navigator.vibrate on the web page, an SDL rumble device on the desktop), and
// every request is recorded, device or not, so that a headless run or a test can see it.
//
// Promises:
// - Vibrate(ms) always records the request (in order, with its duration clamped to
//   1..kMaxMilliseconds), then hands it to the installed device, if any. Without a device
//   nothing else happens and nothing is logged.
// - A device may have nothing to play on (no rumble hardware): it then does nothing, quietly.
// - Install(nullptr) removes the device; the record stays until ClearRecord.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class VibrationDevice {
public:
    virtual ~VibrationDevice() = default;
    /// Plays one buzz of `milliseconds` (already clamped); must not block.
    virtual void Vibrate(int milliseconds) = 0;
    virtual std::string Name() const = 0;
};

class Vibration {
public:
    /// The longest buzz a request may ask for.
    static constexpr int kMaxMilliseconds = 1000;

    /// Records a buzz of `milliseconds` and plays it on the installed device.
    static void Vibrate(int milliseconds);
    /// Installs `device` (nullptr: none).
    static void Install(std::unique_ptr<VibrationDevice> device);
    /// The installed device, or null.
    static VibrationDevice* Device();

    /// Every request since the start or the last ClearRecord, in order (clamped durations).
    static const std::vector<int>& Requests();
    static int Count() { return static_cast<int>(Requests().size()); }
    static void ClearRecord();
};

}  // namespace engine
