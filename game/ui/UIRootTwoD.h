// The 2D UI root: the scene object that holds the four layered canvases windows are placed on,
// by WindowType: normal, modal, tips and system (drawn in that order, the system canvas on top).
// The first one created becomes Instance and is kept across scene loads; any later one destroys
// itself at creation. Template: "ui/UIRootTwoD" (include it in the first scene).
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "ui/WindowInfo.h"

namespace engine {
class Canvas;
}

class UIRootTwoD : public engine::Component {
public:
    DECLARE_COMPONENT(UIRootTwoD)

    /// The live root, or nullptr when none was created (or it was destroyed).
    static UIRootTwoD* Instance();

    engine::Ref<engine::Canvas> normalCanvas;
    engine::Ref<engine::Canvas> modalCanvas;
    engine::Ref<engine::Canvas> tipCanvas;
    engine::Ref<engine::Canvas> systemCanvas;

    /// The canvas for `type`, or nullptr for a value outside 0..3 or an unassigned canvas.
    engine::Canvas* CanvasFor(WindowType type) const;
    /// Makes `window` a child of the canvas for `type`, keeping its local values. A value outside
    /// 0..3 (or an unassigned canvas) leaves the window where it is.
    void SortWindow(engine::Transform* window, WindowType type);

    /// Fields "normalCanvas", "modalCanvas", "tipCanvas", "systemCanvas": object paths in the tree.
    void LoadFields(const engine::TemplateFields& fields) override;
    void Awake() override;

private:
    static engine::Ref<UIRootTwoD>& Stored();
};
