// Frame time as the game sees it. The engine sets these values at step 2 of every frame:
// the unscaled delta (capped), the scaled delta (unscaled x time scale), and the fixed step of
// 0.02 s. Inside a physics-step hook, DeltaTime() is the fixed step, as physics code expects.
// Headless runs use a simulated clock of exactly 1/60 s per frame.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime() { return kFixedStep; }
    /// Scaled seconds since the engine started.
    static double TimeSinceStart();
    static double UnscaledTime();
    static float TimeScale();
    /// A negative scale is treated as 0.
    static void SetTimeScale(float scale);
    static uint64_t FrameCount();
    static bool InFixedStep();

    /// Target frame rate asked for by the game; 0 or less means "as the platform likes".
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxFrameDelta = 0.1f;

    // ---- engine side ----
    struct State {
        double unscaledDelta = 0, scaledDelta = 0;
        double scaledTime = 0, unscaledTime = 0;
        double fixedAccumulator = 0;
        float timeScale = 1;
        uint64_t frame = 0;
        bool inFixedStep = false;
        int targetFrameRate = -1;
    };
    /// The current engine's clock (see Engine.h).
    static State& Raw();
};

}  // namespace engine
