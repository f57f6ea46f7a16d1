#include "engine/physics/MeshCollider.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

REGISTER_COMPONENT(MeshCollider);

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    size_t dropped = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size()) {
            ++dropped;
            continue;
        }
        kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    if (dropped > 0 || indices.size() % 3 != 0)
        Log::Error("PHYSICS: mesh collider on [" + (gameObject() ? gameObject()->Name() : std::string("?")) +
                   "]: " + std::to_string(dropped) + " triangle(s) with an index out of range, " +
                   std::to_string(indices.size() % 3) + " index(es) left over; dropped");
    m_vertices = std::move(vertices);
    m_indices = std::move(kept);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    m_convex = convex;
    ShapeChanged();
}

void MeshCollider::LoadFields(const TemplateFields& fields) {
    LoadCommonFields(fields);
    m_convex = fields.GetBool("convex", m_convex);
    if (fields.Has("vertices") || fields.Has("triangles")) {
        std::vector<uint32_t> idx;
        const nlohmann::json& t = fields.Raw("triangles");
        if (t.is_array()) {
            for (const auto& v : t) {
                if (v.is_number_integer() && v.get<int64_t>() >= 0)
                    idx.push_back(static_cast<uint32_t>(v.get<int64_t>()));
                else
                    idx.push_back(UINT32_MAX);  // reported and dropped by SetMesh
            }
        }
        SetMesh(fields.GetVec3List("vertices"), std::move(idx));
    }
    ShapeChanged();
}

engine::Bounds MeshCollider::ComputeBounds() const {
    const Transform* tf = transform();
    if (m_vertices.empty()) return {tf->Position(), Vec3(0, 0, 0)};
    const Mat4& m = tf->LocalToWorld();
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Vec3& v : m_vertices) {
        const Vec3 w = Vec3(m * Vec4(v, 1));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return engine::Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
