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
    const ProgramRun r =
        Start("", "--headless --script \"" SLINGSLICE_SOURCE_DIR
                  "/tests/tooling/automation/repro/quit_delivers_events.txt\" --data-dir \"" +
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

// Options given what they cannot use: a script that is not a file (once a folder ran silently,
// /dev/zero read until memory ran out and a FIFO blocked), empty values, a report without the
// autoplayer, a state file that cannot be written. Each is one line and an exit code, at once.
TEST(Program, WhatAnOptionCannotUseIsOneLineAtTheStart) {
    namespace fs = std::filesystem;
    TempDir tmp;
    const std::string data = " --data-dir \"" + tmp.File("data") + "\"";
    ASSERT_EQ(::mkfifo(tmp.File("fifo").c_str(), 0644), 0);
    {
        std::ofstream big(tmp.File("big.txt"));  // sparse: 64 MB and one byte of nothing
    }
    fs::resize_file(tmp.File("big.txt"), (size_t{64} << 20) + 1);
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"--script \"" + tmp.Path() + "\"" + data, 1, "is a folder"},
        {"--script /dev/zero" + data, 1, "\"/dev/zero\" is not a regular file"},
        {"--script \"" + tmp.File("fifo") + "\"" + data, 1, "is not a regular file"},
        {"--script \"" + tmp.File("big.txt") + "\"" + data, 1, "is larger than 64 MB"},
        {"--script \"" + tmp.File("none.txt") + "\"" + data, 1, "cannot read the script"},
        {"--data-dir ''", 2, "--data-dir needs a folder (it was given an empty one)"},
        {"--scene ''" + data, 2, "--scene needs a scene name"},
        {"--report json" + data, 2, "--report json needs --autoplay N"},
        {"--state-out \"" + tmp.File("no/such/folder/end.json") + "\"" + data, 1, "cannot write the state"},
        {"--state-out \"" + tmp.Path() + "\"" + data, 1, "(it is a folder)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // A run that blocks is cut off, and then fails on its exit code.
        const ProgramRun r = Start("timeout 60", "--headless --frames 2 " + c.args);
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_TRUE(OneProgramLine(r.output)) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists(tmp.File("no"))) << "the state file's folder was made";
}

TEST(Program, AnUnsetOrRelativeHomeIsWarnedAboutWithTheFolderChosen) {
    for (const char* home : {"-u HOME", "HOME=relative/home"}) {
        SCOPED_TRACE(home);
        TempDir tmp;
        const std::string env =
            "cd \"" + tmp.Path() + "\" && env -u SLINGSLICE_DATA_DIR -u XDG_DATA_HOME " + home;
        const ProgramRun r = Start(env, "--headless --frames 2");
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("saved data goes to \"" + tmp.File("slingslice-data") + "\""),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(std::filesystem::is_directory(tmp.File("slingslice-data")));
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
