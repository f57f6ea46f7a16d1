// A canvas: the root of a tree of UI elements drawn above the 3D scene, in screen-overlay mode
// (its world units are screen pixels, origin bottom left). A root canvas (one with no canvas
// above it) covers the whole screen: it places its own transform at the screen centre, scaled by
// its scale factor (CanvasScaler.h), so that its rectangle is the screen in canvas units
// (1080 x 1920 on a 1080 x 1920 screen, and on any screen of that shape).
// Draw order: canvases are drawn by ascending sort order, ties in hierarchy order; a nested
// canvas draws inside its parent canvas unless it overrides sorting, in which case it is drawn
// (and hit) as a canvas of its own sort order. Inside a canvas: hierarchy order, parents before
// children, siblings in order; later is on top.
#pragma once

#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas final : public Component {
public:
    DECLARE_COMPONENT(Canvas)
    ~Canvas() override;

    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    /// For a nested canvas: draw by its own sort order instead of inside its parent canvas.
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool v) {
        m_overrideSorting = v;
        NoteUiChange();
    }

    bool IsRootCanvas() const;
    /// The topmost canvas at or above this one.
    Canvas* RootCanvas();
    const Canvas* RootCanvas() const;
    /// Screen pixels per canvas unit of the root canvas (CanvasScaler.h).
    float ScaleFactor() const;
    /// Size of the root canvas' rectangle in canvas units (screen size / scale factor).
    Vec2 CanvasSize() const;
    /// Whether this canvas is drawn as its own group (a root, or nested with override sorting).
    bool DrawsAsGroup() const { return IsRootCanvas() || m_overrideSorting; }

    /// Root canvas: sets its transform to cover the screen (the UI system calls it every frame).
    void PlaceOnScreen();

    void OnEnable() override;
    void OnDisable() override;
    /// Reads "sortingOrder" (int), "overrideSorting" (bool).
    void LoadFields(const TemplateFields& fields) override;

private:
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
};

}  // namespace engine
