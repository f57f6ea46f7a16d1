// The whole game from its first scene, played with the pointer: the start button, throws dragged
// and let go on the shipped levels with the real physics, the game-over window and its buttons,
// and the cycle of the three levels.
#include <cmath>
#include <string>

#include "KnifeWorld.h"
#include "data/LocalSave.h"
#include "engine/assets/SceneLoader.h"
#include "engine/physics/PieceHolder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/Text.h"
#include "frame/Launch.h"
#include "play/level/GameObjectPool.h"
#include "progress/SettingsMgr.h"
#include "tooling/probes/GameProbe.h"
#include "ui/GameOverWindow.h"
#include "util/VibrateMgr.h"

using engine::Vec3;

namespace {

class KnifeGameTest : public KnifeWorld {
public:
    KnifeGameTest() { fromMainScene = true; }

    void SetUp() override {
        KnifeWorld::SetUp();
        Record({SendType::LevelOver, SendType::MultiplyGold, SendType::AddGold, SendType::CameraFollowKnife,
                SendType::CameraFollowPlayer, SendType::KnifeStop});
    }

    /// Start-up from the first scene to the main window, then the start button.
    void StartFromMainScene(int level = 1) {
        LocalSave::SetInt("LEVEL", level);
        ASSERT_TRUE(engine::SceneLoader::LoadScene("Main"));
        ASSERT_TRUE(eng->RunUntil([] { return GameStateMgr::Instance().curState == GameState::Main; }, 600));
        eng->RunFrames(30);  // the main window's open animation
        ClickUi("Win_MainWindow/Root/btnStart");
        ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
        eng->RunFrames(40);  // the main window's close animation still takes presses
    }

    /// Plays on after a throw until the next one can start: true when the player waits in the
    /// slingshot again, false when the level ended (game over) or nothing settled.
    bool AfterThrow() {
        eng->RunUntil(
            [this] {
                return GameStateMgr::Instance().curState == GameState::GameOver ||
                       (Player() && Knife() && Player()->State() == PlayerState::Wait &&
                        !Knife()->isFlyState && !Knife()->isStop && !Knife()->isTurnBack &&
                        !Knife()->IsRestoration());
            },
            60 * 15);
        return GameStateMgr::Instance().curState == GameState::Battle && Knife() && Player() &&
               Player()->State() == PlayerState::Wait;
    }

    /// Throws straight pulls of the given strengths (one per throw) until the final wall broke; then
    /// the final throw at the target's centre. Returns the outcome's game state.
    void PlayLevel(const std::vector<float>& pulls) {
        for (size_t i = 0; i < pulls.size() && !Level()->IsFinal(); ++i) {
            SCOPED_TRACE(testing::Message() << "throw " << i + 1);
            Throw(PullAt(pulls[i], 0));
            ASSERT_TRUE(AfterThrow()) << "the level ended at z " << KnifePos().z;
        }
        ASSERT_TRUE(Level()->IsFinal());
        ASSERT_NEAR(Player()->ItemGO()->transform()->Position().z, Level()->finalLine()->Position().z, 1e-3f);
        Throw(PullAtTarget());
    }

    engine::GameObject* Find(const std::string& tag) const {
        for (engine::Transform* t : AllUnder(Level()->ItemGO()->transform()))
            if (t->gameObject()->Tag() == tag) return t->gameObject();
        return nullptr;
    }
    static std::vector<engine::Transform*> AllUnder(engine::Transform* t) {
        std::vector<engine::Transform*> out{t};
        for (size_t i = 0; i < out.size(); ++i)
            for (engine::Transform* c : out[i]->Children())
                out.push_back(c);
        return out;
    }

    /// The straight pull whose knife meets the final target's centre: at the target's z the knife,
    /// lowered by 0.1, is at the centre's height.
    Vec3 PullAtTarget() const {
        const Vec3 centre = Find("FinalTarget")->transform()->Position();
        const Vec3 mid = PostsMid();
        float lo = 1.6f, hi = 4.2f;
        for (int k = 0; k < 50; ++k) {
            const float f = 0.5f * (lo + hi);
            const Vec3 start = mid - Vec3(0, 0, f * 0.5f);
            (HeightAfter(f, start.y, centre.z - start.z) - 0.1f < centre.y ? lo : hi) = f;
        }
        return Vec3(0, 0, 0.5f * (lo + hi));
    }

