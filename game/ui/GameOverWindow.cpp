/*
 * Fills the end-of-level window and animates its numbers. OnPreOpen asks LevelMgr whether the
 * current level was won, shows the matching view and, after a win, starts GoldUpAnim through
 * CoDelegator. That routine runs across frames and shares one flag with the window: OnOpen raises
 * it, and the routine polls it before it shows the wallet. The button handlers send a message
 * about the level first and switch the game state second.
 */
#include "ui/GameOverWindow.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "engine/ui/Text.h"
#include "frame/CoDelegator.h"
#include "frame/GameStateMgr.h"
#include "frame/Send.h"
#include "play/level/LevelMgr.h"
#include "progress/CurrencyMgr.h"
#include "util/SoundMgr.h"
#include "util/Util.h"

REGISTER_COMPONENT(GameOverWindow);

namespace {
// Looks the path up as a Transform, because a plain object has no component of its own kind to ask
// for; a path that is not found gives null.
engine::GameObject* ObjectAt(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = Util::GetChildControl<engine::Transform>(root, path);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

// The two views are found first, since later lookups start from them. Both views have a child
// named "btnHome", and starting from the view is what keeps the two buttons apart.
void GameOverWindow::InitCtrl() {
    view_LoseView = ObjectAt(gameObject(), "Root/View_LoseView");
    view_WinView = ObjectAt(gameObject(), "Root/View_WinView");
    btnNext = Util::GetChildControl<engine::Button>(view_WinView.Get(), "btnNext");
    btnReplay = Util::GetChildControl<engine::Button>(view_LoseView.Get(), "btnReplay");
    txtTitle = Util::GetChildControl<engine::Text>(gameObject(), "Root/title/txtTitle");
    txtGold = Util::GetChildControl<engine::Text>(view_WinView.Get(), "btnNext/gold/txtGold");
    btnHomeWin = Util::GetChildControl<engine::Button>(view_WinView.Get(), "btnHome");
    btnHomeLose = Util::GetChildControl<engine::Button>(view_LoseView.Get(), "btnHome");
    txtWallet = Util::GetChildControl<engine::Text>(view_WinView.Get(), "wallet/txtWallet");
}

void GameOverWindow::OnPreOpen() {
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    if (!level) engine::Log::Warning("GameOverWindow: no level was played; showing the lose view");
    // No level counts as a loss, so the lose view, its title and its sound also cover that case.
    const bool succeed = level && level->IsSucceed();
    SoundMgr::TryPlaySound(succeed ? SoundMgr::SOUND_WIN : SoundMgr::SOUND_LOSE);
    if (view_LoseView) view_LoseView->SetActive(!succeed);
    if (view_WinView) view_WinView->SetActive(succeed);
    if (!succeed) {
        if (txtTitle) txtTitle->SetText("You Lose...");
        return;
    }
    if (txtTitle) txtTitle->SetText("You Win!");
    // A fresh flag: a count-up left from an earlier open must not see this open's.
    m_opened = std::make_shared<bool>(false);
    // Blanks the text so that the wallet number of an earlier open does not show until the routine
    // writes the new one.
    if (txtWallet) txtWallet->SetText("");
    // A count-up left from an earlier open would write over this one's numbers.
    if (m_goldUp) CoDelegator::StopCoroutineEx(m_goldUp);
    m_goldUp = CoDelegator::Coroutine(GoldUpAnim(), "GoldUpAnim");
}

// Lets the running count-up show the wallet. The flag lives in a shared_ptr, so the routine can
// still read it after the window is gone.
void GameOverWindow::OnOpen() {
    *m_opened = true;
}

engine::Routine GameOverWindow::GoldUpAnim() {
    // Only weak references are kept past the first step: the window may go before the routine.
    engine::Ref<engine::Text> text = txtGold;
    engine::Ref<engine::Text> wallet = txtWallet;
    // A copy of the pointer, not of the value: it sees OnOpen's change, and a later open that
    // replaces m_opened leaves this routine with its own flag.
    const std::shared_ptr<bool> opened = m_opened;
    LevelInfo* const start = LevelMgr::Instance().CurLevelInfo();
    // Expires when the starting level goes away, which a look at the current level alone would
    // miss if another has taken its place. Without a level the token is empty and counts as
    // expired, so the loop ends at its first test.
    const std::weak_ptr<void> life = start ? start->LifeToken() : std::weak_ptr<void>();
    // The level's gold is in the wallet already: show the balance it had before, then the growth.
    const int64_t balance = CurrencyMgr::Instance().Gold();
    const int64_t won = start ? std::max(0, start->Gold()) : 0;
    // With a balance of 250 and 100 won this gives 150. A balance smaller than the gold won gives
    // 0 instead of a negative number.
    const int64_t before = std::max<int64_t>(0, balance - won);
    bool walletShown = false;
    for (int i = 0;; ++i) {
        LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
        // Must come before any use of the level below: the routine slept for a frame, and the
        // level may have been replaced meanwhile.
        if (!level || life.expired()) co_return;
        // The balance before the level stands for one frame at least before it grows.
        if (i > level->Gold() && walletShown) break;
        if (!walletShown && *opened) {
            if (wallet) wallet->SetText(std::to_string(before));
            walletShown = true;
        }
        // Once i has passed the gold, the loop may still be waiting for the window to open; the
        // last number then stays as it is.
        if (text && i <= level->Gold()) text->SetText(std::to_string(i));
        co_await engine::NextFrame();
    }
    // Division rounded up, so the growth fits into WALLET_FRAMES steps: 100 gold gives (100 + 39)
    // / 40 = 3 per step, 34 steps in all. For 10 gold the step is 1 and ten steps do it.
    const int64_t step = std::max<int64_t>(1, (balance - before + WALLET_FRAMES - 1) / WALLET_FRAMES);
    for (int64_t shown = before; shown < balance;) {
        // The cap makes the last step land exactly on the balance: from 150 in steps of 3 the
        // wallet reaches 249, then 250 rather than 252.
        shown = std::min(balance, shown + step);
        if (wallet) wallet->SetText(std::to_string(shown));
        if (shown < balance) co_await engine::NextFrame();
    }
}

void GameOverWindow::InitMsg() {
    // An id is made once and kept, so a repeated InitMsg uses the same one and ClearMsg can name
    // the listener it removes.
    if (!m_nextListener) m_nextListener = engine::NewListenerId();
    if (!m_replayListener) m_replayListener = engine::NewListenerId();
    if (btnNext) btnNext->onClick.AddListener(m_nextListener, [this] { OnBtnNextClick(); });
    if (btnReplay) btnReplay->onClick.AddListener(m_replayListener, [this] { OnBtnReplayClick(); });
    if (!m_homeWinListener) m_homeWinListener = engine::NewListenerId();
    if (!m_homeLoseListener) m_homeLoseListener = engine::NewListenerId();
    if (btnHomeWin) btnHomeWin->onClick.AddListener(m_homeWinListener, [this] { OnBtnHomeClick(true); });
    if (btnHomeLose) btnHomeLose->onClick.AddListener(m_homeLoseListener, [this] { OnBtnHomeClick(false); });
}

void GameOverWindow::ClearMsg() {
    if (btnNext) btnNext->onClick.RemoveListener(m_nextListener);
    if (btnReplay) btnReplay->onClick.RemoveListener(m_replayListener);
    if (btnHomeWin) btnHomeWin->onClick.RemoveListener(m_homeWinListener);
    if (btnHomeLose) btnHomeLose->onClick.RemoveListener(m_homeLoseListener);
}

void GameOverWindow::OnBtnNextClick() {
    Send::SendMsg(SendType::LevelUp);
    GameStateMgr::Instance().SwitchState(GameState::Battle);
}

void GameOverWindow::OnBtnReplayClick() {
    Send::SendMsg(SendType::Replay);
    GameStateMgr::Instance().SwitchState(GameState::Battle);
}

void GameOverWindow::OnBtnHomeClick(bool won) {
    // A won level is behind the player: START goes on with the next one, as NEXT would.
    Send::SendMsg(won ? SendType::LevelUp : SendType::ReturnHome);
    GameStateMgr::Instance().SwitchState(GameState::Main);
}
