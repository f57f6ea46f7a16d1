// A level world for play tests: the shipped templates, the real knife and physics, a main camera
// with its controller, the launch object's fixed-step driver (without the rest of the start-up),
// and a scripted thrower that pulls the knife back and lets go.
#pragma once

#include <functional>

#include "data/LocalSave.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "frame/ManagerStartUp.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/BattleMgr.h"
#include "play/level/CameraCtrl.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "support/GameFixture.h"

namespace playtest {
using engine::GameObject;
using engine::Vec3;

// The fixed-step driver of the launch object, without the rest of the start-up.
class StepDriver : public engine::Component {
public:
    void FixedUpdate() override {
        if (PlayerItemView* p = PlayerMgr::Instance().ItemView()) p->m_Update();
        if (KnifeItemView* k = KnifeMgr::Instance().ItemView()) k->m_Update();
    }
};

// How one throw ended.
enum class Outcome : int32_t { Ran, Lost, Won, Stuck };

class PlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vec3(0, 3.0f, -4.0f));
        cam->transform()->SetEulerAngles(Vec3(18, 0, 0));
        cam->AddComponent<engine::Camera>();
        ctrl = cam->AddComponent<CameraCtrl>();
        GameObject::Create("Driver")->AddComponent<StepDriver>();
        AddUiRoot();  // the game-over window opens at the end of a level
        Record({SendType::LevelOver, SendType::MoveNextParagraph});
    }
    void TearDown() override { GameTest::TearDown(); }
    /// A fresh world (engine, store, singletons) for the next level of a test.
    void ResetWorld() {
        TearDown();
        sent.clear();
        SetUp();
    }
    void StartLevel(int n) {
        LocalSave::SetInt("LEVEL", n);
        ManagerStartUp::InitPlay();
        BattleMgr::Instance().StartBattle();
        eng->RunFrames(2);
    }
    LevelInfo* level() { return LevelMgr::Instance().CurLevelInfo(); }
    PlayerItemView* player() { return PlayerMgr::Instance().ItemView(); }
    KnifeItemView* knife() { return KnifeMgr::Instance().ItemView(); }

    /// Pulls the knife `back` behind its rest point and `aside` across, lets go, and plays on
    /// until the player waits for the next throw or the level has ended. `eachFrame` runs after
    /// every frame.
    Outcome Throw(float back, float aside, const std::function<void()>& eachFrame = {}) {
        if (!knife() || !player()) return Outcome::Stuck;
        const size_t overs = CountSent(SendType::LevelOver);
        const Vec3 rest = player()->KnifeCreatePos()->Position();
        knife()->ItemGO()->transform()->SetPosition(rest + Vec3(aside, 0, -back));
        PlayerMgr::Instance().SwichState(PlayerState::Drag);
        Send::SendMsg(SendType::ChangeFlyState);
        for (int frame = 0; frame < 60 * 12; ++frame) {
            eng->RunFrame();
            if (eachFrame) eachFrame();
            if (CountSent(SendType::LevelOver) > overs)
                return level()->IsSucceed() ? Outcome::Won : Outcome::Lost;
            if (player() && player()->State() == PlayerState::Wait && knife() && !knife()->isFlyState &&
                !knife()->isTurnBack && frame > 30)
                return Outcome::Ran;
        }
        return Outcome::Stuck;
    }
    float PlayerZ() { return player()->ItemGO()->transform()->Position().z; }
    Vec3 PlayerPos() { return player()->ItemGO()->transform()->Position(); }
    float KnifeZ() { return knife()->ItemGO()->transform()->Position().z; }

    CameraCtrl* ctrl = nullptr;
};

}  // namespace playtest
