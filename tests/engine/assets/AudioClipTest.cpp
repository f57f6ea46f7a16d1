/*
 * Builds small WAVE files byte by byte and checks what AudioClip makes of them: 16-bit samples, a
 * length, or a refusal with a reason. The Put helpers append to a byte vector, MakeWav and
 * MakeAdpcmWav write the chunks that come before the samples, and WithDataChunk closes the file
 * for both. A clip knows its frame count from the start but decodes on the first call to
 * Samples(), so the tests of late decoding look at SamplesWaiting() or a decode counter before
 * they touch the samples.
 */
#include "engine/assets/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using engine::AudioClip;

namespace {

// RIFF numbers are little-endian, so the low byte goes first whatever the host's byte order:
// 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, uint16_t(x));
    Put16(v, uint16_t(x >> 16));
}
// Exactly four characters are copied, without the terminating zero, so `tag` must hold at least
// four; "fmt " needs its trailing space.
void PutTag(std::vector<uint8_t>& v, const char* tag) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(tag[i]));
}

/// `body` (from "WAVE" on) with a "data" chunk of `data` after them, in a RIFF file.
std::vector<uint8_t> WithDataChunk(std::vector<uint8_t> body, const std::vector<uint8_t>& data) {
    PutTag(body, "data");
    Put32(body, uint32_t(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size counts from "WAVE" to the end and leaves out the 8 bytes of its own tag and
    // size, so the body has to be complete before this header is written.
    Put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

/// A WAVE file with the given format and raw sample bytes, with an odd-sized chunk before "fmt "
/// so that chunk padding is exercised.
std::vector<uint8_t> MakeWav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                             const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    PutTag(body, "LIST");
    // The size leaves out the pad byte. A reader that steps 3 bytes instead of 4 lands on the zero
    // and never sees "fmt ".
    Put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // 3 bytes + pad
    PutTag(body, "fmt ");
    Put32(body, 16);
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    // Bytes per second: 16-bit stereo at 22050 Hz gives 88200. Multiplying before dividing matters
    // for 4-bit samples, where bits / 8 alone would be 0.
    Put32(body, rate * channels * bits / 8);
    Put16(body, uint16_t(channels * bits / 8));
    Put16(body, bits);
    return WithDataChunk(body, data);
}

/// An IMA ADPCM WAVE file: a 20-byte format chunk with its samples per block, then a "fact"
/// chunk with the frame count when one is given.
std::vector<uint8_t> MakeAdpcmWav(uint16_t channels, uint16_t blockAlign, uint16_t perBlock, int fact,
                                  const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    PutTag(body, "fmt ");
    Put32(body, 20);
    Put16(body, 0x11);
    Put16(body, channels);
    Put32(body, 22050);
    Put32(body, 11100);
    Put16(body, blockAlign);
    Put16(body, 4);
    // Size of the format extension: the 2 bytes of `perBlock` that follow. With the 16 common
    // bytes and this field they make up the 20.
    Put16(body, 2);
    Put16(body, perBlock);
    // A negative `fact` leaves the chunk out, so 0 remains a count that can be written.
    if (fact >= 0) {
        PutTag(body, "fact");
        Put32(body, 4);
        Put32(body, uint32_t(fact));
    }
    return WithDataChunk(body, data);
}

}  // namespace

TEST(AudioClipTest, DecodesPcm16StereoInterleaved) {
    std::vector<uint8_t> data;
    for (int16_t s : {int16_t(1000), int16_t(-1000), int16_t(32767), int16_t(-32768)})
        Put16(data, uint16_t(s));
    auto clip = AudioClip::FromWav("hit", MakeWav(1, 2, 22050, 16, data));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "hit");
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->Channels(), 2);
    // Four values over two channels are two frames, and the length divides frames, not values, by
    // the rate.
    EXPECT_EQ(clip->FrameCount(), 2u);
    EXPECT_FLOAT_EQ(clip->Length(), 2.0f / 22050.0f);
    EXPECT_TRUE(clip->SamplesWaiting()) << "the length comes from the header alone";
    EXPECT_EQ(clip->Samples(), (std::vector<int16_t>{1000, -1000, 32767, -32768}));
    EXPECT_FALSE(clip->SamplesWaiting());
}

TEST(AudioClipTest, ConvertsPcm8AndFloat32To16Bit) {
    auto pcm8 = AudioClip::FromWav("a", MakeWav(1, 1, 8000, 8, {128, 255, 0}));
    ASSERT_NE(pcm8, nullptr);
    // 8-bit WAVE samples are unsigned with silence at 128, so each becomes (byte - 128) * 256: 255
    // gives 32512 and 0 gives -32768.
    EXPECT_EQ(pcm8->Samples(), (std::vector<int16_t>{0, 127 * 256, -128 * 256}));

    std::vector<uint8_t> data;
    for (float f : {0.0f, 1.0f, -1.0f, 0.5f, 4.0f}) {
        uint32_t bits;
        // Copies the float's bit pattern; a plain conversion to an integer would store 0.5 as 0.
        std::memcpy(&bits, &f, 4);
        Put32(data, bits);
    }
    auto flt = AudioClip::FromWav("b", MakeWav(3, 1, 44100, 32, data));
    ASSERT_NE(flt, nullptr);
    // Floats scale by 32767, so -1 gives -32767 and not -32768. 0.5 gives 16383.5, rounded to
    // 16384, and 4.0 is clamped to the top instead of wrapping round.
    EXPECT_EQ(flt->Samples(), (std::vector<int16_t>{0, 32767, -32767, 16384, 32767}));
}

