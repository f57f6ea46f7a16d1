#include "engine/ui/UiEvent.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
/// Listener ids are numbered per run.
struct ListenerIds {
    ListenerId next = 1;
};
}  // namespace

ListenerId NewListenerId() {
    return Engine::Get().RunState<ListenerIds>().next++;
}

}  // namespace engine
