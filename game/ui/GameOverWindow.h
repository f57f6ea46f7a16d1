// The end-of-level screen: a win view (title "You Win!", the level's gold counted up from 0 by
// one per frame on the next button) or a lose view (title "You Lose...", the replay button).
// Next sends LevelUp, replay sends Replay; both then switch the game to Battle. The win view also
// shows the wallet: once the window has opened it shows the balance before the level, and after
// the count-up it grows by the level's gold (already added when the level ended) to the balance.
// (Its number stays blank while the window scales in: every frame of that animation draws the text
// at another size, and a number that differs from level to level would bake new glyphs each time.) Each view
// has a HOME button that goes back to the menu: after a win the level is advanced first (LevelUp, as NEXT),
// after a loss the same level is rebuilt (ReturnHome; no replay is counted); then the switch to Main.
// Template "ui/Win_GameOverWindow": "Root/View_LoseView", "Root/View_WinView", "Root/title/txtTitle";
// under the win view "btnNext", "btnNext/gold/txtGold" and, optional, "btnHome" and
// "wallet/txtWallet"; under the lose view "btnReplay" and, optional, "btnHome".
// Promises: only one count-up runs: a new open restarts it. The count-up reads the level's gold
// again at every step, and a level that was replaced (or none at all) ends it.
#pragma once

#include <memory>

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
    engine::Ref<engine::Button> btnHomeWin;
    engine::Ref<engine::Button> btnHomeLose;
    engine::Ref<engine::Text> txtWallet;

    /// Frames the wallet takes to grow by the level's gold (at least one unit per frame).
    static constexpr int WALLET_FRAMES = 40;

    void InitCtrl() override;
    void OnPreOpen() override;
    /// The open animation has ended: the wallet's number shows.
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnBtnNextClick();
    void OnBtnReplayClick();
    /// HOME on the win view (`won`) or the lose view.
    void OnBtnHomeClick(bool won);
    /// The count-up: shows 0, 1, ... up to the level's gold, one number per frame; then the wallet
    /// grows from what it held before the level to the balance.
    engine::Routine GoldUpAnim();

private:
    engine::ListenerId m_nextListener = 0;
    engine::ListenerId m_replayListener = 0;
    engine::ListenerId m_homeWinListener = 0;
    engine::ListenerId m_homeLoseListener = 0;
    engine::RoutineHandle m_goldUp;
    /// Set by OnOpen for the count-up of this open (the routine keeps its own copy).
    std::shared_ptr<bool> m_opened = std::make_shared<bool>(false);
};
