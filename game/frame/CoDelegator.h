// The program's routine host: a scene-component singleton on which any code, also plain objects
// that cannot host routines themselves, starts and stops routines. It normally sits on the launch
// object (kept across scene loads); before that object exists, the first call creates a bare
// "CoDelegator" object and uses it.
#pragma once

#include <string>

#include "engine/core/Routine.h"
#include "frame/SceneSingleton.h"

class CoDelegator : public SceneSingleton<CoDelegator> {
public:
    static const char* ClassName() { return "CoDelegator"; }
    const char* TypeName() const override { return "CoDelegator"; }

    /// Starts `routine` on the host (its first step runs inside this call) and returns its handle.
    /// `name` lets StopCoroutineEx(name) find it later.
    static engine::RoutineHandle Coroutine(engine::Routine routine, std::string name = "");

    /// Stops the routine whose coroutine is `routineId` (take it with Routine::Id() before
    /// handing the routine over).
    static void StopCoroutineEx(const void* routineId);
    static void StopCoroutineEx(engine::RoutineHandle handle);
    /// Stops every routine on the host started under `_routine`.
    static void StopCoroutineEx(const std::string& _routine);
    static void StopCoroutineEx(const char* _routine) { StopCoroutineEx(std::string(_routine)); }
};
