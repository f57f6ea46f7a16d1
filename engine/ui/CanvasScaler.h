// How a root canvas maps its units to screen pixels. The default (also for a root canvas with no
// scaler) is ScaleWithScreenSize against a 1080 x 1920 portrait reference with Expand: the
// reference rectangle always fits inside the screen whole, and the spare room goes to the longer
// side. MatchWidthOrHeight blends between fitting the width (0) and the height (1).
#pragma once

#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler final : public Component {
public:
    DECLARE_COMPONENT(CanvasScaler)

    static constexpr Vec2 kReferenceResolution{1080, 1920};

    ScaleMode UiScaleMode() const { return m_mode; }
    void SetUiScaleMode(ScaleMode m) {
        m_mode = m;
        NoteUiChange();
    }
    Vec2 ReferenceResolution() const { return m_reference; }
    void SetReferenceResolution(const Vec2& r) {
        m_reference = glm::max(r, Vec2(1));
        NoteUiChange();
    }
    ScreenMatchMode MatchMode() const { return m_match; }
    void SetMatchMode(ScreenMatchMode m) {
        m_match = m;
        NoteUiChange();
    }
    /// 0 = fit the width, 1 = fit the height (MatchWidthOrHeight).
    float MatchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float v) {
        m_matchWidthOrHeight = glm::clamp(v, 0.0f, 1.0f);
        NoteUiChange();
    }
    /// Scale of ConstantPixelSize.
    float ScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float s) {
        m_scaleFactor = s > 0 ? s : 1;
        NoteUiChange();
    }

    /// Screen pixels per canvas unit for a screen of `w` x `h` pixels.
    float ComputeScale(float w, float h) const;
    /// The scale of a root canvas without a scaler.
    static float DefaultScale(float w, float h);

    /// Reads "uiScaleMode" ("ConstantPixelSize" / "ScaleWithScreenSize"), "referenceResolution"
    /// [w, h], "screenMatchMode" ("MatchWidthOrHeight" / "Expand" / "Shrink"),
    /// "matchWidthOrHeight", "scaleFactor".
    void LoadFields(const TemplateFields& fields) override;

private:
    ScaleMode m_mode = ScaleMode::ScaleWithScreenSize;
    Vec2 m_reference = kReferenceResolution;
    ScreenMatchMode m_match = ScreenMatchMode::Expand;
    float m_matchWidthOrHeight = 0;
    float m_scaleFactor = 1;
};

}  // namespace engine
