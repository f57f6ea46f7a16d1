// What the knife does to what it touches, on a test level that holds one of everything: fruit of
// every kind, brick walls, a sunken zone of depth 1, final walls with and without their pieces and
// a final target. Contacts are handed to the knife as its slicer's relay would hand them.
#include <cmath>
#include <optional>
#include <string>

#include "KnifeWorld.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PieceHolder.h"
#include "engine/physics/Rigidbody.h"
#include "play/level/GameObjectPool.h"
#include "play/level/TriggerProxy.h"
#include "support/ExpectLog.h"

using engine::Vec3;

namespace {

class KnifeContactTest : public KnifeWorld {
public:
    void SetUp() override {
        KnifeWorld::SetUp();
        level = UseFixtureLevel("Contacts");
        ASSERT_NE(level, nullptr);
        Record({SendType::AddGold, SendType::SliceObstacle, SendType::LevelOver, SendType::KnifeStop,
                SendType::MultiplyGold, SendType::MoveNextParagraph});
    }
    engine::GameObject* Obj(const std::string& path) const {
        engine::Transform* t = level->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    engine::Collider& Col(const std::string& path) const {
        return *Obj(path)->GetComponent<engine::Collider>();
    }
    engine::Transform* SlicerTF() const { return Knife()->slicer()->transform(); }
    /// The knife in flight, as a launch leaves it.
    void Shoot() { PlayerMgr::Instance().SwichState(PlayerState::Shoot); }
    void Enter(const std::string& path) { Knife()->OnTriggerEnter(Col(path), SlicerTF()); }
    void Stay(const std::string& path) { Knife()->OnTriggerStay(Col(path), SlicerTF()); }
    void Exit(const std::string& path) { Knife()->OnTriggerExit(Col(path), SlicerTF()); }
    /// Active effect objects of `name` in the pool.
    static int ActiveFx(const std::string& name) {
        int n = 0;
        for (engine::GameObject* g : GameObjectPool::Instance()->ObjectsOf(name))
            if (g && g->ActiveSelf()) ++n;
        return n;
    }
    void RunSeconds(float s) { eng->RunFrames(static_cast<int>(std::lround(s * 60))); }

    engine::GameObject* level = nullptr;
};

// Each kind of fruit plays its effect at the knife's effect point for 0.3 s, turns "Sliced" (tag
// and layer) and pays one gold; an unlisted tag counts as fruit and plays "Hit".
TEST_F(KnifeContactTest, SlicingPaysOneGoldAndPlaysTheFruitsEffect) {
    const struct {
        const char* tag;
        const char* fx;
    } cases[] = {{"Watermelon", "red"},  {"Pumpkin", "orange"}, {"Banana", "yellow"}, {"Orange", "orange"},
                 {"Waxgourd", "yellow"}, {"Eggplant", "white"}, {"Mystery", "Hit"}};
    Shoot();
    int gold = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_STREQ(KnifeItemView::FxNameForTag(c.tag), c.fx);
        const std::string path = std::string("Fruits/") + c.tag + "_f";
        const int before = ActiveFx(c.fx);
        Enter(path);
        ++gold;
        EXPECT_EQ(ActiveFx(c.fx), before + 1);
        EXPECT_EQ(Obj(path)->Tag(), "Sliced");
        EXPECT_EQ(Obj(path)->Layer(), engine::Layers::NameToLayer("Sliced"));
        EXPECT_EQ(Level()->Gold(), gold);
    }
    for (engine::GameObject* g : GameObjectPool::Instance()->ObjectsOf("red"))
        EXPECT_LT(glm::length(g->transform()->Position() - Knife()->hitFxPos()->Position()), 1e-4f);
    ASSERT_EQ(CountSent(SendType::AddGold), 7u);
    EXPECT_EQ(PayloadAt<int>(SentOf(SendType::AddGold)[0].objs, 0), 1);
    EXPECT_EQ(PayloadAt<int>(SentOf(SendType::SliceObstacle)[0].objs, 0), Player()->CurIndex());
    RunSeconds(0.35f);
    EXPECT_EQ(ActiveFx("red") + ActiveFx("orange") + ActiveFx("Hit"), 0);
}

// A fruit is paid once: again in the same throw (the knife left and came back) nothing, and after
// the reset for the next throw it carries "Sliced" and is ignored as well.
TEST_F(KnifeContactTest, AFruitIsPaidOnlyOnce) {
    Shoot();
    Enter("Fruits/Banana_f");
    Exit("Fruits/Banana_f");
    Enter("Fruits/Banana_f");
    EXPECT_EQ(Level()->Gold(), 1);
    Knife()->Refresh();
    EXPECT_TRUE(Knife()->slicedList.empty());
    Shoot();
    Enter("Fruits/Banana_f");
    EXPECT_EQ(Level()->Gold(), 1);
    EXPECT_EQ(CountSent(SendType::AddGold), 1u);
}

// Contacts count only while the knife is thrown (player in Shoot) and the final target was not hit.
TEST_F(KnifeContactTest, ContactsCountOnlyInFlightBeforeTheLevelIsOver) {
    for (PlayerState s : {PlayerState::Wait, PlayerState::Drag, PlayerState::Move}) {
        PlayerMgr::Instance().SwichState(s);
        Enter("Fruits/Pumpkin_f");
        Enter("BrickA/zhangai_a");
    }
    EXPECT_EQ(Level()->Gold(), 0);
    EXPECT_TRUE(Level()->IsSucceed());
    Shoot();
    Level()->SetIsOver(true);
    Enter("Fruits/Pumpkin_f");
    Enter("BrickA/zhangai_a");
    Enter("WallHolder/FinalWall");
    EXPECT_EQ(Level()->Gold(), 0);
    EXPECT_TRUE(Level()->IsSucceed());
    EXPECT_FALSE(Level()->IsFinal());
    EXPECT_EQ(Obj("Fruits/Pumpkin_f")->Tag(), "Pumpkin");
}

// A brick wall loses the level: its pieces are let go (holder removed, gravity on, no drag) and
// thrown apart, the knife stops being a trigger and will never sink to rest, and LevelOver follows
// 1 s later. A second brick wall in the same throw changes nothing.
TEST_F(KnifeContactTest, BrickWallShattersAndLosesTheLevel) {
    struct Case {
        const char* hit;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"BrickA/zhangai_a",
         {"BrickA/zhangai_a/brick_0", "BrickA/zhangai_a/brick_1", "BrickA/zhangai_a/brick_2"}},
        {"BrickB/wallB", {"BrickB/brick_3", "BrickB/brick_4"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        level = UseFixtureLevel("Contacts");
        sent.clear();
        Shoot();
        const double t0 = engine::Time::TimeSinceStart();
        Enter(c.hit);
        EXPECT_FALSE(Level()->IsSucceed());
        EXPECT_EQ(Knife()->y_offset, 9999);
        EXPECT_FALSE(Knife()->slicer()->GetComponent<engine::CapsuleCollider>()->IsTrigger());
        eng->RunFrames(3);
        for (const std::string& p : c.pieces) {
            engine::Rigidbody* rb = Obj(p)->GetComponent<engine::Rigidbody>();
            EXPECT_EQ(Obj(p)->GetComponent<engine::PieceHolder>(), nullptr) << p;
            EXPECT_TRUE(rb->UseGravity()) << p;
            EXPECT_EQ(rb->Drag(), 0) << p;
            EXPECT_FLOAT_EQ(rb->AngularDrag(), 0.05f) << p;
            const Vec3 away = Obj(p)->transform()->Position() - Obj(c.hit)->transform()->Position();
            EXPECT_GT(glm::dot(rb->Velocity(), away), 0.0f) << p;  // flies away from the hit
        }
        // The other wall's pieces stay held.
        const char* other = c.hit == cases[0].hit ? "BrickB/brick_3" : "BrickA/zhangai_a/brick_0";
        Enter(c.hit == cases[0].hit ? "BrickB/wallB" : "BrickA/zhangai_a");
        EXPECT_NE(Obj(other)->GetComponent<engine::PieceHolder>(), nullptr);
        ASSERT_TRUE(eng->RunUntil([this] { return CountSent(SendType::LevelOver) > 0; }, 120));
        EXPECT_NEAR(SentOf(SendType::LevelOver)[0].time - t0, 1.0, 0.03);
        RunSeconds(1.5f);
        EXPECT_EQ(CountSent(SendType::LevelOver), 1u);
    }
}

// The final wall breaks into its "_root" pieces, stops the knife and starts the final stage; the
// knife sinks to the floor in 0.6 s; 1.5 s later the pieces are hidden and KnifeStop is sent.
// A final wall without pieces still does all of that except breaking (it stays standing).
TEST_F(KnifeContactTest, FinalWallStopsTheKnifeWithOrWithoutItsPieces) {
    for (bool withPieces : {true, false}) {
        SCOPED_TRACE(withPieces ? "with pieces" : "without pieces");
        level = UseFixtureLevel("Contacts");
        sent.clear();
        Shoot();
        Knife()->isFlyState = true;
        Knife()->speed = 6;
        const std::string wall = withPieces ? "WallHolder/FinalWall" : "BareHolder/BareWall";
        const double t0 = engine::Time::TimeSinceStart();
        {
            std::optional<ExpectLog> noPieces;
            if (!withPieces) noPieces.emplace(engine::LogLevel::Warning, "has no \"BareWall_root\" sibling");
            Enter(wall);
        }
        EXPECT_EQ(Knife()->speed, 0);
        EXPECT_TRUE(Level()->IsFinal());
        EXPECT_EQ(Obj(wall)->ActiveSelf(), !withPieces);
        if (withPieces) {
            EXPECT_TRUE(Obj("WallHolder/FinalWall_root")->ActiveSelf());
            eng->RunFrames(2);
            // Pushed sideways away from the wall's foot (gravity alone would only pull it down).
            auto vx = [this](const char* p) {
                return Obj(p)->GetComponent<engine::Rigidbody>()->Velocity().x;
            };
            EXPECT_LT(vx("WallHolder/FinalWall_root/piece_0"), -0.05f);
            EXPECT_GT(vx("WallHolder/FinalWall_root/piece_1"), 0.05f);
        } else {
            EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "BareWall_root"));
        }
        RunSeconds(0.65f);
        EXPECT_NEAR(KnifePos().y, KnifeItemView::Y_MIN, 1e-4f);
        EXPECT_EQ(CountSent(SendType::KnifeStop), 0u);
        ASSERT_TRUE(eng->RunUntil([this] { return CountSent(SendType::KnifeStop) > 0; }, 120));
        EXPECT_NEAR(SentOf(SendType::KnifeStop)[0].time - t0, 1.5, 0.03);
        if (withPieces)
            EXPECT_FALSE(Obj("WallHolder/FinalWall_root")->ActiveSelf());
        else
            EXPECT_TRUE(Obj(wall)->ActiveSelf());
        // The stop sends the player to the final line.
        EXPECT_NEAR(Level()->PlayerMovePoint().z, Level()->finalLine()->Position().z, 1e-4f);
    }
}

