// LocalAssetMgr: composed resource paths with their failure lines, the reference-data callback,
// scene loading, and the data files (names kept inside the folder, pictures that must decode).
#include "data/LocalAssetMgr.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/DataFolder.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "frame/Singleton.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Separates reading from writing: resources come from the fixed fixtures folder, while data files
// go to a temporary folder that belongs to the one test.
class LocalAssetMgrTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DataFolder::Set(data.Path());
        // The two strings are joined by the compiler, so the macro must expand to a string
        // literal.
        Resources::SetRoot(SLINGSLICE_FIXTURES_DIR "/assets");
    }
    static LocalAssetMgr& Mgr() { return LocalAssetMgr::Instance(); }

    /// How many logged lines of this level read exactly `text`.
    int Exactly(LogLevel level, const std::string& text) const {
        // Compares the whole text, so a line that only contains it is not counted. The tests use
        // this to pin complete failure lines.
        int n = 0;
        for (const LogLine& l : log->Lines())
            if (l.level == level && l.text == text) ++n;
        return n;
    }
    /// Every regular file below the temporary folder.
    std::vector<fs::path> AllFiles() const {
        std::vector<fs::path> out;
        // Folders are left out, so an empty folder that was created by mistake does not show up
        // here and needs its own check.
        for (auto& e : fs::recursive_directory_iterator(data.Path()))
            if (e.is_regular_file()) out.push_back(e.path());
        return out;
    }
    static void Write(const fs::path& file, const std::string& bytes) {
        // An output stream creates no folders, so the parents must exist before the file is
        // opened.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // As a member it is built before SetUp runs, which needs its path.
    TempDir data;
};

}  // namespace

TEST_F(LocalAssetMgrTest, LoadersComposeTheirPathsAndLogTheFullPathWhenMissing) {
    // Each lambda turns a loader with its own return type into a plain found or not found. The
    // failure line carries the composed path: for Load_UI, "MainWindow" becomes
    // "ui/Win_MainWindow". Load_UISprite also takes an atlas name, fixed here to "Icons".
    struct Case {
        const char* loader;
        std::function<bool(const std::string&)> load;
        const char* present;
        const char* missing;
        const char* failureLine;
    } cases[] = {
        {"Load_UI", [](auto& n) { return Mgr().Load_UI(n) != nullptr; }, "SampleWindow", "MainWindow",
         "Failed UIPrb_Local from ui/Win_MainWindow"},
        {"Load_Prefab", [](auto& n) { return Mgr().Load_Prefab(n) != nullptr; }, "Sample", "Gone",
         "Failed Load_UIPrefab from Prefab/Gone"},
        {"Load_UIPrefab", [](auto& n) { return Mgr().Load_UIPrefab(n) != nullptr; }, "WindowMask",
         "WindowClose", "Failed Load_UIPrefab from ui/Prefab/WindowClose"},
        {"Load_Avatar", [](auto& n) { return Mgr().Load_Avatar(n) != nullptr; }, "Face", "Gone",
         "Failed Load_UIPrefab from Atlas/Avatar/Gone"},
        {"Load_Anim", [](auto& n) { return Mgr().Load_Anim(n) != nullptr; }, "Spin", "Gone",
         "Failed Load_Anim from Atlas/Anim/Gone"},
        {"Load_Music", [](auto& n) { return Mgr().Load_Music(n) != nullptr; }, "Click", "Gone",
         "Failed Load_Music from Sound/Gone"},
        {"Load_UISprite", [](auto& n) { return Mgr().Load_UISprite("Icons", n) != nullptr; }, "Star", "Note",
         "Load_UISprite: sprite = Atlas/Icons/Note, failed!"},
    };
    for (const Case& c : cases) {
        // Clears the lines of the previous case, so that the counts below belong to this loader:
        // no error for the present name, then exactly one for the missing name.
        log->Clear();
        EXPECT_TRUE(c.load(c.present)) << c.loader << " " << c.present;
        EXPECT_EQ(log->CountLevel(LogLevel::Error), 0) << c.loader;
        EXPECT_LOGGED(LogLevel::Error, c.failureLine,
                      EXPECT_FALSE(c.load(c.missing)) << c.loader << " " << c.missing);
        EXPECT_EQ(Exactly(LogLevel::Error, c.failureLine), 1) << c.loader;
    }
}

// Checks that the loaders return the right resource and not just something non-null: by path for
// prefabs, by size and a pixel for the sprite, by sample rate for the sound.
TEST_F(LocalAssetMgrTest, LoadersGiveTheResourceAtTheComposedPath) {
    auto mask = Mgr().Load_UIPrefab("WindowMask");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Path(), "ui/Prefab/WindowMask");
    EXPECT_EQ(Mgr().Load_UI("SampleWindow")->Path(), "ui/Win_SampleWindow");
    auto star = Mgr().Load_UISprite("Icons", "Star");
    ASSERT_NE(star, nullptr);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(star->Rect(), (PixelRect{0, 0, 2, 1}));
    EXPECT_EQ(star->GetTexture()->GetPixel(1, 0), 0x0000FFFFu);
    auto click = Mgr().Load_Music("Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->SampleRate(), 8000);
}

