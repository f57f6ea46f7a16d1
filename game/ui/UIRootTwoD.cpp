#include "ui/UIRootTwoD.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

REGISTER_COMPONENT(UIRootTwoD);

void UIRootTwoD::LoadFields(const engine::TemplateFields& fields) {
    normalCanvas = fields.GetComponentRef<engine::Canvas>("normalCanvas");
    modalCanvas = fields.GetComponentRef<engine::Canvas>("modalCanvas");
    tipCanvas = fields.GetComponentRef<engine::Canvas>("tipCanvas");
    systemCanvas = fields.GetComponentRef<engine::Canvas>("systemCanvas");
}

void UIRootTwoD::Awake() {
    if (s_instance && s_instance.Get() != this) {
        engine::Destroy(gameObject());
        engine::Log::Info(" UIRoot2D Already Awaked !!! ");
        return;
    }
    s_instance = this;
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
    return nullptr;
}

void UIRootTwoD::SortWindow(engine::Transform* window, WindowType type) {
    if (!window) return;
    engine::Canvas* canvas = CanvasFor(type);
    if (!canvas) return;
    window->SetParent(canvas->transform(), false);
}
