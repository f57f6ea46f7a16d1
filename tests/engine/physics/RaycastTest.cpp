#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

constexpr int kWall = 8;

bool Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    return glm::length(a - b) < eps;
}

TEST_F(PhysicsTest, RayGivesTheClosestHitWithPointNormalDistanceAndCollider) {
    GameObject* nearWall = Box("near", {0, 0, 5}, {4, 4, 1}, false, kWall);
    Box("far", {0, 0, 10}, {4, 4, 1}, false, kWall);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 1000, 1u << kWall, hit));
    EXPECT_EQ(hit.collider.Get(), nearWall->GetComponent<Collider>());
    EXPECT_EQ(hit.gameObject(), nearWall);
    EXPECT_TRUE(Near(hit.point, {0, 0, 4.5f})) << hit.point.z;
    EXPECT_TRUE(Near(hit.normal, {0, 0, -1}));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    // Too short to reach: nothing, and the hit is cleared.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4, 1u << kWall, hit));
    EXPECT_FALSE(hit.HasCollider());
    // A zero direction finds nothing.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 1000, Physics::kAllLayers, hit));
}

TEST_F(PhysicsTest, RayIgnoresObjectsOutsideTheMask) {
    Box("fruit", {0, 0, 3}, {1, 1, 1}, true, 12);
    Box("ground", {0, 0, 4}, {1, 1, 1}, false, 16);
    GameObject* wall = Box("wall", {0, 0, 8}, {1, 1, 1}, false, kWall);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1000, 1u << kWall, hit));
    EXPECT_EQ(hit.gameObject(), wall);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1000, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.gameObject()->Name(), "fruit");
    // Without triggers the fruit is skipped even with every layer in the mask.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1000, Physics::kAllLayers, hit, false));
    EXPECT_EQ(hit.gameObject()->Name(), "ground");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1000, 0, hit));
}

TEST_F(PhysicsTest, RayFromAWallMovedToTheDefaultLayerDoesNotHitThatWall) {
    // The knife's next ray starts at the last hit point on a wall; the wall steps aside to layer
    // 0 for the cast. A second wall stands right behind the first.
    GameObject* first = Box("first", {0, 0, 5}, {4, 4, 1}, false, kWall);
    GameObject* behind = Box("behind", {0, 0, 7}, {4, 4, 1}, false, kWall);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1000, 1u << kWall, hit));
    ASSERT_EQ(hit.gameObject(), first);
    const Vec3 start = hit.point;  // on first's front face

    first->SetLayer(0);
    RaycastHit next;
    ASSERT_TRUE(Physics::Raycast(start, {0, 0, 1}, 1000, 1u << kWall, next));
    first->SetLayer(kWall);
    EXPECT_EQ(next.gameObject(), behind);
    EXPECT_TRUE(Near(next.point, {0, 0, 6.5f}));

    // Without the layer change the wall it starts from is what the same ray meets.
    ASSERT_TRUE(Physics::Raycast(start - Vec3(0, 0, 0.01f), {0, 0, 1}, 1000, 1u << kWall, next));
    EXPECT_EQ(next.gameObject(), first);
    // Away from the wall it starts on: the wall is not hit again (it lies behind the ray).
    ASSERT_FALSE(Physics::Raycast(start, {0, 0, -1}, 1000, 1u << kWall, next));
}

TEST_F(PhysicsTest, RayThatStartsInsideAColliderDoesNotReportIt) {
    Box("room", {0, 0, 0}, {2, 2, 2}, false, kWall);
    Sphere("ball", {0, 0, 0}, 3, false, kWall);
    GameObject* far = Box("far", {0, 0, 10}, {1, 1, 1}, false, kWall);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1000, 1u << kWall, hit));
    EXPECT_EQ(hit.gameObject(), far);
}

