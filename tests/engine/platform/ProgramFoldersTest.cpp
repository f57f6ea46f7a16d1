// Where a program finds its data and assets folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/platform/ProgramFolders.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// The steps share one map and run from the weakest source to the strongest, so each expectation
// depends on the variables set before it. HOME stays set while XDG_DATA_HOME and then
// SLINGSLICE_DATA_DIR are added, which shows that the later ones win by rank and not because the
// others are absent.
TEST(ProgramFolders, DataFolderComesFromTheOptionThenTheEnvironment) {
    std::map<std::string, std::string> env;
    // Looks names up as getenv does: an unset name gives nullptr. The pointer aims into the map's
    // own string, so it is good only until that entry changes.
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
    // This path is used as given, while a base folder such as /xdg gets "/slingslice" appended.
    env["SLINGSLICE_DATA_DIR"] = "/explicit";
    EXPECT_EQ(ResolveDataDir("", get), "/explicit");
    EXPECT_EQ(ResolveDataDir("/option", get), "/option");
    // Clearing everything also drops the two stronger variables, so the relative fallback folder
    // and its warning can only come from the missing HOME.
    env.clear();
    std::string warning;
    EXPECT_EQ(ResolveDataDir("", get, &warning), "slingslice-data");
    EXPECT_NE(warning.find("HOME is not set"), std::string::npos) << warning;
    env["HOME"] = "rel/home";
    // Emptied so that the text found below must come from the next call.
    warning.clear();
    EXPECT_EQ(ResolveDataDir("", get, &warning), "slingslice-data") << "a relative HOME is not used";
    EXPECT_NE(warning.find("HOME is relative (\"rel/home\")"), std::string::npos) << warning;
    env["HOME"] = "/home/u";
    warning.clear();
    ResolveDataDir("", get, &warning);
    EXPECT_EQ(warning, "");
}

TEST(ProgramFolders, CacheFolderComesFromTheEnvironmentOrIsNone) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string folder;
    };
    const Case cases[] = {
        {{{"HOME", "/home/u"}}, "/home/u/.cache/slingslice"},
        {{{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "rel"}}, "/home/u/.cache/slingslice"},
        {{{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "/xdg"}}, "/xdg/slingslice"},
        {{{"HOME", "/home/u"}, {"SLINGSLICE_CACHE_DIR", "/c"}}, "/c"},
        {{{"HOME", "/home/u"}, {"SLINGSLICE_CACHE_DIR", ""}}, ""},  // set empty: no cache
        {{{"HOME", "rel/home"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        auto get = [&c](const char* n) -> const char* {
            auto it = c.env.find(n);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        // A relative HOME gives no cache folder at all, unlike the data folder, which falls back
        // to one in the working directory.
        EXPECT_EQ(ResolveCacheDir(get), c.folder);
    }
}

TEST(ProgramFolders, AssetsAreFoundBesideOrAboveTheProgram) {
    namespace fs = std::filesystem;
    TempDir tmp;
    const fs::path root = tmp.Path();
    fs::create_directories(root / "src" / "assets" / "Scenes");
    // The program's folder lies two levels below src, so the search has to climb from
    // src/build/bin to src before it meets assets.
    fs::create_directories(root / "src" / "build" / "bin");
    std::string error;
    // A build folder inside the source tree finds the source's assets.
    EXPECT_EQ(FindAssetsDir("", (root / "src" / "build" / "bin").string(), &error),
              fs::weakly_canonical(root / "src" / "assets").string());
    // An installed program finds share/slingslice/assets.
    fs::create_directories(root / "usr" / "bin");
    fs::create_directories(root / "usr" / "share" / "slingslice" / "assets");
    // Here the assets are not in a parent folder itself but under usr/share, reached from usr/bin
    // by way of usr.
    EXPECT_EQ(FindAssetsDir("", (root / "usr" / "bin").string(), &error),
              fs::weakly_canonical(root / "usr" / "share" / "slingslice" / "assets").string());
    // A given folder must exist.
    EXPECT_EQ(FindAssetsDir((root / "src" / "assets").string(), "/nowhere", &error),
              (root / "src" / "assets").string());
    // The program folder does not exist either, so nothing but the given folder could supply a
    // result.
    EXPECT_EQ(FindAssetsDir((root / "missing").string(), "/nowhere", &error), "");
    EXPECT_NE(error.find("is not a folder"), std::string::npos);
}

}  // namespace
