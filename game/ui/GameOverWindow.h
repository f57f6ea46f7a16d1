// The end-of-level screen: a win view (title "You Win!", the level's gold counted up from 0 by
// one per frame on the next button) or a lose view (title "You Lose...", the replay button).
// Next sends LevelUp, replay sends Replay; both then switch the game to Battle.
// Template "ui/Win_GameOverWindow": "Root/View_LoseView", "Root/View_WinView", "Root/title/txtTitle";
// under the win view "btnNext" and "btnNext/gold/txtGold"; under the lose view "btnReplay".
// Promises: only one count-up runs: a new open restarts it. The count-up reads the level's gold
// again at every step, and a level that was replaced (or none at all) ends it.
#pragma once

#include "engine/core/Routine.h"
#include "engine/ui/UiEvent.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class GameOverWindow : public BaseWindowWrapper<GameOverWindow> {
public:
    DECLARE_WINDOW(GameOverWindow)

    engine::Ref<engine::Button> btnNext;
    engine::Ref<engine::Button> btnReplay;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtGold;
    engine::Ref<engine::GameObject> view_LoseView;
    engine::Ref<engine::GameObject> view_WinView;

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnBtnNextClick();
    void OnBtnReplayClick();
    /// The count-up: shows 0, 1, ... up to the level's gold, one number per frame.
    engine::Routine GoldUpAnim();

private:
    engine::ListenerId m_nextListener = 0;
    engine::ListenerId m_replayListener = 0;
    engine::RoutineHandle m_goldUp;
};
