/*
 * Checks the world bounds of box, sphere, capsule and mesh colliders against values worked out by
 * hand, then checks that the JSON fields of a template arrive on the body and colliders built from
 * it. The bounds are read right after a transform or shape is set, with no physics step between,
 * so they have to follow such changes at once. Both tests use the shared fixture, whose world
 * counts the colliders and whose log holds the errors that bad capsule directions cause.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

// Compares by straight-line distance, so one tolerance covers the three axes together. The default
// leaves room for the rounding that rotations bring, where exact equality could fail.
bool Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    return glm::length(a - b) < eps;
}

TEST_F(PhysicsTest, BoundsFollowShapeTransformAndScale) {
    struct Case {
        const char* name;
        Vec3 position, euler, scale;
        Vec3 center, size;  // expected world bounds
    };
    // At 45 degrees about y, the x and z sides both add to the width on either axis: (1 + 3) * cos
    // 45 = 2.828, which is 2 * r2. The y size stays 2.
    const float r2 = std::sqrt(2.0f);
    // Box 1 x 2 x 3 with centre (0, 1, 0).
    const Case boxes[] = {
        {"plain", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {1, 2, 3}},
        {"moved and scaled", {5, 0, 0}, {0, 0, 0}, {2, -1, 1}, {5, -1, 0}, {2, 2, 3}},
        {"turned 90 about y", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 1, 0}, {3, 2, 1}},
        {"turned 45 about y", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0, 1, 0}, {2 * r2, 2, 2 * r2}},
    };
    GameObject* go = GameObject::Create("box");
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1, 2, 3});
    box->SetCenter({0, 1, 0});
    // One box serves all the cases, so each sets position, rotation and scale in full and nothing
    // carries over from the case before.
    for (const Case& c : boxes) {
        SCOPED_TRACE(c.name);
        go->transform()->SetPosition(c.position);
        go->transform()->SetEulerAngles(c.euler);
        go->transform()->SetLocalScale(c.scale);
        // In the second case the y scale of -1 takes the centre from 1 to -1, but the size must
        // stay positive: 2 * |-1| = 2.
        const engine::Bounds b = box->Bounds();
        EXPECT_TRUE(Near(b.center, c.center)) << b.center.x << " " << b.center.y << " " << b.center.z;
        EXPECT_TRUE(Near(b.size, c.size)) << b.size.x << " " << b.size.y << " " << b.size.z;
    }

    // Sphere: the radius takes the largest scale.
    GameObject* s = Sphere("s", {1, 2, 3}, 0.5f);
    // The largest factor is 3, so radius 0.5 becomes 1.5 and the bounds are 3 wide on each axis.
    s->transform()->SetLocalScale({1, 3, 2});
    EXPECT_TRUE(Near(s->GetComponent<Collider>()->Bounds().size, {3, 3, 3}));
    EXPECT_TRUE(Near(s->GetComponent<Collider>()->Bounds().center, {1, 2, 3}));

    // Capsule along z, radius 0.25, height 2, under a parent scaled 2 along z.
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetLocalScale({1, 1, 2});
    GameObject* k = GameObject::Create("knife", parent->transform());
    auto* cap = k->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.25f);
    cap->SetHeight(2);
    cap->SetDirection(2);
    // The z scale stretches the height to 4 but leaves the radius at 0.25, since that is measured
    // across the capsule's axis. The segment between the two cap centres is then 4 - 2 * 0.25 =
    // 3.5.
    EXPECT_TRUE(Near(cap->Bounds().size, {0.5f, 0.5f, 4}));
    EXPECT_NEAR(cap->WorldSegmentLength(), 3.5f, 1e-5f);
    // A height below twice the radius is a sphere.
    cap->SetHeight(0.1f);
    // Height 0.1 scales to 0.2, less than the 0.5 the two caps take up, so the radius alone sets
    // the size.
    EXPECT_TRUE(Near(cap->Bounds().size, {0.5f, 0.5f, 0.5f}));
    EXPECT_LOGGED(LogLevel::Error, "capsule direction 3 on [knife] must be 0, 1 or 2", cap->SetDirection(3));
    // A bad direction is refused and the earlier one stays.
    EXPECT_EQ(cap->Direction(), 2);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "must be 0, 1 or 2"));

    // Mesh: the box around the moved vertices.
    GameObject* m = GameObject::Create("mesh");
    m->transform()->SetPosition({0, 0, 10});
    auto* mc = m->AddComponent<MeshCollider>();
    mc->SetMesh({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // The vertices span 0 to 2 in x and 0 to 1 in y, and the object moves them to z = 10. The mesh
    // is flat, so its z size is 0; a margin larger than the tolerance would fail here.
    EXPECT_TRUE(Near(mc->Bounds().center, {1, 0.5f, 10}));
    EXPECT_TRUE(Near(mc->Bounds().size, {2, 1, 0}));
}

TEST_F(PhysicsTest, CollidersAndBodiesReadTheirTemplateFields) {
    const char* text = R"({
        "name": "Knife",
        "components": [
            {"type": "Rigidbody", "mass": 3, "useGravity": false, "drag": 0.5, "angularDrag": 0.1,
             "isKinematic": true}
        ],
        "children": [
            {"name": "Slicer", "components": [
                {"type": "CapsuleCollider", "center": [0, 0, 0.5], "radius": 0.1, "height": 1.2,
                 "direction": 2, "isTrigger": true}]},
            {"name": "Box", "components": [{"type": "BoxCollider", "center": [1, 2, 3], "size": [2, 2, 2]}]},
            {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.75, "isTrigger": true}]},
            {"name": "Quad", "components": [{"type": "MeshCollider",
                "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0]], "triangles": [0, 1, 2]}]},
            {"name": "Odd", "components": [{"type": "CapsuleCollider", "direction": 5}]}
        ]
    })";
    auto tpl = Template::Parse("Test/Knife", text);
    ASSERT_TRUE(tpl);
    GameObject* root = nullptr;
    // Parsing accepts the capsule with direction 5; the error is expected while the tree is built.
    // It must not stop the build, as the children are looked up below.
    EXPECT_LOGGED(LogLevel::Error, "[Test/Knife] capsule \"direction\" 5 must be 0, 1 or 2",
                  root = Instantiate(*tpl));
    ASSERT_TRUE(root);
    auto* rb = root->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_FLOAT_EQ(rb->Mass(), 3);
    EXPECT_FALSE(rb->UseGravity());
    EXPECT_FLOAT_EQ(rb->Drag(), 0.5f);
    EXPECT_FLOAT_EQ(rb->AngularDrag(), 0.1f);
    EXPECT_TRUE(rb->IsKinematic());

    auto* cap = root->transform()->Find("Slicer")->gameObject()->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->Center(), Vec3(0, 0, 0.5f));
    EXPECT_FLOAT_EQ(cap->Radius(), 0.1f);
    EXPECT_FLOAT_EQ(cap->Height(), 1.2f);
    EXPECT_EQ(cap->Direction(), 2);
    EXPECT_TRUE(cap->IsTrigger());
    // The slicer has no body of its own, so it belongs to the one on its parent.
    EXPECT_EQ(cap->AttachedRigidbody(), rb);
    auto* box = root->transform()->Find("Box")->gameObject()->GetComponent<BoxCollider>();
    EXPECT_EQ(box->Center(), Vec3(1, 2, 3));
    EXPECT_EQ(box->Size(), Vec3(2, 2, 2));
    EXPECT_FALSE(box->IsTrigger());
    auto* ball = root->transform()->Find("Ball")->gameObject()->GetComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(ball->Radius(), 0.75f);
    EXPECT_TRUE(ball->IsTrigger());
    EXPECT_EQ(root->transform()->Find("Quad")->gameObject()->GetComponent<MeshCollider>()->TriangleCount(),
              1u);
    // The refused 5 gives direction 1, not the nearest allowed value, 2.
    EXPECT_EQ(root->transform()->Find("Odd")->gameObject()->GetComponent<CapsuleCollider>()->Direction(), 1);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Test/Knife"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "\"direction\" 5"));
    // Every collider of the tree is in the world once the instance is built.
    EXPECT_EQ(world->ColliderCount(), 5u);
}

}  // namespace
