// A list of listeners that UI controls call (a button's click, an event trigger entry). C++
// functions cannot be compared, so every listener has an identity: AddListener returns a fresh
// one, or takes one the caller made with NewListenerId() (one identity may be added to several
// events, and removed from all of them by that identity), or takes a UiAction that carries it.
// Promises: listeners run in the order they were added; a listener added or removed while the
// event runs takes effect from the next Invoke; a listener that throws is logged and the others
// still run.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

using ListenerId = uint64_t;

/// A process-unique listener identity (never 0).
ListenerId NewListenerId();

/// A callback with its identity, to keep and pass to AddListener and RemoveListener.
template <class... Args>
struct UiAction {
    ListenerId id = 0;
    std::function<void(Args...)> fn;

    UiAction() = default;
    template <class F>
    explicit UiAction(F f) : id(NewListenerId()), fn(std::move(f)) {}
    explicit operator bool() const { return id != 0 && fn; }
};

template <class... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;

    /// Adds `fn` under a fresh identity and returns it.
    ListenerId AddListener(Fn fn) {
        const ListenerId id = NewListenerId();
        m_listeners.push_back({id, std::move(fn)});
        return id;
    }
    /// Adds `fn` under the caller's identity `id`.
    void AddListener(ListenerId id, Fn fn) { m_listeners.push_back({id, std::move(fn)}); }
    void AddListener(const UiAction<Args...>& action) { m_listeners.push_back({action.id, action.fn}); }
    /// Removes every listener with identity `id`; returns how many.
    int RemoveListener(ListenerId id) {
        const size_t before = m_listeners.size();
        std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
        return static_cast<int>(before - m_listeners.size());
    }
    int RemoveListener(const UiAction<Args...>& action) { return RemoveListener(action.id); }
    void RemoveAllListeners() { m_listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(m_listeners.size()); }
    bool HasListener(ListenerId id) const {
        for (const Entry& e : m_listeners)
            if (e.id == id) return true;
        return false;
    }

    /// Calls every listener; `where` names the caller in the message of a failing listener.
    void Invoke(const std::string& where, Args... args) const {
        const std::vector<Entry> snapshot = m_listeners;
        for (const Entry& e : snapshot) {
            if (!e.fn) continue;
            try {
                e.fn(args...);
            } catch (const std::exception& ex) {
                Log::Error("UI: listener of " + where + " failed: " + ex.what());
            } catch (...) {
                Log::Error("UI: listener of " + where + " failed");
            }
        }
    }
    void Invoke(Args... args) const { Invoke("UI event", args...); }

private:
    struct Entry {
        ListenerId id;
        Fn fn;
    };
    std::vector<Entry> m_listeners;
};

}  // namespace engine
