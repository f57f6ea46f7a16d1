// Camera conversions: screen pixels (origin bottom left) <-> world, the projection the renderer
// draws with, which camera is the main one, and its template fields.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

// Compares each component separately, so a failure shows which axis is off.
void ExpectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Expected pixels rest on the default screen of 540 by 960, whose centre is (270, 480), unless a
// test sets another size.
class CameraTest : public EngineTest {
protected:
    // Untagged by default, so a test has to ask for the tag that Camera::Main prefers.
    Camera* MakeCamera(const Vec3& pos, const Vec3& euler, const std::string& tag = "Untagged") {
        GameObject* go = GameObject::Create("Cam");
        go->SetTag(tag);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ScreenAndWorldConvertBackAndForth) {
    // Moved and turned about all three axes, so that swapped axes or a wrong rotation order cannot
    // cancel out.
    Camera* cam = MakeCamera(Vec3(1, 4, -6), Vec3(24, 15, 3));
    cam->SetFieldOfView(55);
    // x and y are pixels, z is the depth in world units. The first and third points lie in
    // opposite corners of the screen.
    const Vec3 screens[] = {{0, 0, 1}, {270, 480, 10}, {539, 959, 3.5f}, {100, 800, 0.5f}, {400, 30, 42}};
    for (const Vec3& s : screens) {
        const Vec3 world = cam->ScreenToWorldPoint(s);
        // The tolerance grows with depth, as rounding does: 0.042 at depth 42, but never below
        // 0.001.
        ExpectNear(cam->WorldToScreenPoint(world), s, 1e-3f * std::max(1.0f, s.z), "round trip");
        // Depth is the distance along the camera's forward axis.
        EXPECT_NEAR(glm::dot(world - cam->transform()->Position(), cam->transform()->Forward()), s.z, 1e-4f);
    }
}

TEST_F(CameraTest, ScreenAxesFollowTheCameraAxes) {
    // At the origin and unturned, the camera looks along +z, so world x and y match the screen's
    // directions.
    Camera* cam = MakeCamera(Vec3(0), Vec3(0));
    // Centre of the screen lies straight ahead; +x appears to the right, +y above.
    ExpectNear(cam->ScreenToWorldPoint(Vec3(270, 480, 5)), Vec3(0, 0, 5), 1e-4f, "centre");
    const Vec3 right = cam->WorldToScreenPoint(Vec3(1, 0, 5));
    const Vec3 up = cam->WorldToScreenPoint(Vec3(0, 1, 5));
    EXPECT_GT(right.x, 270);
    EXPECT_NEAR(right.y, 480, 1e-3f);
    EXPECT_GT(up.y, 480);
    EXPECT_NEAR(up.x, 270, 1e-3f);
    // Behind the camera: negative depth.
    EXPECT_LT(cam->WorldToScreenPoint(Vec3(0, 0, -3)).z, 0);
}

TEST_F(CameraTest, FieldOfViewAndAspectSetTheScreenEdges) {
    eng->SetScreenSize(800, 600);
    Camera* cam = MakeCamera(Vec3(0), Vec3(0));
    // The tangent of half the angle, 45 degrees, is 1.
    cam->SetFieldOfView(90);  // half-height at depth d is d
    const float aspect = 800.0f / 600.0f;
    // At depth 10 the half-height is 10, so y = 10 lands on the top row, 600.
    ExpectNear(cam->WorldToScreenPoint(Vec3(0, 10, 10)), Vec3(400, 600, 10), 1e-2f, "top edge");
    // Half the width is the half-height times the aspect: 10 * 4/3, about 13.33, reaches x = 800.
    ExpectNear(cam->WorldToScreenPoint(Vec3(10 * aspect, 0, 10)), Vec3(800, 300, 10), 1e-2f, "right edge");
    ExpectNear(cam->ScreenToWorldPoint(Vec3(0, 0, 2)), Vec3(-2 * aspect, -2, 2), 1e-4f, "bottom left");
}

TEST_F(CameraTest, DrawingMatricesAgreeWithTheConversions) {
    Camera* cam = MakeCamera(Vec3(-2, 3, -5), Vec3(30, -20, 0));
    const Mat4 vp = cam->ViewProjection();
    const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 10}, {2, -1, 1}};
    for (const Vec3& p : points) {
        const Vec4 clip = vp * Vec4(p, 1);
        // Dividing by w brings visible points into -1 to 1.
        const Vec3 ndc = Vec3(clip) / clip.w;
        const Vec3 s = cam->WorldToScreenPoint(p);
        // Maps -1 to 0 and 1 to 540, so 0 falls on the centre, 270.
        EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 540, s.x, 1e-2f);
        EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 960, s.y, 1e-2f);
        // The projection leaves the depth along the forward axis in w, the same number
        // WorldToScreenPoint returns as z.
        EXPECT_NEAR(clip.w, s.z, 1e-4f);
    }
}