TEST_F(PhysicsTest, RaySeesObjectsMovedByCodeAtOnce) {
    GameObject* wall = Box("wall", {0, 0, 5}, {1, 1, 1}, false, kWall);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1000, 1u << kWall, hit));
    wall->transform()->SetPosition({3, 0, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1000, 1u << kWall, hit));
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 1000, 1u << kWall, hit));
    // Rotated and scaled: a wall turned 90 degrees about y and stretched along its x.
    wall->transform()->SetEulerAngles({0, 90, 0});
    wall->transform()->SetLocalScale({6, 1, 1});
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 1000, 1u << kWall, hit));
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-3f);
    // Destroyed: gone for the very next cast, and a kept hit reads empty.
    Destroy(wall);
    EXPECT_FALSE(hit.HasCollider());
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 1000, Physics::kAllLayers, hit));
}

TEST_F(PhysicsTest, PickObjectTakesTheClosestColliderOfAnyLayer) {
    GameObject* knife = GameObject::Create("knife");
    knife->transform()->SetPosition({0, 0, 3});
    knife->SetLayer(9);
    auto* cap = knife->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.2f);
    cap->SetHeight(1.0f);
    cap->SetDirection(2);
    cap->SetIsTrigger(true);
    Box("ground", {0, 0, 6}, {10, 10, 1}, false, 16);
    EXPECT_EQ(Physics::PickObject({0, 0, 0}, {0, 0, 1}, 100), cap);
    EXPECT_EQ(Physics::PickObject({1, 0, 0}, {0, 0, 1}, 100)->gameObject()->Name(), "ground");
    EXPECT_EQ(Physics::PickObject({0, 20, 0}, {0, 0, 1}, 100), nullptr);
}

// The observer's pick reads the world as the last step left it: a box moved since then is met
// where it was until the next step (or an ordinary query) brings the world up to date.
TEST_F(PhysicsTest, PickAsSteppedSeesTheWorldOfTheLastStep) {
    GameObject* box = Box("box", {0, 0, 5}, {1, 1, 1}, true, 9);
    Step();
    box->transform()->SetPosition({4, 0, 5});
    EXPECT_EQ(Physics::PickObjectAsStepped({0, 0, 0}, {0, 0, 1}, 100)->gameObject(), box);
    EXPECT_EQ(Physics::PickObjectAsStepped({4, 0, 0}, {0, 0, 1}, 100), nullptr);
    Step();
    EXPECT_EQ(Physics::PickObjectAsStepped({0, 0, 0}, {0, 0, 1}, 100), nullptr);
    EXPECT_EQ(Physics::PickObjectAsStepped({4, 0, 0}, {0, 0, 1}, 100)->gameObject(), box);
    // The ordinary pick sees a move at once.
    box->transform()->SetPosition({-4, 0, 5});
    EXPECT_EQ(Physics::PickObject({-4, 0, 0}, {0, 0, 1}, 100)->gameObject(), box);
}

TEST_F(PhysicsTest, MeshColliderBuiltAtRunTimeIsHitAndTouched) {
    // A single quad in the x/y plane at z = 4, two triangles.
    GameObject* go = GameObject::Create("quad");
    go->transform()->SetPosition({0, 0, 4});
    auto* mc = go->AddComponent<MeshCollider>();
    mc->SetMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.5f, 0.5f, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider.Get(), mc);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({1.5f, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));

    auto* log = Sphere("probe", {0, 0, 4.2f}, 0.3f, true)->AddComponent<ContactLog>();
    Step(1);
    EXPECT_EQ(log->With("quad"), "E");

    // Replacing the mesh counts at once for casts.
    mc->SetMesh({{2, -1, 0}, {4, -1, 0}, {4, 1, 0}}, {0, 1, 2});
    EXPECT_FALSE(Physics::Raycast({0.5f, 0.5f, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_TRUE(Physics::Raycast({3.5f, -0.5f, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    // Bad indices are logged and dropped.
    EXPECT_LOGGED(LogLevel::Error, "index out of range",
                  mc->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 7, 0, 1, 2}));
    EXPECT_EQ(mc->TriangleCount(), 1u);
    EXPECT_TRUE(this->log->Contains(LogLevel::Error, "index out of range"));
}

}  // namespace
