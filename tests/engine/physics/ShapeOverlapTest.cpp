// The trigger pass's own overlap tests against Bullet's contact-pair test, which they stand in
// for: the same answer for boxes and capsules placed at random, near each other and turned
// (Bullet's test rounds a box's edges by its margin: boxes that only just overlap there do not
// meet).
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>

#include "engine/physics/ShapeOverlap.h"

namespace {

struct AnyContact : btCollisionWorld::ContactResultCallback {
    bool overlap = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() < 0) overlap = true;
        return 0;
    }
};

class ShapeOverlapTest : public ::testing::Test {
protected:
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::mt19937 random{20261225};

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    btTransform Place(float spread) {
        btQuaternion turn(btVector3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)).normalized(),
                          Uniform(0, SIMD_2_PI));
        if (Uniform(0, 1) < 0.25f) turn = btQuaternion::getIdentity();  // face to face
        return btTransform(
            turn, btVector3(Uniform(-spread, spread), Uniform(-spread, spread), Uniform(-spread, spread)));
    }
    std::unique_ptr<btBoxShape> Box() {
        auto box =
            std::make_unique<btBoxShape>(btVector3(Uniform(0.05f, 1), Uniform(0.05f, 1), Uniform(0.05f, 1)));
        const btVector3 half = box->getHalfExtentsWithMargin();
        box->setMargin(std::min(0.04f, half.minAxis() * 0.25f));
        return box;
    }
    std::unique_ptr<btCapsuleShape> Capsule() {
        const float r = Uniform(0.02f, 0.4f), length = Uniform(0.1f, 2);
        const int axis = static_cast<int>(Uniform(0, 3));
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, length);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, length);
        return std::make_unique<btCapsuleShape>(r, length);
    }
    bool BulletSays(btCollisionShape& a, const btTransform& ta, btCollisionShape& b, const btTransform& tb) {
        btCollisionObject oa, ob;
        oa.setCollisionShape(&a);
        oa.setWorldTransform(ta);
        ob.setCollisionShape(&b);
        ob.setWorldTransform(tb);
        AnyContact cb;
        world.contactPairTest(&oa, &ob, cb);
        return cb.overlap;
    }
};

TEST_F(ShapeOverlapTest, BoxesAndCapsulesAnswerAsBulletDoes) {
    int overlaps = 0, cases = 0, answered = 0;
    for (int i = 0; i < 4000; ++i) {
        const bool capsule = i % 2 == 1;
        std::unique_ptr<btConvexShape> a = capsule ? std::unique_ptr<btConvexShape>(Capsule()) : Box();
        std::unique_ptr<btBoxShape> b = Box();
        const btTransform ta = Place(1.2f), tb = Place(1.2f);
        const bool bullet = BulletSays(*a, ta, *b, tb);
        SCOPED_TRACE(testing::Message() << (capsule ? "capsule" : "box") << " case " << i);
        const auto ours = engine::detail::ShapesOverlap(*a, ta, *b, tb);
        // A capsule always has an answer; two boxes near touching may be left to Bullet.
        if (capsule) {
            ASSERT_TRUE(ours.has_value());
        }
        if (ours) {
            EXPECT_EQ(*ours, bullet);
            ++answered;
        }
        // Either order gives the same answer.
        EXPECT_EQ(engine::detail::ShapesOverlap(*b, tb, *a, ta), ours);
        overlaps += bullet;
        ++cases;
    }
    // The placements are near enough for both answers to come up often.
    EXPECT_GT(overlaps, cases / 5);
    EXPECT_LT(overlaps, cases * 4 / 5);
    EXPECT_GT(answered, cases * 9 / 10);
}

TEST_F(ShapeOverlapTest, TouchingSharesNothingAndTheRestIsLeftToBullet) {
    btBoxShape unit(btVector3(0.5f, 0.5f, 0.5f));
    const btTransform here = btTransform::getIdentity();
    auto at = [](float x) { return btTransform(btQuaternion::getIdentity(), btVector3(x, 0, 0)); };
    EXPECT_EQ(engine::detail::ShapesOverlap(unit, here, unit, at(1.0f)), false);  // face on face
    EXPECT_EQ(engine::detail::ShapesOverlap(unit, here, unit, at(0.5f)), true);
    // A hair into each other: the cores are apart, so only Bullet's distance can tell.
    EXPECT_FALSE(engine::detail::ShapesOverlap(unit, here, unit, at(0.999f)).has_value());
    EXPECT_TRUE(BulletSays(unit, here, unit, at(0.999f)));
    btSphereShape ball(0.5f);
    EXPECT_FALSE(engine::detail::ShapesOverlap(unit, here, ball, here).has_value());
}

}  // namespace
