// The hand-over point between the UI module and the renderer: one draw list per engine that the
// UI module clears and refills every frame (at the latest in the frame's SubmitUi phase, which
// runs before every system's Render whatever order the systems were added in), and that the
// renderer draws above the 3D scene exactly as it finds it at render time. The renderer never clears or edits
// it; headless runs leave it alone unless the UI system is asked to fill it there too.
#pragma once

#include "engine/render/UiDrawList.h"

namespace engine {

/// The draw list the renderer shows above the scene this frame.
UiDrawList& CurrentUiDrawList();

}  // namespace engine
