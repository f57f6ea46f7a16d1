// The battle window on its real template: the gold total and its flourish, the progress bar, the
// level number, the pause button, and listening only while open.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "frame/GameStateMgr.h"
#include "game/ui/WindowFixture.h"
#include "ui/BattleWindow.h"
#include "ui/PauseWindow.h"

// Opens the battle window by switching the game state, then drives it with level gold, messages
// and simulated time. Gold added to the level reaches the window as a new total, which sets the
// counter and restarts the flourish, a text that rises and fades over one second of game time.
// Progress messages fill the bar. Leaving battle closes the window and ends its listening;
// entering again resets the display before the fade-in. SetUp leaves the window fully open, so
// each test starts from a settled display.
class BattleWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CopyFolder("Atlas");
        level = MakeLevel();
        GameStateMgr::Instance().SwitchState(GameState::Battle);
        // The open animation takes 0.25 s, so half a second is enough to finish it.
        RunSeconds(0.5);
        battle = BattleWindow::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them again.
        ASSERT_TRUE(battle && battle->txtGold && battle->txtGoldMove && battle->imgProgress &&
                    battle->txtLevel);
        move = battle->txtGoldMove.Get();
    }
    float MoveY() const { return move->transform()->LocalPosition().y; }
    float MoveAlpha() const { return move->Color().a; }

    // Borrowed pointers, set in SetUp for each test; the fixture does not delete them.
    LevelInfo* level = nullptr;
    BattleWindow* battle = nullptr;
    engine::Text* move = nullptr;
};

TEST_F(BattleWindowTest, OpensWithNoGoldAnInvisibleFlourishAndAnEmptyBar) {
    EXPECT_EQ(battle->txtGold->GetText(), "0");
    EXPECT_FLOAT_EQ(MoveAlpha(), 0.0f);
    EXPECT_GT(battle->startColor.a, 0.5f) << "the template's flourish colour is kept as its start";
    EXPECT_FLOAT_EQ(battle->targetColor.a, 0.0f);
    // The end colour differs in its alpha and keeps the red of the start, so the text fades out
    // and does not change hue.
    EXPECT_EQ(battle->targetColor.r, battle->startColor.r);
    EXPECT_FLOAT_EQ(battle->imgProgress->FillAmount(), 0.0f);
    EXPECT_EQ(battle->imgProgress->Type(), engine::ImageType::Filled);
    EXPECT_EQ(battle->txtLevel->GetText(), "1");
}

TEST_F(BattleWindowTest, AGainCutsTheRunningFlourishAndStartsItAgain) {
    const float startY = battle->txtGoldStartPos.y;
    level->AddGold(1);
    EXPECT_EQ(battle->txtGold->GetText(), "1");
    EXPECT_FLOAT_EQ(MoveY(), startY);
    EXPECT_FLOAT_EQ(MoveAlpha(), battle->startColor.a);
    // Well inside the one-second run, so the text has risen and faded only part of the way. The
    // two values are kept to compare with the second run.
    RunSeconds(0.3);
    const float y03 = MoveY(), a03 = MoveAlpha();
    EXPECT_GT(y03, startY);
    EXPECT_LT(a03, battle->startColor.a);

    level->AddGold(1);  // 0.3 s after the first: back to the start, full colour, at once
    EXPECT_EQ(battle->txtGold->GetText(), "2");
    EXPECT_FLOAT_EQ(MoveY(), startY);
    EXPECT_FLOAT_EQ(MoveAlpha(), battle->startColor.a);
    RunSeconds(0.3);
    EXPECT_NEAR(MoveY(), y03, 1e-3) << "a fresh second, not the rest of the first";
    EXPECT_NEAR(MoveAlpha(), a03, 1e-4);
    // 0.3 + 0.8 = 1.1 s since the second gain, just past the end of the flourish.
    RunSeconds(0.8);
    EXPECT_NEAR(MoveY(), startY + BattleWindow::GOLD_MOVE_RISE, 1e-3);
    EXPECT_FLOAT_EQ(MoveAlpha(), 0.0f);
}

TEST_F(BattleWindowTest, TheFlourishRunsOnGameTime) {
    engine::Time::SetTimeScale(0.2f);
    level->AddGold(1);
    // At a fifth of normal speed, 4.5 s of real time is 0.9 s of game time, so the flourish is
    // still running.
    RunSeconds(4.5);  // 0.9 s of game time
    EXPECT_GT(MoveAlpha(), 0.0f);
    EXPECT_LT(MoveY(), battle->txtGoldStartPos.y + BattleWindow::GOLD_MOVE_RISE);
    // 5.1 s in all, which makes 1.02 s of game time and so passes the end.
    RunSeconds(0.6);  // past 5 s of real time
    EXPECT_FLOAT_EQ(MoveAlpha(), 0.0f);
    EXPECT_NEAR(MoveY(), battle->txtGoldStartPos.y + BattleWindow::GOLD_MOVE_RISE, 1e-3);

    engine::Time::SetTimeScale(0);
    // The jump to the start position and full colour is made in the call itself, so it happens
    // even at time scale 0; only the movement after it needs time.
    level->AddGold(1);
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(MoveAlpha(), battle->startColor.a) << "time stands still, so does the flourish";
}

TEST_F(BattleWindowTest, AfterTheFinalTargetTheTotalChangesWithoutAFlourish) {
    level->AddGold(7);
    // Lets the flourish of the first gain finish, so any alpha above 0 later on could only come
    // from the message below.
    RunSeconds(1.2);
    level->SetIsOver(true);
    // The number is the new total and not a gain: the counter goes from 7 to 35, not to 42.
    Send::SendMsg(SendType::AddWindowGold, Payload{35});
    EXPECT_EQ(battle->txtGold->GetText(), "35");
    EXPECT_FLOAT_EQ(MoveAlpha(), 0.0f);
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(MoveAlpha(), 0.0f);
}

