/*
 * Fetches the draw list from the current engine's run state.
 */
#include "engine/render/UiLayer.h"

#include "engine/core/Engine.h"

namespace engine {

UiDrawList& CurrentUiDrawList() {
    return Engine::Get().RunState<UiDrawList>();
}

}  // namespace engine
