#include "frame/Singleton.h"

#include <vector>

namespace {
std::vector<void (*)()>& Registry() {
    static std::vector<void (*)()> destroyers;
    return destroyers;
}
}  // namespace

namespace singleton_detail {
void RegisterForReset(void (*destroy)()) {
    Registry().push_back(destroy);
}
}  // namespace singleton_detail

void ResetSingletonsForTest() {
    auto& reg = Registry();
    // One at a time from the back: a destructor may create (and so register) another instance.
    while (!reg.empty()) {
        void (*destroy)() = reg.back();
        reg.pop_back();
        destroy();
    }
}
