// Fits a UI element to wide (tablet-like) screens: when it is created on a screen whose width
// divided by its height is above 0.7, it scales the element to `ipadScale` and shifts it by
// `ipadOffsetPos`. It runs once; later changes of the screen size are not followed.
// Template fields: "ipadScale", "iphoneXScale", "baseScale", "iphoneXOffsetPos", "ipadOffsetPos".
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

class Adapt : public engine::Component {
public:
    DECLARE_COMPONENT(Adapt)

    static constexpr float WIDE_ASPECT = 0.7f;

    float ipadScale = 0.6f;
    float iphoneXScale = 0.9f;               // kept for templates; no step uses it
    float baseScale = 1.0f;                  // kept for templates; no step uses it
    engine::Vec3 iphoneXOffsetPos{0, 0, 0};  // kept for templates; no step uses it
    engine::Vec3 ipadOffsetPos{0, 0, 0};
    engine::Ref<engine::RectTransform> rt;

    void Awake() override;
    void LoadFields(const engine::TemplateFields& fields) override;
};
