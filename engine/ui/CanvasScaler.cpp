/*
 * Works out how many screen pixels one canvas unit takes. The result depends only on the given
 * size and the scaler's settings, and LoadFields passes template numbers through the setters so
 * that their limits hold.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/assets/TemplateFields.h"
#include "engine/core/Log.h"

REGISTER_COMPONENT(engine::CanvasScaler);

namespace engine {

float CanvasScaler::ComputeScale(float w, float h) const {
    if (m_mode == ScaleMode::ConstantPixelSize) return m_scaleFactor;
    // Keeps both ratios above zero for an empty screen, since log2 below needs positive input.
    w = std::max(w, 1.0f);
    h = std::max(h, 1.0f);
    const float sx = w / m_reference.x, sy = h / m_reference.y;
    switch (m_match) {
        // On a 1080 x 2400 screen with the default reference, sx is 1 and sy 1.25: Expand takes 1
        // (1080 x 2400 units), Shrink 1.25 (864 x 1920 units).
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        // With sx 2, sy 0.5 and match 0.5 the logs 1 and -1 cancel to a scale of 1, where a plain
        // average would give 1.25.
        case ScreenMatchMode::MatchWidthOrHeight:
            // Blend in log space, so that 0.5 treats doubling the width and the height alike.
            return std::pow(
                2.0f, std::log2(sx) * (1 - m_matchWidthOrHeight) + std::log2(sy) * m_matchWidthOrHeight);
    }
    return 1;
}

float CanvasScaler::DefaultScale(float w, float h) {
    // A fresh scaler carries the member defaults, so they are stated in one place.
    return CanvasScaler().ComputeScale(w, h);
}

void CanvasScaler::LoadFields(const TemplateFields& f) {
    // A missing mode keeps the current one silently; an unknown name keeps it too, but is logged.
    const std::string mode = f.GetString("uiScaleMode", "");
    if (mode == "ConstantPixelSize")
        m_mode = ScaleMode::ConstantPixelSize;
    else if (mode == "ScaleWithScreenSize")
        m_mode = ScaleMode::ScaleWithScreenSize;
    else if (!mode.empty())
        Log::Error("UI: [" + f.TemplatePath() + "] unknown uiScaleMode \"" + mode + "\"");
    const std::string match = f.GetString("screenMatchMode", "");
    if (match == "MatchWidthOrHeight")
        m_match = ScreenMatchMode::MatchWidthOrHeight;
    else if (match == "Expand")
        m_match = ScreenMatchMode::Expand;
    else if (match == "Shrink")
        m_match = ScreenMatchMode::Shrink;
    else if (!match.empty())
        Log::Error("UI: [" + f.TemplatePath() + "] unknown screenMatchMode \"" + match + "\"");
    SetReferenceResolution(f.GetVec2("referenceResolution", m_reference));
    SetMatchWidthOrHeight(f.GetFloat("matchWidthOrHeight", m_matchWidthOrHeight));
    SetScaleFactor(f.GetFloat("scaleFactor", m_scaleFactor));
}

}  // namespace engine
