// Game states: each switch closes the open windows and opens the new state's window (the real
// window templates), entering battle starts the battle, and the scene loader passes through the
// loading state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "frame/CoDelegator.h"
#include "frame/GameStateMgr.h"
#include "frame/LoadSceneMgr.h"
#include "game/ui/WindowFixture.h"
#include "play/level/BattleMgr.h"
#include "support/ExpectLog.h"
#include "ui/BattleWindow.h"
#include "ui/GameOverWindow.h"
#include "ui/LoadingWindow.h"
#include "ui/MainWindow.h"

using engine::LogLevel;
using Names = std::vector<std::string>;

// Reaches both managers through their singletons, so a test reads the same state the game code
// changes.
class GameStateTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CopyFolder("Atlas");  // the coin icons of the battle and game-over windows
    }
    GameStateMgr& states() { return GameStateMgr::Instance(); }
    const Names& open() { return WindowMgr::Instance().OpenList(); }
};

TEST_F(GameStateTest, EachSwitchClosesTheOpenWindowsAndOpensTheStatesWindow) {
    MakeLevel(3, true);
    struct Step {
        GameState state;
        const char* window;
    };
    // Battle and GameOver come twice, so windows that were opened and closed before are also
    // covered when they open again.
    const Step steps[] = {
        {GameState::Loading, "LoadingWindow"}, {GameState::Main, "MainWindow"},
        {GameState::Battle, "BattleWindow"},   {GameState::GameOver, "GameOverWindow"},
        {GameState::Battle, "BattleWindow"},   {GameState::GameOver, "GameOverWindow"},
    };
    GameState previous = GameState::None;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.window);
        states().SwitchState(step.state);
        EXPECT_EQ(states().curState, step.state);
        EXPECT_EQ(states().preState, previous);
        // No frame has run since the switch, so the old window must leave the open list at once,
        // although its close animation is still to play.
        EXPECT_EQ(open(), Names{step.window});
        BaseWindow* win = WindowMgr::Instance().GetWindow(step.window);
        ASSERT_TRUE(win);
        EXPECT_TRUE(win->hasOpen);
        // Half a second lets the open and close animations finish before the next switch; the
        // hidden checks after the loop rely on it too.
        RunSeconds(0.5);
        previous = step.state;
    }
    // Closed windows end hidden, once their close animations have run.
    EXPECT_FALSE(MainWindow::Instance()->gameObject()->ActiveSelf());
    EXPECT_FALSE(LoadingWindow::Instance()->gameObject()->ActiveSelf());
    EXPECT_FALSE(BattleWindow::Instance()->gameObject()->ActiveSelf());
    EXPECT_TRUE(GameOverWindow::Instance()->gameObject()->ActiveSelf());
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

// Two separate guards are tested: the battle must not restart, and its window must not come back,
// when the requested state is already the current one.
TEST_F(GameStateTest, EnteringBattleStartsTheBattleOnceAndARepeatedSwitchDoesNothing) {
    states().SwitchState(GameState::Main);
    states().SwitchState(GameState::Battle);
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::Game);
    // Entering battle left the state at Game, so Wait serves as a marker: a second StartBattle
    // would turn it back to Game.
    BattleMgr::Instance().state = BattleState::Wait;
    // Closing the window directly leaves curState at Battle, so the switch below asks for the
    // state the manager is already in.
    WindowMgr::Instance().CloseWindow<BattleWindow>();  // closed by other means
    states().SwitchState(GameState::Battle);
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::Wait) << "StartBattle is not called again";
    EXPECT_TRUE(open().empty()) << "the battle window is not reopened";
    // Had the repeated switch run through, preState would now be Battle.
    EXPECT_EQ(states().preState, GameState::Main);
}

TEST_F(GameStateTest, AnUndefinedStateClosesEverythingAndSaysSo) {
    states().SwitchState(GameState::Main);
    WindowMgr::Instance().OpenWindow("PauseWindow");  // group 0 as well
    EXPECT_LOGGED(LogLevel::Error, "Undefined:7", states().SwitchState(static_cast<GameState>(7)));
    // The unknown value is stored like a valid one and Main moves to preState; the difference is
    // that no window opens afterwards.
    EXPECT_EQ(static_cast<int>(states().curState), 7);
    EXPECT_EQ(states().preState, GameState::Main);
    EXPECT_TRUE(open().empty());
    EXPECT_EQ(log->Count(LogLevel::Error, "Undefined:7"), 1);
    EXPECT_EQ(GameStateText(GameState::GameOver), "GameOver");
}