    /// A new level's player puts the camera behind it, at its camera point, wherever the last
    /// level left the camera (far down the runway, following the knife or gliding back), and the
    /// camera's controller measures its distance from there; nothing moves it on afterwards.
    void ExpectCameraBehindNewPlayer() {
        engine::Transform* cam = engine::Camera::Main()->transform();
        engine::Transform* point = Player()->CameraPoint();
        EXPECT_LT(glm::length(cam->Position() - point->Position()), 1e-4f);
        EXPECT_LT(engine::AngleBetween(cam->Rotation(), point->Rotation()), 0.01f);
        EXPECT_NEAR(MainCameraCtrl()->z_offset,
                    Player()->ItemGO()->transform()->Position().z - cam->Position().z, 1e-4f);
    }

    GameOverWindow* GameOver() const { return GameOverWindow::Instance(); }
};

// Level 1 won through the pointer, then next to level 2 and 3, and winning level 3 wraps to
// level 1 with the count of levels at 4. Every win: the strike at the centre multiplies the gold
// by 5, the target bursts, the game-over window shows the win view and counts the gold up.
TEST_F(KnifeGameTest, ThreeLevelsWonInTurnWrapToTheFirst) {
    StartFromMainScene(1);
    // Straight full pulls win level 1; the later ones need judged pulls to miss their sunken zones.
    const std::vector<std::vector<float>> paths = {
        {4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f},
        {3.4f, 4.0f, 3.0f, 4.0f, 4.0f, 4.0f, 4.0f},
        {3.4f, 4.0f, 3.0f, 4.0f, 3.4f, 4.0f, 4.0f, 4.0f, 4.0f},
    };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(testing::Message() << "level " << n);
        ASSERT_EQ(LevelMgr::Instance().Level(), n);
        ASSERT_EQ(LevelMgr::Instance().LogLevel(), n);
        EXPECT_EQ(Level()->ItemGO()->Name(), "Level" + std::to_string(n));
        sent.clear();
        engine::GameObject* target = Find("FinalTarget");
        ASSERT_NE(target, nullptr);
        engine::GameObject* pieces =
            target->transform()->Parent()->Find(target->Name() + "_root")->gameObject();

        PlayLevel(paths[static_cast<size_t>(n - 1)]);
        const int before = Level()->Gold();
        EXPECT_GT(before, 0);
        ASSERT_TRUE(eng->RunUntil([this] { return CountSent(SendType::MultiplyGold) > 0; }, 300));
        EXPECT_LE(PayloadAt<float>(SentOf(SendType::MultiplyGold)[0].objs, 1), LevelInfo::RING_5);
        EXPECT_EQ(Level()->Gold(), before * 5);
        // The bull's-eye shakes the target for a second and bursts it; the knife goes with it.
        ASSERT_TRUE(eng->RunUntil([&] { return pieces->ActiveSelf(); }, 120));
        EXPECT_FALSE(target->ActiveSelf());
        EXPECT_EQ(Knife(), nullptr);
        eng->RunFrames(2);
        EXPECT_GT(glm::length(pieces->transform()
                                  ->GetChild(0)
                                  ->gameObject()
                                  ->GetComponent<engine::Rigidbody>()
                                  ->Velocity()),
                  0.5f);

        ASSERT_TRUE(
            eng->RunUntil([] { return GameStateMgr::Instance().curState == GameState::GameOver; }, 120));
        EXPECT_TRUE(Level()->IsSucceed());
        ASSERT_NE(GameOver(), nullptr);
        EXPECT_TRUE(GameOver()->view_WinView->ActiveSelf());
        EXPECT_FALSE(GameOver()->view_LoseView->ActiveSelf());
        // The count-up shows 0, 1, 2, ... one per frame, and stops at the level's gold.
        std::vector<int> shown;
        for (int frame = 0; frame < Level()->Gold() + 20; ++frame) {
            const int v = std::stoi(GameOver()->txtGold->GetText());
            if (shown.empty() || shown.back() != v) shown.push_back(v);
            eng->RunFrame();
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), Level()->Gold());
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], shown[i - 1] + 1);
        EXPECT_LE(shown.front(), 1);

        // The camera ended the level over the final line; the new level puts it behind its player.
        ASSERT_GT(engine::Camera::Main()->transform()->Position().z, 20.0f);
        ClickUi("Win_GameOverWindow/Root/View_WinView/btnNext");
        EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
        ExpectCameraBehindNewPlayer();
        eng->RunFrames(40);  // the game-over window's close animation
        ExpectCameraBehindNewPlayer();
    }
    EXPECT_EQ(LevelMgr::Instance().Level(), 1);
    EXPECT_EQ(LevelMgr::Instance().LogLevel(), 4);
    EXPECT_EQ(LocalSave::GetInt("LEVEL", 0), 1);
    EXPECT_EQ(LocalSave::GetInt("LogLevel", 0), 4);
    EXPECT_EQ(Level()->ItemGO()->Name(), "Level1");
    ASSERT_NE(Knife(), nullptr);
    EXPECT_TRUE(PressKnife());
}

