/*
 * Runs the hooks that follow from switching a component on or off, passes its routines to the
 * current scheduler, and keeps exceptions from hooks away from the caller. The lifecycle flags are
 * set before their hook runs, so a hook that calls SetEnabled again sees the new state.
 */
#include "engine/core/Component.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return m_owner ? m_owner->transform() : nullptr;
}

bool Component::IsEffective() const {
    return IsAlive() && m_enabled && m_owner && m_owner->IsAlive() && m_owner->ActiveInHierarchy();
}

void Component::NoteUiChange() const {
    if (m_owner) m_owner->scene().NoteUiChange();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    NoteUiChange();
    // The new value is kept, but no hook runs while the object is inactive or the scene is
    // constructing.
    if (!m_owner || !m_owner->ActiveInHierarchy() || !IsAlive() || m_owner->scene().Constructing()) return;
    if (enabled) {
        if (!m_awoken) {
            m_awoken = true;
            RunHookSafely(this, "Awake", [](Component* c) { c->Awake(); });
        }
        // Awake may have disabled or destroyed this component, or toggled it so that OnEnable
        // already ran, hence the new tests.
        if (m_enabled && !m_onEnableCalled && IsAlive()) {
            m_onEnableCalled = true;
            RunHookSafely(this, "OnEnable", [](Component* c) { c->OnEnable(); });
            if (!m_started) m_owner->scene().QueueStart(this);
        }
    } else if (m_onEnableCalled) {
        // OnDisable runs only to match an earlier OnEnable.
        m_onEnableCalled = false;
        RunHookSafely(this, "OnDisable", [](Component* c) { c->OnDisable(); });
    }
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    // A destroyed component gets an empty handle and the routine never starts.
    if (!IsAlive()) return {};
    return RoutineScheduler::Current().Start(this, std::move(routine), std::move(name));
}

void Component::StopRoutine(RoutineHandle handle) {
    RoutineScheduler::Current().Stop(handle);
}
void Component::StopRoutineById(const void* id) {
    RoutineScheduler::Current().StopById(this, id);
}
void Component::StopRoutinesNamed(const std::string& name) {
    RoutineScheduler::Current().StopNamed(this, name);
}
void Component::StopAllRoutines() {
    RoutineScheduler::Current().StopAll(this);
}

void RunHookSafely(Component* c, const char* hook, void (*call)(Component*)) {
    try {
        call(c);
    } catch (const std::exception& ex) {
        // The component is read again after the throw, so it must outlive its hook.
        const GameObject* go = c->gameObject();
        Log::Error(std::string("ENGINE: ") + hook + " of " +
                   (c->TypeName()[0] ? c->TypeName() : "component") + " on [" +
                   (go ? go->Name() : std::string("?")) + "] failed: " + ex.what());
    } catch (...) {
        Log::Error(std::string("ENGINE: ") + hook + " failed with an unknown error");
    }
}

}  // namespace engine
