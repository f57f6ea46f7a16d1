// Components: the behaviour attached to a scene object, with the lifecycle hooks that the frame
// loop calls (see Engine.h for the frame order).
//
// Hook rules:
// - Awake: once, when the object is first active in the hierarchy (at once when the component is
//   added to an active object; during instantiation after the whole tree and its fields exist).
// - OnEnable / OnDisable: each time the component becomes (in)effective: enabled and active in
//   the hierarchy. Awake always precedes the first OnEnable.
// - Start: once, in the frame step after it became effective, before its first Update.
// - Update: every frame; FixedUpdate: every physics step; both only while effective.
// - OnDestroy: once, when the component or its object is destroyed, if Awake ran.
// A hook that throws is caught by the engine, logged with where it happened, and the frame goes on.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class TemplateFields;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return m_owner; }
    Transform* transform() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object is active in the hierarchy.
    bool IsEffective() const;

    /// The registry name of the component's type ("" for types not registered).
    virtual const char* TypeName() const { return ""; }

    // ---- lifecycle hooks ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // ---- physics contacts (the other collider; valid only during the call) ----
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // ---- pointer presses over this object's collider (see engine/input) ----
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}

    /// Reads the fields a template gives this component. Runs during instantiation, after the
    /// whole object tree exists (so references by path resolve) and before Awake.
    virtual void LoadFields(const TemplateFields& /*fields*/) {}

    // ---- routines hosted by this component ----
    /// Starts `routine` on this component: its first step runs now, inside this call.
    RoutineHandle StartRoutine(Routine routine, std::string name = "");
    void StopRoutine(RoutineHandle handle);
    /// Stops the hosted routine whose coroutine is `routineId` (see Routine::Id).
    void StopRoutineById(const void* routineId);
    void StopRoutinesNamed(const std::string& name);
    void StopAllRoutines();

    // Engine bookkeeping; not for game code.
    bool m_awoken = false;
    bool m_started = false;
    bool m_onEnableCalled = false;
    bool m_destroyHandled = false;

protected:
    Component() = default;

private:
    friend class GameObject;
    GameObject* m_owner = nullptr;
    bool m_enabled = true;
};

/// Runs a hook, catching and logging whatever it throws with the hook's place.
void RunHookSafely(Component* c, const char* hook, void (*call)(Component*));

}  // namespace engine