TEST_F(CameraTest, ScreenPointRayStartsAtTheNearPlaneAndPassesThroughThePixel) {
    Camera* cam = MakeCamera(Vec3(0, 2, -4), Vec3(10, 5, 0));
    const Vec2 pixel(123, 456);
    const Ray r = cam->ScreenPointToRay(pixel);
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
    // The ray starts at the near plane's depth, not at the camera's position.
    EXPECT_NEAR(cam->WorldToScreenPoint(r.origin).z, cam->NearClipPlane(), 1e-4f);
    const Vec3 far = cam->ScreenToWorldPoint(Vec3(pixel, 20));
    const Vec3 toFar = glm::normalize(far - r.origin);
    // Both vectors have length 1, so a dot product of 1 means the same direction.
    EXPECT_NEAR(glm::dot(toFar, r.direction), 1.0f, 1e-5f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEffectiveCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera(Vec3(0), Vec3(0));
    // A camera without the tag still serves while no tagged one is in effect.
    EXPECT_EQ(Camera::Main(), first);
    Camera* tagged = MakeCamera(Vec3(0), Vec3(0), "MainCamera");
    EXPECT_EQ(Camera::Main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), first);
    // Enabled again, so that the inactive object alone takes the camera out of the choice.
    tagged->SetEnabled(true);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), first);
    Destroy(first->gameObject());
    // The tagged camera still exists but its object is inactive, so it is not used as a last
    // resort.
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, ClearFlagsComeFromTheTemplate) {
    struct Case {
        const char* field;  // the camera's fields after "type"
        Camera::ClearFlags want;
        const char* error;  // logged, or nullptr
    };
    // A field left out and an unknown word both end in Skybox, but only the unknown word is
    // logged.
    const Case cases[] = {
        {"", Camera::ClearFlags::Skybox, nullptr},
        {R"(, "clearFlags": "solidColor")", Camera::ClearFlags::SolidColor, nullptr},
        {R"(, "clearFlags": "skybox")", Camera::ClearFlags::Skybox, nullptr},
        {R"(, "clearFlags": "Solid")", Camera::ClearFlags::Skybox, "unknown clearFlags \"Solid\""},
    };
    for (const Case& c : cases) {
        // Each field text brings its own leading comma, so the empty case still gives valid JSON.
        const std::string json = std::string(R"({ "components": [ { "type": "Camera")") + c.field + " } ] }";
        auto tpl = Template::Parse("Test/Cam", json);
        // Parsing accepts even the unknown word; the error is expected only from Instantiate.
        ASSERT_NE(tpl, nullptr) << json;
        GameObject* go = nullptr;
        if (c.error)
            EXPECT_LOGGED(LogLevel::Error, c.error, go = Instantiate(*tpl));
        else
            go = Instantiate(*tpl);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->GetComponent<Camera>()->GetClearFlags(), c.want) << json;
    }
}

TEST_F(CameraTest, ConversionsWorkWithoutAnEngine) {
    // Headless tools may convert before an engine exists: the default screen size is used.
    eng.reset();
    // Built without a game object, it must behave as if placed at the origin looking along +z, so
    // a point 7 ahead falls on the centre of the screen.
    Camera cam;
    const Vec3 s = cam.WorldToScreenPoint(Vec3(0, 0, 7));
    EXPECT_NEAR(s.x, 270, 1e-3f);
    EXPECT_NEAR(s.y, 480, 1e-3f);
    EXPECT_NEAR(s.z, 7, 1e-5f);
}

}  // namespace
