/*
 * Builds a cube with one flat colour per face and repaints single faces on request. LoadFields
 * parses the colour list, Start has MakeCube turn it into a mesh and gives that mesh to the
 * renderer and the collider, and ChangeColor later rewrites the colours of the same shared mesh.
 * MakeCube and ChangeColor both rely on a face being four consecutive vertices whose two triangles
 * begin at the first of them.
 */
#include "util/ColorScript.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"

REGISTER_COMPONENT(ColorScript);

namespace {

// Corner signs of each face, in vertex order (see the header).
constexpr int kCorners[6][4][3] = {
    {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},  // back
    {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},      // top
    {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},      // front
    {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},  // bottom
    {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}},  // left
    {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}},      // right
};

// Writes `out` only on success; a wrong length, a non-numeric component or a bad digit returns
// false and leaves it untouched.
bool ParseColor(const nlohmann::json& v, engine::Color& out) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so a list of three numbers gives an opaque colour.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            c[i] = v[i].get<float>();
        }
        out = engine::Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        unsigned parts[4] = {0, 0, 0, 255};
        // Seven characters give three rounds and nine give four. "#ff8000" yields 255, 128, 0 with
        // alpha left at 255, which becomes about (1, 0.5, 0, 1).
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            const std::string hex = s.substr(1 + 2 * i, 2);
            char* end = nullptr;
            parts[i] = static_cast<unsigned>(std::strtoul(hex.c_str(), &end, 16));
            // strtoul stops at the first character that is no hex digit, so "1g" ends one short
            // and is refused.
            if (end != hex.c_str() + 2) return false;
        }
        out = engine::Color(parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f);
        return true;
    }
    return false;
}

}  // namespace

void ColorScript::LoadFields(const engine::TemplateFields& fields) {
    const nlohmann::json& raw = fields.Raw("all_colors");
    if (raw.is_null()) return;
    const std::string where = fields.TemplatePath() + " " + fields.ObjectPath() + " ColorScript.all_colors";
    if (!raw.is_array()) {
        engine::Log::Error(where + ": expected a list of colours");
        return;
    }
    // Cleared only once the value is known to be a list, so a malformed field keeps the earlier
    // colours. A bad entry is skipped, which moves the later colours up by one face.
    all_colors.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        engine::Color c;
        if (ParseColor(raw[i], c))
            all_colors.push_back(c);
        else
            engine::Log::Error(where + "[" + std::to_string(i) +
                               "]: expected [r, g, b(, a)] or \"#rrggbb(aa)\"");
    }
}

void ColorScript::Start() {
    if (all_colors.empty()) all_colors = {engine::Color(1, 0, 0, 1)};
    auto* filter = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!filter) return;
    mesh = MakeCube(1.0f);
    filter->SetMesh(mesh);
    if (auto* collider = gameObject()->GetComponent<engine::MeshCollider>()) collider->SetMesh(*mesh);
}

std::shared_ptr<engine::Mesh> ColorScript::MakeCube(float fSize) {
    // Half the edge: size 1 puts the corners at -0.5 and 0.5.
    const float h = fSize / 2.0f;
    std::vector<engine::Vec3> vertices;
    std::vector<int> triangles;
    vertices.reserve(24);
    triangles.reserve(36);
    for (int f = 0; f < 6; ++f) {
        // The face's first vertex, 4 * f: face 2 starts at 8 and gets the triangles (8, 9, 10) and
        // (8, 10, 11).
        const int o = static_cast<int>(vertices.size());
        for (const auto& c : kCorners[f])
            vertices.emplace_back(c[0] * h, c[1] * h, c[2] * h);
        triangles.insert(triangles.end(), {o, o + 1, o + 2, o, o + 2, o + 3});
    }
    auto cube = std::make_shared<engine::Mesh>();
    cube->SetName("ColorCube");
    cube->SetVertices(std::move(vertices));
    cube->SetTriangles(std::move(triangles));

    engine::Log::Info("test:size=" + std::to_string(all_colors.size()));
    std::vector<engine::Color> colors;
    colors.reserve(24);
    for (int f = 0; f < 6; ++f) {
        // With four colours, faces 4 and 5 take colours 0 and 1 again. The empty test avoids a
        // modulo by zero when MakeCube is called before Start has put in the default.
        engine::Color c = all_colors.empty() ? engine::Color(1, 0, 0, 1) : all_colors[f % all_colors.size()];
        c.a = 1.0f;
        // All four vertices get the same colour, so nothing blends across the face; this is why
        // faces do not share corner vertices.
        colors.insert(colors.end(), 4, c);
    }
    cube->SetColors(std::move(colors));
    cube->RecalculateNormals();
    return cube;
}

void ColorScript::ChangeColor(int iTriangle) {
    if (!mesh) return;
    const std::vector<int>& tris = mesh->Triangles();
    // The cube has 36 indices, so 11 passes (33) and 12 is refused (36).
    if (iTriangle < 0 || static_cast<size_t>(iTriangle) * 3 >= tris.size()) {
        engine::Log::Error("ColorScript.ChangeColor: no triangle " + std::to_string(iTriangle));
        return;
    }
    const float r = engine::Random::Value();
    const float g = engine::Random::Value();
    const float b = engine::Random::Value();
    const engine::Color colour(r, g, b, 1.0f);
    // Both triangles of a face start at its first vertex, so either one finds it: triangle 5 reads
    // index 15, which holds 8, and vertices 8 to 11 are repainted.
    const int start = tris[static_cast<size_t>(iTriangle) * 3];
    std::vector<engine::Color> colors = mesh->Colors();
    // A mesh with fewer colours than vertices is filled up with white, so that the face's entries
    // exist before they are written.
    if (colors.size() < mesh->Vertices().size())
        colors.resize(mesh->Vertices().size(), engine::Color::White());
    for (int i = start; i < start + 4 && i < static_cast<int>(colors.size()); ++i)
        colors[i] = colour;
    mesh->SetColors(std::move(colors));
}
