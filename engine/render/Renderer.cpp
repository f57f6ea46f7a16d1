/*
 * Keeps each renderer in the shared instance list from construction to destruction, and fills its
 * material and sorting settings from a template.
 */
#include "engine/render/Renderer.h"

#include "engine/assets/TemplateFields.h"

namespace engine {

Renderer::Renderer() {
    InstanceList<Renderer>::Add(this);
}
Renderer::~Renderer() {
    InstanceList<Renderer>::Remove(this);
}

void Renderer::LoadFields(const TemplateFields& f) {
    LoadRendererFields(f, true);
}

void Renderer::LoadRendererFields(const TemplateFields& f, bool readColor) {
    // Each read passes the member's current value as the fallback, so earlier settings serve as
    // defaults.
    if (readColor) m_material.color = f.GetColor("color", m_material.color);
    m_material.unlit = f.GetBool("unlit", m_material.unlit);
    m_material.transparent = f.GetBool("transparent", m_material.transparent);
    m_sortingOrder = f.GetInt("sortingOrder", m_sortingOrder);
    m_castShadows = f.GetBool("castShadows", m_castShadows);
}

}  // namespace engine