// The final target: the level is over at once; 0.015 s later the knife stops and MultiplyGold
// carries the target and the strike's distance from its centre (knife lowered by 0.1, depth
// ignored); LevelOver follows 1.2 s after that.
TEST_F(KnifeContactTest, FinalTargetMeasuresTheStrike) {
    Shoot();
    Knife()->isFlyState = true;
    Knife()->speed = 6;
    engine::Transform* target = Obj("TargetHolder/FinalTarget")->transform();
    // Hold the knife still where it strikes: 0.3 right of the centre, 0.4 above it (after the
    // 0.1 lowering), half a unit in front.
    Knife()->isFlyState = false;
    Knife()->ItemGO()->transform()->SetPosition(target->Position() + Vec3(0.3f, 0.5f, -0.5f));
    const double t0 = engine::Time::TimeSinceStart();
    Enter("TargetHolder/FinalTarget");
    EXPECT_TRUE(Level()->IsOver());
    ASSERT_TRUE(eng->RunUntil([this] { return CountSent(SendType::MultiplyGold) > 0; }, 10));
    const RecordedMsg m = SentOf(SendType::MultiplyGold)[0];
    EXPECT_LT(m.time - t0, 0.04);
    EXPECT_EQ(PayloadAt<engine::Transform*>(m.objs, 0), target);
    EXPECT_NEAR(PayloadAt<float>(m.objs, 1), 0.5f, 1e-4f);
    EXPECT_EQ(Knife() ? Knife()->speed : 0.0f, 0.0f);
    // Nothing else is handled once the level is over.
    Enter("Fruits/Orange_f");
    EXPECT_EQ(CountSent(SendType::AddGold), 0u);
    ASSERT_TRUE(eng->RunUntil([this] { return CountSent(SendType::LevelOver) > 0; }, 120));
    EXPECT_NEAR(SentOf(SendType::LevelOver)[0].time - m.time, 1.2, 0.03);
}

