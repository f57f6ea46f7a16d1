#include "engine/ui/UiEvent.h"

#include <atomic>

namespace engine {

ListenerId NewListenerId() {
    static std::atomic<ListenerId> next{1};
    return next++;
}

}  // namespace engine
