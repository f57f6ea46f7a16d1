// A bus handler bound to one object and one of its methods. Two handlers are equal when they are
// bound to the same object and the same method, however they were built, so code can build one
// value to register and a fresh one to unregister.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>

#include "frame/Payload.h"

class BroadcastCallBack {
public:
    /// Bound to `target` and its method; the method may be declared in a base class B of C.
    template <class C, class B>
    BroadcastCallBack(C* target, void (B::*method)(const Payload&)) : m_type(typeid(B)) {
        static_assert(std::is_base_of_v<B, C>, "the method must belong to the target's class");
        static_assert(sizeof(method) <= sizeof(m_method), "member pointer too large");
        B* self = static_cast<B*>(target);
        m_target = self;
        std::memcpy(m_method.data(), &method, sizeof(method));
        m_call = [self, method](const Payload& objs) { (self->*method)(objs); };
    }

    /// A handler bound to a free function or lambda under an explicit identity: handlers with the
    /// same `owner` and `key` are equal.
    BroadcastCallBack(const void* owner, int key, std::function<void(const Payload&)> fn)
        : m_target(owner), m_type(typeid(void)), m_call(std::move(fn)) {
        std::memcpy(m_method.data(), &key, sizeof(key));
    }

    void operator()(const Payload& objs) const { m_call(objs); }

    bool operator==(const BroadcastCallBack& other) const {
        return m_target == other.m_target && m_type == other.m_type && m_method == other.m_method;
    }

private:
    const void* m_target = nullptr;
    std::type_index m_type;
    std::array<unsigned char, 2 * sizeof(void*)> m_method{};
    std::function<void(const Payload&)> m_call;
};
