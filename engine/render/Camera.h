// A perspective camera at its object's transform, looking along the transform's forward (+z)
// with its up (+y) up and its right (+x) to the right of the screen.
// Screen points are in pixels with the origin at the bottom left of the screen, over the
// engine's screen size (the window's drawable; headless: the default size), so the conversions
// give the same answers with and without a window. Screen depth is the distance in world units
// in front of the camera, measured along its forward axis.
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/InstanceList.h"
#include "engine/render/Ray.h"

namespace engine {

class Camera final : public Component {
public:
    DECLARE_COMPONENT(Camera)
    Camera();
    ~Camera() override;

    /// The first effective camera on an object tagged "MainCamera", else the first effective
    /// camera, else nullptr.
    static Camera* Main();
    static const std::vector<Camera*>& All() { return InstanceList<Camera>::All(); }

    /// Vertical field of view in degrees (clamped to 1..179).
    float FieldOfView() const { return m_fov; }
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return m_near; }
    void SetNearClipPlane(float d);
    float FarClipPlane() const { return m_far; }
    void SetFarClipPlane(float d);
    /// The sky behind the scene: this colour at the top of the screen, fading to a lighter
    /// horizon toward the bottom; with SolidColor, this colour alone.
    Color BackgroundColor() const { return m_background; }
    void SetBackgroundColor(const Color& c) { m_background = c; }
    /// What shows where nothing is drawn. A scene with its own backdrop takes SolidColor: the
    /// gradient is one more pass over every pixel, which a software rasteriser pays for in full.
    enum class ClearFlags { Skybox, SolidColor };
    ClearFlags GetClearFlags() const { return m_clearFlags; }
    void SetClearFlags(ClearFlags flags) { m_clearFlags = flags; }

    /// Screen size in pixels used by the conversions (the engine's screen size).
    static Vec2 ScreenSize();
    float Aspect() const;

    Mat4 ViewMatrix() const;
    /// OpenGL-style clip space (depth -1..1 between the clip planes).
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    /// (sx, sy, depth): pixels from the bottom left, and the distance in front of the camera.
    /// Points behind the camera get a negative depth (their sx/sy are mirrored, as usual).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// The world point at `screen.z` in front of the camera under the pixel (screen.x, screen.y).
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    /// The ray from the near clip plane through the pixel, pointing away from the camera.
    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ScreenPointToRay(const Vec3& screen) const { return ScreenPointToRay(Vec2(screen)); }

    /// Reads "fieldOfView", "nearClipPlane", "farClipPlane", "backgroundColor", "clearFlags"
    /// ("skybox" or "solidColor"; anything else is logged and gives "skybox").
    void LoadFields(const TemplateFields& fields) override;

private:
    float m_fov = 60;
    float m_near = 0.3f;
    float m_far = 1000;
    Color m_background{0.5f, 0.75f, 0.95f, 1};
    ClearFlags m_clearFlags = ClearFlags::Skybox;
};

}  // namespace engine
