// The automation options of the command line: read as written, refused with one line when
// malformed or when they do not go together.
#include <gtest/gtest.h>

#include "data/LocalSave.h"
#include "engine/platform/CommandLine.h"
#include "progress/ShopItemInfo.h"
#include "progress/ShopMgr.h"
#include "support/GameFixture.h"
#include "tooling/automation/Automation.h"

namespace {

using engine::ParseCommandLine;

TEST(AutomationOptions, AreReadFromTheCommandLine) {
    // Values are given in both accepted spellings: joined with an equals sign, as in
    // `--report=json`, and as the argument that follows the option.
    const auto r = ParseCommandLine({"--headless", "--autoplay", "3", "--report=json", "--record", "plan.txt",
                                     "--state-out", "end.json", "--memory-every", "50", "--jobs", "2",
                                     "--search", "quick", "--use-item", "3"});
    ASSERT_TRUE(r.Ok()) << r.error;
    // The second argument of `From` comes out as `windowed`: false here, true for the script case
    // below.
    const AutomationOptions a = AutomationOptions::From(r.options, false);
    EXPECT_EQ(a.autoplay, 3);
    EXPECT_TRUE(a.reportJson);
    EXPECT_EQ(a.record, "plan.txt");
    EXPECT_EQ(a.stateOut, "end.json");
    EXPECT_EQ(a.memoryEvery, 50);
    EXPECT_EQ(a.jobs, 2);
    EXPECT_TRUE(a.quickSearch);
    EXPECT_EQ(a.useItem, 3);
    EXPECT_FALSE(a.windowed);
    EXPECT_TRUE(Automation(a).Active());

    const auto s = ParseCommandLine({"--script", "s.txt", "--report", "text"});
    ASSERT_TRUE(s.Ok()) << s.error;
    EXPECT_EQ(s.options.script, "s.txt");
    EXPECT_FALSE(s.options.reportJson);
    EXPECT_TRUE(AutomationOptions::From(s.options, true).windowed);

    // Without any of them the program runs as it always did, on the platform's clock.
    const auto none = ParseCommandLine({"--headless", "--frames", "10"});
    ASSERT_TRUE(none.Ok());
    // `--headless` and `--frames` alone do not count as automation, so neither `Active` nor the
    // fixed clock is switched on by them.
    EXPECT_FALSE(Automation(AutomationOptions::From(none.options, false)).Active());
    EXPECT_FALSE(Automation(AutomationOptions::From(none.options, false)).FixedClock());
    // The unset value is -1 because 0 is itself an accepted item id.
    EXPECT_EQ(none.options.useItem, -1);
}

TEST(AutomationOptions, BadOnesAreRefusedWithOneLine) {
    // `says` is a fragment looked for anywhere in the error, so a row pins the option's name and
    // the rule it broke, not the whole wording. The last row joins two options that are each well
    // formed, so it is their combination that must be refused.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--autoplay", "0"}, "--autoplay wants a whole number of levels above 0"},
        {{"--autoplay", "many"}, "--autoplay wants a whole number"},
        {{"--autoplay"}, "--autoplay needs a number of levels"},
        {{"--report", "xml"}, "--report wants text or json"},
        {{"--script"}, "--script needs a script file"},
        {{"--memory-every", "-5"}, "--memory-every wants"},
        {{"--jobs", "0"}, "--jobs wants a number from 1 to 64"},
        {{"--search", "fast"}, "--search wants quick or full"},
        {{"--use-item", "-1"}, "--use-item wants a shop item id (0 or more)"},
        {{"--use-item", "sword"}, "--use-item wants a shop item id"},
        {{"--script", "a.txt", "--autoplay", "2"}, "--script and --autoplay cannot be used together"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        // The one-line rule: a line break inside the message would fail here even when the
        // expected fragment is present.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
    EXPECT_NE(engine::CommandLineUsage("slingslice").find("--autoplay N"), std::string::npos);
}

using AutomationPrepare = GameTest;

// --use-item leaves what unlocking and choosing the item in the shop would, and keeps the rest.
TEST_F(AutomationPrepare, TheItemToUseIsUnlockedAndChosenInTheStore) {
    // Written before `Prepare` runs, into the store the fixture opened, so the last check can tell
    // a store that was added to from one that was replaced.
    LocalSave::SetInt("Gold", 120);
    AutomationOptions o;
    o.useItem = 6;
    Automation automation(o);
    std::string error;
    ASSERT_TRUE(automation.Prepare(*eng, dir.Path(), error)) << error;
    // The fallback of 0 differs from the 6 expected, so a key that was not written fails the check
    // rather than passing by default.
    EXPECT_EQ(LocalSave::GetInt(ShopMgr::USE_ITEM_ID, 0), 6);
    EXPECT_TRUE(LocalSave::GetBool(std::string(ShopItemInfo::UNLOCK_KEY) + "6", false));
    // Unlock keys are the prefix followed by the id, one per item. Item 5 must still read as
    // locked, which shows that choosing 6 does not unlock the items before it.
    EXPECT_FALSE(LocalSave::GetBool(std::string(ShopItemInfo::UNLOCK_KEY) + "5", false));
    EXPECT_EQ(LocalSave::GetInt("Gold", 0), 120);
}

}  // namespace
