// The object pool's reuse and clear rules, the delayed give-backs and the named effects.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleBurst.h"
#include "frame/CoDelegator.h"
#include "play/level/DelayHide.h"
#include "play/level/GameObjectPool.h"
#include "play/level/PlayFxProxy.h"
#include "support/ExpectLog.h"
#include "support/GameFixture.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {
// Checks how pooled objects are handed out, given back and destroyed, first through GameObjectPool
// directly and then through PlayFxProxy, which plays named effects on objects from the same pool.
// An object's active flag carries the state: an active one is in use, and giving it back
// deactivates it so that the next CreateObject with its key can return it. Timed tests step the
// engine by frames of 1/60 s, so a frame count stands for a delay. Ref handles show whether an
// object still exists after a call.
class PoolTest : public GameTest {
protected:
    // Builds a template from JSON text: a root called `name` with one child, "part". The name is
    // pasted in unescaped, so it must not hold quotes or backslashes.
    std::shared_ptr<engine::Template> Tpl(const std::string& name) {
        return engine::Template::Parse("test/" + name,
                                       R"({"name": ")" + name + R"(", "children": [{"name": "part"}]})");
    }
    GameObjectPool* pool() { return GameObjectPool::Instance(); }
};

// The first request for a key has nothing to reuse, so it must copy the template, register the key
// and apply the given position and rotation.
TEST_F(PoolTest, UnknownKeyMakesACopyUnderThePool) {
    auto tpl = Tpl("Dot");
    const Quat rot = engine::QuatFromEuler(Vec3(0, 90, 0));
    GameObject* a = pool()->CreateObject("Dot", tpl, Vec3(1, 2, 3), rot);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(pool()->HasKey("Dot"));
    EXPECT_EQ(a->Name(), "Dot");
    EXPECT_EQ(a->transform()->Parent(), pool()->transform());
    EXPECT_EQ(pool()->gameObject()->Name(), "GameObjectPool");
    EXPECT_NEAR(glm::distance(a->transform()->Position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_LT(engine::AngleBetween(a->transform()->Rotation(), rot), 0.01f);
}

// With a and b both active the key has no free object. Giving a back makes it the one candidate,
// so the next request must return that same pointer, active again and at the new place.
TEST_F(PoolTest, FreeObjectsAreReusedAndPlacedAgain) {
    auto tpl = Tpl("Dot");
    GameObject* a = pool()->CreateObject("Dot", tpl, Vec3(0), Quat(1, 0, 0, 0));
    GameObject* b = pool()->CreateObject("Dot", tpl, Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_NE(a, b);
    // Every object of the key is in use: nothing usable.
    EXPECT_EQ(pool()->FindUsable("Dot"), nullptr);
    pool()->CollectObject(a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool()->FindUsable("Dot"), a);

    const Quat rot = engine::QuatFromEuler(Vec3(10, 20, 30));
    GameObject* again = pool()->CreateObject("Dot", tpl, Vec3(4, 5, 6), rot);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_NEAR(glm::distance(again->transform()->Position(), Vec3(4, 5, 6)), 0.0f, 1e-5f);
    EXPECT_LT(engine::AngleBetween(again->transform()->Rotation(), rot), 0.01f);
    // Still a and b: reuse hands out an existing entry and adds none to the list.
    EXPECT_EQ(pool()->ObjectsOf("Dot").size(), 2u);
    // Keys are separate lists.
    pool()->CollectObject(b);
    // b is free at this point, but under "Dot". A lookup by another key must not find it, even
    // though the same template is passed.
    EXPECT_EQ(pool()->FindUsable("Other"), nullptr);
    EXPECT_NE(pool()->CreateObject("Other", tpl, Vec3(0), Quat(1, 0, 0, 0)), b);
}

// Clear takes objects in use as well as idle ones, so a caller must not keep raw pointers to a
// key's objects across it. Other keys stay untouched until ClearAll.
TEST_F(PoolTest, ClearDestroysEveryObjectOfTheKey) {
    auto tpl = Tpl("Fx");
    engine::Ref<GameObject> active(pool()->CreateObject("Fx", tpl, Vec3(0), Quat(1, 0, 0, 0)));
    engine::Ref<GameObject> idle(pool()->CreateObject("Fx", tpl, Vec3(0), Quat(1, 0, 0, 0)));
    engine::Ref<GameObject> other(pool()->CreateObject("Keep", tpl, Vec3(0), Quat(1, 0, 0, 0)));
    pool()->CollectObject(idle.Get());
    pool()->Clear("Fx");
    // No frame runs between Clear and these checks: the handles must read as empty as soon as the
    // call returns.
    EXPECT_FALSE(active);
    EXPECT_FALSE(idle);
    EXPECT_TRUE(other);
    EXPECT_FALSE(pool()->HasKey("Fx"));
    // A cleared key can be used again and starts a new list, so the count is 1 and not 3.
    GameObject* fresh = pool()->CreateObject("Fx", tpl, Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(pool()->ObjectsOf("Fx").size(), 1u);
    pool()->ClearAll();
    EXPECT_FALSE(other);
    EXPECT_FALSE(pool()->HasKey("Keep"));
    pool()->Clear("never");  // unknown key: nothing
}

TEST_F(PoolTest, PlainDestroyAndDestroyedPooledObjects) {
    GameObject* go = GameObject::Create("loose");
    engine::Ref<GameObject> ref(go);
    pool()->NormalDestroy(go);
    EXPECT_FALSE(ref);
    // Null is accepted by both destroy helpers and does nothing.
    pool()->NormalDestroy(nullptr);
    pool()->DestroyComponent(nullptr);
    GameObject* holder = GameObject::Create("holder");
    auto* c = holder->AddComponent<CoDelegator>();
    engine::Ref<CoDelegator> cref(c);
    pool()->DestroyComponent(c);
    EXPECT_FALSE(cref);
    eng->RunFrame();

    // A pooled object destroyed by other means is never handed out again.
    auto tpl = Tpl("Dot");
    GameObject* a = pool()->CreateObject("Dot", tpl, Vec3(0), Quat(1, 0, 0, 0));
    pool()->CollectObject(a);
    // Destroyed while idle in the pool, the state in which FindUsable would otherwise pick it. The
    // lookup has to pass over the dead entry, and CreateObject then makes a new copy.
    engine::Destroy(a);
    EXPECT_EQ(pool()->FindUsable("Dot"), nullptr);
    EXPECT_NE(pool()->CreateObject("Dot", tpl, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
}

// Both ways to hide an object later are timed here: CollectObject with a delay, under half speed,
// and the DelayHide coroutine at normal speed.
TEST_F(PoolTest, DelayedGiveBackRunsOnScaledTime) {
    auto tpl = Tpl("Dot");
    GameObject* a = pool()->CreateObject("Dot", tpl, Vec3(0), Quat(1, 0, 0, 0));
    engine::Time::SetTimeScale(0.5f);
    pool()->CollectObject(a, 0.5f);
    eng->RunFrames(54);  // 0.9 s real = 0.45 s scaled
    EXPECT_TRUE(a->ActiveSelf());
    // 54 + 8 = 62 frames are about 1.03 s real, or 0.52 s scaled. A delay counted in real time
    // would have ended after 30 frames and failed the check above.
    eng->RunFrames(8);  // past 0.5 s scaled
    EXPECT_FALSE(a->ActiveSelf());

    engine::Time::SetTimeScale(1.0f);
    GameObject* b = pool()->CreateObject("Dot", tpl, Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_EQ(b, a);
    CoDelegator::Coroutine(DelayHide(b, 0.25f));
    // 0.25 s is 15 frames. Checking after 14 and again after 16 leaves one frame of slack on
    // either side for rounding.
    eng->RunFrames(14);
    EXPECT_TRUE(b->ActiveSelf());
    eng->RunFrames(2);
    EXPECT_FALSE(b->ActiveSelf());
}

// A second effect of the same name must not cut off one that is still playing, so the pool grows
// to two objects. Once both are back, a third play reuses one and the count stays at two.
TEST_F(PoolTest, OverlappingEffectsUseSeparateObjectsThenReuse) {
    GameObject* first = PlayFxProxy::Instance().PlayFx("red", Vec3(1, 0, 2), 0.3f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "red");
    ASSERT_NE(first->GetComponent<engine::ParticleBurst>(), nullptr);
    eng->RunFrames(6);  // 0.1 s: the first still plays
    GameObject* second = PlayFxProxy::Instance().PlayFx("red", Vec3(-1, 0, 3), 0.3f);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(pool()->ObjectsOf("red").size(), 2u);
    // The first effect is now 36 frames old and the second 30, both well past the 18 frames that
    // 0.3 s takes.
    eng->RunFrames(30);  // both delays are over
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_FALSE(second->ActiveSelf());
    GameObject* third = PlayFxProxy::Instance().PlayFx("red", Vec3(0, 0, 9), 0.3f);
    // Both objects are free, and the one created earlier is handed out.
    EXPECT_EQ(third, first);
    EXPECT_NEAR(glm::distance(third->transform()->Position(), Vec3(0, 0, 9)), 0.0f, 1e-5f);
    EXPECT_EQ(pool()->ObjectsOf("red").size(), 2u);
    // The template was loaded once and kept.
    EXPECT_EQ(PlayFxProxy::Instance().fxPrefabList.size(), 1u);
}

TEST_F(PoolTest, EveryShippedEffectPlaysABurst) {
    for (const char* name : {"SmokeFx", "red", "orange", "yellow", "white", "Hit"}) {
        SCOPED_TRACE(name);
        GameObject* fx = PlayFxProxy::Instance().PlayFx(name, Vec3(0, 1, 5), 0.3f);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->Name(), name);
        auto* burst = fx->GetComponent<engine::ParticleBurst>();
        ASSERT_NE(burst, nullptr);
        EXPECT_TRUE(burst->IsPlaying());
        // The burst may outlast the 0.3 s give-back by 0.05 s at most; a longer one would be
        // visibly cut when its object is hidden.
        EXPECT_LE(burst->Lifetime(), 0.35f);
    }
    EXPECT_EQ(log->CountLevel(engine::LogLevel::Error), 0);
}

// The name is looked up as "Prefab/" plus the effect name. A failed lookup must leave no trace: no
// cached template, no pool key and no pending give-back.
TEST_F(PoolTest, MissingEffectIsLoggedAndNothingPlays) {
    EXPECT_LOGGED(engine::LogLevel::Error, "no effect template \"Prefab/NoSuchFx\"",
                  EXPECT_EQ(PlayFxProxy::Instance().PlayFx("NoSuchFx", Vec3(0), 0.3f), nullptr));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Prefab/NoSuchFx"));
    EXPECT_TRUE(PlayFxProxy::Instance().fxPrefabList.empty());
    EXPECT_FALSE(pool()->HasKey("NoSuchFx"));
    eng->RunFrames(30);  // no delayed give-back of a missing object
}
}  // namespace