TEST_F(GameStateTest, TheStartButtonLeavesTheMenuForTheBattle) {
    MakeLevel();
    // Set before the switch, because the battle window shows this number as its level text,
    // checked as "12" below.
    LevelMgr::Instance().SetLogLevel(12);
    states().SwitchState(GameState::Main);
    RunSeconds(0.5);
    ASSERT_TRUE(ui->ClickButton("Win_MainWindow/Root/btnStart"));
    EXPECT_EQ(states().curState, GameState::Battle);
    EXPECT_EQ(states().preState, GameState::Main);
    // The list and the object differ for a while: the menu has left the open list, but its object
    // stays active until the fade ends.
    EXPECT_EQ(open(), Names{"BattleWindow"});
    EXPECT_TRUE(MainWindow::Instance()->gameObject()->ActiveSelf()) << "the menu fades out";
    RunSeconds(0.5);
    EXPECT_FALSE(MainWindow::Instance()->gameObject()->ActiveSelf());
    BattleWindow* battle = BattleWindow::Instance();
    EXPECT_EQ(battle->txtGold->GetText(), "0");
    EXPECT_FLOAT_EQ(battle->imgProgress->FillAmount(), 0.0f);
    EXPECT_EQ(battle->txtLevel->GetText(), "12");
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::Game);
    // The listener went with the close: a second click on the hidden menu cannot start anything.
    EXPECT_EQ(MainWindow::Instance()->btnStart->onClick.ListenerCount(), 0);
}

// Opens each template by name and checks it alone, then closes it, so a failure is traced to one
// window.
TEST_F(GameStateTest, EveryWindowTemplateLoadsWithTheControlsItsWindowLooksFor) {
    MakeLevel();
    for (const char* name :
         {"MainWindow", "BattleWindow", "GameOverWindow", "LoadingWindow", "PauseWindow", "SettingWindow"}) {
        SCOPED_TRACE(name);
        WindowMgr::Instance().OpenWindow(name);
        RunSeconds(0.5);
        BaseWindow* win = WindowMgr::Instance().GetWindow(name);
        ASSERT_TRUE(win);
        EXPECT_TRUE(win->windowInfo());
        // The "Win_" prefix is the start of the paths used for clicks, such as
        // Win_MainWindow/Root/btnStart.
        EXPECT_EQ(win->gameObject()->Name(), std::string("Win_") + name);
        WindowMgr::Instance().CloseWindow(name);
    }
    // All the windows are closed by now, but their instances remain, so their control pointers can
    // still be checked.
    EXPECT_TRUE(MainWindow::Instance()->btnStart);
    BattleWindow* battle = BattleWindow::Instance();
    EXPECT_TRUE(battle->imgProgress && battle->txtGold && battle->txtGoldMove && battle->txtLevel);
    GameOverWindow* over = GameOverWindow::Instance();
    EXPECT_TRUE(over->btnNext && over->btnReplay && over->txtTitle && over->txtGold && over->view_LoseView &&
                over->view_WinView);
    LoadingWindow* loading = LoadingWindow::Instance();
    EXPECT_TRUE(loading->imgProgress && loading->txtProgress);
    // Progress is shown through FillAmount, so the bar has to be a Filled image.
    EXPECT_EQ(loading->imgProgress->Type(), engine::ImageType::Filled);
    EXPECT_EQ(log->CountLevel(LogLevel::Warning), 0);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

// Adds a tiny scene to load and a listener that logs each progress message with the frame it
// arrived in, so tests can check both the values and their timing.
class SceneLoadTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        // The child "Thing" lets a test see that the scene's objects arrived, not just its name.
        WriteResource("Scenes/Tiny.json", R"({"name": "Tiny", "children": [{"name": "Thing"}]})");
        // The routine host lives on the launch object in the game, which survives scene loads.
        engine::DontDestroyOnLoad(CoDelegator::Instance()->gameObject());
        // Registered before any load starts, so the first report is recorded too.
        Send::RegisterMsg(SendType::LoadingProgress, BroadcastCallBack(this, 1, [this](const Payload& objs) {
                              progress.push_back({engine::Time::FrameCount(), PayloadAt<float>(objs, 0)});
                          }));
    }
    struct Progress {
        uint64_t frame;
        float value;
    };
    // In order of arrival; each test gets a new fixture object, so it starts empty.
    std::vector<Progress> progress;
};

