/*
 * Small setters for local placement: the single-axis ones read the whole vector, change one
 * component and write it back, so the other two axes keep their values. A null target is skipped.
 */
#include "util/Util.h"

void Util::SetPosY(engine::Transform* trans, float y) {
    if (!trans) return;
    engine::Vec3 p = trans->LocalPosition();
    p.y = y;
    trans->SetLocalPosition(p);
}

void Util::SetPosX(engine::Transform* trans, float x) {
    if (!trans) return;
    engine::Vec3 p = trans->LocalPosition();
    p.x = x;
    trans->SetLocalPosition(p);
}

void Util::SetRotZ(engine::GameObject* go, float angle) {
    if (!go) return;
    engine::Transform* t = go->transform();
    engine::Vec3 e = t->LocalEulerAngles();
    e.z = angle;
    t->SetLocalEulerAngles(e);
}

void Util::SetScale(engine::Transform* trans, float scale) {
    if (!trans) return;
    trans->SetLocalScale(engine::Vec3(scale, scale, scale));
}
