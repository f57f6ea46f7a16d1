/*
 * Builds small object trees and checks component lookup, child search, the local transform
 * setters, the smoothing step towards a direction and the cubic curve. Lookups are compared by
 * pointer or by a marker's id, so finding a wrong object of the same name fails. Geometry is
 * compared within a tolerance. Null input is tried for the lookups and searches and for one
 * setter, and must give null or do nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"
#include "util/FindChild.h"
#include "util/TransformHelper.h"
#include "util/Util.h"

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

namespace {
// The id tells which object a found marker sits on; 0 is kept for no marker expected.
struct Marker : engine::Component {
    int id = 0;
};
// A second component type, used to reach an object through something other than the component
// being looked up.
struct Other : engine::Component {};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

GameObject* Child(GameObject* parent, const char* name) {
    return GameObject::Create(name, parent->transform());
}
}  // namespace

class UtilTest : public EngineTest {};

TEST_F(UtilTest, AddMissingComponentNeverAddsASecond) {
    GameObject* go = GameObject::Create("go");
    Marker* m = Util::AddMissingComponent<Marker>(go);
    ASSERT_NE(m, nullptr);
    // The second call returns the existing marker, and the count below confirms that no other was
    // added beside it.
    EXPECT_EQ(Util::AddMissingComponent<Marker>(go), m);
    EXPECT_EQ(go->GetComponents<Marker>().size(), 1u);

    // Through a component: the one on the component's object.
    Other* o = go->AddComponent<Other>();
    EXPECT_EQ(Util::AddMissingComponent<Marker>(o), m);
    GameObject* bare = GameObject::Create("bare");
    // This object has no marker yet, so the call has to create one on the object that owns the
    // component.
    Other* o2 = bare->AddComponent<Other>();
    Marker* added = Util::AddMissingComponent<Marker>(o2);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->gameObject(), bare);

    // Null or destroyed: null, nothing added.
    EXPECT_EQ(Util::AddMissingComponent<Marker>(static_cast<engine::Component*>(nullptr)), nullptr);
    EXPECT_EQ(Util::AddMissingComponent<Marker>(static_cast<GameObject*>(nullptr)), nullptr);
    GameObject* third = GameObject::Create("third");
    Other* doomed = third->AddComponent<Other>();
    // Only the component is destroyed, its object lives on. The lookup must still give null and
    // must not add a marker to that object.
    engine::Destroy(doomed);
    EXPECT_EQ(Util::AddMissingComponent<Marker>(doomed), nullptr);
    EXPECT_EQ(third->GetComponent<Marker>(), nullptr);
}

TEST_F(UtilTest, GetChildControlTakesADirectChildOrAPathButNeverSearches) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = Child(root, "child");
    GameObject* grand = Child(child, "grand");
    grand->AddComponent<Marker>()->id = 7;
    child->AddComponent<Marker>()->id = 3;
    Child(root, "plain");

    struct Case {
        const char* target;
        int markerId;  // 0: null expected
    };
    // Names match direct children only, so grand is not found from the root while child/grand is.
    // The plain child exists but has no marker, which gives null just like a missing child or an
    // empty name.
    for (Case c : {Case{"child", 3}, Case{"child/grand", 7}, Case{"grand", 0}, Case{"plain", 0},
                   Case{"missing", 0}, Case{"child/missing", 0}, Case{"", 0}}) {
        Marker* m = Util::GetChildControl<Marker>(root, c.target);
        if (c.markerId == 0)
            EXPECT_EQ(m, nullptr) << c.target;
        else {
            ASSERT_NE(m, nullptr) << c.target;
            EXPECT_EQ(m->id, c.markerId) << c.target;
        }
    }
    EXPECT_EQ(Util::GetChildControl<Transform>(root, "child/grand"), grand->transform());
    EXPECT_EQ(Util::GetChildControl<Transform>(root->transform(), "plain")->gameObject()->Name(), "plain");
    EXPECT_EQ(Util::GetChildControl<Transform>(static_cast<GameObject*>(nullptr), "child"), nullptr);
}

TEST_F(UtilTest, FindChildByRecursionPrefersTheDirectChildThenDepthFirstOrder) {
    // root
    //   a - a1 - target (reached first depth first, though deeper)
    //   b - target
    //   target (direct child, but last in order)
    GameObject* root = GameObject::Create("root");
    GameObject* a = Child(root, "a");
    GameObject* a1 = Child(a, "a1");
    GameObject* deepFirst = Child(a1, "target");
    GameObject* b = Child(root, "b");
    Child(b, "target");
    GameObject* direct = Child(root, "target");

    // Both classes offer the same search with the same signature, so one loop holds them to the
    // same expectations.
    for (auto find : {&FindChild::FindChildByRecursion, &TransformHelper::FindChildByRecursion}) {
        EXPECT_EQ(find(root->transform(), "target"), direct->transform());
        // Seen from a there is no direct child of that name, so the search goes down through a1.
        EXPECT_EQ(find(a->transform(), "target"), deepFirst->transform());
        EXPECT_EQ(find(root->transform(), "a1/target"), deepFirst->transform());  // a path, found below a
        EXPECT_EQ(find(root->transform(), "nothing"), nullptr);
        EXPECT_EQ(find(nullptr, "target"), nullptr);
    }
    // With the direct child gone, the search goes depth first: the target three levels down under
    // a wins over the one two levels down under b, because a comes first. The destroyed child must
    // drop out at once, without a frame being run.
    engine::Destroy(direct);
    EXPECT_EQ(FindChild::FindChildByRecursion(root->transform(), "target"), deepFirst->transform());
}

TEST_F(UtilTest, SettersChangeOneLocalValue) {
    GameObject* parent = GameObject::Create("parent");
    // The parent's offset separates local from world values: a setter that wrote x = -4 as a world
    // position would leave a local x of -104.
    parent->transform()->SetLocalPosition(Vec3(100, 100, 100));
    GameObject* go = Child(parent, "go");
    Transform* t = go->transform();
    t->SetLocalPosition(Vec3(1, 2, 3));
    t->SetLocalEulerAngles(Vec3(10, 20, 30));

    // The calls build on each other, so each check also shows that the values set earlier have
    // survived.
    Util::SetPosX(t, -4);
    ExpectNear(t->LocalPosition(), Vec3(-4, 2, 3));
    Util::SetPosY(t, 9);
    ExpectNear(t->LocalPosition(), Vec3(-4, 9, 3));
    Util::SetRotZ(go, 75);
    ExpectNear(t->LocalEulerAngles(), Vec3(10, 20, 75), 1e-3f);
    Util::SetScale(t, 2.5f);
    ExpectNear(t->LocalScale(), Vec3(2.5f, 2.5f, 2.5f));
    EXPECT_NO_THROW(Util::SetPosX(nullptr, 1));
}

TEST_F(UtilTest, LookAtTargetIsOneClampedSmoothingStep) {
    // This direction lies 45 degrees from the forward z axis, which is where the 45 in the angle
    // check comes from.
    const Vec3 dir(1, 0, 1);
    const Quat goal = engine::LookRotation(dir);
    struct Case {
        float speed;
        float fractionOfAngle;  // of the way from identity to the goal
    };
    // The speed is the fraction of the way to turn, held between 0 and 1: 3 acts like 1 and -1
    // like 0, while 0.5 gives 45 * 0.5 = 22.5 degrees.
    for (Case c :
         {Case{1.0f, 1.0f}, Case{3.0f, 1.0f}, Case{0.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{0.5f, 0.5f}}) {
        // A new object for each case, so each step starts from the identity rotation.
        Transform* t = GameObject::Create("looker")->transform();
        TransformHelper::LookAtTarget(dir, t, c.speed);
        // Nlerp halfway between two rotations 45 degrees apart lands at 22.5 degrees.
        EXPECT_NEAR(engine::AngleBetween(Quat(1, 0, 0, 0), t->Rotation()), 45.0f * c.fractionOfAngle, 0.05f)
            << c.speed;
    }
    Transform* t = GameObject::Create("looker")->transform();
    TransformHelper::LookAtTarget(dir, t, 1);
    ExpectNear(t->Forward(), glm::normalize(dir));
    EXPECT_NEAR(engine::AngleBetween(t->Rotation(), goal), 0, 0.05f);

    // A zero direction leaves the rotation alone.
    const Quat before = t->Rotation();
    // A zero vector cannot be normalized and names no direction to look in, so the step has to be
    // skipped.
    TransformHelper::LookAtTarget(Vec3(0), t, 1);
    EXPECT_NEAR(engine::AngleBetween(before, t->Rotation()), 0, 1e-4f);
}

TEST_F(UtilTest, BezierPointIsTheCubicCurveUnclamped) {
    const Vec3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 2, 1), p3(4, 0, 2);
    ExpectNear(TransformHelper::BezierPoint(0, p0, p1, p2, p3), p0);
    ExpectNear(TransformHelper::BezierPoint(1, p0, p1, p2, p3), p3);
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, giving (2, 1.5, 0.625) for these points.
    // The check at t = 2 gives (2, -12, 4); a version that clamped t to 1 would return p3 there.
    ExpectNear(TransformHelper::BezierPoint(0.5f, p0, p1, p2, p3), (p0 + 3.0f * p1 + 3.0f * p2 + p3) / 8.0f);
    // t = 2 (1 - t = -1): -p0 + 6 p1 - 12 p2 + 8 p3
    ExpectNear(TransformHelper::BezierPoint(2, p0, p1, p2, p3), -p0 + 6.0f * p1 - 12.0f * p2 + 8.0f * p3);
}