TEST_F(BattleWindowTest, TheBarFollowsTheRunOnlyWhileTheWindowIsOpen) {
    Send::SendMsg(SendType::ProgressChange, Payload{0.5f});
    EXPECT_FLOAT_EQ(battle->imgProgress->FillAmount(), 0.5f);
    level->AddGold(3);
    // Leaving battle closes the window, so the two messages below must find it no longer
    // listening.
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
    Send::SendMsg(SendType::ProgressChange, Payload{0.8f});
    Send::SendMsg(SendType::AddWindowGold, Payload{9});
    // The closed window keeps its last values, 0.5 and 3; they are cleared when it opens again.
    EXPECT_FLOAT_EQ(battle->imgProgress->FillAmount(), 0.5f);
    EXPECT_EQ(battle->txtGold->GetText(), "3");
    // Back in battle the display starts over, with the level count as it is now.
    LevelMgr::Instance().SetLogLevel(4);
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    RunSeconds(0.5);
    EXPECT_EQ(battle->txtGold->GetText(), "0");
    EXPECT_FLOAT_EQ(battle->imgProgress->FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(MoveAlpha(), 0.0f);
    EXPECT_EQ(battle->txtLevel->GetText(), "4");
}

TEST_F(BattleWindowTest, PressesPassThroughToTheKnife) {
    // Nothing of the in-play display takes the pointer, not even its bar or its gold.
    for (const char* path :
         {"Win_BattleWindow/UIbj/UI", "Win_BattleWindow/gold/txtGold", "Win_BattleWindow/UIbj"}) {
        engine::GameObject* go = engine::UiSystem::FindObject(path);
        ASSERT_TRUE(go) << path;
        // Null means that no element takes the pointer at that spot, so a press there is left for
        // the game.
        EXPECT_EQ(ui->ElementAt(engine::UiSystem::ScreenCenterOf(go)), nullptr) << path;
    }
    // The middle of a 540 by 960 screen, where no window element may catch a press either.
    EXPECT_EQ(ui->ElementAt(engine::Vec2(270, 480)), nullptr);
}

TEST_F(BattleWindowTest, TheFlourishStartsUnderTheGoldCounterAtEveryScreenSize) {
    // The window was made at the default size; every size the screen takes afterwards lays the
    // flourish out on the canvas it is on then.
    const engine::RectTransform* gold =
        engine::UiSystem::FindObject("Win_BattleWindow/gold")->GetComponent<engine::RectTransform>();
    const engine::RectTransform* flourish = move->gameObject()->GetComponent<engine::RectTransform>();
    ASSERT_TRUE(gold && flourish);
    for (const engine::Vec2 size : {engine::Vec2(540, 960), engine::Vec2(780, 1688), engine::Vec2(1080, 1920),
                                    engine::Vec2(1536, 2048), engine::Vec2(720, 1600)}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        eng->SetScreenSize(int(size.x), int(size.y));
        // Runs a frame at the new size before the gain, so the flourish starts on the resized
        // canvas.
        eng->RunFrame();
        level->AddGold(1);
        // Brings the rectangles up to date after the gain has moved the text; they are measured
        // straight away, before time lifts it.
        ui->Layout();
        const engine::UiRect counter = gold->WorldRect();
        const engine::UiRect plus = flourish->WorldRect();
        EXPECT_GE(plus.Center().x, counter.min.x);
        EXPECT_LE(plus.Center().x, counter.Max().x);
        // Y grows upwards, so below the counter means less than its lower edge. The next check
        // allows a gap smaller than one counter height.
        EXPECT_LT(plus.Center().y, counter.min.y) << "below the counter";
        EXPECT_GT(plus.Max().y, counter.min.y - counter.size.y) << "just below it";
        // Longer than the flourish, so the next screen size begins with the text at rest.
        RunSeconds(1.2);
    }
}

TEST_F(BattleWindowTest, TheDisplayIsResetBeforeTheOpenAnimation) {
    level->AddGold(7);
    Send::SendMsg(SendType::ProgressChange, Payload{0.6f});
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
    LevelMgr::Instance().SetLogLevel(2);
    // The open fades the window in over 0.25 s: its first frame shows the new level already.
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    // No time has run since the switch, so the window is still fading in. This shows that the
    // checks below look at the display during the open animation and not after it.
    EXPECT_LT(battle->canvasGroup->Alpha(), 1.0f);
    EXPECT_EQ(battle->txtGold->GetText(), "0");
    EXPECT_FLOAT_EQ(battle->imgProgress->FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(MoveAlpha(), 0.0f);
    EXPECT_EQ(battle->txtLevel->GetText(), "2");
}

TEST_F(BattleWindowTest, ThePauseButtonPausesTheBattle) {
    // A scale other than the usual 1 shows that pausing keeps the speed it found, rather than a
    // fixed one.
    engine::Time::SetTimeScale(0.5f);
    ASSERT_TRUE(ui->ClickButton("Win_BattleWindow/btnPause"));
    ASSERT_TRUE(PauseWindow::Instance() && PauseWindow::Instance()->hasOpen);
    // Pausing stops game time completely; the earlier scale is held by the pause window, as the
    // next line checks.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FLOAT_EQ(PauseWindow::Instance()->KeptTimeScale(), 0.5f);
}
