/*
 * Stores a line's points as they were given and derives the rest on demand: WorldPositions()
 * applies the transform at each call, and Bounds() builds its box from that result. Nothing is
 * cached, so moving the object or editing points needs no refresh. Construction and destruction
 * keep the per-type instance list in step, and LoadFields() overlays template values on the
 * current state.
 */
#include "engine/render/LineRenderer.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

REGISTER_COMPONENT(LineRenderer);

LineRenderer::LineRenderer() {
    InstanceList<LineRenderer>::Add(this);
    SetCastShadows(false);
}
LineRenderer::~LineRenderer() {
    InstanceList<LineRenderer>::Remove(this);
}

namespace {
std::string Where(const LineRenderer& l) {
    return l.gameObject() ? "\"" + l.gameObject()->Name() + "\"" : std::string("(unattached)");
}
}  // namespace

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the list; points below the new count keep their values.
    m_points.resize(static_cast<size_t>(std::max(0, count)), Vec3(0));
}

void LineRenderer::SetPosition(int i, const Vec3& p) {
    if (i < 0 || i >= PositionCount()) {
        Log::Error("RENDER: LineRenderer on " + Where(*this) + ": SetPosition index " + std::to_string(i) +
                   " outside 0.." + std::to_string(PositionCount() - 1));
        return;
    }
    m_points[static_cast<size_t>(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
    if (i < 0 || i >= PositionCount()) {
        Log::Error("RENDER: LineRenderer on " + Where(*this) + ": GetPosition index " + std::to_string(i) +
                   " outside 0.." + std::to_string(PositionCount() - 1));
        return Vec3(0);
    }
    return m_points[static_cast<size_t>(i)];
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (m_useWorldSpace || !transform()) return m_points;
    std::vector<Vec3> out;
    out.reserve(m_points.size());
    const Mat4& m = transform()->LocalToWorld();
    // The w of 1 makes the matrix's translation apply to the point.
    for (const Vec3& p : m_points)
        out.push_back(Vec3(m * Vec4(p, 1)));
    return out;
}

Bounds LineRenderer::Bounds() const {
    const std::vector<Vec3> pts = WorldPositions();
    // This early return also guards pts[0] below.
    if (pts.empty()) return engine::Bounds(transform() ? transform()->Position() : Vec3(0), Vec3(0));
    Vec3 mn = pts[0], mx = pts[0];
    for (const Vec3& p : pts) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    // Widths 0.2 and 0.6 grow the box by 0.3 on each side; the transform's scale does not affect
    // this pad.
    const float pad = 0.5f * std::max(m_startWidth, m_endWidth);
    return engine::Bounds::FromMinMax(mn - Vec3(pad), mx + Vec3(pad));
}

void LineRenderer::LoadFields(const TemplateFields& f) {
    // "color" of a line is the line's own colour, not a material tint.
    LoadRendererFields(f, false);
    if (f.Has("positions")) m_points = f.GetVec3List("positions");
    // Read after the list so that it trims or pads it: three positions with a count of 5 gain two
    // points at the origin.
    if (f.Has("positionCount")) SetPositionCount(f.GetInt("positionCount", PositionCount()));
    // Goes before the separate widths, which default to it: width 0.4 with endWidth 0 tapers from
    // 0.4 to 0.
    if (f.Has("width")) SetWidth(f.GetFloat("width", m_startWidth));
    SetStartWidth(f.GetFloat("startWidth", m_startWidth));
    SetEndWidth(f.GetFloat("endWidth", m_endWidth));
    if (f.Has("color")) SetLineColor(f.GetColor("color", m_startColor));
    m_startColor = f.GetColor("startColor", m_startColor);
    m_endColor = f.GetColor("endColor", m_endColor);
    m_useWorldSpace = f.GetBool("useWorldSpace", m_useWorldSpace);
    // Falls back to false, not to the current setting, so loading without the field turns shadows
    // off.
    SetCastShadows(f.GetBool("castShadows", false));
}

}  // namespace engine
