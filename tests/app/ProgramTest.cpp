// The program as a user starts it: exit codes and messages of the command line, a headless run,
// and the advice it gives when there is no display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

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
    EXPECT_NE(r.output.find("frames: 20"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("99th percentile"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(data.File("slingslice.log")));
}

TEST(Program, AnUnknownSceneIsAStartFailure) {
    TempDir data;
    const ProgramRun r =
        Start("", "--headless --frames 2 --scene NoSuchScene --data-dir \"" + data.Path() + "\"");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("NoSuchScene"), std::string::npos) << r.output;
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
