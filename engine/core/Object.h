// Base of every scene object and component, and the weak reference that knows when its target
// was destroyed. Destruction is marked at once: every Ref to a destroyed object reads as empty
// from that moment, while the memory itself is released at the end of the frame.
#pragma once

#include <memory>
#include <string>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : m_life(std::make_shared<LifeToken>()) {}
    virtual ~Object() { m_life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False from the moment the object was destroyed.
    bool IsAlive() const { return m_alive; }
    const std::shared_ptr<LifeToken>& Life() const { return m_life; }

    /// Engine use: marks the object destroyed (Destroy() is the way for everyone else).
    void MarkDead() {
        m_alive = false;
        m_life->alive = false;
    }

private:
    std::shared_ptr<LifeToken> m_life;
    bool m_alive = true;  // the token's flag, kept beside it: read at every lookup, without a jump
};

/// A weak reference to an engine object (scene object or component). Empty once the target was
/// destroyed; safe to keep across frames and after the target's memory is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_ptr(target), m_life(target ? target->Life() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    /// The target, or nullptr when there is none or it was destroyed.
    T* Get() const { return (m_ptr && m_life && m_life->alive) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        m_ptr = nullptr;
        m_life.reset();
    }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<LifeToken> m_life;
};

/// True when `r` refers to a live object.
template <class T>
bool Alive(const Ref<T>& r) {
    return r.Get() != nullptr;
}

}  // namespace engine
