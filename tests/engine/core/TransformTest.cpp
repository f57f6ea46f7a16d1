/*
 * Checks how transforms combine position, rotation and scale through their parents, how Euler
 * angles and look directions convert to quaternions, and how children are ordered and found.
 * Placements are compared with a small tolerance because they pass through float rotation math.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

using TransformTest = EngineTest;

TEST_F(TransformTest, WorldPlacementComposesAndReparentingKeepsIt) {
    GameObject* p = GameObject::Create("p");
    p->transform()->SetPosition({1, 2, 3});
    p->transform()->SetEulerAngles({0, 90, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("c", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (0,0,1) to +x; scale 2 doubles the offset.
    ExpectNear(c->transform()->Position(), {3, 2, 3});
    ExpectNear(c->transform()->Forward(), {1, 0, 0});

    // With true the world placement is kept, so the local scale takes over the parent's 2. With
    // false, below, the local values stay as they are and the world placement changes instead.
    c->transform()->SetParent(nullptr, true);
    ExpectNear(c->transform()->Position(), {3, 2, 3});
    ExpectNear(c->transform()->LocalScale(), {2, 2, 2});
    c->transform()->SetParent(p->transform(), false);
    ExpectNear(c->transform()->LocalPosition(), {3, 2, 3});
}

TEST_F(TransformTest, EulerRoundTripAndLookRotation) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 0, 0}};
    for (const Vec3& e : cases) {
        const Quat q = QuatFromEuler(e);
        // Compares rotations, not angles, since different Euler triples can describe the same
        // rotation.
        EXPECT_LT(AngleBetween(QuatFromEuler(EulerFromQuat(q)), q), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    // Angles come back in the positive range: -90 reads as 270.
    ExpectNear(EulerFromQuat(QuatFromEuler({0, -90, 0})), {0, 270, 0});
    const Quat look = LookRotation({1, 0, 1});
    ExpectNear(look * Vec3(0, 0, 1), glm::normalize(Vec3(1, 0, 1)));
    ExpectNear(look * Vec3(0, 1, 0), {0, 1, 0});
    // A zero direction has no heading and gives the identity; the quaternion's w comes first.
    EXPECT_EQ(LookRotation({0, 0, 0}), Quat(1, 0, 0, 0));
}

TEST_F(TransformTest, ChildrenInSiblingOrderAndPathLookup) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject* deep = GameObject::Create("deep", a->transform());
    EXPECT_EQ(root->transform()->Find("a/deep"), deep->transform());
    EXPECT_EQ(root->transform()->Find("deep"), nullptr) << "a plain name finds direct children only";
    EXPECT_EQ(b->transform()->SiblingIndex(), 1);
    // Moving b to the front pushes a from index 0 to 1.
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->SiblingIndex(), 1);
    a->transform()->SetParent(deep->transform());  // would make a cycle: refused
    EXPECT_EQ(a->transform()->Parent(), root->transform());
}
