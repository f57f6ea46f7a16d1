/*
 * Checks how Resources turns a path without extension into an object, using real files in a
 * temporary folder. The fixture points the root at a "res" folder and writes one file of each
 * kind, and each test then loads through the static Resources functions. The root is shared static
 * state, so SetUp sets it anew for each test, and some tests replace or clear it midway. Failures
 * come in two sorts: a plain miss returns null silently, while refused paths, damaged files and an
 * unset root also log an error.
 */
#include "engine/assets/Resources.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/ExpectLog.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Makes the parent folders first, since opening an output stream does not create them. Binary mode
// keeps the bytes as given, and the file is closed on return, so a load right afterwards sees all
// of it.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Goes through WriteBytes so that "\r\n" reaches the disk unchanged, which the text tests compare
// exactly.
void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

/// A mono PCM16 WAVE file with the given samples.
std::vector<uint8_t> Wav(const std::vector<int16_t>& samples, uint32_t rate = 8000) {
    std::vector<uint8_t> v;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            v.push_back(uint8_t(t[i]));
    };
    // Takes 32 bits but writes the low 16, low byte first, so u32 below can be built from two
    // calls.
    auto u16 = [&](uint32_t x) {
        v.push_back(uint8_t(x));
        v.push_back(uint8_t(x >> 8));
    };
    auto u32 = [&](uint32_t x) {
        u16(x & 0xFFFF);
        u16(x >> 16);
    };
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    tag("RIFF");
    // 36 is what follows the size field apart from the samples: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data header. Three samples make 6 data bytes and a RIFF size of 42.
    u32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // One channel of 16 bits is 2 bytes per frame, hence twice the rate here and the 2 on the next
    // line.
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataSize);
    for (int16_t s : samples)
        u16(uint16_t(s));
    return v;
}

class ResourcesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Resources takes the root before the files below are written, so setting it does not
        // depend on them.
        Resources::SetRoot(Res(""));
        WriteText(Res("Prefab/Box.json"), R"({"name": "Box"})");
        WriteText(Res("refdata/shop.txt"), "id\tname\r\n1\tknife\r\n");
        WriteBytes(Res("Sound/Hit.wav"), Wav({1, -2, 3}));
        Texture pic(2, 3);
        // The last pixel of a 2 by 3 picture, with four different bytes: swapped axes or channels
        // would show when it is read back.
        pic.SetPixel(1, 2, 0x11223344);
        WriteBytes(Res("Atlas/Pack/Icon.png"), pic.EncodePng());
    }
    /// A file below the resource root, which is a folder inside the temporary folder so that
    /// "outside the root" is still inside the temporary folder.
    std::string Res(const std::string& name) const { return dir.File("res/" + name); }
    // Each test gets its own folder, so files written by one test cannot satisfy a load in
    // another.
    TempDir dir;
};

}  // namespace

TEST_F(ResourcesTest, EachKindLoadsFromItsOwnExtension) {
    auto tpl = Resources::LoadTemplate("Prefab/Box");
    ASSERT_NE(tpl, nullptr);
    // The template's name comes from the JSON text; the other kinds below are named after the last
    // part of their path.
    EXPECT_EQ(tpl->RootName(), "Box");

    auto text = Resources::LoadText("refdata/shop");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "id\tname\r\n1\tknife\r\n") << "text is kept as it is, line ends included";
    EXPECT_EQ(text->Name(), "shop");

    auto clip = Resources::LoadClip("Sound/Hit");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Hit");
    EXPECT_EQ(clip->Samples(), (std::vector<int16_t>{1, -2, 3}));

    auto sprite = Resources::LoadSprite("Atlas/Pack/Icon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Name(), "Icon");
    EXPECT_EQ(sprite->Rect(), (PixelRect{0, 0, 2, 3}));
    // Compares pointers: the sprite and a direct texture load must share one object, not hold two
    // copies of the picture.
    EXPECT_EQ(sprite->GetTexture(), Resources::LoadTexture("Atlas/Pack/Icon")) << "one texture per picture";
    // Has to come before GetPixel, which is the call that makes the pixels be decoded.
    EXPECT_TRUE(sprite->GetTexture()->PixelsWaiting()) << "nothing has read the pixels yet";
    EXPECT_EQ(sprite->GetTexture()->GetPixel(1, 2), 0x11223344u);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

TEST_F(ResourcesTest, AResourceOfAnotherKindIsNothingForATypedLoad) {
    EXPECT_EQ(Resources::LoadSprite("refdata/shop"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("refdata/shop"), nullptr);
    EXPECT_EQ(Resources::LoadText("Prefab/Box"), nullptr);
    EXPECT_EQ(Resources::LoadClip("Atlas/Pack/Icon"), nullptr);
    EXPECT_EQ(Resources::Load<Template>("Sound/Hit"), nullptr);
    // Exists asks about the path whatever the kind, so it says yes to a name that the sprite and
    // template loads above could not use.
    EXPECT_TRUE(Resources::Exists("refdata/shop"));
    EXPECT_FALSE(Resources::Exists("refdata/none"));
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0) << "a plain miss is the caller's to report";
}

TEST_F(ResourcesTest, LoadsAreCachedPerRoot) {
    auto a = Resources::LoadText("refdata/shop");
    // Same pointer, not just equal text. The typed shortcut and Load<TextAsset> must also lead to
    // the same cached object.
    EXPECT_EQ(Resources::LoadText("refdata/shop"), a);
    EXPECT_EQ(Resources::Load<TextAsset>("refdata/shop"), a);

    TempDir other;
    WriteText(other.File("refdata/shop.txt"), "other");
    // The same path now names a different file. `a` is kept across the switch to show that
    // dropping the old entries does not destroy objects still held.
    Resources::SetRoot(other.Path());
    auto b = Resources::LoadText("refdata/shop");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Text(), "other") << "a new root does not reuse the old root's entries";
    EXPECT_EQ(a->Text(), "id\tname\r\n1\tknife\r\n") << "objects handed out stay valid";
}

