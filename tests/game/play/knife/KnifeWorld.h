// A playable world for the knife's tests: the game test world (real resource tree, standard
// systems with real physics and the shipped layer table, pointer input picked through the main
// camera), the main camera as the main scene places it, the knife, player and level managers
// initialised as start-up does, and the game in battle (without its windows). A small driver steps
// the player and the knife every physics step, as the start-up component does. Pointer helpers
// press, drag and release at the screen pixels of world points.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiSystem.h"
#include "frame/GameStateMgr.h"
#include "frame/ManagerStartUp.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/knife/PressProxy.h"
#include "play/level/CameraCtrl.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "support/GameFixture.h"

/// Steps the player, then the knife, in every physics step (the start-up driver's rule).
class KnifeTestDriver : public engine::Component {
public:
    void FixedUpdate() override {
        if (drive) {
            if (PlayerItemView* p = PlayerMgr::Instance().ItemView()) p->m_Update();
            if (KnifeItemView* k = KnifeMgr::Instance().ItemView()) k->m_Update();
        }
        if (onStep) onStep();
    }
    /// Off when the launch object of the first scene drives the game.
    bool drive = true;
    /// Runs after the knife's step (tests record the flight here).
    std::function<void()> onStep;
};

class KnifeWorld : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        engine::GameObject* driverGO = engine::GameObject::Create("Driver");
        engine::DontDestroyOnLoad(driverGO);  // it outlives the first scene's load
        driver = driverGO->AddComponent<KnifeTestDriver>();
        driver->drive = !fromMainScene;
        if (fromMainScene) return;  // the scene brings its camera and the launch object
        // The main camera as the main scene places it.
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        PlaceCamera();
        cam->AddComponent<CameraCtrl>();
        AddUiRoot();  // the game-over window opens at the end of a level

        if (startLevel > 0 && !fromMainScene) {
            LevelMgr::Instance().SetLevel(startLevel);
            StartGame();
        }
    }

    static void PlaceCamera() {
        engine::Transform* t = engine::Camera::Main()->transform();
        engine::Tween::KillTweensOf(t);
        t->SetPosition(engine::Vec3(0, 3.3f, -4.6f));
        t->SetEulerAngles(engine::Vec3(27, 0, 0));
    }

    /// Start-up as the launch sequence does it (knife, player, then level), then the battle.
    void StartGame() {
        ManagerStartUp::InitPlay();
        EnterBattle();
        eng->RunFrames(2);
    }

    /// The battle state without its window (the windows are not part of these tests).
    void EnterBattle() {
        GameStateMgr::Instance().curState = GameState::Battle;
        PlayerMgr::Instance().StartBattle();
    }

    /// Replaces the level by the fixture template `name` (tests/fixtures/knife/<name>.json).
    engine::GameObject* UseFixtureLevel(const std::string& name) {
        const std::string path = std::string(SLINGSLICE_FIXTURES_DIR) + "/knife/" + name + ".json";
        FILE* f = std::fopen(path.c_str(), "rb");
        EXPECT_NE(f, nullptr) << path;
        if (!f) return nullptr;
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
        fixtureTemplate = engine::Template::Parse("knife/" + name, text);
        EXPECT_TRUE(fixtureTemplate) << path;
        if (!fixtureTemplate) return nullptr;
        engine::GameObject* go = engine::Instantiate(*fixtureTemplate);
        // A new level starts with the camera behind the player, wherever the last throw took it.
        PlaceCamera();
        LevelMgr::Instance().UseLevelObject(go);
        EnterBattle();
        eng->RunFrames(2);
        return go;
    }

    KnifeItemView* Knife() const { return KnifeMgr::Instance().ItemView(); }
    PlayerItemView* Player() const { return PlayerMgr::Instance().ItemView(); }
    LevelInfo* Level() const { return LevelMgr::Instance().CurLevelInfo(); }
    engine::Vec3 KnifePos() const { return Knife()->ItemGO()->transform()->Position(); }
    engine::Vec3 RestPos() const { return Player()->KnifeCreatePos()->Position(); }
    /// Midpoint of the two posts: the pull is twice the way from the knife to it.
    engine::Vec3 PostsMid() const {
        return (Player()->cylinder1()->Position() + Player()->cylinder2()->Position()) * 0.5f;
    }

    static engine::Vec2 Screen(const engine::Vec3& world) {
        return engine::Vec2(engine::Camera::Main()->WorldToScreenPoint(world));
    }

    /// The first point along the knife (centre, then towards the handle) whose pixel picks the
    /// knife's slicer; the centre when none does.
    engine::Vec3 KnifePressPoint() const {
        engine::Transform* k = Knife()->ItemGO()->transform();
        for (float back : {0.0f, 0.1f, 0.2f, 0.25f, 0.3f, 0.35f}) {
            const engine::Vec3 p = k->Position() - k->Forward() * back;
            const engine::Ray ray = engine::Camera::Main()->ScreenPointToRay(Screen(p));
            engine::Collider* c = engine::Physics::PickObject(ray.origin, ray.direction, 1000.0f);
            if (c && c->gameObject() == Knife()->slicer()) return p;
        }
        return k->Position();
    }

    /// Presses the knife. Returns whether the press relay took it.
    bool PressKnife() {
        engine::Input::FeedPointerDown(Screen(KnifePressPoint()));
        eng->RunFrame();
        return Knife()->pressProxy() && Knife()->pressProxy()->IsPressing();
    }

    /// Drags the held knife until it stands (in x and z) at `goal`; the pointer is corrected for
    /// the camera's depth rule until the knife is within `tol`. Returns the final error.
    float DragTo(const engine::Vec3& goal, float tol = 0.002f) {
        engine::Vec3 aim = goal;
        float err = 1e9f;
        for (int i = 0; i < 30 && err > tol; ++i) {
            engine::Input::FeedPointerMove(Screen(aim));
            eng->RunFrames(2);
            const engine::Vec3 k = KnifePos();
            const engine::Vec3 d(goal.x - k.x, 0, goal.z - k.z);
            err = glm::length(d);
            aim += d;
        }
        return err;
    }

    /// Aims for the pull vector `f` (level): the knife goes to posts' middle - f / 2.
    float AimPull(const engine::Vec3& f) {
        const engine::Vec3 goal = PostsMid() - f * 0.5f;
        return DragTo(engine::Vec3(goal.x, KnifePos().y, goal.z));
    }

    void Release() {
        engine::Input::FeedPointerUp(engine::Input::PointerPosition());
        eng->RunFrame();
    }

    /// Presses, aims for the pull `f` and releases; returns the pull measured at the release.
    engine::Vec3 Throw(const engine::Vec3& f) {
        EXPECT_TRUE(PressKnife());
        AimPull(f);
        const engine::Vec3 measured = Knife()->ComputingResultantForce();
        Release();
        return measured;
    }

    /// A level pull of strength `strength` turned `degrees` to the right of straight ahead.
    static engine::Vec3 PullAt(float strength, float degrees) {
        const float r = glm::radians(degrees);
        return engine::Vec3(std::sin(r), 0, std::cos(r)) * strength;
    }

    /// Runs until the knife has come to rest (KnifeStop) or `maxFrames` passed.
    bool RunUntilStopped(int maxFrames = 600) {
        return eng->RunUntil([this] { return Knife() && Knife()->isStop; }, maxFrames);
    }

    /// Runs until the player is back in Wait after a run (or maxFrames).
    bool RunUntilReady(int maxFrames = 600) {
        return eng->RunUntil(
            [this] {
                return Player() && Player()->State() == PlayerState::Wait && Knife() &&
                       !Knife()->isFlyState && !Knife()->isStop && !Knife()->IsRestoration();
            },
            maxFrames);
    }

    /// How far (horizontally) a knife launched with pull strength `f` from height `y0` travels
    /// before it comes to rest on flat ground, following the flight's own step rule. An aiming aid
    /// for tests that need a knife to land somewhere (PullToRestAt), not a measure of the flight:
    /// KnifeFlightTest checks the flight against distances worked out by hand.
    static float RestDistance(float f, float y0, float yOffset = 0) {
        const float dt = engine::Time::FixedDeltaTime();
        float y = y0, ys = KnifeItemView::Y_CHANGE_SPEED, speed = f * KnifeItemView::SPEED * 0.5f, d = 0;
        const float rate = KnifeItemView::Y_CHANGE_RATE / f;
        for (int i = 0; i < 100000; ++i) {
            d += speed * dt;
            if (y <= KnifeItemView::Y_MIN - yOffset) return d;
            if (y <= KnifeItemView::Y_MIN) speed = 0.1f;
            ys -= rate;
            y += ys;
        }
        return d;
    }

    /// Height of the knife after it has flown `dist` horizontally with pull strength `f` from `y0`.
    static float HeightAfter(float f, float y0, float dist) {
        const float dt = engine::Time::FixedDeltaTime();
        float y = y0, ys = KnifeItemView::Y_CHANGE_SPEED, d = 0;
        const float step = f * KnifeItemView::SPEED * 0.5f * dt, rate = KnifeItemView::Y_CHANGE_RATE / f;
        while (d + step < dist) {
            d += step;
            ys -= rate;
            y += ys;
        }
        return y;
    }

    /// The level pull that brings the knife, from where it would be launched, to rest at `goal`
    /// (x, z): solved for the direction and for the strength (the launch point moves with both).
    engine::Vec3 PullToRestAt(const engine::Vec3& goal) {
        const engine::Vec3 mid = PostsMid();
        engine::Vec3 f(0, 0, 3);
        for (int it = 0; it < 40; ++it) {
            const engine::Vec3 start = mid - f * 0.5f;
            engine::Vec3 to(goal.x - start.x, 0, goal.z - start.z);
            const float dist = glm::length(to);
            float lo = 1.5f, hi = 4.5f;
            for (int k = 0; k < 40; ++k) {
                const float m = 0.5f * (lo + hi);
                (RestDistance(m, start.y) < dist ? lo : hi) = m;
            }
            f = glm::normalize(to) * (0.5f * (lo + hi));
        }
        return f;
    }

    /// Presses and releases the pointer at the centre of the UI element at `path`.
    bool ClickUi(const std::string& path) {
        engine::GameObject* go = engine::UiSystem::FindObject(path);
        EXPECT_NE(go, nullptr) << path;
        if (!go) return false;
        const engine::Vec2 at = engine::UiSystem::ScreenCenterOf(go);
        engine::Input::FeedPointerDown(at);
        eng->RunFrame();
        engine::Input::FeedPointerUp(at);
        eng->RunFrame();
        return true;
    }

    /// Whether the scene tests start from the first scene ("Scenes/Main") instead of building the
    /// world themselves.
    bool fromMainScene = false;
    /// Level to start in SetUp (0: none; the test starts the game itself).
    int startLevel = 1;
    KnifeTestDriver* driver = nullptr;
    std::shared_ptr<engine::Template> fixtureTemplate;
};