// A sunken zone 2 wide and 1 deep: a knife whose point rests over its footprint (x and z) loses
// the level, and over it the knife may sink 2 deeper. Beside it, on solid ground, the cutting
// collider may overlap the zone's volume, but the knife neither sinks nor loses: once that was
// judged by z alone, and a knife resting on the ground beside a pit lost the level.
TEST_F(KnifeContactTest, OnlyAKnifeRestingOverASunkenZoneLoses) {
    const struct {
        float dx, dz;
        bool over;
    } cases[] = {
        {0, 0.3f, true},   {0.9f, -0.45f, true}, {-0.99f, 0.49f, true},  // over the footprint
        {0, 0.55f, false}, {0, -0.65f, false},                           // before or behind it
        {1.1f, 0, false},  {-1.2f, 0.2f, false},                         // beside it, in line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
        level = UseFixtureLevel("Contacts");
        sent.clear();
        const Vec3 zone = Obj("Pit/SunkenZone")->GetComponent<engine::Collider>()->Bounds().center;
        Knife()->ItemGO()->transform()->SetPosition(Vec3(zone.x + c.dx, -0.1f, zone.z + c.dz));
        // Still flying: no failure yet, only the extra depth over the zone.
        Knife()->speed = 0.1f;
        Stay("Pit/SunkenZone");
        EXPECT_TRUE(Level()->IsSucceed());
        EXPECT_EQ(Knife()->y_offset, c.over ? 2 : 0);
        // At rest.
        Knife()->speed = 0;
        Stay("Pit/SunkenZone");
        EXPECT_EQ(Level()->IsSucceed(), !c.over);
        RunSeconds(1.1f);
        EXPECT_EQ(CountSent(SendType::LevelOver), c.over ? 1u : 0u);
    }
    // A knife that sank into the zone stays in it even when its creep carried its point just past
    // the edge.
    level = UseFixtureLevel("Contacts");
    const Vec3 zone = Obj("Pit/SunkenZone")->GetComponent<engine::Collider>()->Bounds().center;
    Knife()->ItemGO()->transform()->SetPosition(Vec3(zone.x, -0.1f, zone.z + 0.45f));
    Knife()->speed = 0.1f;
    Stay("Pit/SunkenZone");
    Knife()->ItemGO()->transform()->SetPosition(Vec3(zone.x, -1.5f, zone.z + 0.52f));
    Stay("Pit/SunkenZone");
    EXPECT_EQ(Knife()->y_offset, 2);
    Knife()->speed = 0;
    Stay("Pit/SunkenZone");
    EXPECT_FALSE(Level()->IsSucceed());

    // Leaving the zone while the level goes on resets the extra depth; a contact reported by the
    // child "knife" is not the slicer's and changes nothing.
    level = UseFixtureLevel("Contacts");
    Knife()->ItemGO()->transform()->SetPosition(Vec3(zone.x, -0.1f, zone.z));
    Knife()->speed = 1;
    Stay("Pit/SunkenZone");
    Exit("Pit/SunkenZone");
    EXPECT_EQ(Knife()->y_offset, 0);
    Knife()->OnTriggerStay(Col("Pit/SunkenZone"), Knife()->knifeBody()->transform());
    EXPECT_EQ(Knife()->y_offset, 0);
    // A knife turning back is not resting.
    Knife()->speed = 0;
    Knife()->isTurnBack = true;
    Stay("Pit/SunkenZone");
    EXPECT_TRUE(Level()->IsSucceed());
}

