// Sees the pointer events of the SDL window as the desktop backend (SdlPlatform) turns them into
// the engine's pointer feed: the left mouse button and the mouse's motion, or the first finger
// down until it lifts, converted to drawable pixels with the origin at the bottom left. It
// watches SDL's event queue and takes nothing out of it, so the backend gets every event as
// before. For recording sessions (RecordingPlatform). Make it after the window, on the main
// thread; no SDL type leaks out of here.
#pragma once

#include <memory>
#include <vector>

#include "engine/platform/RecordingPlatform.h"

namespace engine {

class SdlPointerTap {
public:
    SdlPointerTap();
    ~SdlPointerTap();
    SdlPointerTap(const SdlPointerTap&) = delete;
    SdlPointerTap& operator=(const SdlPointerTap&) = delete;

    /// The pointer events seen since the last call, in the order they were queued.
    std::vector<PointerFeed> Take();

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

}  // namespace engine
