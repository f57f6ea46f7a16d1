// Plain process-wide singletons: one T, created with its parameterless constructor on the first
// `Instance()` and kept to the end of the run. Single-threaded by design (main thread only).
#pragma once

/// Marks a class as a plain singleton; carries no data.
class ISingleton {
public:
    virtual ~ISingleton() = default;
};

template <class T>
class Singleton : public ISingleton {
public:
    /// The one T; created on first access, never destroyed or reset.
    static T& Instance() {
        static T* _instance = new T();  // deliberately never freed: lives for the whole run
        return *_instance;
    }

protected:
    Singleton() = default;
};
