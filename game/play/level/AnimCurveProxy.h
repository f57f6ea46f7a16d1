// Carries an animation curve authored on a template (the band's snap-back curve on the player);
// it has no behaviour of its own. Template field "AnimCurve": a curve as AnimationCurve::FromJson
// reads it ({"keys": [...]} or a bare list of keys).
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/tween/AnimationCurve.h"

class AnimCurveProxy : public engine::Component {
public:
    DECLARE_COMPONENT(AnimCurveProxy)

    engine::AnimationCurve AnimCurve;

    void LoadFields(const engine::TemplateFields& fields) override;
};
