// The file a kept GL program is stored in: what is written reads back, and a damaged file is
// told apart from a good one, so that it is compiled again rather than handed to the driver.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/gl/GlProgramCache.h"

using namespace engine::gl;

namespace {

TEST(GlProgramFile, ReadsBackWhatWasWrittenAndTellsDamage) {
    ProgramFile file;
    file.key = 0x1234567890abcdefull;
    file.format = 0x8741;
    for (int i = 0; i < 300; ++i)
        file.bytes.push_back(static_cast<uint8_t>(i * 7));
    const std::string good = EncodeProgramFile(file);
    ProgramFile back;
    ASSERT_EQ(DecodeProgramFile(good, back), ProgramFileRead::Ok);
    EXPECT_EQ(back.key, file.key);
    EXPECT_EQ(back.format, file.format);
    EXPECT_EQ(back.bytes, file.bytes);

    struct Case {
        const char* what;
        std::string data;
    };
    std::string flipped = good, badMagic = good, longer = good + "x";
    flipped[100] ^= 1;
    badMagic[0] = 'X';
    const Case damaged[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"header only", good.substr(0, 24)},
        {"a byte changed", flipped},
        {"another magic", badMagic},
        {"a byte more", longer},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeProgramFile(c.data, back), ProgramFileRead::Damaged);
    }
}

}  // namespace
