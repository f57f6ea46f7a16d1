// The sign-in window on its real template: the three day states with exactly one control shown,
// a claim that pays, re-lists the rows and marks the day, hidden and lock buttons that change
// nothing, rows reused and hidden, and one close listener whatever the number of opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/D2TableMgr.h"
#include "data/LocalSave.h"
#include "data/RefSign.h"
#include "engine/core/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/WindowFixture.h"
#include "progress/CurrencyMgr.h"
#include "progress/SignMgr.h"
#include "support/ExpectLog.h"
#include "ui/MainWindow.h"
#include "ui/SignWindow.h"

using engine::LogLevel;

namespace {
// Drives the sign-in window through a fixed calendar state: the fixture sets the clock, the saved
// progress and a seven-row reward table, so a test starts with two days claimed and the third
// claimable. Tests open the window through the window manager, let its animation finish, then
// compare three views of the same state: the row controls, the sign manager and the gold. Real
// clicks go through node paths, while direct reads use the window's row list. Tests that count
// messages start recording after the window is open, so they see just what the clicks send.
const char* kWeek =
    "1\tCoin\t10\n2\tCoin\t20\n3\tCoin\t50\n4\tCoin\t80\n5\tCoin\t120\n6\tItem\t160\n7\tCoin\t500\n";

enum class Shown { Claim, Lock, Claimed };
}  // namespace

class SignWindowTest : public WindowTest {
protected:
    // The clock, the save and the table are set before the two Init calls, so the managers start
    // from this state and not from one left by another test.
    void SetUp() override {
        WindowTest::SetUp();
        CopyFolder("Atlas");
        engine::Clock::SetNowForTest(engine::Clock::FromLocal(2024, 5, 10, 12, 0));
        // Two days claimed, the last one yesterday: day 3 can be claimed today.
        LocalSave::SetInt("SignInDay", 2);
        LocalSave::SetString(SignMgr::LAST_SIGNED_TIME, "2024-05-09");
        LoadSign(kWeek);
        CurrencyMgr::Instance().Init();
        SignMgr::Instance().Init();
    }
    // Puts a title line and a line of column names before the rows, so callers pass only
    // tab-separated data lines, each ending in a newline.
    static void LoadSign(const std::string& rows) {
        // The cache is static and outlives a test. Emptying it first keeps a shorter table from
        // leaving days of a longer one behind.
        RefSign::cacheMap().Clear();
        D2TableMgr::LoadByTable(
            RefSign::cacheMap(),
            D2TableMgr::LoadTableByText("sign", "Sign\nDay\tRewardType\tRewardNum\n" + rows, 2, 3));
    }

    // Waits 0.4 s, which is 24 frames at 1/60 s, so callers see the window after its opening
    // animation and not in the middle of it.
    SignWindow* Open() {
        WindowMgr::Instance().OpenWindow<SignWindow>();
        RunSeconds(0.4);
        SignWindow* win = SignWindow::Instance();
        EXPECT_TRUE(win && win->hasOpen);
        return win;
    }
    /// Which of the three controls the row shows; fails unless exactly one is visible.
    static Shown Control(const SignItemView& row) {
        const bool claim = row.btnCanGet->gameObject()->ActiveSelf();
        const bool lock = row.btnLock->gameObject()->ActiveSelf();
        const bool got = row.imgGet->gameObject()->ActiveSelf();
        // The three bools add up as integers: 0 means no control shows, 2 or 3 that several
        // overlap. The day text names the failing row.
        EXPECT_EQ(claim + lock + got, 1) << row.txtDay->GetText();
        return claim ? Shown::Claim : lock ? Shown::Lock : Shown::Claimed;
    }
    // Hidden rows are left out, so the length of the result is also the number of visible rows,
    // which can be less than the size of signProxyList.
    static std::vector<Shown> Controls(SignWindow* win) {
        std::vector<Shown> out;
        for (const auto& row : win->signProxyList)
            if (row->signGo->ActiveSelf()) out.push_back(Control(*row));
        return out;
    }
    // Rows count from 0 while days count from 1: row 2 gives ".../dayPrefab2/btnCanGet", the claim
    // button of day 3.
    std::string RowPath(int row, const std::string& child) const {
        return "Win_SignWindow/panelDay/dayPrefab" + std::to_string(row) + "/" + child;
    }
};