// A throw into a brick wall loses level 1: the wall's bricks fly, the game-over window shows the
// lose view, and replay rebuilds the same level from the start.
TEST_F(KnifeGameTest, BrickWallLosesAndReplayRebuildsTheLevel) {
    StartFromMainScene(1);
    Throw(PullAt(4, 0));
    ASSERT_TRUE(AfterThrow());
    engine::Transform* wall = Level()->ItemGO()->transform()->Find("BrickWalls/zhangai_1");
    ASSERT_NE(wall, nullptr);
    const Vec3 w = wall->Position();
    Throw(PullToRestAt(Vec3(w.x, 0, w.z + 1.5f)));
    ASSERT_TRUE(eng->RunUntil([this] { return !Level()->IsSucceed(); }, 300)) << "knife at " << KnifePos().z;
    eng->RunFrames(10);
    int flying = 0;
    for (engine::Transform* brick : wall->Children()) {
        EXPECT_EQ(brick->gameObject()->GetComponent<engine::PieceHolder>(), nullptr);
        if (glm::length(brick->gameObject()->GetComponent<engine::Rigidbody>()->Velocity()) > 0.5f) ++flying;
    }
    EXPECT_GT(flying, wall->ChildCount() / 2);
    ASSERT_TRUE(eng->RunUntil([] { return GameStateMgr::Instance().curState == GameState::GameOver; }, 120));
    EXPECT_EQ(CountSent(SendType::LevelOver), 1u);
    EXPECT_TRUE(GameOver()->view_LoseView->ActiveSelf());
    EXPECT_FALSE(GameOver()->view_WinView->ActiveSelf());
    eng->RunFrames(30);

    engine::GameObject* oldLevel = Level()->ItemGO();
    ClickUi("Win_GameOverWindow/Root/View_LoseView/btnReplay");
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
    ExpectCameraBehindNewPlayer();
    eng->RunFrames(40);
    ExpectCameraBehindNewPlayer();
    EXPECT_EQ(LevelMgr::Instance().Level(), 1);
    EXPECT_EQ(LevelMgr::Instance().LogLevel(), 1);
    EXPECT_NE(Level()->ItemGO(), oldLevel);
    EXPECT_EQ(Level()->ItemGO()->Name(), "Level1");
    EXPECT_TRUE(Level()->IsSucceed());
    EXPECT_EQ(Level()->Gold(), 0);
    engine::Transform* fresh = Level()->ItemGO()->transform()->Find("BrickWalls/zhangai_1");
    ASSERT_NE(fresh, nullptr);
    for (engine::Transform* brick : fresh->Children())
        EXPECT_NE(brick->gameObject()->GetComponent<engine::PieceHolder>(), nullptr);
    EXPECT_NEAR(Player()->ItemGO()->transform()->Position().z, Level()->GetPlayerBirthPos(1).z, 1e-4f);
    EXPECT_LT(glm::length(KnifePos() - RestPos()), 1e-5f);
    EXPECT_EQ(Player()->State(), PlayerState::Wait);
    // And the rebuilt level plays.
    Throw(PullAt(3, 0));
    EXPECT_TRUE(AfterThrow());
}

