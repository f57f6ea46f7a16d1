// The program's command line: good and bad options, and where the data and assets folders are.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/platform/CommandLine.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TEST(CommandLine, ReadsEveryOption) {
    const auto r =
        ParseCommandLine({"--assets", "a", "--data-dir=d", "--size", "800x600", "--fullscreen", "--frames",
                          "30", "--screenshot", "out.png", "--stats", "--scene", "Level1"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const auto& o = r.options;
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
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
    EXPECT_EQ(r.options.frames, -1);
    EXPECT_TRUE(r.options.scene.empty());
    EXPECT_TRUE(ParseCommandLine({"--headless", "--frames", "5", "--size", "100x200"}).Ok());
    EXPECT_TRUE(ParseCommandLine({"--help", "--bogus-after-help-is-still-an-error"}).error.size() > 0);
    EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);
}

TEST(CommandLine, RejectsBadInputWithOneLine) {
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
        EXPECT_FALSE(r.Ok()) << args[0];
        EXPECT_NE(r.error.find(message), std::string::npos) << "got: " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = CommandLineUsage("slingslice");
    for (const char* o : {"--help", "--version", "--assets", "--data-dir", "--size", "--fullscreen",
                          "--headless", "--frames", "--screenshot", "--stats", "--scene"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
}

TEST(CommandLine, DataFolderComesFromTheOptionThenTheEnvironment) {
    std::map<std::string, std::string> env;
    auto get = [&env](const char* n) -> const char* {
        auto it = env.find(n);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    env["HOME"] = "/home/u";
    EXPECT_EQ(ResolveDataDir("", get), "/home/u/.local/share/slingslice");
    env["XDG_DATA_HOME"] = "relative/ignored";
    EXPECT_EQ(ResolveDataDir("", get), "/home/u/.local/share/slingslice");
    env["XDG_DATA_HOME"] = "/xdg";
    EXPECT_EQ(ResolveDataDir("", get), "/xdg/slingslice");
    env["SLINGSLICE_DATA_DIR"] = "/explicit";
    EXPECT_EQ(ResolveDataDir("", get), "/explicit");
    EXPECT_EQ(ResolveDataDir("/option", get), "/option");
    env.clear();
    std::string warning;
    EXPECT_EQ(ResolveDataDir("", get, &warning), "slingslice-data");
    EXPECT_NE(warning.find("HOME is not set"), std::string::npos) << warning;
    env["HOME"] = "rel/home";
    warning.clear();
    EXPECT_EQ(ResolveDataDir("", get, &warning), "slingslice-data") << "a relative HOME is not used";
    EXPECT_NE(warning.find("HOME is relative (\"rel/home\")"), std::string::npos) << warning;
    env["HOME"] = "/home/u";
    warning.clear();
    ResolveDataDir("", get, &warning);
    EXPECT_EQ(warning, "");
}

TEST(CommandLine, AssetsAreFoundBesideOrAboveTheProgram) {
    namespace fs = std::filesystem;
    TempDir tmp;
    const fs::path root = tmp.Path();
    fs::create_directories(root / "src" / "assets" / "Scenes");
    fs::create_directories(root / "src" / "build" / "bin");
    std::string error;
    // A build folder inside the source tree finds the source's assets.
    EXPECT_EQ(FindAssetsDir("", (root / "src" / "build" / "bin").string(), &error),
              fs::weakly_canonical(root / "src" / "assets").string());
    // An installed program finds share/slingslice/assets.
    fs::create_directories(root / "usr" / "bin");
    fs::create_directories(root / "usr" / "share" / "slingslice" / "assets");
    EXPECT_EQ(FindAssetsDir("", (root / "usr" / "bin").string(), &error),
              fs::weakly_canonical(root / "usr" / "share" / "slingslice" / "assets").string());
    // A given folder must exist.
    EXPECT_EQ(FindAssetsDir((root / "src" / "assets").string(), "/nowhere", &error),
              (root / "src" / "assets").string());
    EXPECT_EQ(FindAssetsDir((root / "missing").string(), "/nowhere", &error), "");
    EXPECT_NE(error.find("is not a folder"), std::string::npos);
}

}  // namespace
