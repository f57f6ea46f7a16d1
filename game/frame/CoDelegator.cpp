/*
 * Each static call forwards to the one host that Instance() finds or creates, so even a stop
 * issued before any routine was started brings the host object into being.
 */
#include "frame/CoDelegator.h"

#include "engine/assets/ComponentRegistry.h"

REGISTER_COMPONENT(CoDelegator);

engine::RoutineHandle CoDelegator::Coroutine(engine::Routine routine, std::string name) {
    return Instance()->StartRoutine(std::move(routine), std::move(name));
}

void CoDelegator::StopCoroutineEx(const void* routineId) {
    Instance()->StopRoutineById(routineId);
}

void CoDelegator::StopCoroutineEx(engine::RoutineHandle handle) {
    Instance()->StopRoutine(handle);
}

void CoDelegator::StopCoroutineEx(const std::string& _routine) {
    Instance()->StopRoutinesNamed(_routine);
}
