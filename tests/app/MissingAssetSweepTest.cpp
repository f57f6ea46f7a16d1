// Every resource the game ships, taken away in turn. The real program runs headless on a copy of
// the assets folder that lacks that one file, twice:
// - a play run on fresh data: the main window, the start button, level 1 won in five throws,
//   next, level 2 lost on its first throw, replay;
// - a window tour over saved progress (LEVEL 3, LogLevel 9): the shop, sign-in and settings
//   windows opened from the main window and closed again.
// Whatever is missing, neither run may crash (a signal, a sanitizer report, an abort), hang, or
// lose the saved level; the log must name what is missing with the game's own message; and each
// run must get exactly as far as the table below says. A start that cannot go on must be a clean
// exit 1 with one line that leaves the data folder as it was.
//
// The throws are tuned to the shipped levels 1 and 2; the run with nothing removed checks that
// they still win and lose where they should, and says so when the levels have changed.
//
// Runs as the CTest entry asset_sweep (tests/asset_sweep.cmake), in the normal and the sanitizer
// build, which sets SLINGSLICE_ASSET_SWEEP=1; inside the whole suite's run it is skipped, so that
// it runs once, with the cores it asks for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// How far a run gets.
enum class Reach : int32_t {
    StartFails,    // exit 1 before the first frame
    NoMainWindow,  // runs, but the main window never takes a press
    Main,          // the main window works; the play run gets no level won
    Won,           // level 1 won (the game-over window may be missing)
    Lost,          // level 2 lost
    Done,          // the whole script
};

const char* ReachName(Reach r) {
    switch (r) {
        case Reach::StartFails:
            return "start fails";
        case Reach::NoMainWindow:
            return "no main window";
        case Reach::Main:
            return "main window";
        case Reach::Won:
            return "level 1 won";
        case Reach::Lost:
            return "level 2 lost";
        case Reach::Done:
            return "done";
    }
    return "?";
}

void PrintTo(Reach r, std::ostream* os) {
    *os << ReachName(r);
}

// What taking one file away does. Files not listed here must let both runs finish and get their
// folder's message (ExpectedLines); the table holds every file that does something else, with why.
struct Absence {
    std::string file;          // under assets/
    Reach play = Reach::Done;  // the play run
    Reach tour = Reach::Done;  // the window tour
    // Log lines (or parts of them) that must be there; none given: the folder's (ExpectedLines).
    std::vector<std::string> says;
    // Neither run loads it: `says` stays empty and no error may be logged at all.
    bool unused = false;
    std::string why;
};