TEST_F(SceneLoadTest, LoadingInTheBackgroundReportsEveryFrameThenEntersTheNextState) {
    LoadSceneMgr::Instance().LoadScene("Tiny", GameState::Main, false);
    // LoadScene has already entered Loading when it returns, before any frame has run.
    EXPECT_EQ(states().curState, GameState::Loading);
    EXPECT_EQ(open(), Names{"LoadingWindow"});
    ASSERT_TRUE(eng->RunUntil([&] { return states().curState == GameState::Main; }, 600));
    // At least two reports are needed, or the comparisons with the previous one would never run.
    ASSERT_GE(progress.size(), 2u);
    for (size_t i = 0; i < progress.size(); ++i) {
        // A value of 1 is never reported; the end of the load shows as the state switch instead.
        EXPECT_LT(progress[i].value, 1.0f);
        if (i > 0) {
            EXPECT_EQ(progress[i].frame, progress[i - 1].frame + 1) << "one report per frame";
            // Equal values are allowed, since progress may stand still for a frame but must not go
            // back.
            EXPECT_GE(progress[i].value, progress[i - 1].value);
        }
    }
    const size_t reports = progress.size();
    eng->RunFrames(5);
    EXPECT_EQ(progress.size(), reports) << "no report after the switch";
    EXPECT_EQ(scene().Name(), "Tiny");
    EXPECT_TRUE(scene().FindByName("Thing"));
    EXPECT_EQ(open(), Names{"MainWindow"});
    EXPECT_TRUE(UIRootTwoD::Instance()) << "the UI root is kept across the load";
}

TEST_F(SceneLoadTest, TheLoadingWindowShowsTheProgressItReceivesWhileOpen) {
    LoadSceneMgr::Instance().LoadScene("Tiny", GameState::Main, false);
    LoadingWindow* loading = LoadingWindow::Instance();
    ASSERT_TRUE(loading && loading->txtProgress && loading->imgProgress);
    // Waits for a value above zero, so an untouched, empty bar could not pass the comparison
    // below.
    eng->RunUntil([&] { return progress.size() >= 2 && progress.back().value > 0; }, 600);
    // The fixture and the window listen to the same message, so the last recorded value is what
    // the window must show.
    EXPECT_FLOAT_EQ(loading->imgProgress->FillAmount(), progress.back().value);
    EXPECT_EQ(loading->txtProgress->GetText(), LoadingWindow::ProgressText(progress.back().value));
    eng->RunUntil([&] { return states().curState == GameState::Main; }, 600);
    const float shown = loading->progress;
    // Sent by hand, because the loader no longer reports once Main is entered.
    Send::SendMsg(SendType::LoadingProgress, Payload{0.9f});
    EXPECT_FLOAT_EQ(loading->progress, shown) << "a closed loading window does not listen";
    // The percentage is cut, not rounded: 0.456 gives 45.6, shown as 45 rather than 46.
    EXPECT_EQ(LoadingWindow::ProgressText(0.456f), "Loading 45%");
}

TEST_F(SceneLoadTest, LoadingAtOnceLandsInTheNextState) {
    LoadSceneMgr::Instance().LoadScene("Tiny", GameState::Main, true);
    // No frame runs after the call, so the load and both state switches must finish inside it;
    // preState shows that Loading was still passed through.
    EXPECT_EQ(scene().Name(), "Tiny");
    EXPECT_EQ(states().curState, GameState::Main);
    EXPECT_EQ(states().preState, GameState::Loading);
    EXPECT_EQ(open(), Names{"MainWindow"});
}

