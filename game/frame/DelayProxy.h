// Delay routines: `CoDelay(action, time)` builds a routine that, once started on the routine host
// (`CoDelegator::Coroutine`), waits `time` seconds of scaled game time and then runs `action`
// once. At time scale 0 the wait stands still. Nothing cancels such a delay unless the caller
// keeps the handle returned by Coroutine.
#pragma once

#include <functional>

#include "engine/core/Routine.h"
#include "frame/Singleton.h"

class DelayProxy : public Singleton<DelayProxy> {
public:
    /// A routine that waits `time` scaled seconds, then runs `action` (if any) once. A failure in
    /// the action ends the routine and is logged by the host.
    engine::Routine CoDelay(std::function<void()> action, float time);

private:
    friend class Singleton<DelayProxy>;
    DelayProxy() = default;
};