// clang-format off
const std::vector<Absence>& Table() {
    using R = Reach;
    static const std::vector<Absence> table = {
        // Start-up cannot go on, or the main window never comes.
        {"Scenes/Main.json", R::StartFails, R::StartFails, {"has no scene \"Main\""}, false,
         "the first scene: it holds the launch object, the camera and the UI root"},
        {"ui/Win_MainWindow.json", R::NoMainWindow, R::NoMainWindow, {}, false,
         "the main window itself: the game waits in the main state with no start button"},
        // The main window comes, but play stops.
        {"Prefab/Level1.json", R::Main, R::Done,
         {"LevelMgr: no level template \"Prefab/Level1\"", "LevelMgr: no template for level 1"}, false,
         "the level of a first run: the battle starts without a level, a player or a knife"},
        {"Prefab/Player.json", R::Main, R::Done, {"PlayerMgr: no player template \"Prefab/Player\""}, false,
         "no player, so no knife in the slingshot"},
        {"Prefab/Knife.json", R::Main, R::Done, {"KnifeMgr: no knife template \"Prefab/Knife\""}, false,
         "nothing to throw"},
        {"Prefab/KnifeLook/Item0.json", R::Done, R::Done,
         {"KnifeLook: no look template \"Prefab/KnifeLook/Item0\"; the knife shows no look"}, false,
         "the look of the knife in use on a fresh save: it flies unseen, colliders and all"},
        {"settings/physics.json", R::Main, R::Done, {"settings/physics.json] not found; using the built-in settings"},
         false, "the layer table: with every layer meeting every layer the knife sits ready but a press on it "
                "reaches another collider first, so nothing can be thrown"},
        {"Prefab/Level2.json", R::Won, R::Done,
         {"LevelMgr: no level template \"Prefab/Level2\"", "LevelMgr: no template for level 2"}, false,
         "the level after the first win: next leaves the finished level 1 in place"},
        {"ui/Win_GameOverWindow.json", R::Won, R::Done, {}, false,
         "the game-over window: after a level ends there is no next or replay button"},
        // Only a window of the tour stays away, or shows less; play goes on.
        {"ui/UIRootTwoD.json", R::Done, R::Done,
         {"template \"ui/UIRootTwoD\" not found",
          "WindowMgr: no UIRootTwoD in the scene; the windows go on a plain built-in one"},
         false, "the windows' canvases: a built-in root with the same four stands in"},
        {"ui/Win_ShopWindow.json", R::Done, R::Main, {}, false, "the shop does not open"},
        {"ui/Win_SignWindow.json", R::Done, R::Main, {}, false, "the sign-in window does not open"},
        {"ui/Prefab/ShopItem.json", R::Done, R::Done, {"template \"ui/Prefab/ShopItem\" not found"}, false,
         "the shop lists no items"},
        {"ui/Prefab/SignItem.json", R::Done, R::Done, {"template \"ui/Prefab/SignItem\" not found"}, false,
         "the sign-in window lists no days"},
        {"Prefab/Level3.json", R::Done, R::Done,
         {"LevelMgr: no level template \"Prefab/Level3\"", "LevelMgr: no template for level 3"}, false,
         "the saved level of the tour, which plays nothing"},
        // Loaded by neither run.
        {"ui/Win_PauseWindow.json", R::Done, R::Done, {}, true, "neither run pauses a level"},
        {"Sound/Denied.wav", R::Done, R::Done, {}, true, "neither run is refused an unlock"},
        {"Prefab/Hit.json", R::Done, R::Done, {}, true, "only the name map refers to it"},
        {"Prefab/white.json", R::Done, R::Done, {}, true, "the eggplant's effect; levels 1 and 2 have none"},
        {"Sound/BrickWall.wav", R::Done, R::Done, {}, true, "neither run hits a brick wall"},
        {"ResMap.txt", R::Done, R::Done, {}, true, "no flow of the game reads the name map"},
        {"Prefab/KnifeLook/Item1.json", R::Done, R::Done, {}, true, "a shop item's knife; both runs use item 0's"},
        {"Prefab/KnifeLook/Item2.json", R::Done, R::Done, {}, true, "a shop item's knife; both runs use item 0's"},
        {"Prefab/KnifeLook/Item3.json", R::Done, R::Done, {}, true, "a shop item's knife; both runs use item 0's"},
        {"Prefab/KnifeLook/Item4.json", R::Done, R::Done, {}, true, "a shop item's knife; both runs use item 0's"},
        {"Prefab/KnifeLook/Item5.json", R::Done, R::Done, {}, true, "a shop item's knife; both runs use item 0's"},
        {"Prefab/KnifeLook/Item6.json", R::Done, R::Done, {}, true, "a shop item's knife; both runs use item 0's"},
        {"Prefab/KnifeLook/Item7.json", R::Done, R::Done, {}, true, "a shop item's knife; both runs use item 0's"},
    };
    return table;
}
// clang-format on

