// Draws a mesh at its object's transform: one of the built-in shapes (the default is a box) or a
// mesh built at run time. Bounds() is the world box of the mesh's own box moved by the
// transform, and works headless.
#pragma once

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
public:
    DECLARE_COMPONENT(MeshRenderer)
    MeshRenderer();
    explicit MeshRenderer(PrimitiveShape shape, const Color& color = Color::White());
    ~MeshRenderer() override;

    PrimitiveShape Shape() const { return m_shape; }
    /// Shows a built-in shape (Custom keeps the current run-time mesh).
    void SetShape(PrimitiveShape shape);

    /// Shows a run-time mesh (shared: changes to it show at the next frame). nullptr draws nothing.
    void SetMesh(std::shared_ptr<Mesh> mesh);
    /// The mesh drawn now (a built-in shape's shared mesh or the run-time one; may be nullptr).
    std::shared_ptr<const Mesh> SharedMesh() const;
    /// A run-time mesh of this renderer that may be edited: a built-in shape is first copied into
    /// a new run-time mesh that then replaces it.
    std::shared_ptr<Mesh> EditableMesh();

    engine::Bounds Bounds() const override;
    /// Reads "shape" (Box, Sphere, Cylinder, Capsule, Plane, Quad) besides the renderer fields;
    /// "Prism" with "outline" [x0, z0, x1, z1, ...] draws that outline extruded (PrismMesh.h).
    void LoadFields(const TemplateFields& fields) override;

    static const std::vector<MeshRenderer*>& All() { return InstanceList<MeshRenderer>::All(); }

private:
    void LoadPrism(const TemplateFields& fields);

    PrimitiveShape m_shape = PrimitiveShape::Box;
    std::shared_ptr<Mesh> m_mesh;  // the run-time mesh when m_shape is Custom
};

}  // namespace engine
