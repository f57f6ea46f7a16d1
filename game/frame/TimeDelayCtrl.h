// A scene-component singleton that drives a pool of countdown timers once per frame. Timers are
// handed out by AddDelay/GetDelay, reused once idle and never removed; a pointer to one stays
// valid as long as the controller lives. The controller sits on an object of its own, created on
// demand, which is not kept across scene loads (its timers end with the scene).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "frame/SceneSingleton.h"
#include "frame/TimeDelayProxy.h"

class TimeDelayCtrl : public SceneSingleton<TimeDelayCtrl> {
public:
    static const char* ClassName() { return "TimeDelayCtrl"; }
    const char* TypeName() const override { return "TimeDelayCtrl"; }

    /// The first idle timer, or a new one appended to the list.
    TimeDelayProxy* GetDelay();
    /// Arms an idle (or new) timer with `time` and `action`, and returns it.
    TimeDelayProxy* AddDelay(float time, std::function<void()> action);
    /// Disarms `delay` (null: nothing).
    void StopDelay(TimeDelayProxy* delay);

    const std::vector<std::unique_ptr<TimeDelayProxy>>& delayList() const { return m_delayList; }

    /// Advances every timer in list order; timers added during the pass are advanced in it too.
    /// A failing action is logged and the pass goes on with the next timer.
    void Update() override;

private:
    std::vector<std::unique_ptr<TimeDelayProxy>> m_delayList;
};
