/*
 * Computes UI rectangles by climbing the parents to a root canvas or the screen, and keeps each
 * element's transform in step with its anchors. A setter saves the current offset, changes its
 * field and lays out again, which finds the anchor reference point and writes the local position.
 * The last position written and its reference point are kept, so a later pass can tell a direct
 * move from its own work. The utility functions at the end cast screen points onto an element's
 * plane.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/assets/TemplateFields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

REGISTER_COMPONENT(engine::RectTransform);

namespace engine {
namespace {

Vec2 ScreenSize() {
    if (!Engine::Exists()) return Vec2(540, 960);
    const Engine& e = Engine::Get();
    return Vec2(static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight()));
}

UiRect Centered(const Vec2& size, const Vec2& pivot = Vec2(0.5f)) {
    return UiRect{-pivot * size, size};
}

}  // namespace

UiRect RectTransform::ParentRectOf(const Transform* t) {
    const Transform* p = t->Parent();
    if (!p) return Centered(ScreenSize());
    return RectTransform::RectOf(p);
}

UiRect RectTransform::RectOf(const Transform* t) {
    const GameObject* go = t->gameObject();
    if (const RectTransform* rt = go->GetComponent<RectTransform>()) return rt->Rect();
    if (const Canvas* c = go->GetComponent<Canvas>(); c && c->IsRootCanvas())
        return Centered(c->CanvasSize());
    // Only the parent's size carries over; the corner is set anew, because each rectangle is
    // expressed in its own object's local space.
    return Centered(ParentRectOf(t).size);
}

UiRect RectTransform::RectIn(const Transform* t, const UiRect& parentRect) {
    const GameObject* go = t->gameObject();
    return RectIn(parentRect, go->GetComponent<RectTransform>(), go->GetComponent<Canvas>());
}

UiRect RectTransform::RectIn(const UiRect& parentRect, const RectTransform* rt, const Canvas* canvas) {
    if (rt) return rt->RectWithin(parentRect, canvas);
    if (canvas && canvas->IsRootCanvas()) return Centered(canvas->CanvasSize());
    return Centered(parentRect.size);
}

UiRect RectTransform::RectWithin(const UiRect& parent) const {
    return RectWithin(parent, gameObject()->GetComponent<Canvas>());
}

UiRect RectTransform::RectWithin(const UiRect& parent, const Canvas* ownCanvas) const {
    if (ownCanvas && ownCanvas->IsRootCanvas()) return Centered(ownCanvas->CanvasSize());
    // With a parent 200 wide, anchors at 0 and 1 and a sizeDelta of -20 give 180; with equal
    // anchors the size is just sizeDelta.
    const Vec2 size = parent.size * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    return Centered(size, m_pivot);
}

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (RectTransform* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

UiRect RectTransform::Rect() const {
    if (!gameObject()) return Centered(m_sizeDelta, m_pivot);
    if (const Canvas* c = gameObject()->GetComponent<Canvas>(); c && c->IsRootCanvas())
        return Centered(c->CanvasSize());
    return RectWithin(ParentRectOf(transform()));
}

Vec2 RectTransform::AnchorReference() const {
    return AnchorReferenceIn(ParentRectOf(transform()));
}

Vec2 RectTransform::AnchorReferenceIn(const UiRect& parent) const {
    // For a parent from -100 to 100, anchors at 0.25 and 0.75 give -50 and 50; a pivot of 0 then
    // picks -50 and a pivot of 0.5 picks 0.
    const Vec2 lo = parent.min + parent.size * m_anchorMin;
    const Vec2 hi = parent.min + parent.size * m_anchorMax;
    return lo + (hi - lo) * m_pivot;
}

Vec2 RectTransform::AnchoredPosition() const {
    if (!gameObject()) return m_anchored;
    const Vec2 local(transform()->LocalPosition());
    if (!m_placed) return m_anchoredSet ? m_anchored : local - AnchorReference();
    // The transform was moved since the last placement, so the offset is measured from the
    // reference used then: with reference 10 and x moved to 25 it is 15, even if the parent has
    // since been resized.
    if (local != m_written) return local - m_lastReference;
    return m_anchored;
}

// Must run before a field changes: for an element not yet placed, the offset is worked out from
// the current anchors and pivot. A value set explicitly but not yet placed is already right and is
// left alone.
void RectTransform::BeforeChange() {
    NoteUiChange();
    // Keep the current offset (including direct transform writes) across the change.
    if (gameObject() && (m_placed || !m_anchoredSet)) {
        m_anchored = AnchoredPosition();
        m_anchoredSet = true;
    }
}

void RectTransform::Place(const Vec2& reference) {
    Transform* t = transform();
    const Vec3 local = t->LocalPosition();
    const Vec2 want = reference + m_anchored;
    if (want.x != local.x || want.y != local.y) t->SetLocalPosition(Vec3(want, local.z));
    m_written = want;
    m_lastReference = reference;
    m_placed = true;
}

void RectTransform::ApplyLayout() {
    if (!gameObject()) return;
    if (Canvas* c = gameObject()->GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        c->PlaceOnScreen();
        return;
    }
    ApplyLayoutIn(ParentRectOf(transform()));
}

void RectTransform::ApplyLayoutIn(const UiRect& parentRect) {
    if (!gameObject()) return;
    ApplyLayoutIn(parentRect, gameObject()->GetComponent<Canvas>());
}

// Settles the offset first and moves the transform second; in the opposite order a direct move
// would be overwritten before it was noticed.
void RectTransform::ApplyLayoutIn(const UiRect& parentRect, Canvas* c) {
    if (!gameObject()) return;
    if (c && c->IsRootCanvas()) {
        c->PlaceOnScreen();
        return;
    }
    const Vec2 reference = AnchorReferenceIn(parentRect);
    const Vec2 local(transform()->LocalPosition());
    if (!m_placed) {
        // Taking the current position as the offset means the first layout leaves such an element
        // where it stands.
        if (!m_anchoredSet) m_anchored = local - reference;
    } else if (local != m_written) {
        m_anchored = local - m_lastReference;  // moved directly since the last placement
    }
    Place(reference);
}

void RectTransform::SetAnchorMin(const Vec2& v) {
    BeforeChange();
    m_anchorMin = v;
    ApplyLayout();
}
void RectTransform::SetAnchorMax(const Vec2& v) {
    BeforeChange();
    m_anchorMax = v;
    ApplyLayout();
}
void RectTransform::SetPivot(const Vec2& v) {
    BeforeChange();
    m_pivot = v;
    ApplyLayout();
}
void RectTransform::SetSizeDelta(const Vec2& v) {
    BeforeChange();
    m_sizeDelta = v;
    ApplyLayout();
}
// Skips BeforeChange because the old offset is being replaced. Without an object the value is only
// stored, and the first layout uses it because m_anchoredSet is true.
void RectTransform::SetAnchoredPosition(const Vec2& v) {
    NoteUiChange();
    m_anchored = v;
    m_anchoredSet = true;
    if (!gameObject()) return;
    const Vec2 local(transform()->LocalPosition());
    m_written = local;  // not a direct write: the new value wins
    m_placed = true;
    Place(AnchorReference());
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    const UiRect parent = gameObject() ? ParentRectOf(transform()) : UiRect{};
    Vec2 d = m_sizeDelta;
    // Solves the size formula for sizeDelta: a size of 150 in a parent 200 wide with anchors at 0
    // and 0.5 gives 50.
    d[axis] = size - parent.size[axis] * (m_anchorMax[axis] - m_anchorMin[axis]);
    SetSizeDelta(d);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    const UiRect r = Rect();
    const Mat4& m = transform()->LocalToWorld();
    const Vec2 lo = r.min, hi = r.Max();
    out[0] = Vec3(m * Vec4(lo.x, lo.y, 0, 1));
    out[1] = Vec3(m * Vec4(lo.x, hi.y, 0, 1));
    out[2] = Vec3(m * Vec4(hi.x, hi.y, 0, 1));
    out[3] = Vec3(m * Vec4(hi.x, lo.y, 0, 1));
}

// Takes the extremes of all four corners because a rotated element needs a larger box: 100 by 100
// turned 45 degrees gives about 141 by 141.
UiRect RectTransform::WorldRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    Vec2 lo(c[0]), hi(c[0]);
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, Vec2(c[i]));
        hi = glm::max(hi, Vec2(c[i]));
    }
    return UiRect{lo, hi - lo};
}

void RectTransform::LoadFields(const TemplateFields& f) {
    // The fields are assigned directly because the setters would lay out after each one with the
    // rest still unread.
    m_anchorMin = f.GetVec2("anchorMin", m_anchorMin);
    m_anchorMax = f.GetVec2("anchorMax", m_anchorMax);
    m_pivot = f.GetVec2("pivot", m_pivot);
    m_sizeDelta = f.GetVec2("sizeDelta", m_sizeDelta);
    if (f.Has("anchoredPosition")) {
        m_anchored = f.GetVec2("anchoredPosition", m_anchored);
        m_anchoredSet = true;
    }
    // Forgets the earlier placement, so the position the transform holds is not mistaken for a
    // direct move that would override the loaded offset.
    m_placed = false;
    if (m_anchoredSet) ApplyLayout();
}

// ---- RectTransformUtility ----

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vec2& screen,
                                                              const Camera* camera, Vec3& world) {
    world = Vec3(0);
    if (!rect || !rect->gameObject()) return false;
    Vec3 origin(screen, 0), dir(0, 0, 1);
    if (camera) {
        const Ray ray = camera->ScreenPointToRay(screen);
        origin = ray.origin;
        dir = ray.direction;
    }
    const Transform* t = rect->transform();
    const Vec3 normal = t->Forward();
    const float denom = glm::dot(dir, normal);
    if (std::fabs(denom) < 1e-6f) return false;
    const float dist = glm::dot(t->Position() - origin, normal) / denom;
    if (camera && dist < 0) return false;  // behind the camera; an overlay ray is a whole line
    world = origin + dir * dist;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vec2& screen,
                                                              const Camera* camera, Vec2& local) {
    Vec3 world;
    local = Vec2(0);
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    local = Vec2(rect->transform()->InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vec2& screen,
                                                        const Camera* camera) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
    // Testing in local space makes rotated and scaled elements work; points exactly on an edge
    // count as inside.
    return rect->Rect().Contains(local);
}

}  // namespace engine