TEST_F(SignWindowTest, EachDayShowsItsTextsAndExactlyOneControlForItsState) {
    SignWindow* win = Open();
    ASSERT_EQ(win->signProxyList.size(), 7u);
    EXPECT_EQ(Controls(win), (std::vector<Shown>{Shown::Claimed, Shown::Claimed, Shown::Claim, Shown::Lock,
                                                 Shown::Lock, Shown::Lock, Shown::Lock}));
    const SignItemView& day3 = *win->signProxyList[2];
    EXPECT_EQ(day3.txtDay->GetText(), "Day 3");
    EXPECT_EQ(day3.txtReward->GetText(), "50");
    EXPECT_EQ(win->signProxyList[6]->txtDay->GetText(), "Day 7");
    EXPECT_EQ(win->signProxyList[6]->txtReward->GetText(), "500");
    // All seven listed rows are active, so an inactive dayPrefab is not one of them and adds no
    // eighth row to the screen.
    EXPECT_FALSE(win->dayPrefab->ActiveSelf());
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

TEST_F(SignWindowTest, AClaimPaysReListsTheRowsAndMarksTheDay) {
    // Set before the open, so the window shows 5 from the start, and before Record, so this change
    // is not among the recorded messages.
    CurrencyMgr::Instance().SetGold(5);
    SignWindow* win = Open();
    EXPECT_EQ(win->txtGold->GetText(), "5");
    Record({SendType::SignDayChange, SendType::GoldChange});
    // A text spoiled by hand shows whether the claim re-listed every row.
    win->signProxyList[5]->txtDay->SetText("spoiled");
    const std::vector<engine::GameObject*> before = {win->signProxyList[0]->signGo.Get(),
                                                     win->signProxyList[6]->signGo.Get()};

    ASSERT_TRUE(ui->ClickButton(RowPath(2, "btnCanGet")));
    // The order matters here as well as the set: the day change is sent before the gold change.
    EXPECT_EQ(SentTypes(), (std::vector<SendType>{SendType::SignDayChange, SendType::GoldChange}));
    EXPECT_EQ(SignMgr::Instance().SignDay(), 3);
    // The 5 gold held before plus the 50 of day 3.
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 55);
    EXPECT_EQ(win->txtGold->GetText(), "55");
    EXPECT_EQ(win->signProxyList[5]->txtDay->GetText(), "Day 6");
    // Day 4 stays locked although day 3 is now claimed, because one date allows one claim.
    EXPECT_EQ(Controls(win), (std::vector<Shown>{Shown::Claimed, Shown::Claimed, Shown::Claimed, Shown::Lock,
                                                 Shown::Lock, Shown::Lock, Shown::Lock}));
    EXPECT_EQ(win->signProxyList.size(), 7u);
    // The same object pointers for the first and last row show that the list was refreshed in
    // place and not built anew.
    EXPECT_EQ(win->signProxyList[0]->signGo.Get(), before[0]);
    EXPECT_EQ(win->signProxyList[6]->signGo.Get(), before[1]);
}

TEST_F(SignWindowTest, AHiddenClaimButtonCannotBeClickedAndTheLockButtonDoesNothing) {
    SignWindow* win = Open();
    Record({SendType::SignDayChange, SendType::GoldChange, SendType::TaskValueChange});
    SignItemView& day4 = *win->signProxyList[3];
    EXPECT_FALSE(day4.btnCanGet->Click());  // hidden: not clickable
    // The lock button is visible and does take the click, so the empty message list below means
    // the click has no effect, not that it missed.
    ASSERT_TRUE(ui->ClickButton(RowPath(3, "btnLock")));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(SignMgr::Instance().SignDay(), 2);
    EXPECT_EQ(Control(day4), Shown::Lock);

    // The claimed days' buttons are hidden as well.
    EXPECT_FALSE(win->signProxyList[0]->btnCanGet->Click());
    EXPECT_FALSE(win->signProxyList[0]->btnLock->Click());
    EXPECT_TRUE(sent.empty());
}

