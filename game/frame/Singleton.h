// Plain singletons of a run: one T per engine, created with its parameterless constructor on the
// first `Instance()` and kept as long as the engine. Each engine (a test's, a thread's) has its
// own; an instance belongs to the thread that runs its engine.
//
// The engine destroys them, newest first, before its scene; so a singleton whose constructor used
// another one is destroyed before it. Tests that want fresh ones make a new engine.
#pragma once

#include <type_traits>

#include "engine/core/Engine.h"

/// Marks a class as a plain singleton; carries no data.
class ISingleton {
public:
    virtual ~ISingleton() = default;
};

template <class T>
class Singleton : public ISingleton {
public:
    /// The one T; created on first access and kept for the whole run.
    static T& Instance() {
        engine::Engine& eng = engine::Engine::Get();
        if (Slot* slot = eng.FindRunState<Slot>(); slot && slot->instance) return *slot->instance;
        T* made = new T();
        // Stored after construction, so a singleton whose constructor used another one comes
        // later in the engine's states and is destroyed before it.
        eng.RunState<Slot>().instance = made;
        return *made;
    }

protected:
    Singleton() = default;

private:
    struct Slot {
        T* instance = nullptr;
        Slot() = default;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() {
            T* old = instance;
            instance = nullptr;
            if constexpr (std::is_convertible_v<T*, ISingleton*>)
                delete static_cast<ISingleton*>(old);  // virtual: works with a private ~T as well
            else
                delete old;
        }
    };
};
