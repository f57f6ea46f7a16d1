// One frame-driven countdown timer of TimeDelayCtrl. A timer is idle (no action) or armed; it
// fires once when the scaled time it has seen reaches its duration, then becomes idle again.
#pragma once

#include <functional>

class TimeDelayProxy {
public:
    /// Arms the timer: `_action` runs once `_time` scaled seconds have passed.
    void SetData(float _time, std::function<void()> _action);
    /// Advances the timer by this frame's scaled delta and fires it when due. The action runs
    /// while the timer still counts as armed; afterwards (also when the action throws) the timer
    /// is idle, and the failure is passed on to the caller.
    void m_Update();
    /// Disarms the timer without running its action.
    void Stop();

    bool IsIdle() const { return !action; }

    double curTime = 0;  // double: long timers sum many small deltas
    float maxTime = 0;
    std::function<void()> action;
};
