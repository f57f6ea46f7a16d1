// Plain process-wide singletons: one T, created with its parameterless constructor on the first
// `Instance()` and kept to the end of the run. Single-threaded by design (main thread only).
//
// Every instance registers itself when it is created. Tests call `ResetSingletonsForTest()` to
// destroy them all (newest first), so the next `Instance()` builds a fresh one; normal program
// flow never resets, and an instance that is never reset is deliberately never freed.
#pragma once

#include <type_traits>

/// Marks a class as a plain singleton; carries no data.
class ISingleton {
public:
    virtual ~ISingleton() = default;
};

namespace singleton_detail {
/// Remembers how to destroy one freshly created instance (called once per creation).
void RegisterForReset(void (*destroy)());
}  // namespace singleton_detail

/// Test use only: destroys every plain singleton created so far, the newest first. A destructor
/// that reaches for another singleton gets a live one (it may be created anew, then destroyed too).
/// References to the old instances dangle afterwards: do not keep them across a reset.
void ResetSingletonsForTest();

template <class T>
class Singleton : public ISingleton {
public:
    /// The one T; created on first access and kept for the whole run.
    static T& Instance() {
        if (!s_instance) {
            s_instance = new T();
            // Registered after construction, so a singleton whose constructor used another one
            // comes later in the registry and is destroyed before it.
            singleton_detail::RegisterForReset(&Singleton::DestroyInstance);
        }
        return *s_instance;
    }

protected:
    Singleton() = default;

private:
    static void DestroyInstance() {
        T* old = s_instance;
        s_instance = nullptr;
        if constexpr (std::is_convertible_v<T*, ISingleton*>)
            delete static_cast<ISingleton*>(old);  // virtual: works with a private ~T as well
        else
            delete old;
    }

    static inline T* s_instance = nullptr;
};