TEST_F(SceneLoadTest, ASceneThatCannotLoadLeavesTheGameLoading) {
    {
        ExpectLog missing(LogLevel::Error, "scene \"NoSuchScene\" cannot be loaded");
        ExpectLog staying(LogLevel::Error, "scene NoSuchScene could not be loaded; staying in Loading");
        LoadSceneMgr::Instance().LoadScene("NoSuchScene", GameState::Main, false);
        // Frames for the background routine to meet the failure and end.
        eng->RunFrames(30);
    }
    EXPECT_EQ(states().curState, GameState::Loading);
    // A routine that kept reporting every frame would have left about 30 entries after the 30
    // frames.
    EXPECT_LE(progress.size(), 2u) << "the routine ends instead of reporting forever";
    EXPECT_TRUE(log->Contains(LogLevel::Error, "NoSuchScene"));
    {
        ExpectLog missing(LogLevel::Error, "scene \"NoSuchScene\" cannot be loaded");
        ExpectLog staying(LogLevel::Error, "scene NoSuchScene could not be loaded; staying in Loading");
        // The same failure on the immediate path, which must also stay in Loading.
        LoadSceneMgr::Instance().LoadScene("NoSuchScene", GameState::Main, true);
    }
    EXPECT_EQ(states().curState, GameState::Loading);
}

// Under the fading loading screen the main window stands at once (nothing to fade in from);
// opened from elsewhere it fades in as its template says.
TEST_F(GameStateTest, TheFadingLoadingScreenLetsPressesThroughToTheMainWindow) {
    const std::string start = "Win_MainWindow/Root/btnStart";
    // Returns whatever a press at the centre of the start button would hit, or null when the
    // button is not found. It looks the button up anew on each call.
    auto topAtStart = [&]() -> const engine::GameObject* {
        engine::GameObject* button = engine::UiSystem::FindObject(start);
        return button ? ui->ElementAt(engine::UiSystem::ScreenCenterOf(button)) : nullptr;
    };
    // A hit on a child of the button, such as its label, counts as a hit on the button.
    auto onStart = [&](const engine::GameObject* top) {
        engine::GameObject* button = engine::UiSystem::FindObject(start);
        return top && button && (top == button || top->transform()->IsChildOf(button->transform()));
    };
    MakeLevel();
    // Twice: a loading screen opened again blocks presses again while it is open.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        states().SwitchState(GameState::Loading);
        RunSeconds(0.1);
        states().SwitchState(GameState::Main);
        LoadingWindow* loading = LoadingWindow::Instance();
        ASSERT_TRUE(loading && loading->canvasGroup);
        // Two frames are enough for the switch to take effect, yet leave the fade at its
        // beginning.
        eng->RunFrames(2);
        EXPECT_TRUE(loading->gameObject()->ActiveSelf()) << "the loading screen is still fading out";
        // The screen is still mostly opaque, so the press gets through because the screen stopped
        // blocking, not because it has vanished.
        EXPECT_GT(loading->canvasGroup->Alpha(), 0.5f);
        EXPECT_TRUE(onStart(topAtStart()));
        ASSERT_TRUE(ui->ClickButton(start));
        EXPECT_EQ(states().curState, GameState::Battle);
        // Lets the animations end, so the second round starts from a settled Battle state.
        RunSeconds(0.5);
    }
    // While it is open, it takes the presses itself.
    states().SwitchState(GameState::Loading);
    eng->RunFrames(2);
    const engine::GameObject* top = topAtStart();
    const engine::Transform* loading = LoadingWindow::Instance()->transform();
    // The same point now has to hit the loading window or something inside it.
    EXPECT_TRUE(top && (top->transform() == loading || top->transform()->IsChildOf(loading)));
}

TEST_F(GameStateTest, TheMainWindowStandsAtOnceUnderTheLoadingScreen) {
    struct Case {
        GameState from;
        bool atOnce;
    };
    // The previous state alone decides: from Loading the menu is opaque at once, from Battle it
    // fades in.
    for (const Case c : {Case{GameState::Loading, true}, Case{GameState::Battle, false}}) {
        SCOPED_TRACE(GameStateText(c.from));
        states().SwitchState(c.from);
        RunSeconds(0.5);
        states().SwitchState(GameState::Main);
        MainWindow* main = MainWindow::Instance();
        ASSERT_TRUE(main);
        ASSERT_TRUE(main->canvasGroup.Get());
        // One check serves both cases: alpha must be exactly 1 right after coming from Loading,
        // and anything else after Battle. No frame runs in between.
        EXPECT_EQ(main->canvasGroup->Alpha() == 1.0f, c.atOnce) << main->canvasGroup->Alpha();
        // A running tween is what marks the fade, so there must be none when the menu stands at
        // once.
        EXPECT_EQ(main->tweener.IsActive(), !c.atOnce);
        RunSeconds(0.5);
        EXPECT_FLOAT_EQ(main->canvasGroup->Alpha(), 1.0f);
    }
}
