/*
 * Both load paths hold the game in its loading state and switch to the requested state only once
 * the scene load has succeeded. LoadScene makes that first switch, so calling LoadSceneSyn or
 * LoadSceneAsyn directly skips it.
 */
#include "frame/LoadSceneMgr.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "frame/CoDelegator.h"
#include "frame/Send.h"

void LoadSceneMgr::LoadScene(const std::string& sceneName, GameState nextState, bool syn) {
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    if (syn)
        LoadSceneSyn(sceneName, nextState);
    else
        CoDelegator::Coroutine(LoadSceneAsyn(sceneName, nextState), "LoadSceneAsyn");
}

void LoadSceneMgr::LoadSceneSyn(const std::string& sceneName, GameState nextState) {
    if (!engine::SceneLoader::LoadScene(sceneName)) {
        engine::Log::Error("LoadSceneMgr: scene " + sceneName + " could not be loaded; staying in Loading");
        return;
    }
    GameStateMgr::Instance().SwitchState(nextState);
}

// The name is taken by value because the coroutine reads it again after suspending, when the
// caller's string may be gone.
engine::Routine LoadSceneMgr::LoadSceneAsyn(std::string sceneName, GameState nextState) {
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneLoader::LoadSceneAsync(sceneName);
    for (;;) {
        // Completion is tested first, then failure; a progress of 0.4 without failure passes both
        // tests, is sent, and is polled again next frame.
        if (op->Progress() >= 1.0f) {
            GameStateMgr::Instance().SwitchState(nextState);
            co_return;
        }
        if (op->Failed()) {
            engine::Log::Error("LoadSceneMgr: scene " + sceneName +
                               " could not be loaded; staying in Loading");
            co_return;
        }
        Send::SendMsg(SendType::LoadingProgress, Payload{op->Progress()});
        co_await engine::NextFrame();
    }
}