TEST_F(LocalAssetMgrTest, LoadRefDataCallsBackExactlyOnceBeforeReturning) {
    // Keeps every argument, null included, so its size is the number of calls.
    std::vector<std::shared_ptr<TextAsset>> got;
    bool returned = false;
    auto record = [&](std::shared_ptr<TextAsset> t) {
        // The flag turns true only after Load_RefData has returned, so a callback that arrives
        // later fails here.
        EXPECT_FALSE(returned) << "the callback runs inside the call";
        got.push_back(std::move(t));
    };
    // A missing table still calls back once, with a null pointer, besides logging its error.
    // Callers must check the pointer.
    EXPECT_LOGGED(LogLevel::Error, "Failed Load_RefData from refdata/nosuch",
                  Mgr().Load_RefData("nosuch", record));
    returned = true;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], nullptr);
    EXPECT_EQ(Exactly(LogLevel::Error, "Failed Load_RefData from refdata/nosuch"), 1);

    got.clear();
    // Must be reset before the second load, or the callback would report a late call.
    returned = false;
    log->Clear();
    Mgr().Load_RefData("tiny", record);
    returned = true;
    ASSERT_EQ(got.size(), 1u);
    ASSERT_NE(got[0], nullptr);
    // The text arrives with its CR LF line ends intact; splitting it into lines is left to whoever
    // reads it.
    EXPECT_EQ(got[0]->Text(), "id\tname\r\nint\tstring\r\n1\tone\r\n");
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

// The warning is part of a successful load, not a sign of failure.
TEST_F(LocalAssetMgrTest, LoadSceneWarnsAndReplacesTheScene) {
    Ref<GameObject> old(GameObject::Create("Old"));
    EXPECT_LOGGED(LogLevel::Warning, "Load_Scene : Sample", Mgr().Load_Scene("Sample"));
    EXPECT_EQ(Exactly(LogLevel::Warning, "Load_Scene : Sample"), 1);
    // The handle does not keep its object alive: once the old scene is replaced it tests false,
    // although the variable still exists.
    EXPECT_FALSE(old);
    EXPECT_EQ(Scene::Current().Name(), "Sample");
    EXPECT_NE(Scene::Current().FindByName("SampleGround"), nullptr);
}

TEST_F(LocalAssetMgrTest, DataFilesLiveInTheEditorFolderOfTheDataFiles) {
    EXPECT_EQ(Mgr().EditorFilePath, data.Path() + "/data-files/Editor");
    // The same name twice: the second text must replace the first, not follow it. The writer adds
    // the ".dp" extension and one line end.
    Mgr().CreateOrOpenFile("level", "first");
    Mgr().CreateOrOpenFile("level", "二 second");
    const fs::path file = fs::path(Mgr().EditorFilePath) / "level.dp";
    // Binary mode, so that a stray CR in the line end would show in the comparison.
    std::ifstream in(file, std::ios::binary);
    // The parentheses around the first iterator are needed; without them this line would declare a
    // function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "二 second\n") << "replaced, with one line end";

    std::vector<std::string> read;
    // LoadFile takes the name without its extension, unlike LoadPng, and hands over the line end
    // that the writer added.
    Mgr().LoadFile(Mgr().EditorFilePath, "level", [&](const std::string& t) { read.push_back(t); });
    EXPECT_EQ(read, (std::vector<std::string>{"二 second\n"}));

    log->Clear();
    // Here a missing file gives an error and no callback, whereas Load_RefData calls back with
    // null.
    EXPECT_LOGGED(
        LogLevel::Error, "LoadFile: cannot open",
        Mgr().LoadFile(Mgr().EditorFilePath, "absent", [&](const std::string& t) { read.push_back(t); }));
    EXPECT_EQ(read.size(), 1u) << "no callback for a file that is not there";
    EXPECT_TRUE(log->Contains(LogLevel::Error, "LoadFile: cannot open"));
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 1);
}

TEST_F(LocalAssetMgrTest, WritersRefuseNamesThatAreNotPlainFileNames) {
    Texture pic(1, 1);
    // Must outlive the array below, which holds only a pointer into it.
    const std::string absolute = data.File("abs");
    // The refusal is wider than real path escapes: "a..b" is a single name but contains two dots
    // in a row, and a backslash is refused even where the platform allows it in file names.
    const char* names[] = {"../escape", "..", "a..b", "sub/name", "sub\\name", "", absolute.c_str()};
    for (const char* name : names) {
        log->Clear();
        EXPECT_LOGGED(LogLevel::Error, "CreateOrOpenFile: refused the file name",
                      Mgr().CreateOrOpenFile(name, "x"));
        EXPECT_TRUE(log->Contains(LogLevel::Error, "CreateOrOpenFile: refused the file name")) << name;
        log->Clear();
        EXPECT_LOGGED(LogLevel::Error, "CreatPng: refused the file name", Mgr().CreatPng(name, pic));
        EXPECT_TRUE(log->Contains(LogLevel::Error, "CreatPng: refused the file name")) << name;
    }
    // A file written through "../escape" would land in data-files, one level above Editor but
    // still below the temporary folder, so this search would find it.
    EXPECT_TRUE(AllFiles().empty()) << "nothing was written";
    // The name has to be checked before the folder is created.
    EXPECT_FALSE(fs::exists(Mgr().EditorFilePath)) << "not even the folder";
}