TEST_F(SignWindowTest, RowsAreReusedAndHiddenAndTheCloseButtonKeepsOneListener) {
    SignWindow* win = Open();
    // The lambda runs at once so that the list can be const. It holds the raw row objects for
    // comparison after several closes and opens.
    const std::vector<engine::GameObject*> rows = [&] {
        std::vector<engine::GameObject*> out;
        for (const auto& r : win->signProxyList)
            out.push_back(r->signGo.Get());
        return out;
    }();
    EXPECT_EQ(win->btnClose->onClick.ListenerCount(), 1);
    ASSERT_TRUE(ui->ClickButton("Win_SignWindow/btnClose"));
    RunSeconds(0.4);
    EXPECT_FALSE(win->hasOpen);
    // Adding the listener belongs to the open and removing it to the close; the count of 0 here is
    // what lets later opens stay at 1.
    EXPECT_EQ(win->btnClose->onClick.ListenerCount(), 0);

    LoadSign("1\tCoin\t10\n2\tCoin\t20\n3\tCoin\t50\n");
    // The manager has to rebuild its list after the table changes, before the window is opened
    // again.
    SignMgr::Instance().InitList();
    // An open that added a listener without the close removing it would show a count of 2 in round
    // 1.
    for (int round = 0; round < 3; ++round) {
        win = Open();
        EXPECT_EQ(win->btnClose->onClick.ListenerCount(), 1) << "round " << round;
        WindowMgr::Instance().CloseWindow<SignWindow>();
        RunSeconds(0.4);
    }
    win = Open();
    ASSERT_EQ(win->signProxyList.size(), 7u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(win->signProxyList[i]->signGo.Get(), rows[i]);
        EXPECT_TRUE(rows[i]->IsAlive());
        // With three days in the table, rows 0 to 2 show and rows 3 to 6 are kept alive but
        // hidden.
        EXPECT_EQ(rows[i]->ActiveSelf(), i < 3) << i;
    }
    EXPECT_EQ(Controls(win), (std::vector<Shown>{Shown::Claimed, Shown::Claimed, Shown::Claim}));
}

TEST_F(SignWindowTest, TheMainWindowsSignInButtonOpensTheWindowAndWearsABadgeWhileADayCanBeClaimed) {
    WindowMgr::Instance().OpenWindow<MainWindow>();
    RunSeconds(0.4);
    MainWindow* main = MainWindow::Instance();
    ASSERT_TRUE(main && main->imgSignBadge);
    EXPECT_TRUE(main->imgSignBadge->ActiveSelf());  // day 3 can be claimed

    ASSERT_TRUE(ui->ClickButton("Win_MainWindow/Root/btnSign"));
    RunSeconds(0.4);
    ASSERT_TRUE(SignWindow::Instance()->hasOpen);
    EXPECT_TRUE(main->hasOpen);  // the menu stays beneath
    ASSERT_TRUE(ui->ClickButton(RowPath(2, "btnCanGet")));
    eng->RunFrame();
    EXPECT_FALSE(main->imgSignBadge->ActiveSelf());  // claimed: nothing more today
    // The menu's refresh left the next day locked, in the manager and on screen.
    EXPECT_EQ(SignMgr::Instance().GetSignInfo(4)->signState, SignState::SignLock);
    EXPECT_EQ(Control(*SignWindow::Instance()->signProxyList[3]), Shown::Lock);
    EXPECT_LOGGED(engine::LogLevel::Warning, "btnCanGet\" is not active",
                  EXPECT_FALSE(ui->ClickButton(RowPath(3, "btnCanGet"))));
    EXPECT_EQ(SignMgr::Instance().SignDay(), 3);

    // The next day the badge is back at the next open of the menu.
    WindowMgr::Instance().CloseWindow<SignWindow>();
    WindowMgr::Instance().CloseWindow<MainWindow>();
    RunSeconds(0.4);
    // One day after the claim made on 10 May, so day 4 becomes claimable.
    engine::Clock::SetNowForTest(engine::Clock::FromLocal(2024, 5, 11, 9, 0));
    WindowMgr::Instance().OpenWindow<MainWindow>();
    // No frame runs between the open and this check, so the badge has to be set during the open
    // itself.
    EXPECT_TRUE(main->imgSignBadge->ActiveSelf());
    EXPECT_EQ(main->btnSign->onClick.ListenerCount(), 1);
}
