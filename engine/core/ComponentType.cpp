/*
 * Numbers the types and creates the table rows that Component::As reads. Dynamic types are
 * numbered under a mutex, looked-up types by an atomic counter, and rows appear on first use
 * without a lock.
 */
#include "engine/core/ComponentType.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine::component_type {
namespace {

// A pure cache keyed by types (see the header): shared by every engine of the process.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, int> dynamicIds;
    std::atomic<int> nextLookup{0};
    std::atomic<std::atomic<int8_t>*> rows[kMaxLookupTypes] = {};
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

}  // namespace

int OfDynamicType(const std::type_info& type) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.dynamicIds.find(type);
    if (it != r.dynamicIds.end()) return it->second;
    const int id = static_cast<int>(r.dynamicIds.size());
    // A type beyond the limit is not stored, so it gets -1 on later calls too.
    if (id >= kMaxDynamicTypes) return -1;
    r.dynamicIds.emplace(type, id);
    return id;
}

int NextLookupId() {
    const int id = TheRegistry().nextLookup.fetch_add(1);
    return id < kMaxLookupTypes ? id : -1;
}

std::atomic<int8_t>* Row(int lookup) {
    std::atomic<std::atomic<int8_t>*>& slot = TheRegistry().rows[lookup];
    std::atomic<int8_t>* row = slot.load(std::memory_order_acquire);
    if (row) return row;
    auto* fresh = new std::atomic<int8_t>[kMaxDynamicTypes];
    // Filled before the row is published, since a zero entry would read as "no".
    for (int i = 0; i < kMaxDynamicTypes; ++i)
        fresh[i].store(-1, std::memory_order_relaxed);
    // On failure the exchange loads the winner's pointer into row, which is returned below.
    if (slot.compare_exchange_strong(row, fresh, std::memory_order_acq_rel)) return fresh;
    delete[] fresh;  // another thread made the row first
    return row;
}

}  // namespace engine::component_type
