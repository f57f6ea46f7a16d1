// The automation script format: every action reads back from the line it is written as, floats
// exactly; malformed lines are refused with their line number and what is wrong.
#include <gtest/gtest.h>

#include <cstring>

#include "tooling/automation/Script.h"

namespace {

// Turns single lines into actions and checks the fields, the text FormatScriptAction writes back,
// or the reason for a refusal; ParseScript is then tried on whole texts. Parse passes 7 as the
// line number, so the tests can see it arrive in the action and in the message. It returns nullopt
// for a refused line and also for an accepted one that holds no action, so the blank lines are
// tested on ParseScriptLine directly, where the two can be told apart.
std::optional<ScriptAction> Parse(const std::string& line, std::string* error = nullptr) {
    std::optional<ScriptAction> a;
    std::string e;
    const bool ok = ParseScriptLine(line, 7, a, e);
    if (error) *error = e;
    if (!ok) return std::nullopt;
    return a;
}

TEST(ScriptFormat, EveryActionReadsBackFromItsLine) {
    // The comparison is exact, so each line must be spelled as the formatter writes it. "until
    // player Wait 3600" shows that the limit is written out even when it equals the default.
    const char* lines[] = {
        "at 5 down 10.5 20.25",
        "move world 1 -2.5 30",
        "up knife",
        "down pull -0.5 -1.25",
        "at 1235 click Win_GameOverWindow/Root/View_WinView/btnNext",
        "wait 3",
        "wait 0",
        "until state Battle 100",
        "until player Wait 3600",
        "until ready 50",
        "until button Win_MainWindow/Root/btnStart 600",
        "dump out.json",
        "dump",
        "hash",
        "expect text Win_MainWindow/Root/wallet/txtGold 75",
        "at 30 expect text Win_ShopWindow/InfoPanel/Message/reason Own 300 gold: you have 75",
        "at 1 screen 540 960",
        "focus lost",
        "focus gained",
        "at 12",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::string error;
        const auto a = Parse(line, &error);
        ASSERT_TRUE(a) << error;
        EXPECT_EQ(FormatScriptAction(*a), line);
        EXPECT_EQ(a->line, 7);
    }
}

TEST(ScriptFormat, WhatTheLinesMean) {
    auto a = Parse("at 40 down 1.5 2");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, ActionKind::Down);
    EXPECT_EQ(a->atFrame, 40);
    EXPECT_EQ(a->point, PointKind::Screen);
    // A screen point fills x and y and leaves z at 0; a pull, further down, fills x and z and
    // leaves y at 0.
    EXPECT_EQ(a->v, engine::Vec3(1.5f, 2, 0));

    // The indent, the comment and the carriage return at the end must not get into the action.
    a = Parse("  until state GameOver   # the level ends\r");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, ActionKind::Until);
    EXPECT_EQ(a->until, UntilKind::GameState);
    EXPECT_EQ(a->stateValue, 4);
    EXPECT_EQ(a->count, 3600);  // the default limit

    a = Parse("until player Shoot");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->until, UntilKind::PlayerState);
    // The meaning of stateValue depends on the until kind: here 2 is a player state, while the 4
    // above was a game state.
    EXPECT_EQ(a->stateValue, 2);

    a = Parse("down pull 0.25 -1");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->point, PointKind::Pull);
    EXPECT_EQ(a->v, engine::Vec3(0.25f, 0, -1));

    a = Parse("click Win_MainWindow/Root/btnStart");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "Win_MainWindow/Root/btnStart");

    // A line with nothing to do is a success without an action, so the caller must test the
    // optional as well as the result.
    for (const char* empty : {"", "   ", "# only a comment", "\t# indented comment"}) {
        std::optional<ScriptAction> none;
        std::string error;
        EXPECT_TRUE(ParseScriptLine(empty, 1, none, error)) << empty;
        EXPECT_FALSE(none) << empty;
    }
}

TEST(ScriptFormat, PixelsReadBackBitForBit) {
    // Recordings must replay exactly: a pixel written and read again is the same float.
    const float values[] = {0.1f, 270.5f, 1.0f / 3.0f, -53.992996f, 959.99994f, 1e-7f};
    // Each value is tried as x and as y with every other. 959.99994f is the last float below 960,
    // so six significant digits would turn it into 960, and memcmp would see the difference.
    for (float x : values) {
        for (float y : values) {
            const ScriptAction a = PointerAction(ActionKind::Move, engine::Vec2(x, y), 3);
            const auto b = Parse(FormatScriptAction(a));
            ASSERT_TRUE(b) << FormatScriptAction(a);
            EXPECT_EQ(std::memcmp(&a.v.x, &b->v.x, sizeof(float)), 0) << x;
            EXPECT_EQ(std::memcmp(&a.v.y, &b->v.y, sizeof(float)), 0) << y;
        }
    }
}

TEST(ScriptFormat, MalformedLinesAreRefusedWithTheirLineAndReason) {
    // Numbers must use up their whole word ("2x" is refused) and be finite ("nan" is refused).
    // Zero depends on the action: "wait 0" is valid, but "at 0" and a limit of 0 are not, since
    // frames count from 1 and an "until" needs at least one.
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"wait", "\"wait\" wants a number of frames"},
        {"wait -1", "\"wait\" wants a number of frames"},
        {"wait 2x", "\"wait\" wants a number of frames"},
        {"at 0 wait 1", "\"at\" wants a frame number"},
        {"at x", "\"at\" wants a frame number"},
        {"at 3 at 4 wait 1", "one \"at\" per line"},
        {"down 1", "a point is X Y"},
        {"down 1 2 3", "a point is X Y"},
        {"move nan 2", "a point is X Y"},
        {"down world 1 2", "\"world\" wants three numbers"},
        {"up knife 1 2", "\"knife\" takes no numbers"},
        {"down pull 1", "\"pull\" wants two numbers"},
        {"until state Flying", "unknown game state \"Flying\""},
        {"until player Run", "unknown player state \"Run\""},
        {"until ready 0", "the most frames of \"until\""},
        {"until", "\"until\" wants"},
        {"click", "\"click\" wants the path"},
        {"dump a b", "\"dump\" takes at most a file name"},
        {"hash now", "\"hash\" takes nothing"},
        {"expect", "\"expect\" wants: text PATH TEXT"},
        {"expect texts a b", "\"expect\" wants: text PATH TEXT"},
        {"expect text Win_MainWindow/Root/wallet/txtGold",
         "\"expect text\" wants the path of a text and the text"},
        {"screen 0 10", "\"screen\" wants a width and a height"},
        {"focus maybe", "\"focus\" wants lost or gained"},
        {"jump 1 2", "unknown action \"jump\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_FALSE(Parse(c.line, &error));
        // Finding the prefix at position 0 means the message starts with it; the reason may stand
        // anywhere after it.
        EXPECT_EQ(error.rfind("line 7: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(ScriptFormat, AWholeScriptStopsAtItsFirstBadLine) {
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(ParseScript("# a script\nwait 2\n\nat 10 down 1 2\nup 1 2", actions, error)) << error;
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[1].line, 4);
    EXPECT_EQ(actions[2].kind, ActionKind::Up);

    EXPECT_FALSE(ParseScript("wait 2\nwait\nwait 3\n", actions, error));
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
}

}  // namespace
