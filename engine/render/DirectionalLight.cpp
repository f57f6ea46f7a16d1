/*
 * Supplies the scene's light settings and direction, with each instance listed from construction
 * to destruction so that the main light can be found.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"

namespace engine {

REGISTER_COMPONENT(DirectionalLight);

DirectionalLight::DirectionalLight() {
    InstanceList<DirectionalLight>::Add(this);
}
DirectionalLight::~DirectionalLight() {
    InstanceList<DirectionalLight>::Remove(this);
}

DirectionalLight* DirectionalLight::Main() {
    for (DirectionalLight* l : InstanceList<DirectionalLight>::All())
        if (l->IsAlive() && l->gameObject() && l->IsEffective()) return l;
    return nullptr;
}

Vec3 DirectionalLight::Direction() const {
    const Transform* t = transform();
    // Without a transform the light shines straight down.
    return t ? glm::normalize(t->Forward()) : Vec3(0, -1, 0);
}

void DirectionalLight::LoadFields(const TemplateFields& f) {
    m_color = f.GetColor("color", m_color);
    // The numeric fields go through their setters so that template values are clamped too: a
    // shadowDistance of 0.2 becomes 1, a shadowStrength of 3 becomes 1.
    SetIntensity(f.GetFloat("intensity", m_intensity));
    m_ambient = f.GetColor("ambient", m_ambient);
    m_shadows = f.GetBool("shadows", m_shadows);
    SetShadowStrength(f.GetFloat("shadowStrength", m_shadowStrength));
    SetShadowDistance(f.GetFloat("shadowDistance", m_shadowDistance));
}

}  // namespace engine
