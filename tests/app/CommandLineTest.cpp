// The program's command line: good and bad options, the automation's among them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tooling/automation/Automation.h"

using namespace app;

namespace {

// Mixes the two ways to give a value, `--assets a` and `--data-dir=d`, in one command line, along
// with switches that take none. The single text 800x600 has to come out as two numbers.
TEST(CommandLine, ReadsEveryOption) {
    const auto r =
        ParseCommandLine({"--assets", "a", "--data-dir=d", "--size", "800x600", "--fullscreen", "--frames",
                          "30", "--screenshot", "out.png", "--stats", "--scene", "Level1"});
    // Stops at a failed parse and prints the parser's message, since the options checked below
    // would mean nothing.
    ASSERT_TRUE(r.Ok()) << r.error;
    const auto& o = r.options;
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    // Width and height alone cannot tell a size that was asked for from an equal default, hence
    // the separate flag.
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_TRUE(o.stats);
    EXPECT_EQ(o.scene, "Level1");
    EXPECT_FALSE(o.headless);
}

TEST(CommandLine, DefaultsWithoutArguments) {
    const auto r = ParseCommandLine({});
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
    // -1 means that no frame limit was given. It cannot clash with a real one, because `--frames`
    // refuses 0 and negative numbers.
    EXPECT_EQ(r.options.frames, -1);
    EXPECT_TRUE(r.options.scene.empty());
    EXPECT_TRUE(ParseCommandLine({"--headless", "--frames", "5", "--size", "100x200"}).Ok());
    // `--help` does not end the parsing: an unknown option after it still yields an error.
    EXPECT_TRUE(ParseCommandLine({"--help", "--bogus-after-help-is-still-an-error"}).error.size() > 0);
    EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);
}

TEST(CommandLine, RejectsBadInputWithOneLine) {
    // Each row pairs a whole argument list with a part of the message it must produce. As the
    // lists are map keys, a second row with the same arguments would be dropped without notice.
    // The `--frames` rows show where a value begins: `--stats` after it is taken as the next
    // option, so the number is missing, while `-3` is taken as the value and refused as a number.
    // An empty value, as in `--size=`, counts as missing too.
    const std::map<std::vector<std::string>, std::string> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--frames"}, "--frames needs a number of frames"},
        {{"--frames", "--stats"}, "--frames needs a number of frames"},
        {{"--frames", "ten"}, "--frames wants a whole number"},
        {{"--frames", "0"}, "--frames wants a whole number"},
        {{"--frames", "-3"}, "--frames wants a whole number"},
        {{"--frames=12x"}, "--frames wants a whole number"},
        {{"--size", "540"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "0x960"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "540x960x3"}, "--size wants WIDTHxHEIGHT"},
        {{"--size="}, "--size needs WIDTHxHEIGHT"},
        {{"--stats=yes"}, "--stats takes no value"},
        {{"--assets"}, "--assets needs a folder"},
        {{"--data-dir", ""}, "--data-dir needs a folder (it was given an empty one)"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--script", ""}, "--script needs"},
        {{"--report", "json"}, "--report json needs --autoplay N"},
        {{"--headless", "--frames", "3", "--screenshot", "a.png"}, "cannot be used with --headless"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
        {{"--headless", "--fullscreen"}, "--fullscreen has no effect with --headless"},
    };
    for (const auto& [args, message] : cases) {
        const auto r = ParseCommandLine(args);
        // Names the row by its first argument, so a row must hold at least one.
        EXPECT_FALSE(r.Ok()) << args[0];
        // A search rather than a comparison, so a row may give just the telling part, such as
        // "--script needs".
        EXPECT_NE(r.error.find(message), std::string::npos) << "got: " << r.error;
        // Callers can print the error as a single line, so it may hold no line break, not even at
        // its end.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// The list is kept by hand: a new option is checked here only once it is added.
TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = CommandLineUsage("slingslice");
    for (const char* o : {"--help", "--version", "--assets", "--data-dir", "--size", "--fullscreen",
                          "--headless", "--frames", "--screenshot", "--stats", "--scene"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
}

// Gives the number options values that differ from -1 and 0, so that a field left unset would
// show. The second parse covers a script run, and the third a plain run that must leave the
// automation off.
TEST(CommandLineAutomation, OptionsAreReadAsWritten) {
    const auto r = ParseCommandLine({"--headless", "--autoplay", "3", "--report=json", "--record", "plan.txt",
                                     "--state-out", "end.json", "--memory-every", "50", "--jobs", "2",
                                     "--search", "quick", "--use-item", "3"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const AutomationOptions a = r.options.automation;
    EXPECT_EQ(a.autoplay, 3);
    EXPECT_TRUE(a.reportJson);
    EXPECT_EQ(a.record, "plan.txt");
    EXPECT_EQ(a.stateOut, "end.json");
    EXPECT_EQ(a.memoryEvery, 50);
    EXPECT_EQ(a.jobs, 2);
    EXPECT_EQ(a.search, ThrowSearch::Quick);
    EXPECT_EQ(a.useItem, 3);
    // Follows from `--headless` above; the script run below leaves that out and gets a window.
    EXPECT_FALSE(a.windowed);
    EXPECT_TRUE(Automation(a).Active());

    // `--report text` is accepted with a script, whereas `--report json` without `--autoplay` is
    // refused in the test of bad input.
    const auto s = ParseCommandLine({"--script", "s.txt", "--report", "text"});
    ASSERT_TRUE(s.Ok()) << s.error;
    EXPECT_EQ(s.options.automation.script, "s.txt");
    EXPECT_FALSE(s.options.automation.reportJson);
    EXPECT_TRUE(s.options.automation.windowed) << "a window unless --headless";

    // Without any of them the program runs as it always did, on the platform's clock.
    const auto none = ParseCommandLine({"--headless", "--frames", "10"});
    ASSERT_TRUE(none.Ok());
    EXPECT_FALSE(Automation(none.options.automation).Active());
    EXPECT_FALSE(Automation(none.options.automation).FixedClock());
    // -1 stands for no item, because 0 is a valid item id.
    EXPECT_EQ(none.options.automation.useItem, -1);
}

TEST(CommandLineAutomation, BadOptionsAreRefusedWithOneLine) {
    // An array keeps the rows in the order written and, unlike the map above, would run a repeated
    // row twice. Several rows sit right at a limit: 0 for `--jobs`, which starts at 1, and -1 for
    // `--use-item`, which starts at 0. The last row holds two options that are each valid alone
    // and are refused only as a pair.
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
        {{"--search", "fast"}, "--search wants climb, full or quick"},
        {{"--use-item", "-1"}, "--use-item wants a shop item id (0 or more)"},
        {{"--use-item", "sword"}, "--use-item wants a shop item id"},
        {{"--script", "a.txt", "--autoplay", "2"}, "--script and --autoplay cannot be used together"},
    };
    for (const auto& c : cases) {
        // The checks below do not stop the loop, so a failure needs the expected message beside it
        // to show which row it came from.
        SCOPED_TRACE(c.says);
        const auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
    // Looks for the placeholder N as well, so the usage must show that the option takes a number.
    EXPECT_NE(CommandLineUsage("slingslice").find("--autoplay N"), std::string::npos);
}

}  // namespace
