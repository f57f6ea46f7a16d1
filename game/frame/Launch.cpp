#include "frame/Launch.h"

#include "data/RefDataMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "frame/CoDelegator.h"
#include "frame/GameStateMgr.h"
#include "frame/ManagerStartUp.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/PlayerMgr.h"
#include "ui/PauseWindow.h"
#include "util/SoundMgr.h"
#include "util/Util.h"

REGISTER_COMPONENT(Launch);

void Launch::Awake() {
    engine::Log::Info(" Launch Awake Begin......");
    engine::Log::Info(" CorvidFrameWork Version:0.1.0");
    Util::AddMissingComponent<CoDelegator>(gameObject());
    Util::AddMissingComponent<SoundMgr>(gameObject());
    engine::Time::SetTargetFrameRate(60);
    engine::DontDestroyOnLoad(gameObject());
    // A phone's call or home key takes the focus: a level in play waits behind the pause window.
    // The program's end is reported as a last pause too; nobody is there to resume it.
    if (engine::Engine::Exists())
        engine::Engine::Get().pauseListeners.push_back([](bool lost) {
            if (lost && !engine::Engine::Get().Quitting()) PauseWindow::PauseBattle();
        });
}

void Launch::Start() {
    CoDelegator::Coroutine(InitClient(), "InitClient");
}

engine::Routine Launch::InitClient() {
    RefDataMgr::Instance().InitBasic();
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    // The loading screen is drawn before the managers build the level behind it: the first frame
    // is then a window over a cleared screen, not a program waiting on its start-up.
    co_await engine::NextFrame();
    co_await CoDelegator::Coroutine(RefDataMgr::Instance().Init(), "RefDataMgr.Init");
    InitLogic();
}

void Launch::InitLogic() {
    ManagerStartUp::InitAll();
    SoundMgr::TryPlayMusic(SoundMgr::MUSIC_MAIN);
    GameStateMgr::Instance().SwitchState(GameState::Main);
    m_initialised = true;
}

void Launch::FixedUpdate() {
    if (PlayerItemView* player = PlayerMgr::Instance().ItemView()) player->m_Update();
    if (KnifeItemView* knife = KnifeMgr::Instance().ItemView()) knife->m_Update();
}
