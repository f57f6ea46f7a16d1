#include "frame/TimeDelayProxy.h"

#include <utility>

#include "engine/core/Time.h"

void TimeDelayProxy::SetData(float _time, std::function<void()> _action) {
    maxTime = _time;
    action = std::move(_action);
    curTime = 0;
}

void TimeDelayProxy::m_Update() {
    if (!action) return;
    curTime += engine::Time::DeltaTime();
    // Sums of frame deltas can fall a hair short of the duration through rounding; allow that
    // much, so a timer fires on the frame at which its duration has passed, not one frame late.
    constexpr double kTolerance = 1e-6;
    if (curTime + kTolerance < maxTime) return;
    // Run a copy: the action may re-arm or stop this very timer while it runs.
    std::function<void()> run = action;
    struct Disarm {
        TimeDelayProxy* self;
        ~Disarm() {
            self->curTime = 0;
            self->action = nullptr;
        }
    } disarm{this};
    run();
}

void TimeDelayProxy::Stop() {
    curTime = 0;
    action = nullptr;
}
