/*
 * Keeps one UI root per engine run and hangs windows under its canvases. Awake claims the slot in
 * the engine's run state, Instance reads that slot, and SortWindow chooses a parent through
 * CanvasFor from the references LoadFields has filled.
 */
#include "ui/UIRootTwoD.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

REGISTER_COMPONENT(UIRootTwoD);

namespace {
/// The root of the current engine's run.
struct RootSlot {
    engine::Ref<UIRootTwoD> root;
};
}  // namespace

UIRootTwoD* UIRootTwoD::Instance() {
    if (!engine::Engine::Exists()) return nullptr;
    // This lookup can come back null, unlike the one in Stored, which yields a reference that
    // Awake writes through.
    const RootSlot* slot = engine::Engine::Get().FindRunState<RootSlot>();
    return slot ? slot->root.Get() : nullptr;
}

engine::Ref<UIRootTwoD>& UIRootTwoD::Stored() {
    return engine::Engine::Get().RunState<RootSlot>().root;
}

void UIRootTwoD::LoadFields(const engine::TemplateFields& fields) {
    normalCanvas = fields.GetComponentRef<engine::Canvas>("normalCanvas");
    modalCanvas = fields.GetComponentRef<engine::Canvas>("modalCanvas");
    tipCanvas = fields.GetComponentRef<engine::Canvas>("tipCanvas");
    systemCanvas = fields.GetComponentRef<engine::Canvas>("systemCanvas");
}

void UIRootTwoD::Awake() {
    // An empty slot falls through to be claimed below; a root that already holds it passes too, so
    // only a second one is destroyed.
    if (Stored() && Stored().Get() != this) {
        engine::Destroy(gameObject());
        engine::Log::Info(" UIRoot2D Already Awaked !!! ");
        return;
    }
    Stored() = this;
    engine::DontDestroyOnLoad(gameObject());
}

engine::Canvas* UIRootTwoD::CanvasFor(WindowType type) const {
    switch (type) {
        case WindowType::Normal:
            return normalCanvas.Get();
        case WindowType::Modal:
            return modalCanvas.Get();
        case WindowType::Tips:
            return tipCanvas.Get();
        case WindowType::System:
            return systemCanvas.Get();
    }
    // Reached by numbers such as 7, which WindowInfo lets through from a template; SortWindow then
    // leaves the parent alone.
    return nullptr;
}

void UIRootTwoD::SortWindow(engine::Transform* window, WindowType type) {
    if (!window) return;
    engine::Canvas* canvas = CanvasFor(type);
    if (!canvas) return;
    window->SetParent(canvas->transform(), false);
}
