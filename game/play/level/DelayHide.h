// The delay that gives a pooled object back: `DelayHide(go, time)` builds a routine that, once
// started on the routine host, waits `time` seconds of scaled game time and then hands `go` to
// GameObjectPool::CollectObject (it is deactivated). An object destroyed meanwhile is skipped.
// It belongs with DelayProxy's delays; it lives here because it reaches into the level's pool.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

engine::Routine DelayHide(engine::GameObject* go, float time);