TEST_F(ResourcesTest, FailedLoadsAreNotCached) {
    // This miss must leave no trace: if null were remembered, the second load would fail although
    // the file is there by then.
    EXPECT_EQ(Resources::LoadText("refdata/late"), nullptr);
    WriteText(Res("refdata/late.txt"), "here now");
    auto t = Resources::LoadText("refdata/late");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Text(), "here now");
}

TEST_F(ResourcesTest, PathsThatWouldLeaveTheRootAreRefused) {
    // A real file one level above the root, so "../outside" would find something if it were
    // followed.
    WriteText(dir.File("outside.txt"), "secret");
    // Besides paths that climb out or are absolute, this covers other spellings of a file that
    // does exist, such as "refdata//shop" and "./refdata/shop": they are refused, not tidied up.
    const char* bad[] = {"../outside",    "refdata/../../outside", "/etc/passwd", "refdata//shop",
                         "refdata\\shop", "./refdata/shop",        "refdata/",    "",
                         "C:/x"};
    for (const char* path : bad) {
        SCOPED_TRACE(path);
        // The log line is what tells a refusal from a miss, as both return null.
        EXPECT_LOGGED(LogLevel::Error, std::string("ASSETS: [") + path + "] refused",
                      EXPECT_EQ(Resources::LoadText(path), nullptr));
    }
}

TEST_F(ResourcesTest, DamagedFilesAreLoggedWithTheirPath) {
    // Has the RIFF and WAVE marks in place, but the 4 bytes after them are too few for a chunk
    // header.
    WriteText(Res("Sound/Broken.wav"), "RIFF....WAVEnope");
    WriteText(Res("Atlas/Pack/Broken.png"), "not a png");
    EXPECT_LOGGED(LogLevel::Error, "ASSETS: [Sound/Broken] bad sound file Broken.wav",
                  EXPECT_EQ(Resources::LoadClip("Sound/Broken"), nullptr));
    EXPECT_LOGGED(LogLevel::Error, "ASSETS: [Atlas/Pack/Broken] bad picture Broken.png",
                  EXPECT_EQ(Resources::LoadSprite("Atlas/Pack/Broken"), nullptr));

    // A picture cut after its header: the size is known at load, and the
    // picture's body fails when something first reads it, then reads as opaque white.
    Texture pic(2, 3);
    const std::vector<uint8_t> png = pic.EncodePng();
    // 33 bytes are the 8-byte PNG signature and the 25-byte IHDR chunk: the width and height are
    // there, but no pixel data.
    WriteBytes(Res("Atlas/Pack/Cut.png"), std::vector<uint8_t>(png.begin(), png.begin() + 33));
    auto cut = Resources::LoadSprite("Atlas/Pack/Cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Rect(), (PixelRect{0, 0, 2, 3}));
    EXPECT_LOGGED(LogLevel::Error, "ASSETS: [Atlas/Pack/Cut] bad picture",
                  EXPECT_EQ(cut->GetTexture()->GetPixel(1, 1), 0xFFFFFFFFu));
    // 2 by 3 pixels at 4 bytes each: 24 bytes, although the file held none of them.
    EXPECT_EQ(cut->GetTexture()->Pixels().size(), 2u * 3u * 4u) << "logged once, the header's size";
}

TEST_F(ResourcesTest, RootComesFromTheEngineConfigurationUnlessSet) {
    Resources::SetRoot("");
    EXPECT_EQ(Resources::Root(), "");
    EXPECT_LOGGED(LogLevel::Error, "no resource root is set",
                  EXPECT_EQ(Resources::LoadText("refdata/shop"), nullptr));

    // The old engine must go first. Assigning over it would build the new one while the old still
    // exists, and destroy the old one last.
    eng.reset();
    EngineConfig cfg;
    cfg.assetsDir = Res("");
    eng = std::make_unique<Engine>(cfg);
    EXPECT_EQ(Resources::Root(), Res(""));
    EXPECT_NE(Resources::LoadText("refdata/shop"), nullptr);
}
