/*
 * Keeps the installed device and the list of requests in the engine's run state, so each call here
 * goes through Engine::Get().
 */
#include "engine/platform/Vibration.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {

struct State {
    std::unique_ptr<VibrationDevice> device;
    std::vector<int> requests;
};

State& S() {
    return Engine::Get().RunState<State>();
}

}  // namespace

void Vibration::Vibrate(int milliseconds) {
    // Zero and negative durations become 1, and 5000 becomes 1000.
    const int ms = std::clamp(milliseconds, 1, kMaxMilliseconds);
    S().requests.push_back(ms);
    if (S().device) S().device->Vibrate(ms);
}

void Vibration::Install(std::unique_ptr<VibrationDevice> device) {
    // Replacing a device destroys the previous one.
    S().device = std::move(device);
}

VibrationDevice* Vibration::Device() {
    return S().device.get();
}

const std::vector<int>& Vibration::Requests() {
    return S().requests;
}

void Vibration::ClearRecord() {
    S().requests.clear();
}

}  // namespace engine