// A knife that comes to rest in level 1's sunken zone loses the level.
TEST_F(KnifeGameTest, ComingToRestInASunkenZoneLoses) {
    StartFromMainScene(1);
    Throw(PullAt(4, 0));
    ASSERT_TRUE(AfterThrow());
    engine::Transform* zone = Level()->ItemGO()->transform()->Find("Sunkens/Pit1/SunkenZone");
    ASSERT_NE(zone, nullptr);
    const engine::Bounds b = zone->gameObject()->GetComponent<engine::Collider>()->Bounds();
    Throw(PullToRestAt(b.center));
    ASSERT_TRUE(eng->RunUntil([] { return GameStateMgr::Instance().curState == GameState::GameOver; }, 600))
        << "knife at " << KnifePos().x << ", " << KnifePos().y << ", " << KnifePos().z;
    EXPECT_FALSE(Level()->IsSucceed());
    EXPECT_LT(KnifePos().y, -2.0f);  // it sank into the zone
    EXPECT_TRUE(b.Contains(KnifePos()));
    EXPECT_TRUE(GameOver()->view_LoseView->ActiveSelf());
}

// Slicing on level 1: each fruit the knife flies through pays 1 gold, plays its effect and is
// re-tagged "Sliced"; the battle window shows the gold.
TEST_F(KnifeGameTest, SlicedFruitPaysAndIsMarked) {
    StartFromMainScene(1);
    // Held weakly: the runner clears away fruit it touches.
    std::vector<engine::Ref<engine::GameObject>> fruit;
    for (engine::Transform* t : AllUnder(Level()->ItemGO()->transform()->Find("Fruits")))
        if (t->gameObject()->GetComponent<engine::Collider>()) fruit.emplace_back(t->gameObject());
    Throw(PullAt(3, 0));
    ASSERT_TRUE(RunUntilStopped());
    int sliced = 0;
    for (const auto& f : fruit)
        if (f->Tag() == "Sliced") {
            ++sliced;
            EXPECT_EQ(f->Layer(), engine::Layers::NameToLayer("Sliced"));
        }
    EXPECT_GE(sliced, 2);
    EXPECT_EQ(Level()->Gold(), sliced);
    EXPECT_EQ(CountSent(SendType::AddGold), static_cast<size_t>(sliced));
    EXPECT_GE(GameObjectPool::Instance()->ObjectsOf("orange").size(), 1u);  // the oranges' burst
    ASSERT_TRUE(AfterThrow());
    // The next throw pays only for fruit that was not sliced before.
    std::vector<engine::Ref<engine::GameObject>> before, fresh;
    for (const auto& f : fruit)
        if (f) (f->Tag() == "Sliced" ? before : fresh).push_back(f);
    const int gold = Level()->Gold();
    Throw(PullAt(4, 0));
    ASSERT_TRUE(RunUntilStopped());
    int newlySliced = 0;
    for (const auto& f : fresh)
        if (f && f->Tag() == "Sliced") ++newlySliced;
    EXPECT_GT(newlySliced, 0);
    EXPECT_EQ(Level()->Gold() - gold, newlySliced);
}

// A pull below 1.5 glides back and the camera is not sent after the knife.
TEST_F(KnifeGameTest, WeakPullGlidesBackWithoutTheCamera) {
    StartFromMainScene(1);
    const Vec3 f = Throw(PullAt(1.3f, 10));
    EXPECT_LT(glm::length(f), 1.5f);
    EXPECT_TRUE(Knife()->IsRestoration());
    EXPECT_EQ(CountSent(SendType::CameraFollowKnife), 0u);
    eng->RunFrames(40);
    EXPECT_FALSE(Knife()->IsRestoration());
    EXPECT_LT(glm::length(KnifePos() - RestPos()), 1e-5f);
    EXPECT_EQ(Player()->State(), PlayerState::Wait);
    EXPECT_EQ(CountSent(SendType::CameraFollowKnife), 0u);
}

