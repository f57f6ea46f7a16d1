/*
 * Turns a transform's pose and a vertical field of view into view and projection matrices, and
 * converts points between world space and screen pixels. The two point conversions work from the
 * field of view and aspect directly rather than through the projection matrix, so the clip planes
 * do not affect them. Both use the same scale factors, which makes one the inverse of the other;
 * change them together. Construction and destruction keep the instance list current, and the main
 * camera is looked up there.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <string>

#include "engine/assets/TemplateFields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

REGISTER_COMPONENT(Camera);

Camera::Camera() {
    InstanceList<Camera>::Add(this);
}
Camera::~Camera() {
    InstanceList<Camera>::Remove(this);
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : All()) {
        if (!c->IsAlive() || !c->gameObject() || !c->IsEffective()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::SetFieldOfView(float degrees) {
    m_fov = glm::clamp(degrees, 1.0f, 179.0f);
}
void Camera::SetNearClipPlane(float d) {
    m_near = std::max(d, 1e-4f);
}
void Camera::SetFarClipPlane(float d) {
    // The limit depends on the current near plane: with near at 5, a request for 2 gives 5.001.
    m_far = std::max(d, m_near + 1e-3f);
}

Vec2 Camera::ScreenSize() {
    if (Engine::Exists()) {
        const Engine& e = Engine::Get();
        return Vec2(static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight()));
    }
    const EngineConfig defaults;
    return Vec2(static_cast<float>(defaults.screenWidth), static_cast<float>(defaults.screenHeight));
}

float Camera::Aspect() const {
    const Vec2 s = ScreenSize();
    // A screen of zero height counts as square, which avoids dividing by zero.
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const Transform* t = transform();
    const Vec3 pos = t ? t->Position() : Vec3(0);
    const Quat rot = t ? t->Rotation() : Quat(1, 0, 0, 0);
    const Vec3 r = rot * Vec3(1, 0, 0), u = rot * Vec3(0, 1, 0), f = rot * Vec3(0, 0, 1);
    // Eye space looks down -z; the camera's forward maps there, its right to +x. Against the
    // world's own handedness this is a mirror, which keeps +x on the right of the screen.
    Mat4 v(1.0f);
    // glm indexes column first, so r, u and -f fill the rows: the transpose, and so the inverse,
    // of the camera's rotation.
    v[0][0] = r.x, v[1][0] = r.y, v[2][0] = r.z;
    v[0][1] = u.x, v[1][1] = u.y, v[2][1] = u.z;
    v[0][2] = -f.x, v[1][2] = -f.y, v[2][2] = -f.z;
    // Moves the camera to the origin. Unrotated at (0, 0, -10), it sees the world origin at eye z
    // -10, which is depth 10.
    v[3][0] = -glm::dot(r, pos);
    v[3][1] = -glm::dot(u, pos);
    v[3][2] = glm::dot(f, pos);
    return v;
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(m_fov), Aspect(), m_near, m_far);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec4 eye = ViewMatrix() * Vec4(world, 1);
    const float depth = -eye.z;
    const float tanHalf = std::tan(glm::radians(m_fov) * 0.5f);
    const Vec2 size = ScreenSize();
    // Only the divisor is replaced near zero; the returned depth stays exact, and a negative one
    // keeps its sign.
    const float d = std::fabs(depth) < 1e-12f ? 1e-12f : depth;
    const float ndcX = eye.x / (d * tanHalf * Aspect());
    const float ndcY = eye.y / (d * tanHalf);
    return Vec3((ndcX * 0.5f + 0.5f) * size.x, (ndcY * 0.5f + 0.5f) * size.y, depth);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec2 size = ScreenSize();
    const float ndcX = size.x > 0 ? screen.x / size.x * 2.0f - 1.0f : 0.0f;
    const float ndcY = size.y > 0 ? screen.y / size.y * 2.0f - 1.0f : 0.0f;
    const float tanHalf = std::tan(glm::radians(m_fov) * 0.5f);
    const float depth = screen.z;
    const Transform* t = transform();
    const Vec3 pos = t ? t->Position() : Vec3(0);
    const Quat rot = t ? t->Rotation() : Quat(1, 0, 0, 0);
    // ndcY 1 is the top edge: at 90 degrees tanHalf is 1, so depth 10 puts it 10 units up.
    const Vec3 local(ndcX * depth * tanHalf * Aspect(), ndcY * depth * tanHalf, depth);
    return pos + rot * local;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    const Vec3 nearPoint = ScreenToWorldPoint(Vec3(screen, m_near));
    const Vec3 farPoint = ScreenToWorldPoint(Vec3(screen, m_near + 1.0f));
    // The points lie one unit of depth apart, so the difference cannot be zero; it grows longer
    // than 1 away from the screen centre.
    return Ray(nearPoint, farPoint - nearPoint);
}

void Camera::LoadFields(const TemplateFields& f) {
    SetFieldOfView(f.GetFloat("fieldOfView", m_fov));
    // Near must be set before far, whose setter clamps against it.
    SetNearClipPlane(f.GetFloat("nearClipPlane", m_near));
    SetFarClipPlane(f.GetFloat("farClipPlane", m_far));
    m_background = f.GetColor("backgroundColor", m_background);
    // Without this check, a template lacking the key would reset the current mode to skybox.
    if (f.Has("clearFlags")) {
        const std::string flags = f.GetString("clearFlags", "skybox");
        if (flags == "solidColor") {
            m_clearFlags = ClearFlags::SolidColor;
        } else {
            if (flags != "skybox")
                Log::Error("RENDER: [" + f.TemplatePath() + "] Camera: unknown clearFlags \"" + flags +
                           "\" (skybox, solidColor); using skybox");
            m_clearFlags = ClearFlags::Skybox;
        }
    }
}

}  // namespace engine
