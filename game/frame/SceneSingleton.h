// Scene-component singletons: `T::Instance()` returns the first active T in the scene, or creates
// a scene object named exactly `T::ClassName()` with a T on it. The instance is held weakly, so
// once its object is destroyed the next `Instance()` finds or creates another one.
//
// Duplicates: the creation handler (`Awake`) reads `Instance()`; a T that is not the instance
// destroys itself and its object and logs "has instance destory " + the class name. A derived
// class that overrides `Awake` without calling this one's (as `Launch` does) skips the check; one
// that calls it first should return at once when `IsAlive()` is false afterwards (it was a
// duplicate and is already destroyed).
//
// T must derive from SceneSingleton<T> and declare `static const char* ClassName()`.
// Needs a running Engine; each engine has its own instance.
#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

template <class T>
class SceneSingleton : public engine::Component {
public:
    /// The one T: the stored one while it lives, else the first active, enabled T in the scene,
    /// else a new one on a new object named after T (not kept across scene loads). Never null.
    static T* Instance() {
        engine::Ref<T>& stored = Stored();
        if (T* live = stored.Get()) return live;
        stored = engine::Scene::Current().FindObjectOfType<T>();
        if (!stored) {
            engine::GameObject* go = engine::GameObject::Create(T::ClassName());
            // Awake runs inside AddComponent and finds the new component through the scene
            // search, so it stores and keeps it.
            T* created = go->template AddComponent<T>();
            if (!stored) stored = created;
        }
        return stored.Get();
    }

    /// The stored instance if it still lives; never searches or creates.
    static T* ExistingInstance() {
        if (!engine::Engine::Exists()) return nullptr;
        const Slot* slot = engine::Engine::Get().FindRunState<Slot>();
        return slot ? slot->instance.Get() : nullptr;
    }

protected:
    /// The creation handler: keeps this component if it is the instance, else removes it.
    /// Derived classes that override Awake call this first to keep the duplicate check.
    void Awake() override {
        T* inst = Instance();
        if (inst == static_cast<T*>(this)) return;
        // A duplicate on the instance's own object goes alone: destroying the object would take
        // the instance with it.
        if (inst && inst->gameObject() == gameObject())
            engine::Destroy(this);
        else
            engine::Destroy(gameObject());
        engine::Log::Warning(std::string("has instance destory ") + T::ClassName());
    }

private:
    /// The instance of the current engine's run.
    struct Slot {
        engine::Ref<T> instance;
    };
    static engine::Ref<T>& Stored() { return engine::Engine::Get().RunState<Slot>().instance; }
};
