// The base of everything that draws in the 3D scene (mesh and line renderers). A renderer draws
// while it is enabled and its object is active in the hierarchy; its material gives the colour;
// transparent ones are drawn last, lower sorting orders first, farther ones first within one
// order. Bounds() is the world box of what it draws and works headless.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/InstanceList.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
public:
    ~Renderer() override;

    Material& material() { return m_material; }
    const Material& material() const { return m_material; }
    void SetMaterial(const Material& m) { m_material = m; }
    /// Shortcut for material().color.
    Color GetColor() const { return m_material.color; }
    void SetColor(const Color& c) { m_material.color = c; }

    /// Order among transparent renderers: lower first (so higher ones show on top).
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    bool CastShadows() const { return m_castShadows; }
    void SetCastShadows(bool cast) { m_castShadows = cast; }

    /// World-space box of what this renderer draws.
    virtual engine::Bounds Bounds() const = 0;

    /// Reads "color", "unlit", "transparent", "sortingOrder", "castShadows".
    void LoadFields(const TemplateFields& fields) override;

    /// Every live renderer, in creation order.
    static const std::vector<Renderer*>& All() { return InstanceList<Renderer>::All(); }

protected:
    Renderer();
    /// The fields every renderer reads; `readColor` false leaves "color" to the subclass.
    void LoadRendererFields(const TemplateFields& fields, bool readColor);

private:
    Material m_material;
    int m_sortingOrder = 0;
    bool m_castShadows = true;
};

}  // namespace engine
