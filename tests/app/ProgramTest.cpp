// The program as a user starts it: exit codes and messages of the command line, a headless run,
// a bad environment (no assets, no first scene, a data folder that cannot be written), and the
// advice it gives when there is no display.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

struct ProgramRun {
    int code = -1;
    std::string output;  // standard output and error together
};

ProgramRun Start(const std::string& envAndArgs, const std::string& args) {
    const std::string cmd = envAndArgs + " \"" SLINGSLICE_PROGRAM "\" " + args + " 2>&1";
    ProgramRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof(buf), p))
        r.output += buf;
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Program, BadCommandLinesExitWithCodeTwoAndOneLine) {
    for (const char* args : {"--bogus", "--frames", "--frames abc", "--size 12", "stray"}) {
        const ProgramRun r = Start("", args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(r.output.rfind("slingslice: ", 0), 0u) << r.output;
    }
}

TEST(Program, HelpAndVersion) {
    const ProgramRun help = Start("", "--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    const ProgramRun version = Start("", "--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, "slingslice " SLINGSLICE_VERSION "\n");
}

TEST(Program, RunsHeadlessForSomeFramesAndReportsFrameTimes) {
    TempDir data;
    const ProgramRun r = Start("", "--headless --frames 20 --stats --data-dir \"" + data.Path() + "\"");
    EXPECT_EQ(r.code, 0) << r.output;
    // One line per game state the frames ended in; together they hold every frame.
    int frames = 0;
    for (size_t at = r.output.find("frames: "); at != std::string::npos;
         at = r.output.find("frames: ", at + 1))
        frames += std::atoi(r.output.c_str() + at + 8);
    EXPECT_EQ(frames, 20) << r.output;
    EXPECT_NE(r.output.find("Main: frames: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("99th percentile"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(data.File("slingslice.log")));
}

TEST(Program, QuittingDeliversTheQueuedSocialEvents) {
    // A run that never loses focus: the level start logged during start-up waits in the social
    // SDK's queue until the program quits, which counts as a pause and sends it.
    TempDir data;
    const ProgramRun r = Start("", "--headless --script \"" SLINGSLICE_SOURCE_DIR
                                   "/tests/automation/repro/quit_delivers_events.txt\" --data-dir \"" +
                                       data.Path() + "\"");
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(data.File("analytics.jsonl"));
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        for (const char* ev : {"\"ActivateApp\"", "\"Level_Start\""})
            if (line.find(ev) != std::string::npos) events.push_back(ev);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"\"ActivateApp\"", "\"Level_Start\""}));
}

TEST(Program, AnUnknownSceneIsAStartFailure) {
    TempDir data;
    const ProgramRun r =
        Start("", "--headless --frames 2 --scene NoSuchScene --data-dir \"" + data.Path() + "\"");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("NoSuchScene"), std::string::npos) << r.output;
}

bool OneProgramLine(const std::string& output) {
    return std::count(output.begin(), output.end(), '\n') == 1 && output.rfind("slingslice: ", 0) == 0;
}

// Each of these stops the start with one line and exit code 1, before anything is written: the
// data folder named on the command line is not even made.
TEST(Program, ABadEnvironmentIsOneLineAndExitCodeOne) {
    namespace fs = std::filesystem;
    TempDir tmp;
    fs::create_directories(tmp.File("empty"));
    fs::create_directories(tmp.File("noMain/Scenes"));
    std::ofstream(tmp.File("noMain/Scenes/Other.json")) << "{}";
    std::ofstream(tmp.File("plainFile")) << "x";
    const std::string data = tmp.File("data");
    const std::string assets = "\"" SLINGSLICE_ASSETS_DIR "\"";
    struct Case {
        std::string args;
        std::string says;
        std::string untouched;  // a path that must not exist afterwards
        std::string env = "";
    };
    const std::vector<Case> cases = {
        {"--assets \"" + tmp.File("plainFile") + "\" --data-dir \"" + data + "\"", "is not a folder", data},
        {"--assets /nonexistent --data-dir \"" + data + "\"", "\"/nonexistent\" is not a folder", data},
        {"--assets \"" + tmp.File("empty") + "\" --data-dir \"" + data + "\"", "has no scene \"Main\"", data},
        {"--assets \"" + tmp.File("noMain") + "\" --data-dir \"" + data + "\"", "has no scene \"Main\"",
         data},
        {"--assets " + assets + " --scene NoSuchScene --data-dir \"" + data + "\"",
         "has no scene \"NoSuchScene\"", data},
        {"--assets " + assets + " --data-dir \"" + tmp.File("plainFile/data") + "\"",
         "cannot create the data folder", tmp.File("plainFile/data")},
        // An existing folder nobody may write, root included.
        {"--assets " + assets + " --data-dir /sys", "the data folder \"/sys\" cannot be written",
         "/sys/slingslice.log"},
        {"--assets " + assets, "the data folder \"/sys\" cannot be written", "/sys/slingslice.log",
         "SLINGSLICE_DATA_DIR=/sys"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = Start(c.env, "--headless --frames 2 " + c.args);
        EXPECT_EQ(r.code, 1) << c.args << "\n" << r.output;
        EXPECT_TRUE(OneProgramLine(r.output)) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_FALSE(fs::exists(c.untouched)) << c.args;
    }
}

TEST(Program, AReadOnlyDataFolderIsOneLineAndStaysEmpty) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes through permission bits (the read-only mount case covers it)";
    namespace fs = std::filesystem;
    TempDir tmp;
    const std::string ro = tmp.File("readonly");
    fs::create_directories(ro);
    ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
    const ProgramRun r = Start("", "--headless --frames 2 --data-dir \"" + ro + "\"");
    ::chmod(ro.c_str(), 0755);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_TRUE(OneProgramLine(r.output)) << r.output;
    EXPECT_NE(r.output.find("cannot be written"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_empty(ro));
}

#if SLINGSLICE_HAS_DESKTOP
TEST(Program, WithoutADisplayItSaysHowToRunHeadless) {
    TempDir data;
    const ProgramRun r =
        Start("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=\"" + data.Path() + "\"",
              "--frames 2 --data-dir \"" + data.Path() + "\"");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("cannot open a window"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}
#endif

}  // namespace