std::string Stem(const std::string& file) {
    const fs::path p(file);
    return (p.parent_path() / p.stem()).generic_string();
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The message each loader gives for a missing file of its folder.
std::vector<std::string> ExpectedLines(const std::string& file) {
    const std::string path = Stem(file);
    const std::string name = fs::path(file).stem().string();
    if (StartsWith(path, "Sound/")) return {"Failed Load_Music from " + path};
    if (StartsWith(path, "refdata/"))
        return {"Failed Load_RefData from " + path, "LoadTable:<" + name + "> end !!! cnt:0",
                "RefDataMgr Init End!!!"};
    if (StartsWith(path, "ui/Win_")) {
        const std::string window = name.substr(4);
        return {"Failed UIPrb_Local from " + path, "无法获得窗口" + window + "资源！",
                "open window fail window is null " + window};
    }
    if (StartsWith(path, "ui/Prefab/")) return {"Failed Load_UIPrefab from " + path};
    if (StartsWith(path, "Atlas/Shop/")) return {"Load_UISprite: sprite = " + path + ", failed!"};
    if (StartsWith(path, "Atlas/")) return {"sprite \"" + path + "\" not found"};  // an image's own sprite
    return {"\"" + path + "\""};
}

Absence ExpectationFor(const std::string& file) {
    for (const Absence& a : Table())
        if (a.file == file) {
            Absence e = a;
            if (e.says.empty() && !e.unused) e.says = ExpectedLines(file);
            return e;
        }
    Absence e;
    e.file = file;
    // Scenes other than the first are for tools and smoke tests; nothing in the game loads them.
    if (StartsWith(file, "Scenes/")) {
        e.unused = true;
        e.why = "only tools and smoke tests load the other scenes";
    } else {
        e.says = ExpectedLines(file);
    }
    return e;
}

// The files of the kinds the game loads: templates, tables, sounds, sprites, the physics settings
// and the name map.
std::vector<std::string> ShippedFiles(const fs::path& assets) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), assets).generic_string();
        const std::string ext = entry.path().extension().string();
        const std::string top = rel.substr(0, rel.find('/'));
        const bool kind =
            ((top == "Prefab" || top == "ui" || top == "Scenes") && ext == ".json") ||
            (top == "refdata" && ext == ".txt") || (top == "Sound" && (ext == ".wav" || ext == ".ogg")) ||
            (top == "Atlas" && ext == ".png") || rel == "settings/physics.json" || rel == "ResMap.txt";
        if (kind) files.push_back(rel);
    }
    std::sort(files.begin(), files.end());
    return files;
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Throw(const char* pull) {
    return std::string("down knife\nwait 2\nmove pull ") + pull + "\nwait 8\nup pull " + pull + "\n";
}

// Level 1 falls to five straight throws; level 2 to a straight throw into its first wall.
std::string PlayScript() {
    std::string s =
        "until state Main 600\n"
        "until button Win_MainWindow/Root/btnStart 600\n"
        "dump main.json\n"
        "click Win_MainWindow/Root/btnStart\n"
        "wait 30\n";
    for (int i = 0; i < 5; ++i)
        s += "until ready 900\n" + Throw("0 -2");
    s += "until state GameOver 1200\n"
         "dump won.json\n"
         "until button Win_GameOverWindow/Root/View_WinView/btnNext 600\n"
         "click Win_GameOverWindow/Root/View_WinView/btnNext\n"
         "wait 60\n"
         "until ready 900\n" +
         Throw("0 -2") +
         "until state GameOver 900\n"
         "dump lost.json\n"
         "until button Win_GameOverWindow/Root/View_LoseView/btnReplay 600\n"
         "click Win_GameOverWindow/Root/View_LoseView/btnReplay\n"
         "until ready 900\n";
    return s;
}

// The settings window closes on a press outside it: the bottom left corner of the screen.
const char* const kTourScript =
    "until state Main 600\n"
    "until button Win_MainWindow/Root/btnShop 600\n"
    "dump main.json\n"
    "click Win_MainWindow/Root/btnShop\n"
    "until button Win_ShopWindow/btnClose 120\n"
    "click Win_ShopWindow/btnClose\n"
    "until button Win_MainWindow/Root/btnSign 120\n"
    "click Win_MainWindow/Root/btnSign\n"
    "until button Win_SignWindow/btnClose 120\n"
    "click Win_SignWindow/btnClose\n"
    "until button Win_MainWindow/Root/btnSetting 120\n"
    "click Win_MainWindow/Root/btnSetting\n"
    "wait 30\n"
    "down 20 20\n"
    "wait 2\n"
    "up 20 20\n"
    "until button Win_MainWindow/Root/btnStart 120\n";

constexpr int kSavedLevel = 3;
constexpr int kSavedLogLevel = 9;

struct Outcome {
    bool exited = false;  // false: killed by a signal, or by the watchdog
    int code = -1;
    int signal = 0;
    bool hung = false;
    std::string output;  // standard output and error
    fs::path dir;        // where it ran
};

// Runs the program in `dir` with `args`; output to a file. A run that outlives `limit` is killed
// and reported as hung (the scripts bound every wait, so only a fault gets near it).
Outcome RunProgram(const fs::path& dir, const std::vector<std::string>& args, std::chrono::seconds limit) {
    Outcome o;
    o.dir = dir;
    const std::string outFile = (dir / "output.txt").string();
    std::vector<std::string> argvText = {SLINGSLICE_PROGRAM};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string cwd = dir.string();
    const pid_t pid = ::fork();
    if (pid < 0) return o;
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0) return o;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            o.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    o.exited = !o.hung && WIFEXITED(status);
    o.code = o.exited ? WEXITSTATUS(status) : -1;
    o.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    o.output = Read(outFile);
    return o;
}

