// A line through N points, drawn as a flat ribbon of the given width that faces the camera, in
// plain (unlit) colour fading from the start colour to the end colour. Points are in world space,
// or in the object's own space when useWorldSpace is off. Bounds() is the box around the points
// (grown by half the widest width) and works headless.
#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
public:
    DECLARE_COMPONENT(LineRenderer)
    LineRenderer();
    ~LineRenderer() override;

    int PositionCount() const { return static_cast<int>(m_points.size()); }
    /// Grows (new points at the origin) or shrinks the point list.
    void SetPositionCount(int count);
    /// Point `i`; an index outside 0..PositionCount()-1 is logged and ignored.
    void SetPosition(int i, const Vec3& p);
    /// Point `i`, or the origin (logged) outside the list.
    Vec3 GetPosition(int i) const;
    const std::vector<Vec3>& Positions() const { return m_points; }
    void SetPositions(std::vector<Vec3> points) { m_points = std::move(points); }
    /// The points in world space.
    std::vector<Vec3> WorldPositions() const;

    float StartWidth() const { return m_startWidth; }
    float EndWidth() const { return m_endWidth; }
    /// Sets both widths.
    void SetWidth(float w) { m_startWidth = m_endWidth = std::max(0.0f, w); }
    void SetStartWidth(float w) { m_startWidth = std::max(0.0f, w); }
    void SetEndWidth(float w) { m_endWidth = std::max(0.0f, w); }

    Color StartColor() const { return m_startColor; }
    Color EndColor() const { return m_endColor; }
    void SetStartColor(const Color& c) { m_startColor = c; }
    void SetEndColor(const Color& c) { m_endColor = c; }
    /// Sets both line colours.
    void SetLineColor(const Color& c) { m_startColor = m_endColor = c; }

    bool UseWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool on) { m_useWorldSpace = on; }

    engine::Bounds Bounds() const override;
    /// Reads "positions" (list of [x, y, z]), "positionCount", "width", "startWidth", "endWidth",
    /// "color" (both line colours), "startColor", "endColor", "useWorldSpace", besides the
    /// renderer fields (a line's "color" is its own; the material colour stays a tint).
    void LoadFields(const TemplateFields& fields) override;

    static const std::vector<LineRenderer*>& All() { return InstanceList<LineRenderer>::All(); }

private:
    std::vector<Vec3> m_points;
    float m_startWidth = 0.1f;
    float m_endWidth = 0.1f;
    Color m_startColor = Color::White();
    Color m_endColor = Color::White();
    bool m_useWorldSpace = true;
};

}  // namespace engine
