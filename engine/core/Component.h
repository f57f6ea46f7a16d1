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

#include <atomic>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/ComponentType.h"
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
    /// Tells the scene that something the UI layout reads changed here (Scene::UiChanges).
    void NoteUiChange() const;

    /// The registry name of the component's type ("" for types not registered).
    virtual const char* TypeName() const { return ""; }

    /// This component as a T (a component class or an interface it implements), or nullptr: what
    /// dynamic_cast<T*> gives, read from a table of types after the first time (ComponentType.h).
    template <class T>
    T* As() {
        static std::atomic<int8_t>* const row = [] {
            const int id = component_type::LookupId<T>();
            return id < 0 ? nullptr : component_type::Row(id);
        }();
        if (!row || m_typeId < 0) return dynamic_cast<T*>(this);
        int8_t known = row[m_typeId].load(std::memory_order_relaxed);
        if (known < 0) {
            known = dynamic_cast<T*>(this) != nullptr ? 1 : 0;
            row[m_typeId].store(known, std::memory_order_relaxed);
        }
        if (!known) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(this);
        else
            return dynamic_cast<T*>(this);  // an interface beside Component: a cross-cast
    }

    // ---- lifecycle hooks ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // These two do nothing here; running once is how the scene learns that a component has no
    // hook of its own, and it calls them no more (so an override must not call these).
    virtual void Update() { m_noUpdate = true; }
    virtual void FixedUpdate() { m_noFixedUpdate = true; }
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
    bool m_noUpdate = false;       // Update is the base one: not called again
    bool m_noFixedUpdate = false;  // the same for FixedUpdate
    uint64_t m_sceneOrder = 0;     // when it joined its scene: its place in the update order

protected:
    Component() = default;

private:
    friend class GameObject;
    GameObject* m_owner = nullptr;
    int m_typeId = -1;  // the number of the dynamic type, set when attached (ComponentType.h)
    bool m_enabled = true;
};

/// Runs a hook, catching and logging whatever it throws with the hook's place.
void RunHookSafely(Component* c, const char* hook, void (*call)(Component*));

}  // namespace engine
