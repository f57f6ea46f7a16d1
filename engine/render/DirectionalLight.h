// The sun of the scene: light along its object's forward axis with a colour and an intensity,
// the ambient light that reaches every surface, and the shadow it casts. The renderer uses the
// first effective one; without any, surfaces are lit by a default light from above.
// Ambient light is a sky/ground blend: faces pointing up get `ambient`, faces pointing down a
// darker share of it, which keeps the unlit sides of shapes readable.
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/InstanceList.h"

namespace engine {

class DirectionalLight final : public Component {
public:
    DECLARE_COMPONENT(DirectionalLight)
    DirectionalLight();
    ~DirectionalLight() override;

    /// The first effective light, or nullptr.
    static DirectionalLight* Main();

    Color LightColor() const { return m_color; }
    void SetLightColor(const Color& c) { m_color = c; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = std::max(0.0f, i); }
    Color Ambient() const { return m_ambient; }
    void SetAmbient(const Color& c) { m_ambient = c; }
    bool Shadows() const { return m_shadows; }
    void SetShadows(bool on) { m_shadows = on; }
    /// How dark a full shadow is: 0 none, 1 only ambient light is left.
    float ShadowStrength() const { return m_shadowStrength; }
    void SetShadowStrength(float s) { m_shadowStrength = glm::clamp(s, 0.0f, 1.0f); }
    /// How far in front of the camera shadows are drawn, in world units.
    float ShadowDistance() const { return m_shadowDistance; }
    void SetShadowDistance(float d) { m_shadowDistance = std::max(1.0f, d); }

    /// Direction the light travels (the object's forward), unit length.
    Vec3 Direction() const;

    /// Reads "color", "intensity", "ambient", "shadows", "shadowStrength", "shadowDistance".
    void LoadFields(const TemplateFields& fields) override;

private:
    Color m_color = Color::White();
    float m_intensity = 1.0f;
    Color m_ambient{0.5f, 0.5f, 0.55f, 1};
    bool m_shadows = true;
    float m_shadowStrength = 0.55f;
    float m_shadowDistance = 40.0f;
};

}  // namespace engine
