// The game-over window on its real template: the win and lose views, the count-up of the gold by
// one per frame, the wallet growing by it, the two buttons that lead back into battle and the
// HOME buttons that lead to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "frame/GameStateMgr.h"
#include "game/ui/WindowFixture.h"
#include "progress/CurrencyMgr.h"
#include "ui/BattleWindow.h"
#include "ui/GameOverWindow.h"

using Names = std::vector<std::string>;

class GameOverWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CopyFolder("Atlas");
    }
    GameOverWindow* ShowGameOver(int gold, bool succeed) {
        MakeLevel(gold, succeed);
        GameStateMgr::Instance().SwitchState(GameState::GameOver);
        GameOverWindow* win = GameOverWindow::Instance();
        EXPECT_TRUE(win && win->txtGold && win->txtTitle && win->view_WinView && win->view_LoseView);
        return win;
    }
    std::string Gold(GameOverWindow* win) const { return win->txtGold->GetText(); }
};

TEST_F(GameOverWindowTest, AWinCountsTheGoldUpByOnePerFrame) {
    GameOverWindow* win = ShowGameOver(5, true);
    EXPECT_EQ(win->txtTitle->GetText(), "You Win!");
    EXPECT_TRUE(win->view_WinView->ActiveSelf());
    EXPECT_FALSE(win->view_LoseView->ActiveSelf());
    std::vector<std::string> shown{Gold(win)};  // "0" already inside the open
    for (int frame = 0; frame < 8; ++frame) {
        eng->RunFrame();
        shown.push_back(Gold(win));
    }
    EXPECT_EQ(shown, (Names{"0", "1", "2", "3", "4", "5", "5", "5", "5"}));
}

TEST_F(GameOverWindowTest, ALargeTotalTakesOneFrameMoreThanItsValue) {
    GameOverWindow* win = ShowGameOver(120, true);
    eng->RunFrames(119);
    EXPECT_EQ(Gold(win), "119");
    eng->RunFrame();
    EXPECT_EQ(Gold(win), "120");
    eng->RunFrames(10);
    EXPECT_EQ(Gold(win), "120");
}

TEST_F(GameOverWindowTest, AWinWithoutGoldShowsZero) {
    GameOverWindow* win = ShowGameOver(0, true);
    EXPECT_EQ(Gold(win), "0");
    eng->RunFrames(3);
    EXPECT_EQ(Gold(win), "0");
}

TEST_F(GameOverWindowTest, ALossShowsTheLoseViewAndCountsNothing) {
    GameOverWindow* win = ShowGameOver(9, false);
    win->txtGold->SetText("-");
    EXPECT_EQ(win->txtTitle->GetText(), "You Lose...");
    EXPECT_TRUE(win->view_LoseView->ActiveSelf());
    EXPECT_FALSE(win->view_WinView->ActiveSelf());
    eng->RunFrames(5);
    EXPECT_EQ(Gold(win), "-");
}

TEST_F(GameOverWindowTest, ReopeningRestartsTheCountUpAlone) {
    LevelInfo* level = MakeLevel(100, true);
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
    GameOverWindow* win = GameOverWindow::Instance();
    eng->RunFrames(10);
    ASSERT_EQ(Gold(win), "10");
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    GameStateMgr::Instance().SwitchState(GameState::GameOver);  // the same level, shown again
    ASSERT_EQ(LevelMgr::Instance().CurLevelInfo(), level);
    for (int frame = 0; frame <= 5; ++frame) {
        EXPECT_EQ(Gold(win), std::to_string(frame));
        eng->RunFrame();
    }
}

TEST_F(GameOverWindowTest, TheWinViewShowsTheWalletGrowingByTheLevelsGoldAfterTheCountUp) {
    // The level ended and its 5 gold is in the wallet already (LevelReward): 100 before it.
    CurrencyMgr::Instance().SetGold(105);
    GameOverWindow* win = ShowGameOver(5, true);
    ASSERT_TRUE(win->txtWallet);
    Names wallet{win->txtWallet->GetText()};
    for (int frame = 0; frame < 26; ++frame) {
        eng->RunFrame();
        wallet.push_back(win->txtWallet->GetText());
    }
    // Blank while the window scales in (0.3 s, 18 frames), then the balance before the level; the
    // count-up (5 frames) is over by then, so the wallet grows by one a frame from the next one.
    Names expected(19, "");
    for (const char* shown : {"100", "101", "102", "103", "104", "105", "105", "105"})
        expected.push_back(shown);
    EXPECT_EQ(wallet, expected);
    EXPECT_EQ(Gold(win), "5");
    // A big win takes WALLET_FRAMES frames to grow, whatever its size.
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    CurrencyMgr::Instance().SetGold(5000);
    win = ShowGameOver(4000, true);
    eng->RunFrames(4000);
    EXPECT_EQ(win->txtWallet->GetText(), "1000");  // shown since the open, waiting for the count-up
    eng->RunFrames(GameOverWindow::WALLET_FRAMES);
    EXPECT_EQ(win->txtWallet->GetText(), "5000");
}

struct ButtonCase {
    bool succeed;
    const char* button;
    SendType message;
    GameState then = GameState::Battle;
};

class GameOverButtonTest : public GameOverWindowTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(GameOverButtonTest, TheButtonSendsItsMessageBeforeReturningToBattle) {
    const ButtonCase c = GetParam();
    ShowGameOver(4, c.succeed);
    eng->RunFrames(30);  // the open animation has ended
    std::vector<GameState> stateAtMessage;
    for (SendType type : {SendType::LevelUp, SendType::Replay, SendType::ReturnHome})
        Send::RegisterMsg(type, BroadcastCallBack(this, static_cast<int>(type), [&, type](const Payload&) {
                              if (type == c.message)
                                  stateAtMessage.push_back(GameStateMgr::Instance().curState);
                              else
                                  ADD_FAILURE() << "the other button's message";
                          }));
    ASSERT_TRUE(ui->ClickButton(std::string("Win_GameOverWindow/Root/") + c.button));
    EXPECT_EQ(stateAtMessage, std::vector<GameState>{GameState::GameOver});
    EXPECT_EQ(GameStateMgr::Instance().curState, c.then);
    EXPECT_EQ(WindowMgr::Instance().OpenList(),
              Names{c.then == GameState::Battle ? "BattleWindow" : "MainWindow"});
    EXPECT_FALSE(GameOverWindow::Instance()->hasOpen);
    // Its listeners went with the close.
    EXPECT_EQ(GameOverWindow::Instance()->btnNext->onClick.ListenerCount(), 0);
    EXPECT_EQ(GameOverWindow::Instance()->btnReplay->onClick.ListenerCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, GameOverButtonTest,
    ::testing::Values(ButtonCase{true, "View_WinView/btnNext", SendType::LevelUp},
                      ButtonCase{false, "View_LoseView/btnReplay", SendType::Replay},
                      // HOME after a win goes on with the next level, as NEXT.
                      ButtonCase{true, "View_WinView/btnHome", SendType::LevelUp, GameState::Main},
                      ButtonCase{false, "View_LoseView/btnHome", SendType::ReturnHome, GameState::Main}));
