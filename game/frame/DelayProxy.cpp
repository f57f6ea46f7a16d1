#include "frame/DelayProxy.h"

#include <utility>

namespace {
// A free coroutine: its frame holds its own copy of the action and refers to nothing else.
engine::Routine DelayThenRun(std::function<void()> action, float time) {
    co_await engine::WaitSeconds(time);
    if (action) action();
}
}  // namespace

engine::Routine DelayProxy::CoDelay(std::function<void()> action, float time) {
    return DelayThenRun(std::move(action), time);
}
