// Scripts driving the whole game headless: from the menu through a throw by pointer events and
// a button press, frames counted as the format says, and every failure stopping the script with
// its line.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/input/Input.h"
#include "frame/GameStateMgr.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "support/ExpectLog.h"
#include "tooling/automation/AutomationWorld.h"

namespace {

using nlohmann::json;

// Gives scripts to a ScriptRunner, lets RunScript step the whole game under a frame cap, and then
// looks at what is left: the dumped JSON, the frame counter, the pointer or the runner's error.
// RunScript returns the number of frames it ran, which shows exactly when an action fired or a
// script stopped. Tests that run several scripts call FreshWorld between them so that nothing
// carries over, except the frame counting test, whose second script goes on from the first one's
// frame.
class ScriptRunnerTest : public AutomationWorld {};

TEST_F(ScriptRunnerTest, PlaysFromTheMenuThroughAThrow) {
    const std::string out = dir.File("state.json");
    // The number closing an "until" is the most frames it may wait, so a stuck menu or run fails
    // at its own line instead of using up the 5000 frames below.
    auto runner = ScriptRunner::FromText(
        "until state Main\n"
        "until button Win_MainWindow/Root/btnStart 300\n"
        "click Win_MainWindow/Root/btnStart\n"
        "until ready 600\n"
        "down knife\n"
        "wait 1\n"
        "move pull 0 -0.6\n"
        "wait 4\n"
        "move pull 0.2 -1.2\n"
        "wait 6\n"
        "up pull 0.2 -1.2\n"
        "until player Shoot 30\n"
        "until ready 1200\n"
        "dump " +
        out + "\n");
    RunScript(*runner, 5000);
    ASSERT_FALSE(runner->Failed()) << runner->Error();
    EXPECT_TRUE(runner->Ended());

    std::ifstream in(out);
    ASSERT_TRUE(in) << out;
    const json state = json::parse(in);
    EXPECT_EQ(state["state"], "Battle");
    EXPECT_EQ(state["Level"], 1);
    EXPECT_EQ(state["LogLevel"], 1);
    EXPECT_EQ(state["player"]["state"], "Wait");
    EXPECT_EQ(state["player"]["CurIndex"], 2);  // one run made
    EXPECT_EQ(state["knife"]["state"], "ready");
    // Index 2 is z, the axis the runway lies along.
    EXPECT_GT(state["player"]["position"][2].get<float>(), 2.0f);  // it ran down the runway
    EXPECT_EQ(state["level"]["IsSucceed"], true);
    EXPECT_EQ(state["windows"], json::array({"BattleWindow"}));
    // The dump is the script's last action, so the hash it wrote must still be the game's once the
    // script has ended.
    EXPECT_EQ(state["hash"], GameProbe::HashText(GameProbe::StateHash()));
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, ""));
}

TEST_F(ScriptRunnerTest, FramesAreCountedAsWritten) {
    // "wait N" lets N frames run; "at N" runs its action just before frame N.
    auto runner = ScriptRunner::FromText("wait 5\nat 20 move 3 4\nwait 2\n");
    // "wait 5" runs frames 1 to 5, "at 20" lets 6 to 19 run and acts, and "wait 2" runs 20 and 21,
    // which makes 21 in all.
    EXPECT_EQ(RunScript(*runner, 100), 21);
    EXPECT_FALSE(runner->Failed()) << runner->Error();
    EXPECT_EQ(engine::Time::FrameCount(), 21u);

    // The frame after the last action still runs, so what it fed is dispatched.
    auto press = ScriptRunner::FromText("at 30 down 5 6\n");
    EXPECT_EQ(RunScript(*press, 100), 9);  // frames 22 to 30
    // Still true because frame 30, the one that took in the press, was the last to run.
    EXPECT_TRUE(engine::Input::Pointer().pressedThisFrame);
    EXPECT_EQ(engine::Input::PointerPosition(), engine::Vec2(5, 6));
}

