/*
 * Reads the curve from the template's raw field, passing the template path as a label; without the
 * field AnimCurve stays unchanged.
 */
#include "play/level/AnimCurveProxy.h"

#include "engine/assets/TemplateFields.h"

REGISTER_COMPONENT(AnimCurveProxy);

void AnimCurveProxy::LoadFields(const engine::TemplateFields& fields) {
    if (fields.Has("AnimCurve"))
        AnimCurve =
            engine::AnimationCurve::FromJson(fields.Raw("AnimCurve"), fields.TemplatePath() + " AnimCurve");
}
