// A collider made of triangles, usually from a mesh built at run time. Vertices are in the
// object's local space (the lossy scale applies); every three indices make a triangle. A mesh
// collider is static (it may move with its transform, and a kinematic body may carry it); a
// dynamic Rigidbody, or `Convex` set, uses the convex hull of the vertices instead.
// Template fields: "vertices" ([[x,y,z], ...]), "triangles" ([i, j, k, ...]), "convex",
// "isTrigger". An index out of range is logged and drops its triangle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    DECLARE_COMPONENT(MeshCollider)

    /// Replaces the collision mesh; counts from the next ray cast and physics step.
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    /// Takes a copy of a mesh's vertices and triangles (engine::Mesh, or anything with
    /// Vertices() and Triangles() of ints); later changes of the mesh need another call.
    template <class MeshT>
    void SetMesh(const MeshT& mesh) {
        std::vector<uint32_t> idx;
        idx.reserve(mesh.Triangles().size());
        for (auto i : mesh.Triangles())
            idx.push_back(i < 0 ? UINT32_MAX : static_cast<uint32_t>(i));
        SetMesh(std::vector<Vec3>(mesh.Vertices().begin(), mesh.Vertices().end()), std::move(idx));
    }
    const std::vector<Vec3>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    size_t TriangleCount() const { return m_indices.size() / 3; }

    bool Convex() const { return m_convex; }
    void SetConvex(bool convex);

    void LoadFields(const TemplateFields& fields) override;

protected:
    engine::Bounds ComputeBounds() const override;

private:
    std::vector<Vec3> m_vertices;
    std::vector<uint32_t> m_indices;
    bool m_convex = false;
};

}  // namespace engine