TEST_F(ScriptRunnerTest, AFailureStopsTheScriptAtItsLine) {
    // The frame counts show where each script stopped: 2 waited plus the limit of 30 gives 32, and
    // "at 2" after three frames stops at 3. The malformed "wait x" still lets the 4 frames before
    // it run, so a bad line stops the script when it is reached, not when the text is loaded.
    const struct {
        const char* script;
        const char* says;
        int frames;         // frames run before it stopped
        const char* warns;  // a warning on the way there, if any
    } cases[] = {
        {"wait 2\nuntil state GameOver 30\nwait 5\n", "line 2: still waiting after 30 frames", 32, nullptr},
        {"wait 3\nat 2 hash\n", "line 2: frame 2 has passed", 3, nullptr},
        {"wait 1\nclick Win_MainWindow/Root/noSuchButton\n", "line 2: the button", 1,
         "no object at \"Win_MainWindow/Root/noSuchButton\" to click"},
        {"wait 4\nwait x\nwait 9\n", "line 2: \"wait\" wants a number of frames", 4, nullptr},
        {"# no knife before the level is built\ndown knife\n", "line 2: no pixel on screen presses the knife",
         0, nullptr},
        {"wait 2\nexpect text Win_PauseWindow/Root/txtTitle PAUSED\n",
         "line 2: no object at \"Win_PauseWindow/Root/txtTitle\"", 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FreshWorld();
        std::unique_ptr<ScriptRunner> runner;
        {
            // Both expectations stand before FromText, so they cover the reading of the script as
            // well as its run. The warning one is made only for the missing button, the one case
            // that names a warning.
            ExpectLog stop(engine::LogLevel::Error, c.says);
            std::optional<ExpectLog> warning;
            if (c.warns) warning.emplace(engine::LogLevel::Warning, c.warns);
            runner = ScriptRunner::FromText(c.script);
            EXPECT_EQ(RunScript(*runner, 1000), c.frames);
        }
        EXPECT_TRUE(runner->Failed());
        EXPECT_NE(runner->Error().find(c.says), std::string::npos) << runner->Error();
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.says));
    }
}

TEST_F(ScriptRunnerTest, ExpectTextChecksWhatAWindowShowsAndNamesTheLineThatDiffers) {
    const std::string out = dir.File("menu.json");
    auto runner = ScriptRunner::FromText(
        "until state Main\n"
        "until button Win_MainWindow/Root/btnStart 300\n"
        "expect text Win_MainWindow/Root/wallet/txtGold 0\n"
        "expect text Win_MainWindow/Root/btnStart/txtStart   START\n"
        "dump " +
        out +
        "\n"
        "expect text Win_MainWindow/Root/btnShop/imgBadge NEW\n"
        "expect text Win_MainWindow/Root/wallet/txtGold 12\n");
    EXPECT_LOGGED(engine::LogLevel::Error, "line 6:", RunScript(*runner, 2000));
    EXPECT_TRUE(runner->Failed());
    // The shop badge is hidden on a fresh install: the first check that fails is line 6.
    EXPECT_NE(runner->Error().find("line 6: \"Win_MainWindow/Root/btnShop/imgBadge\" is hidden"),
              std::string::npos)
        << runner->Error();
    std::ifstream in(out);
    ASSERT_TRUE(in) << out;
    const json state = json::parse(in);
    EXPECT_EQ(state["texts"]["Win_MainWindow/Root/wallet/txtGold"], "0");
    EXPECT_EQ(state["texts"]["Win_MainWindow/Root/btnStart/txtStart"], "START");
    // A hidden text is left out of the dump altogether, not written as an empty one.
    EXPECT_FALSE(state["texts"].contains("Win_MainWindow/Root/btnShop/imgBadge"));
    EXPECT_EQ(state["wallet"], 0);
    EXPECT_EQ(state["item_in_use"], 0);
    EXPECT_EQ(state["task_counters"]["GameTimes"], 0);
    EXPECT_EQ(state["tasks"]["4"], "Doing");

    FreshWorld();
    runner = ScriptRunner::FromText(
        "until state Main\n"
        "until button Win_MainWindow/Root/btnStart 300\n"
        "expect text Win_MainWindow/Root/wallet/txtGold 12\n");
    EXPECT_LOGGED(engine::LogLevel::Error, "line 3:", RunScript(*runner, 2000));
    EXPECT_NE(runner->Error().find("line 3: \"Win_MainWindow/Root/wallet/txtGold\" reads \"0\", not \"12\""),
              std::string::npos)
        << runner->Error();
}

TEST_F(ScriptRunnerTest, AMissingScriptFileIsNamed) {
    std::string error;
    // A file that cannot be read gives no runner at all, unlike a bad line, which gives one that
    // fails later.
    EXPECT_EQ(ScriptRunner::FromFile(dir.File("nothing.txt"), error), nullptr);
    EXPECT_NE(error.find("nothing.txt"), std::string::npos) << error;
}

}  // namespace
