// The one pointer (mouse and touch alike) and the rule of who receives its presses.
// The platform feeds pointer events in at frame step 1; the input system dispatches at step 4:
// a press goes to the UI element under the pointer if one takes pointer input (the UI picker),
// otherwise to the object whose collider the camera ray hits (the world picker, from physics);
// its release goes to the same receiver wherever the pointer is then.
// Screen positions are in pixels with the origin at the bottom left.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

struct PointerState {
    Vec2 position{0, 0};  // pixels, origin bottom left
    bool down = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

/// Who handles a press: a UI receiver claims it by returning true from the UI picker.
struct UiPointerHandler {
    /// Called at a press; true when a UI element under `screen` took it (and will get the
    /// release and drags itself).
    std::function<bool(const Vec2& screen)> press;
    /// Pointer moved while a UI press is held.
    std::function<void(const Vec2& screen)> drag;
    /// Release of a press the UI took.
    std::function<void(const Vec2& screen)> release;
};

class Input {
public:
    static const PointerState& Pointer();
    /// Pointer position in pixels, origin bottom left.
    static Vec2 PointerPosition() { return Pointer().position; }
    static bool PointerDown() { return Pointer().down; }

    // ---- fed by the platform backend or by scripts (frame step 1) ----
    static void FeedPointerMove(const Vec2& screen);
    static void FeedPointerDown(const Vec2& screen);
    static void FeedPointerUp(const Vec2& screen);

    // ---- pickers, installed by the UI and physics modules ----
    static void SetUiHandler(UiPointerHandler handler);
    /// Returns the object whose collider the ray through `screen` hits first, or nullptr.
    static void SetWorldPicker(std::function<GameObject*(const Vec2& screen)> picker);

    /// Frame step 4: routes this frame's presses, moves and releases in the order they were fed
    /// (called by the input system). pressedThisFrame / releasedThisFrame hold until the next call.
    /// A press while one is held, and a release without a press, are ignored. Pointer handlers
    /// are called on the enabled components of the pressed object; what they throw is logged.
    static void Dispatch();
    /// The object that took the press being held (nullptr when none, or when the UI took it).
    static GameObject* PressedObject();
    /// Whether the UI took the press being held.
    static bool UiHoldsPress();
    /// Forgets the press being held as if it had ended, without telling its receiver: the
    /// release that may still come is ignored and the next press is dispatched anew. For a
    /// receiver that ends the press on its own (a game that pauses in the middle of a drag): the
    /// platform may never send the release of a press held while the window lost its focus.
    static void ForgetPress();
};

}  // namespace engine