// Passing through fruit in flight keeps the view-change flag: the camera is told once, and 0.2 s
// after the last new fruit the flag drops and the time scale goes back to 1.
TEST_F(KnifeContactTest, PassingThroughFruitHoldsTheViewChange) {
    Shoot();
    Knife()->isFlyState = true;
    Stay("Fruits/Orange_f");
    Stay("Fruits/Orange_f");
    EXPECT_TRUE(Knife()->isChangeView);
    EXPECT_EQ(Knife()->timer, 0);
    ASSERT_EQ(Knife()->sliceObjList.size(), 1u);
    engine::Time::SetTimeScale(0.5f);
    Knife()->isFlyState = false;  // hold the knife where it is
    RunSeconds(0.5f);
    EXPECT_FALSE(Knife()->isChangeView);
    RunSeconds(0.5f);
    EXPECT_NEAR(engine::Time::TimeScale(), 1.0f, 1e-4f);
    // Solid things and a knife at rest do not count as passing through.
    Knife()->sliceObjList.clear();
    Knife()->isFlyState = true;
    Stay("BrickA/zhangai_a");
    Stay("WallHolder/FinalWall");
    Knife()->isFlyState = false;
    Stay("Fruits/Banana_f");
    EXPECT_TRUE(Knife()->sliceObjList.empty());
}