std::optional<nlohmann::json> Dump(const fs::path& file) {
    if (!fs::exists(file)) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(Read(file), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

Reach Reached(const Outcome& o, bool play) {
    if (o.exited && o.code == 1 && !fs::exists(o.dir / "main.json")) return Reach::StartFails;
    if (!fs::exists(o.dir / "main.json")) return Reach::NoMainWindow;
    if (!play) return o.exited && o.code == 0 ? Reach::Done : Reach::Main;
    if (o.exited && o.code == 0) return Reach::Done;
    if (fs::exists(o.dir / "lost.json")) return Reach::Lost;
    if (fs::exists(o.dir / "won.json")) return Reach::Won;
    return Reach::Main;
}

// What a crash leaves in the output: a sanitizer's report, an abort's message.
std::string CrashSign(const std::string& output) {
    for (const char* sign :
         {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
          "runtime error:", "terminate called", "Assertion", "Aborted", "Segmentation fault"})
        if (output.find(sign) != std::string::npos) return sign;
    return {};
}

struct CaseResult {
    std::string file;  // "" = nothing removed
    Outcome play;
    Outcome tour;
    std::string prefsBefore;
    std::string prefsAfter;
};

CaseResult RunCase(const fs::path& work, const fs::path& assets, const std::string& file,
                   const std::string& script, const std::string& savedPrefs, std::chrono::seconds limit) {
    CaseResult r;
    r.file = file;
    std::string name = file.empty() ? "nothing" : file;
    std::replace(name.begin(), name.end(), '/', '_');
    const fs::path root = work / name;
    const fs::path copy = root / "assets";
    fs::create_directories(root);
    fs::copy(assets, copy, fs::copy_options::recursive);
    if (!file.empty()) fs::remove(copy / file);
    Write(root / "play.txt", script);
    Write(root / "tour.txt", kTourScript);

    const fs::path playDir = root / "play";
    const fs::path tourDir = root / "tour";
    fs::create_directories(playDir);
    fs::create_directories(tourDir / "data");
    Write(tourDir / "data" / "prefs.txt", savedPrefs);
    r.prefsBefore = savedPrefs;

    r.play =
        RunProgram(playDir,
                   {"--headless", "--assets", copy.string(), "--data-dir", (playDir / "data").string(),
                    "--script", (root / "play.txt").string(), "--state-out", "end.json", "--frames", "4000"},
                   limit);
    r.tour = RunProgram(tourDir,
                        {"--headless", "--assets", copy.string(), "--data-dir", (tourDir / "data").string(),
                         "--script", (root / "tour.txt").string(), "--frames", "1000"},
                        limit);
    r.prefsAfter = Read(tourDir / "data" / "prefs.txt");
    return r;
}

std::string Describe(const Outcome& o) {
    std::ostringstream s;
    if (o.hung)
        s << "hung (killed)";
    else if (!o.exited)
        s << "killed by signal " << o.signal;
    else
        s << "exit " << o.code;
    s << "\n--- output ---\n" << o.output.substr(0, 6000);
    return s.str();
}

std::vector<std::string> ErrorLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (StartsWith(line, "[ERROR]")) lines.push_back(line);
    return lines;
}

void CheckRun(const std::string& what, const Outcome& o, Reach expected, bool play) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(o.hung) << Describe(o);
    EXPECT_TRUE(o.exited || o.hung) << Describe(o);
    EXPECT_EQ(CrashSign(o.output), "") << Describe(o);
    // 0: the script ran to its end; 3: a step of it could not happen; 1: start-up stopped.
    if (o.exited) {
        EXPECT_TRUE(o.code == 0 || o.code == 1 || o.code == 3) << Describe(o);
    }
    const Reach got = Reached(o, play);
    EXPECT_EQ(got, expected) << Describe(o);
    if (expected == Reach::StartFails) {
        EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n'), 1) << o.output;
        EXPECT_TRUE(StartsWith(o.output, "slingslice: ")) << o.output;
    }
}

class MissingAssetSweep : public ::testing::Test {
protected:
    void SetUp() override {
        const char* on = std::getenv("SLINGSLICE_ASSET_SWEEP");
        if (!on || std::string(on) != "1")
            GTEST_SKIP() << "runs as its own CTest entry (asset_sweep, SLINGSLICE_ASSET_SWEEP=1)";
    }
};