// The camera holds still until the knife is 4 units past its launch point, then follows it at the
// distance it had then; when the player runs it glides back behind the player.
TEST_F(KnifeGameTest, CameraFollowsTheKnifeAndReturnsBehindThePlayer) {
    StartFromMainScene(1);
    engine::Transform* cam = engine::Camera::Main()->transform();
    const float camZ0 = cam->Position().z;
    const float launchZ = RestPos().z;
    std::vector<std::pair<float, float>> track;  // (knife z, camera z) per step in flight
    driver->onStep = [&] {
        if (Knife() && Knife()->isFlyState) track.emplace_back(KnifePos().z, cam->Position().z);
    };
    Throw(PullAt(4, 0));
    ASSERT_TRUE(RunUntilStopped());
    driver->onStep = nullptr;
    ASSERT_GT(track.size(), 20u);
    float offset = 0;
    bool following = false;
    for (const auto& [k, c] : track) {
        if (k < launchZ + 4) {
            EXPECT_FLOAT_EQ(c, camZ0) << "knife at " << k;
        } else if (!following) {
            following = true;
            offset = k - c;
        } else {
            EXPECT_NEAR(k - c, offset, 1e-3f);
        }
    }
    EXPECT_TRUE(following);
    EXPECT_GT(cam->Position().z, camZ0 + 3);
    // The run: the camera goes back behind the player, to its camera point over the next stop.
    ASSERT_TRUE(eng->RunUntil([this] { return CountSent(SendType::CameraFollowPlayer) > 0; }, 120));
    eng->RunFrames(65);
    CameraCtrl* ctrl = MainCameraCtrl();
    const Vec3 point = Player()->CameraPoint()->Position();
    EXPECT_NEAR(cam->Position().x, point.x, 1e-3f);
    EXPECT_NEAR(cam->Position().y, point.y, 1e-3f);
    EXPECT_NEAR(cam->Position().z, Level()->PlayerMovePoint().z - ctrl->z_offset, 1e-3f);
    EXPECT_NEAR(cam->Position().z, point.z, 1e-3f);  // right behind the player, as at the start
}

// The vibration switch, through whole plays: a brick wall that loses level 1, the replay won with
// the final wall broken and the target struck. Switched on, each of the three buzzes once at its
// moment and nothing else does (slicing fruit, the game-over window); switched off, none.
TEST_F(KnifeGameTest, VibratesAtTheLossTheFinalWallAndTheStrikeOnlyWhenSwitchedOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        if (!on) {
            TearDown();
            sent.clear();
            SetUp();
        }
        engine::Vibration::ClearRecord();
        SettingsMgr::Instance().SetOpenVirate(on);
        StartFromMainScene(1);
        auto buzzes = [on](std::vector<int> expected) { return on ? expected : std::vector<int>{}; };

        Throw(PullAt(4, 0));
        ASSERT_TRUE(AfterThrow());
        EXPECT_EQ(engine::Vibration::Requests(), std::vector<int>{}) << "a throw that slices fruit";
        engine::Transform* wall = Level()->ItemGO()->transform()->Find("BrickWalls/zhangai_1");
        ASSERT_NE(wall, nullptr);
        Throw(PullToRestAt(Vec3(wall->Position().x, 0, wall->Position().z + 1.5f)));
        ASSERT_TRUE(eng->RunUntil([this] { return !Level()->IsSucceed(); }, 300));
        EXPECT_EQ(engine::Vibration::Requests(), buzzes({VibrateMgr::BRICK_WALL_MS}));
        ASSERT_TRUE(
            eng->RunUntil([] { return GameStateMgr::Instance().curState == GameState::GameOver; }, 120));
        eng->RunFrames(30);
        EXPECT_EQ(engine::Vibration::Count(), on ? 1 : 0) << "the bricks falling on, the lose view";

        ClickUi("Win_GameOverWindow/Root/View_LoseView/btnReplay");
        eng->RunFrames(40);
        engine::Vibration::ClearRecord();
        for (int i = 0; i < 6 && !Level()->IsFinal(); ++i) {
            Throw(PullAt(4, 0));
            ASSERT_TRUE(AfterThrow());
        }
        ASSERT_TRUE(Level()->IsFinal());
        EXPECT_EQ(engine::Vibration::Requests(), buzzes({VibrateMgr::FINAL_WALL_MS}));
        Throw(PullAtTarget());
        ASSERT_TRUE(eng->RunUntil([this] { return CountSent(SendType::MultiplyGold) > 0; }, 300));
        EXPECT_EQ(engine::Vibration::Requests(), buzzes({VibrateMgr::FINAL_WALL_MS, VibrateMgr::TARGET_MS}));
        ASSERT_TRUE(
            eng->RunUntil([] { return GameStateMgr::Instance().curState == GameState::GameOver; }, 240));
        EXPECT_TRUE(Level()->IsSucceed());
        eng->RunFrames(60);
        EXPECT_EQ(engine::Vibration::Count(), on ? 2 : 0) << "the win view";
        EXPECT_EQ(GameProbe::State()["vibrations"],
                  nlohmann::json(buzzes({VibrateMgr::FINAL_WALL_MS, VibrateMgr::TARGET_MS})))
            << "the state dump";
    }
}

}  // namespace
