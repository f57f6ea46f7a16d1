// The rectangle of a UI element, laid out against its parent's rectangle: anchors (fractions of
// the parent's rectangle that the element's corners are tied to), a pivot (the point of the
// element, as fractions of its size, that its position refers to), the size beyond the anchors
// (sizeDelta) and the pivot's offset from the anchors (anchoredPosition).
//
//   size                = parent size * (anchorMax - anchorMin) + sizeDelta
//   local rect          = [-pivot * size, (1 - pivot) * size], around the transform's origin
//   transform localPos  = anchor reference point + anchoredPosition, where the reference point is
//                         the pivot's place inside the anchor rectangle (parent's local space)
//
// The transform's local x and y follow from these; code may still write the transform directly
// (tweens, windows): the next layout reads such a write back as a new anchoredPosition, so the
// element then keeps that offset from its anchors when the parent's size changes (a new screen).
// A root Canvas drives its own rectangle: the whole screen in canvas units (see Canvas.h).
// An object under a canvas that has no RectTransform counts as a rectangle that fills its parent
// with its pivot at the centre and is placed by its transform.
// World units of screen-overlay canvases are screen pixels (origin bottom left).
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class Canvas;
class GameObject;

/// An axis-aligned rectangle: bottom-left corner and size.
struct UiRect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
    Vec2 Max() const { return min + size; }
    Vec2 Center() const { return min + size * 0.5f; }
    bool Contains(const Vec2& p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform final : public Component {
public:
    DECLARE_COMPONENT(RectTransform)

    Vec2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(const Vec2& v);
    Vec2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(const Vec2& v);
    Vec2 Pivot() const { return m_pivot; }
    void SetPivot(const Vec2& v);
    Vec2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(const Vec2& v);
    /// The pivot's offset from the anchor reference point (reflects direct transform writes).
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vec2& v);

    /// The rectangle in the object's local space.
    UiRect Rect() const;
    Vec2 Size() const { return Rect().size; }
    /// Sets the size along one axis (0 = x, 1 = y) while keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// World corners: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vec3 out[4]) const;
    /// The axis-aligned box of the world corners, in screen pixels for overlay canvases.
    UiRect WorldRect() const;

    /// Places the transform by the anchors (the UI system calls this every frame, parents first).
    void ApplyLayout();
    /// The same, given the rectangle its parent lays out against (RectOf of the parent), which a
    /// walk down the tree already knows.
    void ApplyLayoutIn(const UiRect& parentRect);
    /// The same, given the object's first Canvas (or nullptr), which the UI walk already found.
    void ApplyLayoutIn(const UiRect& parentRect, Canvas* ownCanvas);

    /// The object's RectTransform, added when missing.
    static RectTransform* Ensure(GameObject* go);
    /// The rectangle of any object as the layout sees it (see the header comment).
    static UiRect RectOf(const Transform* t);
    /// RectOf(t), given RectOf of t's parent (or the screen's rectangle for a root).
    static UiRect RectIn(const Transform* t, const UiRect& parentRect);
    /// The same, given the object's first RectTransform and first Canvas (either may be nullptr).
    static UiRect RectIn(const UiRect& parentRect, const RectTransform* rt, const Canvas* canvas);
    /// The rectangle `t` lays out against: RectOf its parent, or the screen's for a root.
    static UiRect ParentRectOf(const Transform* t);

    /// Reads "anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition" ([x, y] each);
    /// without "anchoredPosition" the template's position is kept where it is.
    void LoadFields(const TemplateFields& fields) override;

private:
    Vec2 AnchorReference() const;
    Vec2 AnchorReferenceIn(const UiRect& parentRect) const;
    UiRect RectWithin(const UiRect& parentRect) const;
    UiRect RectWithin(const UiRect& parentRect, const Canvas* ownCanvas) const;
    /// Writes the transform's local x, y from the anchored position.
    void Place(const Vec2& reference);
    void BeforeChange();

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_sizeDelta{100, 100};
    Vec2 m_anchored{0, 0};
    bool m_anchoredSet = false;  // given by a setter or a template: wins over the transform
    bool m_placed = false;       // placed at least once
    Vec2 m_written{0, 0};        // local x, y last written (to notice direct writes)
    Vec2 m_lastReference{0, 0};  // anchor reference point of the last placement
};

/// Conversions between screen points and UI rectangles.
class RectTransformUtility {
public:
    /// Where the ray through `screen` meets the plane of `rect`, in world space. `camera`
    /// nullptr means a screen-overlay canvas: the ray runs straight into the screen. False
    /// (and the origin) when the ray misses the plane.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vec2& screen,
                                                   const Camera* camera, Vec3& world);
    /// The same point in the rectangle's local space.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vec2& screen,
                                                   const Camera* camera, Vec2& local);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vec2& screen,
                                             const Camera* camera = nullptr);
};

}  // namespace engine
