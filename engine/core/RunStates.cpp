#include "engine/core/RunStates.h"

#include <atomic>

namespace engine {

int run_state_detail::NextId() {
    // Type indices are shared by every engine of the process, so engines in threads draw them
    // from one counter.
    static std::atomic<int> next{0};
    return next.fetch_add(1);
}

void RunStates::ClearAfter(size_t mark) {
    while (m_order.size() > mark) {
        const Entry e = m_order.back();
        m_order.pop_back();
        // Unregistered first: a destructor that asks for its own type gets a fresh one.
        m_byId[e.id] = nullptr;
        e.destroy(e.ptr);
    }
}

}  // namespace engine
