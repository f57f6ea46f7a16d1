/*
 * Reads layout values from the template, then on creation compares the screen's shape with a limit
 * and shrinks and shifts the element if it is wide.
 */
#include "ui/Adapt.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

REGISTER_COMPONENT(Adapt);

void Adapt::LoadFields(const engine::TemplateFields& fields) {
    ipadScale = fields.GetFloat("ipadScale", ipadScale);
    iphoneXScale = fields.GetFloat("iphoneXScale", iphoneXScale);
    baseScale = fields.GetFloat("baseScale", baseScale);
    iphoneXOffsetPos = fields.GetVec3("iphoneXOffsetPos", iphoneXOffsetPos);
    ipadOffsetPos = fields.GetVec3("ipadOffsetPos", ipadOffsetPos);
}

void Adapt::Awake() {
    rt = engine::RectTransform::Ensure(gameObject());
    const engine::Engine& eng = engine::Engine::Get();
    if (eng.ScreenHeight() <= 0) return;
    const float aspect = static_cast<float>(eng.ScreenWidth()) / static_cast<float>(eng.ScreenHeight());
    // A 1536 by 2048 screen gives 0.75 and is adapted; 1080 by 1920 gives 0.5625 and stays as the
    // template set it.
    if (!(aspect > WIDE_ASPECT)) return;
    engine::Transform* t = transform();
    t->SetLocalScale(engine::Vec3(ipadScale));
    t->SetLocalPosition(t->LocalPosition() + ipadOffsetPos);
}