TEST_F(LocalAssetMgrTest, PngWrittenAndReadBack) {
    Texture pic(2, 2);
    // One pixel off the diagonal with four different bytes: swapped axes, flipped rows or a
    // changed channel order would all alter what is read back at (0, 1).
    pic.SetPixel(0, 1, 0x10203040);
    Mgr().CreatPng("shot", pic);
    std::vector<std::shared_ptr<Texture>> got;
    // CreatPng added ".png" itself, but LoadPng must be given the full file name.
    Mgr().LoadPng(Mgr().EditorFilePath, "shot.png", [&](std::shared_ptr<Texture> t) { got.push_back(t); });
    ASSERT_EQ(got.size(), 1u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0]->Width(), 2);
    EXPECT_EQ(got[0]->Height(), 2);
    EXPECT_EQ(got[0]->GetPixel(0, 1), 0x10203040u);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

TEST_F(LocalAssetMgrTest, LoadPngWithoutAPictureLogsAndDoesNotCallBack) {
    Texture pic(1, 1);
    // Makes shot.png exist, so that the "shot" case fails for its missing extension and not for a
    // missing file.
    Mgr().CreatPng("shot", pic);
    // This file opens but does not decode, which reaches the second kind of failure.
    Write(fs::path(Mgr().EditorFilePath) / "fake.png", "these bytes are no picture");
    struct Case {
        const char* file;
        const char* line;
    } cases[] = {
        {"shot", "LoadPng: cannot open"},  // the caller must give the extension
        {"missing.png", "LoadPng: cannot open"},
        {"fake.png", "is not a picture"},
    };
    for (const Case& c : cases) {
        log->Clear();
        int calls = 0;
        EXPECT_LOGGED(
            LogLevel::Error, c.line,
            Mgr().LoadPng(Mgr().EditorFilePath, c.file, [&](std::shared_ptr<Texture>) { ++calls; }));
        EXPECT_EQ(calls, 0) << c.file;
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.line)) << c.file;
    }
}

TEST_F(LocalAssetMgrTest, GetAllPngListsPngFilesBeforeJpegFiles) {
    const fs::path dir = data.File("pics");
    // The contents are no real pictures: files are chosen by extension alone, without decoding.
    Write(dir / "a.jpg", "j");
    Write(dir / "z.png", "p");
    Write(dir / "m.dp", "d");
    Write(dir / "sub" / "b.png", "p");
    auto top = Mgr().GetAllPng(dir.string(), SearchOption::TopDirectoryOnly);
    // z.png comes before a.jpg, so the kind of file outranks the name.
    EXPECT_EQ(top, (std::vector<fs::path>{dir / "z.png", dir / "a.jpg"}));
    auto all = Mgr().GetAllPng(dir.string(), SearchOption::AllDirectories);
    // Within the PNG group the order follows the path, so "sub/b.png" precedes "z.png"; the JPEG
    // still comes last.
    EXPECT_EQ(all, (std::vector<fs::path>{dir / "sub" / "b.png", dir / "z.png", dir / "a.jpg"}));
    EXPECT_EQ(Mgr().GetAllDP(dir.string(), SearchOption::TopDirectoryOnly),
              (std::vector<fs::path>{dir / "m.dp"}));
}

TEST_F(LocalAssetMgrTest, GetAllDPOnAMissingFolderCreatesItAndFindsNothing) {
    // Neither "new" nor "inner" exists, so the parent has to be created as well.
    const std::string dir = data.File("new/inner");
    EXPECT_TRUE(Mgr().GetAllDP(dir, SearchOption::AllDirectories).empty());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

// A plain TEST on purpose: the fixture's SetUp would set a data folder and hide the default.
TEST(LocalAssetMgrDefaultsTest, DataFolderDefaultsToDataBelowTheCurrentDirectory) {
    engine::Engine eng;  // configured without a data folder
    EXPECT_EQ(LocalAssetMgr::Instance().EditorFilePath, "data/data-files/Editor");
    // Init must leave a path that is already in the right form unchanged, without adding the
    // folders a second time.
    LocalAssetMgr::Instance().Init();
    EXPECT_EQ(LocalAssetMgr::Instance().EditorFilePath, "data/data-files/Editor")
        << "already in this platform's form";
}