// Delays of a level do nothing once that level was replaced (a replay pressed while they pend):
// the brick wall's and the sunken zone's LevelOver, the final wall's KnifeStop, the final
// target's MultiplyGold and LevelOver, and the knife stop's MoveNextParagraph.
TEST_F(KnifeContactTest, DelaysDieWithTheirLevel) {
    const struct {
        const char* name;
        std::function<void(KnifeContactTest&)> start;
    } cases[] = {
        {"brick wall", [](KnifeContactTest& t) { t.Enter("BrickA/zhangai_a"); }},
        {"sunken zone",
         [](KnifeContactTest& t) {
             t.Knife()->ItemGO()->transform()->SetPosition(t.Obj("Pit/SunkenZone")->transform()->Position());
             t.Knife()->speed = 0;
             t.Stay("Pit/SunkenZone");
         }},
        {"final wall", [](KnifeContactTest& t) { t.Enter("WallHolder/FinalWall"); }},
        {"final target", [](KnifeContactTest& t) { t.Enter("TargetHolder/FinalTarget"); }},
        {"knife stop", [](KnifeContactTest&) { Send::SendMsg(SendType::KnifeStop); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        level = UseFixtureLevel("Contacts");
        Shoot();
        c.start(*this);
        sent.clear();
        level = UseFixtureLevel("Contacts");  // the replay
        RunSeconds(3.0f);
        EXPECT_EQ(CountSent(SendType::LevelOver), 0u);
        EXPECT_EQ(CountSent(SendType::KnifeStop), 0u);
        EXPECT_EQ(CountSent(SendType::MultiplyGold), 0u);
        EXPECT_EQ(CountSent(SendType::MoveNextParagraph), 0u);
        EXPECT_TRUE(Level()->IsSucceed());
    }
}

// The slicer's relay reaches the knife: a fruit the thrown knife really flies through is paid.
TEST_F(KnifeContactTest, TheRelayOnTheSlicerDeliversRealContacts) {
    ASSERT_NE(Knife()->triggerProxy(), nullptr);
    EXPECT_EQ(Knife()->triggerProxy()->triggerEnter.size(), 1u);
    // Put the knife in flight just before the eggplant, flying through it.
    Shoot();
    const Vec3 fruit = Obj("Fruits/Eggplant_f")->transform()->Position();
    Knife()->ItemGO()->transform()->SetPosition(Vec3(fruit.x, 0.2f, fruit.z - 1.5f));
    Knife()->ItemGO()->transform()->SetLocalEulerAngles(Vec3(0));
    Knife()->nextTarget = Vec3(fruit.x, 0.2f, fruit.z + 100);
    Knife()->curHit.Clear();
    Knife()->speed = 4;
    Knife()->y_Rate = 0.0025f;
    Knife()->y_Speed = 0.0f;
    Knife()->isFlyState = true;
    eng->RunFrames(45);
    EXPECT_EQ(Obj("Fruits/Eggplant_f")->Tag(), "Sliced");
    EXPECT_EQ(Level()->Gold(), 1);
}

}  // namespace
