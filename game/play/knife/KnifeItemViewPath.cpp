// The knife's path: ray casts against the layer "Wall", reflection about each wall's own right
// axis, the target point of the current segment, and the predicted path with its aiming dots.
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/LevelMgr.h"

namespace {

// Switches the renderer and leaves the object active, so a hidden dot can still be moved. A null
// dot is ignored.
void ShowDot(engine::GameObject* dot, bool show) {
    if (!dot) return;
    if (engine::Renderer* r = dot->GetComponent<engine::Renderer>()) r->SetEnabled(show);
}

}  // namespace

// Casts from curHit's point if there is one, otherwise from the knife, so curHit must hold the
// bounce the ray leaves from. A missing knife or a direction of almost no length gives an empty
// hit.
engine::RaycastHit KnifeItemView::GetNextPoint(const engine::Vec3& dic) {
    engine::RaycastHit hit;
    engine::Transform* tf = KnifeTF();
    if (!tf || glm::length(dic) < 1e-6f) return hit;
    engine::GameObject* last = curHit.HasCollider() ? curHit.gameObject() : nullptr;
    const engine::Vec3 origin = last ? curHit.point : tf->Position();
    // The ray leaves the wall it starts on; on the default layer for the cast, that wall cannot
    // be hit again.
    const int lastLayer = last ? last->Layer() : 0;
    if (last) last->SetLayer(0);
    engine::Physics::Raycast(origin, dic, RAY_LENGTH, mask, hit);
    // Put back before returning, because a later bounce may hit this wall again and
    // CalculateDirection mirrors only on the layer "Wall".
    if (last) last->SetLayer(lastLayer);
    return hit;
}

// Mirrors the direction on the wall's right axis and stores the signed turn in rotateAngle. With
// the axis (1, 0, 0), the direction (1, 0, 1) becomes (-1, 0, 1); the angle is 90 and the cross
// product points down, so rotateAngle is -90. Off the layer "Wall" the direction and rotateAngle
// stay as they were.
engine::Vec3 KnifeItemView::CalculateDirection(const engine::RaycastHit& hit, const engine::Vec3& curDic) {
    engine::GameObject* wall = hit.HasCollider() ? hit.gameObject() : nullptr;
    if (!wall || wall->Layer() != engine::Layers::NameToLayer("Wall")) return curDic;
    const engine::Vec3 n = glm::normalize(hit.transform()->Right());
    const engine::Vec3 r = curDic - 2.0f * glm::dot(curDic, n) * n;
    const float lc = glm::length(curDic), lr = glm::length(r);
    float angle = 0;
    // Rounding can push the cosine slightly past 1, where acos gives NaN; the clamp prevents that,
    // and the length test prevents a division by zero.
    if (lc > 0 && lr > 0)
        angle = glm::degrees(std::acos(std::clamp(glm::dot(curDic, r) / (lc * lr), -1.0f, 1.0f)));
    const engine::Vec3 c = glm::cross(curDic, r);
    const float cl = glm::length(c);
    if (cl > 1e-6f)
        rotateAngle = angle * (c.y / cl);
    else
        // Straight back (or straight on): no turning side to read; a reversal turns right round.
        rotateAngle = angle > 90 ? 180.0f : 0.0f;
    return r;
}

// The target keeps the knife's height, so a segment is aimed in x and z only. With nothing hit it
// is a far point along nextDic: (0.6, 0, 0.8) gives x 6000 and z 8000.
void KnifeItemView::CalculateNextTartet() {
    engine::Transform* tf = KnifeTF();
    const float y = tf ? tf->Position().y : 0.0f;
    if (!curHit.HasCollider())
        nextTarget = engine::Vec3(nextDic.x * 10000.0f, y, nextDic.z * 10000.0f);
    else
        nextTarget = engine::Vec3(curHit.point.x, y, curHit.point.z);
    isArrive = false;
}

// Everything is reset before the walk: a stale curHit would move the first ray's start to an old
// wall, and a stale limit would end the loop early.
void KnifeItemView::Update_GetReflectPoint() {
    limit = 0;
    reflectDir.clear();
    reflectPoint.clear();
    pointDis.clear();
    curHit.Clear();
    GetReflectPoint();
}