TEST(AudioClipTest, DecodesImaAdpcmToItsFrameCount) {
    // Two 8-byte blocks of 9 samples: the first starts at 100 and steps +11, -30, +4, -3.
    const std::vector<uint8_t> blocks = {100, 0, 0, 0, 0xF7, 0x80, 0, 0, 0xF6, 0xFF, 0, 0, 0, 0, 0, 0};
    // An 8-byte mono block has a 4-byte header holding one sample and 4 bytes of two nibbles each,
    // so 9 samples, and 18 for both blocks. The fact count may shorten that, as 12 does, but 40
    // cannot stretch it.
    struct Case {
        const char* what;
        int fact;
        size_t frames;
    } cases[] = {{"the fact chunk's count", 12, 12},
                 {"no fact chunk: every block", -1, 18},
                 {"a count past the data", 40, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto clip = AudioClip::FromWav("adpcm", MakeAdpcmWav(1, 8, 9, c.fact, blocks), &why);
        ASSERT_NE(clip, nullptr) << why;
        EXPECT_EQ(clip->SampleRate(), 22050);
        EXPECT_EQ(clip->FrameCount(), c.frames);
        EXPECT_TRUE(clip->SamplesWaiting());
        EXPECT_EQ(clip->Samples().size(), c.frames) << "decoding keeps the length the header gave";
        EXPECT_EQ(std::vector<int16_t>(clip->Samples().begin(), clip->Samples().begin() + 5),
                  (std::vector<int16_t>{100, 111, 81, 85, 82}));
        // Sample 9 is the first of the second block, whose header starts with F6 FF: 0xFFF6 as a
        // signed 16-bit number is -10.
        EXPECT_EQ(clip->Samples()[9], -10) << "the second block starts at its own header";
    }
    // Three layouts that do not work: 8-byte blocks hold 9 samples and not 10, 10 bytes leave 6
    // after the header, which is no multiple of 4, and 2 bytes cannot even hold the header.
    for (auto [blockAlign, perBlock] : {std::pair<uint16_t, uint16_t>{8, 10}, {10, 0}, {2, 0}}) {
        SCOPED_TRACE(testing::Message() << blockAlign << "-byte blocks of " << perBlock);
        std::string why;
        EXPECT_EQ(AudioClip::FromWav("adpcm", MakeAdpcmWav(1, blockAlign, perBlock, -1, blocks), &why),
                  nullptr);
        EXPECT_NE(why.find("ADPCM"), std::string::npos) << why;
    }
}

TEST(AudioClipTest, ALateDecodeNeverMovesTheLength) {
    struct Case {
        const char* what;
        std::vector<int16_t> decoded;
        std::vector<int16_t> samples;
    } cases[] = {{"short: padded with silence", {5, 6}, {5, 6, 0, 0}},
                 {"long: cut", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
                 {"exact", {1, 2, 3, 4}, {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int decodes = 0;
        // Two channels of two frames promise 4 samples, whatever the callback returns. It captures
        // by reference, which works because the clip does not outlive this pass of the loop.
        AudioClip clip("late", 8000, 2, 2, [&] {
            ++decodes;
            return c.decoded;
        });
        EXPECT_EQ(clip.FrameCount(), 2u);
        EXPECT_EQ(decodes, 0);
        EXPECT_EQ(clip.Samples(), c.samples);
        // The second read must give the same samples without running the callback again, as the
        // counter below confirms.
        EXPECT_EQ(clip.Samples(), c.samples);
        EXPECT_EQ(decodes, 1);
    }
}

TEST(AudioClipTest, RefusesBadFilesWithAReason) {
    std::vector<uint8_t> good = MakeWav(1, 1, 8000, 16, {0, 0});
    // `good` has 58 bytes: 12 up to "WAVE", 12 for LIST, 24 for the format chunk, 8 for the data
    // header and 2 of samples. Dropping 10 leaves the format complete with nothing after it.
    std::vector<uint8_t> noData(good.begin(), good.end() - 10);  // cut inside the data chunk header
    // 32 bytes end right after the tag and size of "fmt ", so the chunk announces 16 bytes and has
    // none.
    std::vector<uint8_t> truncatedFmt(good.begin(), good.begin() + 32);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"adpcm", MakeWav(2, 1, 8000, 4, {0, 0})},
        {"zero channels", MakeWav(1, 0, 8000, 16, {0, 0})},
        {"no data chunk", noData},
        {"truncated format", truncatedFmt},
    };
    for (auto& c : cases) {
        std::string why;
        EXPECT_EQ(AudioClip::FromWav("x", c.bytes, &why), nullptr) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(AudioClipTest, OggReaderRefusesWhatIsNotVorbis) {
    std::string why;
    EXPECT_EQ(AudioClip::FromOgg("x", MakeWav(1, 1, 8000, 16, {0, 0}), &why), nullptr);
    EXPECT_FALSE(why.empty());
    // `why` still holds the first call's text here, so only the null result says anything about
    // empty input.
    EXPECT_EQ(AudioClip::FromOgg("x", {}, &why), nullptr);
}
