/*
 * Finds the root of a canvas tree, derives its scale from the screen and fits the root's transform
 * to it. ScaleFactor asks the scaler on the root, CanvasSize divides the screen by that factor,
 * and PlaceOnScreen writes the transform. Enabling registers the canvas with the UI system;
 * disabling and destruction remove it.
 */
#include "engine/ui/Canvas.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"

REGISTER_COMPONENT(engine::Canvas);

namespace engine {

Canvas::~Canvas() {
    if (UiSystem* ui = UiSystem::Find()) ui->RemoveCanvas(this);
}

bool Canvas::IsRootCanvas() const {
    if (!gameObject()) return true;
    // Disabled canvases above are skipped, so a nested canvas becomes a root once no enabled one
    // is left over it.
    for (const Transform* t = transform()->Parent(); t; t = t->Parent())
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->Enabled()) return false;
    return true;
}

const Canvas* Canvas::RootCanvas() const {
    const Canvas* root = this;
    if (!gameObject()) return root;
    // Does not stop at the first hit: each enabled canvas further up replaces the last, leaving
    // the topmost.
    for (const Transform* t = transform()->Parent(); t; t = t->Parent())
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    return root;
}
Canvas* Canvas::RootCanvas() {
    return const_cast<Canvas*>(static_cast<const Canvas*>(this)->RootCanvas());
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    float w = 540, h = 960;
    if (Engine::Exists()) {
        w = static_cast<float>(Engine::Get().ScreenWidth());
        h = static_cast<float>(Engine::Get().ScreenHeight());
    }
    // Only a scaler on the root's own object counts; one on a nested canvas is not consulted.
    if (root->gameObject())
        if (const CanvasScaler* s = root->gameObject()->GetComponent<CanvasScaler>(); s && s->Enabled())
            return s->ComputeScale(w, h);
    return CanvasScaler::DefaultScale(w, h);
}

Vec2 Canvas::CanvasSize() const {
    // Must match the fallback in ScaleFactor: 540 x 960 at 0.5 gives 1080 x 1920 units.
    Vec2 screen(540, 960);
    if (Engine::Exists())
        screen = Vec2(static_cast<float>(Engine::Get().ScreenWidth()),
                      static_cast<float>(Engine::Get().ScreenHeight()));
    return screen / ScaleFactor();
}

void Canvas::PlaceOnScreen() {
    if (!gameObject() || !IsRootCanvas()) return;
    Transform* t = transform();
    const float s = ScaleFactor();
    const Vec2 screen = CanvasSize() * s;
    Vec3 scale(s);
    if (const Transform* p = t->Parent()) {
        const Vec3 ps = p->LossyScale();
        // Divides out the parent's world scale so that the canvas ends up at s: 0.5 under a parent
        // scaled 2 becomes 0.25. An axis with zero parent scale takes s undivided.
        scale = Vec3(ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, ps.z != 0 ? s / ps.z : s);
    }
    const Vec3 pos(screen * 0.5f, 0);
    // This runs every frame, so the transform is written only where it is off by more than a small
    // tolerance.
    if (glm::distance(t->LocalScale(), scale) > 1e-6f) t->SetLocalScale(scale);
    if (glm::distance(t->Position(), pos) > 1e-4f) t->SetPosition(pos);
    if (AngleBetween(t->Rotation(), Quat(1, 0, 0, 0)) > 1e-3f) t->SetRotation(Quat(1, 0, 0, 0));
}

void Canvas::OnEnable() {
    UiSystem::Current().AddCanvas(this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Find()) ui->RemoveCanvas(this);
}

void Canvas::LoadFields(const TemplateFields& f) {
    m_sortingOrder = f.GetInt("sortingOrder", m_sortingOrder);
    m_overrideSorting = f.GetBool("overrideSorting", m_overrideSorting);
}

}  // namespace engine
