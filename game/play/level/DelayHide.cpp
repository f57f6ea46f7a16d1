/*
 * Wraps the pointer in a Ref before the routine is built, because a raw pointer kept across the
 * wait could dangle.
 */
#include "play/level/DelayHide.h"

#include "engine/core/Object.h"
#include "play/level/GameObjectPool.h"

namespace {
engine::Routine WaitThenHide(engine::Ref<engine::GameObject> go, float time) {
    co_await engine::WaitSeconds(time);
    if (engine::GameObject* g = go.Get()) GameObjectPool::Instance()->CollectObject(g);
}
}  // namespace

engine::Routine DelayHide(engine::GameObject* go, float time) {
    return WaitThenHide(engine::Ref<engine::GameObject>(go), time);
}
