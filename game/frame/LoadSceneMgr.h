// The scene loader of the frame: passes through the loading state, loads a scene (at once or over
// several frames, reporting LoadingProgress every frame) and lands in a chosen state. The game
// itself runs in one scene and does not use it.
// Promises: a scene that cannot be loaded leaves the game in the loading state (logged); the
// asynchronous routine then ends instead of reporting progress forever. The asynchronous routine
// runs on CoDelegator, which must be kept across loads (it is, on the launch object).
#pragma once

#include <string>

#include "engine/core/Routine.h"
#include "frame/GameStateMgr.h"
#include "frame/Singleton.h"

class LoadSceneMgr : public Singleton<LoadSceneMgr> {
public:
    /// Switches to Loading, then loads `sceneName` at once (`syn`) or over the next frames.
    void LoadScene(const std::string& sceneName, GameState nextState, bool syn);
    /// Loads the scene at once (replacing the loaded one), then SwitchState(nextState).
    void LoadSceneSyn(const std::string& sceneName, GameState nextState);
    /// Loads the scene in the background: sends LoadingProgress [float] once per frame while the
    /// progress is below 1, then SwitchState(nextState) without a final LoadingProgress.
    engine::Routine LoadSceneAsyn(std::string sceneName, GameState nextState);

    void Init() {}
    void Clear() {}

private:
    friend class Singleton<LoadSceneMgr>;
    LoadSceneMgr() = default;
};
