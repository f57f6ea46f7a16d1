/*
 * Checks which layers may touch, from the settings text through to the contacts a trigger hears.
 * The first test steps a world under the game's table and reads a contact log; the others create
 * their own engine and query the settings directly, after loading the game's file, a small inline
 * text and a series of broken files. The table and the layer names are shared state that a load
 * can change, so names are turned into numbers after loading, and the tests without the fixture
 * reset both at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PhysicsFixture.h"
#include "engine/core/Engine.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

int L(const char* name) {
    return Layers::NameToLayer(name);
}

TEST_F(PhysicsTest, LayersTheTableKeepsApartReportNoContact) {
    // This comes before the lookups by name below, because a settings file can bring its own layer
    // names.
    ASSERT_TRUE(PhysicsSettings::Load(SLINGSLICE_ASSETS_DIR "/settings/physics.json"));
    // The knife's slicer in flight over fruit, a wall, the ground and the player.
    GameObject* knife = Sphere("knife", {0, 0, 0}, 0.5f, true, L("KnifeBody"));
    // Each box placed below overlaps the knife's sphere: the fruit, for one, spans x from -0.1 to
    // 0.9 and the sphere reaches 0.5. A missing contact is therefore the table's doing and not a
    // matter of distance.
    auto* log = knife->AddComponent<ContactLog>();
    Box("fruit", {0.4f, 0, 0}, {1, 1, 1}, true, L("Fruit"));
    Box("wall", {-0.4f, 0, 0}, {1, 1, 1}, false, L("Wall"));
    Box("ground", {0, -0.4f, 0}, {1, 1, 1}, false, L("Ground"));
    Box("player", {0, 0.4f, 0}, {1, 1, 1}, true, L("Player"));
    Step(2);
    // Two steps give one enter and one stay.
    EXPECT_EQ(log->With("fruit"), "ES");
    EXPECT_EQ(log->With("wall"), "");
    EXPECT_EQ(log->With("ground"), "");
    EXPECT_EQ(log->With("player"), "");

    // A layer change counts from the next step: a sliced fruit still meets the knife, a fruit
    // moved to scenery leaves it.
    GameObject* fruit = scene().FindByName("fruit");
    // Both layers meet the knife, so the contact goes on with another stay and no exit or second
    // enter.
    fruit->SetLayer(L("Sliced"));
    Step(1);
    EXPECT_EQ(log->With("fruit"), "ESS");
    fruit->SetLayer(L("Scenery"));
    Step(1);
    EXPECT_EQ(log->With("fruit"), "ESSX");

    // A change of the table counts from the next step too.
    PhysicsSettings::SetLayersCollide(L("KnifeBody"), L("Ground"), true);
    Step(1);
    EXPECT_EQ(log->With("ground"), "E");
}

// One expected answer for a pair of layers, given once and checked in both orders.
struct PairCase {
    const char* a;
    const char* b;
    bool meet;
};

TEST(PhysicsSettingsTest, GameTableFollowsTheAuthorsGuide) {
    engine::Engine eng;  // the settings are the engine\'s
    LogCapture capture;
    ASSERT_TRUE(PhysicsSettings::Load(SLINGSLICE_ASSETS_DIR "/settings/physics.json"));
    // A misspelt layer name or a value out of range would be logged as a warning, so a count of
    // zero shows that the whole file was accepted.
    EXPECT_EQ(capture.CountLevel(LogLevel::Warning) + capture.CountLevel(LogLevel::Error), 0);
    const PairCase cases[] = {
        {"KnifeBody", "Fruit", true},    {"KnifeBody", "Obstacle", true},
        {"KnifeBody", "Sunken", true},   {"KnifeBody", "Sliced", true},
        {"Prepare", "Fruit", true},      {"Prepare", "Obstacle", true},
        {"Prepare", "Sunken", true},     {"KnifeBody", "Ground", false},
        {"KnifeBody", "Wall", false},    {"KnifeBody", "Player", false},
        {"KnifeBody", "Dot", false},     {"KnifeBody", "Scenery", false},
        {"KnifeBody", "Default", false}, {"KnifeBody", "KnifeBody", false},
        {"KnifeBody", "Prepare", false}, {"Prepare", "Wall", false},
        {"Player", "Fruit", true},       {"Player", "Sliced", true},
        {"Player", "KnifeBody", false},  {"Player", "Dot", false},
        {"Player", "Ground", false},     {"Player", "Wall", false},
        {"Player", "Obstacle", false},   {"Player", "Sunken", false},
        {"Piece", "Ground", true},       {"Piece", "Piece", true},
        {"Piece", "Wall", true},         {"Piece", "Obstacle", false},
        {"Piece", "KnifeBody", false},   {"Fruit", "Fruit", false},
        {"Fruit", "Ground", false},      {"Dot", "Dot", false},
        {"Default", "Default", true},    {"Default", "Ground", true},
        {"Default", "Fruit", false},     {"UI", "Default", false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // A negative layer collides with nothing, so a name that is not found would pass every
        // case that expects false. These checks stop that.
        ASSERT_GE(L(c.a), 0);
        ASSERT_GE(L(c.b), 0);
        EXPECT_EQ(PhysicsSettings::LayersCollide(L(c.a), L(c.b)), c.meet);
        EXPECT_EQ(PhysicsSettings::LayersCollide(L(c.b), L(c.a)), c.meet);
    }
    EXPECT_EQ(PhysicsSettings::Gravity(), Vec3(0, -9.81f, 0));
    // The 5 passes here and the 0.3 seconds below differ from the defaults of 10 and 2, which
    // shows that they were read from the file.
    EXPECT_EQ(PhysicsSettings::SolverIterations(), 5);
    EXPECT_FLOAT_EQ(PhysicsSettings::SleepAfter(), 0.3f);
    PhysicsSettings::ResetToDefaults();
    Layers::ResetToDefaults();
}

// Two layers collide only if each one's row admits the other. A row of "*" admits every layer, and
// so does having no row.
TEST(PhysicsSettingsTest, RowsMustAgreeAndStarMeansEveryLayer) {
    engine::Engine eng;  // the settings are the engine\'s
    LogCapture capture;
    EXPECT_TRUE(PhysicsSettings::LoadFromText(R"({
        "gravity": [0, -5, 1],
        "solverIterations": 3,
        "sleepAfter": 0.5,
        "layers": {"8": "A", "9": "B", "10": "C"},
        "collisions": {"A": ["B", "C"], "B": "*", "C": ["B"]}
    })",
                                              "test"));
    EXPECT_EQ(PhysicsSettings::Gravity(), Vec3(0, -5, 1));
    EXPECT_EQ(PhysicsSettings::SolverIterations(), 3);
    EXPECT_FLOAT_EQ(PhysicsSettings::SleepAfter(), 0.5f);
    EXPECT_TRUE(PhysicsSettings::LayersCollide(8, 9));    // A lists B, B meets all
    EXPECT_FALSE(PhysicsSettings::LayersCollide(8, 10));  // A lists C, C does not list A
    // A layer does not meet itself unless its own row says so; A lists only B and C.
    EXPECT_FALSE(PhysicsSettings::LayersCollide(8, 8));
    EXPECT_TRUE(PhysicsSettings::LayersCollide(9, 10));
    EXPECT_TRUE(PhysicsSettings::LayersCollide(9, 0));  // no row for Default: meets everything
    // Default has no row and would accept C, but C lists only B, and one refusal is enough.
    EXPECT_FALSE(PhysicsSettings::LayersCollide(10, 0));
    // The mask holds the agreed result, not the row as written: A lists B and C, but only the bit
    // for B is set.
    EXPECT_EQ(PhysicsSettings::CollisionMask(8), 1u << 9);
    // Layer numbers run from 0 to 31. One outside that range meets nothing, even when the other
    // layer is Default, which has no row to refuse it.
    EXPECT_FALSE(PhysicsSettings::LayersCollide(-1, 0));
    EXPECT_FALSE(PhysicsSettings::LayersCollide(0, 32));
    PhysicsSettings::ResetToDefaults();
    Layers::ResetToDefaults();
}

// A broken settings file and a piece of the message it must cause. The flag marks files that yield
// no settings at all, which are logged as errors; a single bad field is a warning.
struct BadFileCase {
    const char* name;
    const char* text;  // nullptr: no file at all
    const char* message;
    bool whollyUnreadable;
};

// A bad value gives way to the default, not to the nearest limit: 1000 solver passes become 10,
// not 100. Load returns false even when just one field is wrong.
TEST(PhysicsSettingsTest, BadFilesAreLoggedAndGiveSafeDefaults) {
    engine::Engine eng;  // the settings are the engine\'s
    const BadFileCase cases[] = {
        {"missing", nullptr, "not found", true},
        {"not json", "{ \"gravity\": [0, -1", "not a JSON object", true},
        {"not an object", "[1, 2, 3]", "not a JSON object", true},
        {"bad gravity", R"({"gravity": [0, "down", 0]})", "\"gravity\" must be [x, y, z]", false},
        {"no solver passes", R"({"solverIterations": 0})", "\"solverIterations\" must be a whole number",
         false},
        {"too many passes", R"({"solverIterations": 1000})", "from 1 to 100; using 10", false},
        {"half a pass", R"({"solverIterations": 2.5})", "\"solverIterations\" must be a whole number", false},
        {"no wait", R"({"sleepAfter": 0})", "\"sleepAfter\" must be a number of seconds", false},
        {"longer than Bullet's", R"({"sleepAfter": 5})", "from 0.05 to 2; using 2", false},
        {"wait as text", R"({"sleepAfter": "soon"})", "\"sleepAfter\" must be a number", false},
        {"bad index", R"({"layers": {"40": "Far", "x": "Y"}})", "is not a layer index", false},
        {"duplicate name", R"({"layers": {"8": "Same", "9": "Same"}})", "is already layer 8", false},
        {"unknown row", R"({"collisions": {"Nowhere": []}})", "unknown layer \"Nowhere\"", false},
        {"unknown entry", R"({"layers": {"8": "A"}, "collisions": {"A": ["Nowhere", "*"]}})",
         "lists unknown layer \"Nowhere\"", false},
        {"bad row", R"({"layers": {"8": "A"}, "collisions": {"A": 5}})", "must be a list of layer names",
         false},
    };
    const auto dir = std::filesystem::temp_directory_path() / "slingslice_physics_settings";
    std::filesystem::create_directories(dir);
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps a message from an earlier file from satisfying this
        // one.
        LogCapture capture;
        // Start from a table that keeps layers apart, to see that a bad file does not keep it.
        PhysicsSettings::SetLayersCollide(0, 0, false);
        const auto path = (dir / "physics.json").string();
        // Removing the old file first makes the "missing" case truly missing, whatever an earlier
        // run left behind.
        std::filesystem::remove(path);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load reads it.
        if (c.text) std::ofstream(path) << c.text;
        const LogLevel level = c.whollyUnreadable ? LogLevel::Error : LogLevel::Warning;
        EXPECT_LOGGED(level, c.message, EXPECT_FALSE(PhysicsSettings::Load(path)));
        EXPECT_TRUE(capture.Contains(level, c.message));
        // The message must also name the file, so that whoever reads the log knows which one to
        // mend.
        EXPECT_TRUE(capture.Contains(level, path));
        EXPECT_EQ(PhysicsSettings::Gravity(), Vec3(0, -9.81f, 0));
        EXPECT_EQ(PhysicsSettings::SolverIterations(), 10);
        EXPECT_FLOAT_EQ(PhysicsSettings::SleepAfter(), 2.0f);
        // The pair 0 and 0 was switched off above and must be on again. Layer 8 is the "A" of
        // several cases: its unusable row, or its list with an unknown name beside "*", must still
        // let it meet every layer tried.
        for (int a : {0, 8, 13, 31}) {
            for (int b : {0, 9, 19, 31}) {
                EXPECT_TRUE(PhysicsSettings::LayersCollide(a, b));
            }
        }
        // Checked only for these files, because a readable one may have given layer 8 another
        // name, such as "A" or "Same".
        if (c.whollyUnreadable) {
            EXPECT_EQ(Layers::NameToLayer("Wall"), 8);  // the game's names still exist
        }
    }
    std::filesystem::remove_all(dir);
    PhysicsSettings::ResetToDefaults();
    Layers::ResetToDefaults();
}

}  // namespace
