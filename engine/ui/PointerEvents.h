// Pointer events of the UI: what a press, drag and release over UI elements deliver, and the
// interfaces a component implements to receive them. The UI system (UiSystem.h) finds the
// receiver by walking up from the element under the pointer to the first object with an
// effective component that handles the event, and calls every such component of that object.
// Rules (one pointer):
// - PointerDown goes to the first handler above the element hit by the press; that object (or,
//   when nothing handles the press, the first click handler above the hit) becomes the press
//   target. InitializePotentialDrag then goes to the first drag handler above the hit.
// - Once the pointer has moved `kDragThreshold` pixels from the press, BeginDrag and then Drag on
//   every move go to that drag handler; if it is not the press target, the press target gets
//   PointerUp at once and no click follows.
// - At the release: PointerUp to the press target; PointerClick to it if the click handler above
//   the element under the pointer now is that same object; if dragging, Drop to the first drop
//   handler above the element under the pointer, then EndDrag to the drag handler.
// The event data is valid only during the call; do not keep references to it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Camera;

enum class EventTriggerType : int32_t {
    PointerDown = 0,
    PointerUp = 1,
    PointerClick = 2,
    InitializePotentialDrag = 3,
    BeginDrag = 4,
    Drag = 5,
    EndDrag = 6,
    Drop = 7,
};

const char* EventTriggerTypeName(EventTriggerType type);
/// "PointerDown" -> PointerDown; false for an unknown name.
bool EventTriggerTypeFromName(const std::string& name, EventTriggerType& out);

/// Pixels the pointer must move from the press before a drag begins.
constexpr float kDragThreshold = 10.0f;

struct PointerEventData {
    Vec2 position{0, 0};       // pointer now, pixels from the bottom left
    Vec2 delta{0, 0};          // movement since the last event
    Vec2 pressPosition{0, 0};  // where the press began
    /// Camera of the canvas that was pressed: nullptr for screen-overlay canvases, whose world
    /// units are screen pixels (see RectTransformUtility in RectTransform.h).
    Camera* pressEventCamera = nullptr;
    GameObject* pointerCurrentRaycast = nullptr;  // element under the pointer (may be nullptr)
    GameObject* pointerPressRaycast = nullptr;    // element hit by the press
    GameObject* pointerPress = nullptr;           // the press target
    GameObject* pointerDrag = nullptr;            // the drag handler's object
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;  // a handler may set it; nothing in the engine reads it
};

// ---- receivers: implement these on a Component ----
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};

}  // namespace engine
