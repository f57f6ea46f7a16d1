// The vibration seam: every request is recorded with its clamped length, with or without a device,
// and reaches the installed device as recorded.
#include "engine/core/Engine.h"
#include "engine/platform/Vibration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct FakeDevice final : engine::VibrationDevice {
    std::vector<int>* played;
    explicit FakeDevice(std::vector<int>* p) : played(p) {}
    void Vibrate(int ms) override { played->push_back(ms); }
    std::string Name() const override { return "fake"; }
};

class VibrationTest : public ::testing::Test {
protected:
    engine::Engine eng;  // the record and the device are the engine's
};

TEST_F(VibrationTest, RecordsEveryRequestClampedAndPlaysItOnTheDevice) {
    using engine::Vibration;
    Vibration::Vibrate(80);  // no device: recorded only
    EXPECT_EQ(Vibration::Device(), nullptr);
    std::vector<int> played;
    Vibration::Install(std::make_unique<FakeDevice>(&played));
    Vibration::Vibrate(0);
    Vibration::Vibrate(-5);
    Vibration::Vibrate(Vibration::kMaxMilliseconds + 1);
    Vibration::Vibrate(120);
    EXPECT_EQ(Vibration::Requests(), (std::vector<int>{80, 1, 1, Vibration::kMaxMilliseconds, 120}));
    EXPECT_EQ(played, (std::vector<int>{1, 1, Vibration::kMaxMilliseconds, 120}));

    Vibration::Install(nullptr);
    Vibration::Vibrate(50);
    EXPECT_EQ(played.size(), 4u);
    EXPECT_EQ(Vibration::Count(), 6);
    Vibration::ClearRecord();
    EXPECT_EQ(Vibration::Count(), 0);
}

}  // namespace
