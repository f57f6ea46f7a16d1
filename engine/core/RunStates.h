// The per-run pieces of state an Engine owns besides its scene, routines and systems: the input
// queue, the clock override, the random generator, the resource cache, the preference store and
// the like. Each facade that used to keep such a piece in a static asks the current engine for
// its one instance of a type instead, made on first use with the type's default constructor.
//
// Promises: one instance per type per engine; instances are destroyed newest first (so a piece
// whose constructor reached for another one goes before it); a piece asked for while the store is
// being emptied is made anew and destroyed in the next round. Not thread-safe: an engine and its
// states belong to the one thread that runs it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace run_state_detail {
/// A fresh index for a state type; process-wide and thread-safe.
int NextId();
/// The index of state type T. The function-local static is a type-id registry (a constant per
/// type, the same for every engine), not per-run state.
template <class T>
int IdOf() {
    static const int id = NextId();
    return id;
}
}  // namespace run_state_detail

class RunStates {
public:
    RunStates() = default;
    ~RunStates() { Clear(); }
    RunStates(const RunStates&) = delete;
    RunStates& operator=(const RunStates&) = delete;

    /// The one T of this store, made on first use.
    template <class T>
    T& Get() {
        const size_t id = static_cast<size_t>(run_state_detail::IdOf<T>());
        if (id < m_byId.size() && m_byId[id]) return *static_cast<T*>(m_byId[id]);
        // Constructed before it is registered: pieces its constructor asks for come first in
        // the creation order and so are destroyed after it.
        auto made = std::make_unique<T>();
        T* raw = made.get();
        if (id >= m_byId.size()) m_byId.resize(id + 1, nullptr);
        m_byId[id] = raw;
        m_order.push_back(Entry{id, raw, [](void* p) { delete static_cast<T*>(p); }});
        made.release();
        return *raw;
    }
    /// The T of this store if one was made, else nullptr; never makes one.
    template <class T>
    T* Find() const {
        const size_t id = static_cast<size_t>(run_state_detail::IdOf<T>());
        return id < m_byId.size() ? static_cast<T*>(m_byId[id]) : nullptr;
    }

    /// Destroys every piece, newest first, until none is left.
    void Clear() { ClearAfter(0); }
    /// How many pieces exist now: a mark for ClearAfter.
    size_t Mark() const { return m_order.size(); }
    /// Destroys, newest first, every piece made after `mark` was taken (and any that their
    /// destructors make), keeping the older ones.
    void ClearAfter(size_t mark);

private:
    struct Entry {
        size_t id;
        void* ptr;
        void (*destroy)(void*);
    };
    std::vector<void*> m_byId;
    std::vector<Entry> m_order;
};

}  // namespace engine