// Follows the path from wall to wall for at most MAX_REFLECT casts. reflectDir always gets one
// entry more than reflectPoint and pointDis: reflectDir[i] leads to reflectPoint[i] over the
// length pointDis[i], and the last direction is open. A sunken zone ends the path without being
// added.
void KnifeItemView::GetReflectPoint() {
    engine::Transform* tf = KnifeTF();
    if (!tf) return;
    while (true) {
        ++limit;
        if (limit > MAX_REFLECT) return;
        if (reflectDir.empty()) reflectDir.push_back(ComputingResultantForce());
        curHit = GetNextPoint(reflectDir.back());
        if (!curHit.HasCollider() || curHit.gameObject()->Tag() == "Sunkens") return;
        const engine::Vec3 prev = reflectPoint.empty() ? tf->Position() : reflectPoint.back();
        reflectPoint.push_back(curHit.point);
        pointDis.push_back(glm::length(curHit.point - prev));
        reflectDir.push_back(CalculateDirection(curHit, reflectDir.back()));
    }
}

// Lays the dots along the predicted arc, one for every two fixed steps. It reads reflectDir and
// pointDis, so they must already be filled for the current pull.
void KnifeItemView::CreateAuxiliaryLine() {
    KnifeMgr& mgr = KnifeMgr::Instance();
    const int count = mgr.DotCount();
    engine::Transform* tf = KnifeTF();
    const engine::Vec3 f = ComputingResultantForce();
    const float fl = glm::length(f);
    const float v = FLySpeed();
    const float dt = engine::Time::FixedDeltaTime();
    if (!tf || fl <= 0 || v <= 0) {
        // No pull, no arc: nothing to show.
        for (int i = 0; i < count; ++i)
            ShowDot(mgr.DotPoint(i), false);
        return;
    }
    const engine::Vec3 start = tf->Position();
    // A harder pull makes a smaller and the arc longer. For a start at Y_MIN the fall takes as
    // many steps as the climb: tUp 20 gives tDown 20, n 40 and b 20, so dots 1 to 19 show.
    const float a = Y_CHANGE_RATE / fl;
    const float tUp = Y_CHANGE_SPEED / a;
    const float tDown = std::sqrt(std::max(0.0f, (a * tUp * tUp + start.y - Y_MIN) / a));
    const float n = tUp + tDown;
    // The step at which the path reaches its first bend: 3 units at 0.1 per step give 30. The
    // fallback lies beyond the last dot's step, so no bend is reached.
    float next = pointDis.empty() ? 9999.0f : pointDis[0] / (v * dt);
    float b = n * 0.5f;
    if (LevelInfo* level = LevelMgr::Instance().CurLevelInfo(); level && level->IsFinal()) b -= 5;
    // b is cast to int further down, which is undefined for an infinity or NaN.
    if (!std::isfinite(b)) {
        for (int i = 0; i < count; ++i)
            ShowDot(mgr.DotPoint(i), false);
        return;
    }

    engine::Vec3 pos = start;
    if (engine::GameObject* d0 = mgr.DotPoint(0)) d0->transform()->SetPosition(pos);
    engine::Vec3 dir = f;
    if (b > 1) {
        size_t i = 0;
        for (int k = 1; static_cast<float>(k) < b && k < count; ++k) {
            engine::GameObject* dot = mgr.DotPoint(k);
            ShowDot(dot, true);
            // Dot k stands at step 2k. With a bend at step 30, dots 1 to 14 use the first
            // direction and dot 15 takes the second; next then grows by the length of that segment
            // in steps.
            if (next > 2.0f * k) {
                if (i < reflectDir.size()) dir = reflectDir[i];
            } else {
                ++i;
                if (i < reflectDir.size()) dir = reflectDir[i];
                next = i < pointDis.size() ? next + pointDis[i] / (v * dt) : 9999.0f;
            }
            const engine::Vec3 u = glm::length(dir) > 0 ? glm::normalize(dir) : engine::Vec3(0);
            // The height gained, 2g + a, is the sum of steps 2k - 1 and 2k, whose climbs are
            // Y_CHANGE_SPEED less a times the step number.
            const float g = Y_CHANGE_SPEED - 2.0f * a * static_cast<float>(k);
            pos += engine::Vec3(2 * dt * v * u.x, 2 * g + a + 2 * dt * v * u.y, 2 * dt * v * u.z);
            if (dot) dot->transform()->SetPosition(pos);
        }
    }
    // A fractional b loses its last dot here: 7.5 lets the loop show dots 1 to 7, and dot 7 is
    // hidden again.
    const int h = b > 0 ? static_cast<int>(b) : 0;
    for (int k = h; k < count; ++k)
        ShowDot(mgr.DotPoint(k), false);
}

// Of the path lists only reflectPoint is emptied; reflectDir and pointDis keep their entries until
// Update_GetReflectPoint runs.
void KnifeItemView::ClearAuxiliaryLine() {
    KnifeMgr& mgr = KnifeMgr::Instance();
    for (int i = 0; i < mgr.DotCount(); ++i)
        ShowDot(mgr.DotPoint(i), false);
    reflectPoint.clear();
}