TEST_F(MissingAssetSweep, EveryShippedFileTakenAwayInTurn) {
    const fs::path assets = SLINGSLICE_ASSETS_DIR;
    const std::vector<std::string> files = ShippedFiles(assets);
    ASSERT_GT(files.size(), 40u) << "the assets folder looks incomplete: " << assets;
    // Every table row names a file that is still shipped, so the table cannot go stale quietly.
    for (const Absence& a : Table())
        EXPECT_NE(std::find(files.begin(), files.end(), a.file), files.end())
            << a.file << " is no longer shipped";

    TempDir work;
    engine::PrefStore::Values saved;
    saved["LEVEL"] = int32_t{kSavedLevel};
    saved["LogLevel"] = int32_t{kSavedLogLevel};
    const std::string savedPrefs = engine::PrefStore::Serialize(saved);
    const std::string script = PlayScript();
    // A run takes some 0.2 s here and about 1.5 s in the sanitizer build; the limit is far above both.
    const auto limit = std::chrono::seconds(240);

    std::vector<std::string> cases = {""};
    cases.insert(cases.end(), files.begin(), files.end());
    std::vector<CaseResult> results(cases.size());
    std::atomic<size_t> next{0};
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i = next++; i < cases.size(); i = next++)
                results[i] = RunCase(work.Path(), assets, cases[i], script, savedPrefs, limit);
        });
    for (std::thread& t : pool)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("asset sweep: %zu files, %zu runs, %u at a time, %.1f s\n", files.size(), 2 * cases.size(),
                workers, seconds);

    // Nothing removed: the throws still do what the sweep relies on.
    {
        const CaseResult& base = results[0];
        SCOPED_TRACE("nothing removed");
        CheckRun("play", base.play, Reach::Done, true);
        CheckRun("tour", base.tour, Reach::Done, false);
        const auto won = Dump(base.play.dir / "won.json");
        const auto lost = Dump(base.play.dir / "lost.json");
        ASSERT_TRUE(won && lost) << "the sweep's throws no longer win level 1 and lose level 2; tune them in "
                                    "PlayScript to the shipped levels";
        EXPECT_EQ((*won)["level"]["name"], "Level1");
        EXPECT_EQ((*won)["level"]["IsSucceed"], true);
        EXPECT_EQ((*lost)["level"]["name"], "Level2");
        EXPECT_EQ((*lost)["level"]["IsSucceed"], false);
        EXPECT_TRUE(ErrorLines(base.play.output + base.tour.output).empty())
            << base.play.output << base.tour.output;
    }

    for (size_t i = 1; i < results.size(); ++i) {
        const CaseResult& r = results[i];
        const Absence e = ExpectationFor(r.file);
        SCOPED_TRACE("without " + r.file + (e.why.empty() ? "" : " (" + e.why + ")"));
        CheckRun("play", r.play, e.play, true);
        CheckRun("tour", r.tour, e.tour, false);
        const std::string log = r.play.output + r.tour.output;
        for (const std::string& line : e.says)
            EXPECT_NE(log.find(line), std::string::npos) << "the log lacks \"" << line << "\"\n" << log;
        if (e.unused) {
            EXPECT_TRUE(ErrorLines(log).empty()) << log;
        }

        // The saved progress outlives the run, whatever it lacked.
        const engine::PrefStore::Parsed after = engine::PrefStore::Parse(r.prefsAfter);
        EXPECT_TRUE(after.damage.empty()) << r.prefsAfter;
        auto intValue = [&after](const char* key) {
            const auto it = after.values.find(key);
            return it != after.values.end() && std::holds_alternative<int32_t>(it->second)
                       ? std::get<int32_t>(it->second)
                       : -1;
        };
        EXPECT_EQ(intValue("LEVEL"), kSavedLevel) << r.prefsAfter;
        EXPECT_EQ(intValue("LogLevel"), kSavedLogLevel) << r.prefsAfter;
        if (e.tour == Reach::StartFails) {
            EXPECT_EQ(r.prefsAfter, r.prefsBefore);
            EXPECT_FALSE(fs::exists(r.tour.dir / "data" / "slingslice.log"));
            EXPECT_FALSE(fs::exists(r.play.dir / "data")) << "a start that cannot go on made the data folder";
        }
    }
}

}  // namespace
