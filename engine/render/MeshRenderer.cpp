/*
 * Chooses between a shared built-in mesh and the renderer's own run-time mesh, with m_shape
 * deciding which one counts. SetShape(), SetMesh() and EditableMesh() keep that choice and m_mesh
 * in step, and SharedMesh() resolves it for Bounds(). Template loading goes through the same
 * setters, and a bad shape or outline is logged and replaced by the box.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/PrismMesh.h"

namespace engine {

REGISTER_COMPONENT(MeshRenderer);

namespace {
// The box around a box moved by `m` (the box of its eight moved corners).
Bounds MovedBox(const Bounds& b, const Mat4& m) {
    const Vec3 c = Vec3(m * Vec4(b.center, 1));
    const Vec3 e = b.Extents();
    Vec3 r(0);
    // Summing absolute matrix entries gives the reach along each world axis without visiting
    // corners. Half extents of 0.5 turned 45 degrees about y reach 0.354 + 0.354 = 0.707 in x and
    // z, so the box is 1.414 wide there.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i] += std::abs(m[j][i]) * e[j];
    return Bounds(c, r * 2.0f);
}
}  // namespace

MeshRenderer::MeshRenderer() {
    InstanceList<MeshRenderer>::Add(this);
}

MeshRenderer::MeshRenderer(PrimitiveShape shape, const Color& color) : MeshRenderer() {
    SetShape(shape);
    SetColor(color);
}

MeshRenderer::~MeshRenderer() {
    InstanceList<MeshRenderer>::Remove(this);
}

void MeshRenderer::SetShape(PrimitiveShape shape) {
    m_shape = shape;
    // Custom leaves m_mesh alone, which may still be null.
    if (shape != PrimitiveShape::Custom) m_mesh.reset();
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
    m_shape = PrimitiveShape::Custom;
    m_mesh = std::move(mesh);
}

std::shared_ptr<const Mesh> MeshRenderer::SharedMesh() const {
    if (m_shape == PrimitiveShape::Custom) return m_mesh;
    return Mesh::Primitive(m_shape);
}

std::shared_ptr<Mesh> MeshRenderer::EditableMesh() {
    if (m_shape != PrimitiveShape::Custom) {
        // Copies because the built-in mesh is const and shared by other renderers. m_shape must
        // change only afterwards, since Primitive() returns nullptr for Custom.
        m_mesh = std::make_shared<Mesh>(*Mesh::Primitive(m_shape));
        m_shape = PrimitiveShape::Custom;
    } else if (!m_mesh) {
        m_mesh = std::make_shared<Mesh>();
    }
    return m_mesh;
}

Bounds MeshRenderer::Bounds() const {
    const auto mesh = SharedMesh();
    Transform* t = transform();
    if (!t) return {};
    // A missing or empty mesh still has a place: a zero-size box at the object's position.
    if (!mesh || mesh->Vertices().empty()) return engine::Bounds(t->Position(), Vec3(0));
    return MovedBox(mesh->LocalBounds(), t->LocalToWorld());
}

void MeshRenderer::LoadFields(const TemplateFields& f) {
    Renderer::LoadFields(f);
    if (f.Has("shape")) {
        const std::string name = f.GetString("shape", "Box");
        PrimitiveShape shape;
        // Prism is no PrimitiveShape, so it is handled before the parser, which would reject it.
        // Custom does parse, hence its explicit exclusion.
        if (name == "Prism") {
            LoadPrism(f);
        } else if (ParsePrimitiveShape(name, shape) && shape != PrimitiveShape::Custom) {
            SetShape(shape);
        } else {
            Log::Error("RENDER: [" + f.TemplatePath() + "] MeshRenderer: unknown shape \"" + name +
                       "\" (Box, Sphere, Cylinder, Capsule, Plane, Quad, Prism); using Box");
            SetShape(PrimitiveShape::Box);
        }
    }
}

void MeshRenderer::LoadPrism(const TemplateFields& f) {
    const std::vector<float> xz = f.GetFloatList("outline");
    std::vector<Vec2> outline;
    // Six numbers give three x/z points; a leftover seventh is not read here but rejects the
    // outline below.
    for (size_t i = 0; i + 1 < xz.size(); i += 2)
        outline.emplace_back(xz[i], xz[i + 1]);
    std::string why = xz.size() % 2 ? "the outline has an odd count of numbers" : "";
    std::shared_ptr<Mesh> mesh = why.empty() ? MakePrismMesh(outline, &why) : nullptr;
    if (!mesh) {
        Log::Error("RENDER: [" + f.TemplatePath() + "] MeshRenderer: bad prism outline (" + why +
                   "); using Box");
        SetShape(PrimitiveShape::Box);
        return;
    }
    // Also switches m_shape to Custom, so the prism is what SharedMesh() returns.
    SetMesh(std::move(mesh));
}

}  // namespace engine
