// The progress loop in the whole game (first scene, real windows, real managers, a real save
// file): sequences of play and what they leave in the store. Levels end as the knife's contacts
// end them (gold collected, the final target's flag or the loss, LevelOver); everything after
// that goes through the game's own windows, pressed by their paths as a player presses them.
// Also the bad stored values the loop reads: negative counters and an item in use that names no
// item.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/LocalSave.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiSystem.h"
#include "frame/GameStateMgr.h"
#include "frame/Send.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerItemView.h"
#include "play/level/PlayerMgr.h"
#include "progress/CurrencyMgr.h"
#include "progress/GradeMgr.h"
#include "progress/ScoreMgr.h"
#include "progress/ShopMgr.h"
#include "progress/SignMgr.h"
#include "support/ExpectLog.h"
#include "tooling/automation/AutomationWorld.h"
#include "tooling/probes/ActionExecutor.h"
#include "ui/PauseWindow.h"

namespace {

constexpr const char* kStart = "Win_MainWindow/Root/btnStart";
constexpr const char* kNext = "Win_GameOverWindow/Root/View_WinView/btnNext";
constexpr const char* kReplay = "Win_GameOverWindow/Root/View_LoseView/btnReplay";
constexpr const char* kHomeWon = "Win_GameOverWindow/Root/View_WinView/btnHome";
constexpr const char* kHomeLost = "Win_GameOverWindow/Root/View_LoseView/btnHome";
constexpr const char* kPause = "Win_BattleWindow/btnPause";
constexpr const char* kPauseHome = "Win_PauseWindow/Root/btnHome";
constexpr const char* kResume = "Win_PauseWindow/Root/btnResume";

class ProgressLoopTest : public AutomationWorld {
protected:
    void SetUp() override {
        loadScene = false;
        AutomationWorld::SetUp();
    }
    /// Loads the first scene and runs the start-up to the main window.
    void Launch() {
        ASSERT_TRUE(engine::SceneLoader::LoadScene("Main"));
        ASSERT_TRUE(eng->RunUntil([] { return ActionExecutor::ButtonReady(kStart); }, 600));
    }
    void Press(const std::string& path) {
        ASSERT_TRUE(eng->RunUntil([&] { return ActionExecutor::ButtonReady(path); }, 600)) << path;
        ASSERT_TRUE(engine::UiSystem::Find()->ClickButton(path)) << path;
        eng->RunFrame();
    }
    void UntilState(GameState s) {
        ASSERT_TRUE(eng->RunUntil([s] { return GameStateMgr::Instance().curState == s; }, 600))
            << GameStateText(s);
    }
    LevelInfo* Level() { return LevelMgr::Instance().CurLevelInfo(); }
    /// The knife's contacts: `gold` slices, then the final target (x1) or a brick wall.
    void EndLevel(int gold, bool won) {
        ASSERT_TRUE(Level());
        if (gold > 0) Send::SendMsg(SendType::AddGold, {gold});
        if (won)
            Level()->SetIsOver(true);
        else
            Level()->SetIsSucceed(false);
        Send::SendMsg(SendType::LevelOver);
        UntilState(GameState::GameOver);
    }
    /// Runs one step of a sequence: "start", "win N", "lose", "over again" (LevelOver once more),
    /// "gold N" (slices without an end), "next", "replay", "home" (on either game-over view),
    /// "pause home", "pause resume".
    void Step(const std::string& step) {
        std::istringstream in(step);
        std::string verb;
        int n = 0;
        in >> verb >> n;
        if (verb == "start") {
            Press(kStart);
            UntilState(GameState::Battle);
        } else if (verb == "win") {
            EndLevel(n, true);
        } else if (verb == "lose") {
            EndLevel(0, false);
        } else if (verb == "over") {
            Send::SendMsg(SendType::LevelOver);
        } else if (verb == "gold") {
            Send::SendMsg(SendType::AddGold, {n});
        } else if (verb == "next") {
            Press(kNext);
            UntilState(GameState::Battle);
        } else if (verb == "replay") {
            Press(kReplay);
            UntilState(GameState::Battle);
        } else if (verb == "home") {
            Press(Level() && Level()->IsSucceed() ? kHomeWon : kHomeLost);
            UntilState(GameState::Main);
        } else if (step == "pause home") {
            Press(kPause);
            Press(kPauseHome);
            UntilState(GameState::Main);
        } else if (step == "pause resume") {
            Press(kPause);
            Press(kResume);
        } else {
            FAIL() << "unknown step " << step;
        }
    }
    static int Stored(const std::string& key) { return LocalSave::GetInt(key, -1); }
};

struct Sequence {
    std::string name;
    std::vector<std::string> steps;
    // Stored values afterwards (-1: absent).
    std::map<std::string, int> stored;
    int score = 0;
    int experience = 0;
    GameState endState = GameState::GameOver;
    // Stored before the start.
    std::map<std::string, int> preset = {};
};

TEST_F(ProgressLoopTest, SequencesOfPlayLeaveTheirValuesInTheStore) {
    const std::vector<Sequence> table = {
        {"a win: its gold in the wallet, once",
         {"start", "win 75", "over again"},
         {{"Gold", 75},
          {"BestScore", 75},
          {"GameTimes", 1},
          {"ReliveTimes", -1},
          {"LEVEL", -1},
          {"LogLevel", -1}},
         75,
         75},
        {"a win, then NEXT",
         {"start", "win 75", "next"},
         {{"Gold", 75}, {"GameTimes", 1}, {"LEVEL", 2}, {"LogLevel", 2}},
         75,
         75,
         GameState::Battle},
        {"a loss adds no gold",
         {"start", "gold 12", "lose"},
         {{"Gold", -1}, {"BestScore", -1}, {"GameTimes", 1}, {"ReliveTimes", -1}},
         0,
         0},
        {"a replay, then a win",
         {"start", "lose", "replay", "win 30"},
         {{"Gold", 30}, {"BestScore", 30}, {"GameTimes", 2}, {"ReliveTimes", 1}, {"LEVEL", -1}},
         30,
         30},
        {"HOME in mid-level: nothing counted, the same level kept",
         {"start", "gold 20", "pause home"},
         {{"Gold", -1}, {"GameTimes", -1}, {"ReliveTimes", -1}, {"LEVEL", -1}},
         0,
         0,
         GameState::Main},
        {"HOME after a loss keeps the level and counts no replay",
         {"start", "lose", "home"},
         {{"Gold", -1}, {"GameTimes", 1}, {"ReliveTimes", -1}, {"LEVEL", -1}},
         0,
         0,
         GameState::Main},
        {"HOME after a win goes on with the next level",
         {"start", "win 40", "home"},
         {{"Gold", 40}, {"GameTimes", 1}, {"LEVEL", 2}, {"LogLevel", 2}},
         40,
         40,
         GameState::Main},
        {"a pause and RESUME change nothing",
         {"start", "pause resume", "win 10"},
         {{"Gold", 10}, {"GameTimes", 1}},
         10,
         10},
        // Best score 100 completes task 4 (item 6 unlocks), 500 task 5 (item 7); experience
        // 520 has passed grade 1 (200) and grade 2 (300): grade 3 with 20.
        {"a win on a full wallet saturates at the int maximum",
         {"start", "win 75"},
         {{"Gold", 2147483647}, {"BestScore", 75}, {"GameTimes", 1}},
         75,
         75,
         GameState::GameOver,
         {{"Gold", 2147483600}}},
        {"a long run to best scores 100 and 500",
         {"start", "win 60", "next", "win 60", "next", "win 200", "next", "win 200"},
         {{"Gold", 520},
          {"BestScore", 520},
          {"GameTimes", 4},
          {"TaskComplete4", 1},
          {"TaskComplete5", 1},
          {"UnLockItemId6", 1},
          {"UnLockItemId7", 1},
          {"Grade", 3},
          {"GradeNum", 3},
          {"LEVEL", 1},
          {"LogLevel", 4}},
         520,
         20},
    };
    for (const Sequence& seq : table) {
        SCOPED_TRACE(seq.name);
        FreshWorld();
        for (const auto& [key, value] : seq.preset)
            LocalSave::SetInt(key, value);
        Launch();
        for (const std::string& step : seq.steps) {
            SCOPED_TRACE(step);
            Step(step);
            if (HasFatalFailure()) return;
        }
        for (const auto& [key, value] : seq.stored) {
            SCOPED_TRACE(key);
            EXPECT_EQ(Stored(key), value);
        }
        EXPECT_EQ(ScoreMgr::Instance().Score(), seq.score);
        EXPECT_EQ(GradeMgr::Instance().CurExp(), seq.experience);
        EXPECT_EQ(CurrencyMgr::Instance().Gold(), std::max(0, Stored("Gold")));
        EXPECT_EQ(GameStateMgr::Instance().curState, seq.endState);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_TRUE(engine::PrefStore::Shared().Saved());
    }
}

TEST_F(ProgressLoopTest, HomeInMidLevelRebuildsTheStoredLevelForTheNextStart) {
    LocalSave::SetInt("LEVEL", 2);
    LocalSave::SetInt("LogLevel", 5);
    Launch();
    Step("start");
    Step("gold 9");
    ASSERT_EQ(Level()->Gold(), 9);
    const engine::GameObject* before = Level()->ItemGO();
    Step("pause home");
    ASSERT_TRUE(Level());
    EXPECT_NE(Level()->ItemGO(), before);
    EXPECT_EQ(Level()->Gold(), 0);
    EXPECT_EQ(LevelMgr::Instance().Level(), 2);
    EXPECT_EQ(LevelMgr::Instance().LogLevel(), 5);
    Step("start");
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    ASSERT_TRUE(player && player->ItemGO());
    EXPECT_EQ(player->CurIndex(), 1);  // at the start point, no run made
    EXPECT_EQ(Level()->Gold(), 0);
}

TEST_F(ProgressLoopTest, ThePauseWindowHoldsTheGameAndGivesBackTheScaleInForce) {
    Launch();
    Step("start");
    // The knife's slow motion, in force when the player pauses.
    engine::Time::SetTimeScale(0.2f);
    Press(kPause);
    PauseWindow* pause = PauseWindow::Instance();
    ASSERT_TRUE(pause && pause->Holding());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // The open animation runs on unscaled time; the game does not move meanwhile.
    const double gameTime = engine::Time::TimeSinceStart();
    eng->RunFrames(60);
    EXPECT_EQ(engine::Time::TimeSinceStart(), gameTime);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Press(kResume);
    EXPECT_EQ(engine::Time::TimeScale(), 0.2f);
    EXPECT_FALSE(pause->Holding());
}

TEST_F(ProgressLoopTest, APauseHoldsTheSlowMotionTweenToo) {
    Launch();
    Step("start");
    // The knife tweens the scale back from its slow motion: a pause in the middle of that holds
    // the scale at 0 and gives back the scale it had reached.
    ASSERT_TRUE(eng->RunUntil([] { return ActionExecutor::ButtonReady(kPause); }, 600));
    engine::Time::SetTimeScale(0.2f);
    engine::Tween::To([] { return engine::Time::TimeScale(); },
                      [](float v) { engine::Time::SetTimeScale(v); }, 1.0f, 0.5f);
    eng->RunFrames(3);
    const float reached = engine::Time::TimeScale();
    ASSERT_GT(reached, 0.2f);
    ASSERT_LT(reached, 1.0f);
    ASSERT_TRUE(engine::UiSystem::Find()->ClickButton(kPause));
    eng->RunFrames(30);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    ASSERT_TRUE(eng->RunUntil([] { return ActionExecutor::ButtonReady(kResume); }, 600));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    ASSERT_TRUE(engine::UiSystem::Find()->ClickButton(kResume));
    EXPECT_EQ(engine::Time::TimeScale(), reached);
    eng->RunFrames(120);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(ProgressLoopTest, LosingFocusPausesABattleOnly) {
    Launch();
    eng->ReportFocus(false);  // in the menu: nothing to pause
    eng->ReportFocus(true);
    EXPECT_FALSE(PauseWindow::Instance()->hasOpen);
    Step("start");
    eng->ReportFocus(false);
    EXPECT_TRUE(PauseWindow::Instance()->hasOpen);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    eng->ReportFocus(true);  // the player comes back to the pause window
    eng->RunFrames(30);
    EXPECT_TRUE(PauseWindow::Instance()->hasOpen);
    Press(kResume);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // A level that has ended waits for its game-over window, not for a pause.
    Level()->SetIsSucceed(false);
    eng->ReportFocus(false);
    EXPECT_FALSE(PauseWindow::Instance()->hasOpen);
}

TEST_F(ProgressLoopTest, TheProgramsEndIsNoPauseOfTheBattle) {
    Launch();
    Step("start");
    eng->ReportQuitting();  // as the program does after its last frame, before the state is written
    EXPECT_FALSE(PauseWindow::Instance()->hasOpen);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(WindowMgr::Instance().OpenList(), std::vector<std::string>{"BattleWindow"});
}

// Each stored counter and grade, negative in an otherwise good save: it reads as its floor with
// a warning naming the key when it is first read (at start-up, or when a level ends for the
// counters only play reads), and the save keeps every value it had; the bad one stays until the
// game writes that key itself, from the floor.
TEST_F(ProgressLoopTest, ANegativeStoredCounterReadsAsItsFloorAndLosesNothingElse) {
    struct Case {
        std::string key;
        int floor;
        bool readAtStart;
    };
    const std::vector<Case> cases = {{"Gold", 0, true},  {"SignInDay", 0, true},  {"BestScore", 0, true},
                                     {"Grade", 1, true}, {"GameTimes", 0, false}, {"ReliveTimes", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        FreshWorld();
        engine::PrefStore& store = engine::PrefStore::Shared();
        const std::map<std::string, int> good = {{"Gold", 40},        {"SignInDay", 1}, {"BestScore", 60},
                                                 {"GameTimes", 3},    {"LEVEL", 2},     {"LogLevel", 5},
                                                 {"UnLockItemId1", 1}};
        for (const auto& [key, value] : good)
            store.SetInt(key, value);
        store.SetInt(c.key, -7);
        store.SetString("LastSignedTime", "2026-12-20");
        {
            std::optional<ExpectLog> expect;
            if (c.readAtStart) expect.emplace(engine::LogLevel::Warning, "\"" + c.key + "\"");
            Launch();
            if (HasFatalFailure()) return;
        }
        const int read = c.key == "Gold"        ? CurrencyMgr::Instance().Gold()
                         : c.key == "SignInDay" ? SignMgr::Instance().SignDay()
                         : c.key == "BestScore" ? ScoreMgr::Instance().BestScore()
                         : c.key == "Grade"     ? GradeMgr::Instance().CurGrade()
                                                : c.floor;
        EXPECT_EQ(read, c.floor);
        EXPECT_EQ(store.GetInt(c.key, 0), -7);
        for (const auto& [key, value] : good)
            if (key != c.key) {
                EXPECT_EQ(store.GetInt(key, -1), value) << key;
            }
        EXPECT_EQ(store.GetString("LastSignedTime"), "2026-12-20");
        EXPECT_EQ(LevelMgr::Instance().Level(), 2);
        EXPECT_EQ(ShopMgr::Instance().GetItemInfo(1)->itemState, ShopItemState::CanUse);
        // Play goes on from the floor: a loss counts one level played, a replay one replay.
        {
            std::optional<ExpectLog> expect;
            if (!c.readAtStart) expect.emplace(engine::LogLevel::Warning, "\"" + c.key + "\"");
            Step("start");
            Step("lose");
            Step("replay");
            if (HasFatalFailure()) return;
        }
        if (!c.readAtStart) {
            EXPECT_EQ(store.GetInt(c.key, -1), 1);
        }
        if (c.key == "Gold") {
            EXPECT_EQ(store.GetInt("Gold", 0), -7);  // a loss adds no gold
        }
    }
}

TEST_F(ProgressLoopTest, AStoredItemInUseThatNamesNoItemFallsBackToItemZero) {
    engine::PrefStore& store = engine::PrefStore::Shared();
    store.SetInt("UseItemID", 42);
    store.SetInt("UnLockItemId1", 1);
    store.SetInt("Gold", 300);
    store.SetInt("LEVEL", 3);
    EXPECT_LOGGED(engine::LogLevel::Warning, "UseItemID 42 names no shop item", Launch());
    ShopMgr& shop = ShopMgr::Instance();
    EXPECT_EQ(shop.UseItemId(), 0);
    EXPECT_EQ(shop.GetItemInfo(0)->itemState, ShopItemState::InUse);
    EXPECT_EQ(shop.GetItemInfo(1)->itemState, ShopItemState::CanUse);
    EXPECT_EQ(store.GetInt("UseItemID", 0), 42);  // kept until the player chooses
    EXPECT_EQ(store.GetInt("Gold", 0), 300);
    EXPECT_EQ(store.GetInt("LEVEL", 0), 3);
    shop.SetUseItemId(1);
    EXPECT_EQ(store.GetInt("UseItemID", 0), 1);
    EXPECT_EQ(shop.GetItemInfo(0)->itemState, ShopItemState::CanUse);  // still owned
}

}  // namespace
