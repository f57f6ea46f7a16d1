// The hand-over point between the UI module and the renderer: one draw list per process that the
// UI module clears and refills every frame (at the latest in its own FrameSystem::Render, so its
// system must be added before the RenderSystem), and that the renderer draws above the 3D scene
// exactly as it finds it at render time. The renderer never clears or edits it; headless runs
// leave it alone unless the UI system is asked to fill it there too.
#pragma once

#include "engine/render/UiDrawList.h"

namespace engine {

/// The draw list the renderer shows above the scene this frame.
UiDrawList& CurrentUiDrawList();

}  // namespace engine
