#include "engine/platform/Vibration.h"

#include <algorithm>

namespace engine {
namespace {

struct State {
    std::unique_ptr<VibrationDevice> device;
    std::vector<int> requests;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void Vibration::Vibrate(int milliseconds) {
    const int ms = std::clamp(milliseconds, 1, kMaxMilliseconds);
    S().requests.push_back(ms);
    if (S().device) S().device->Vibrate(ms);
}

void Vibration::Install(std::unique_ptr<VibrationDevice> device) {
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
