// IMA ADPCM: the decoder against steps worked out by hand, the block layouts it accepts, short
// and damaged streams, and what the encoder's output sounds like after decoding.
#include "engine/assets/ImaAdpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

using namespace engine;

namespace {

double SnrDb(const std::vector<int16_t>& ref, const std::vector<int16_t>& got, int channels = 1,
             int channel = 0) {
    double signal = 0, noise = 0;
    for (size_t i = channel; i < ref.size(); i += channels) {
        const double d = static_cast<double>(got[i]) - ref[i];
        signal += static_cast<double>(ref[i]) * ref[i];
        noise += d * d;
    }
    return noise > 0 ? 10.0 * std::log10(signal / noise) : 200.0;
}

std::vector<int16_t> Tone(size_t frames, double hz, double level, double decay = 0) {
    std::vector<int16_t> v(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 22050.0;
        v[i] = static_cast<int16_t>(
            std::lround(level * 32767.0 * std::exp(-decay * t) * std::sin(6.283185307 * hz * t)));
    }
    return v;
}

}  // namespace

TEST(ImaAdpcmTest, DecodesTheStandardSteps) {
    // Header: first sample 100, step index 0. Nibbles 7, 15, 0, 8 (two bytes: low nibble first),
    // the rest 0. From index 0 (step 7): +7 gives 7>>3 + 7>>2 + 7>>1 + 7 = 11 and index 8 (step
    // 16); 15 gives -(2 + 4 + 8 + 16) = -30 and index 16 (step 34); 0 gives +(34>>3) = +4 and
    // index 15 (step 31); 8 gives -(31>>3) = -3 and index 14 (step 28).
    std::vector<uint8_t> block = {100, 0, 0, 0, 0xF7, 0x80, 0, 0};
    std::vector<int16_t> out;
    ASSERT_TRUE(DecodeImaAdpcm(block.data(), block.size(), 1, 8, out));
    ASSERT_EQ(out.size(), 9u);
    const std::vector<int16_t> head(out.begin(), out.begin() + 5);
    EXPECT_EQ(head, (std::vector<int16_t>{100, 111, 81, 85, 82}));
    // Nibble 0 from step 28 on: +3 (index 13, step 25), +3 (index 12, step 23), +2, +2.
    const std::vector<int16_t> tail(out.begin() + 5, out.end());
    EXPECT_EQ(tail, (std::vector<int16_t>{85, 88, 90, 92}));
}

TEST(ImaAdpcmTest, BlockLayouts) {
    struct Case {
        int blockAlign, channels, samples;
    } cases[] = {
        {512, 1, 1017}, {1024, 2, 1017}, {256, 1, 505}, {36, 1, 65}, {8, 1, 9},   {16, 2, 9},
        {4, 1, 0},      {10, 1, 0},      {12, 2, 0},    {0, 1, 0},   {512, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blockAlign << " bytes, " << c.channels << " channels");
        EXPECT_EQ(ImaAdpcmSamplesPerBlock(c.blockAlign, c.channels), c.samples);
        std::vector<int16_t> out;
        const std::vector<uint8_t> bytes(64, 0);
        EXPECT_EQ(DecodeImaAdpcm(bytes.data(), bytes.size(), c.channels, c.blockAlign, out), c.samples != 0);
        EXPECT_EQ(EncodeImaAdpcm(std::vector<int16_t>(40, 0), c.channels, c.blockAlign).empty(),
                  c.samples == 0);
    }
}

TEST(ImaAdpcmTest, EncodedSoundsDecodeCloseToTheirSamples) {
    // Long enough to span several blocks; the bounds are those of 4-bit ADPCM on each kind of
    // sound, far above what a wrong step or a lost block would give.
    struct Case {
        const char* what;
        std::vector<int16_t> samples;
        double minSnr;
    } cases[] = {
        {"a quiet low tone", Tone(5000, 220, 0.05), 25},
        {"a loud high tone", Tone(5000, 3000, 0.9), 18},
        {"a struck note dying away", Tone(5000, 660, 0.8, 6), 25},
        {"silence", std::vector<int16_t>(3000, 0), 199},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = EncodeImaAdpcm(c.samples, 1, 512);
        EXPECT_EQ(bytes.size(), 512 * ((c.samples.size() + 1016) / 1017));
        std::vector<int16_t> out;
        ASSERT_TRUE(DecodeImaAdpcm(bytes.data(), bytes.size(), 1, 512, out));
        ASSERT_GE(out.size(), c.samples.size());
        out.resize(c.samples.size());  // the padding of the last block
        EXPECT_GE(SnrDb(c.samples, out), c.minSnr);
        for (size_t b = 0; b < c.samples.size(); b += 1017)
            EXPECT_EQ(out[b], c.samples[b]) << "block " << b / 1017 << " starts on its exact sample";
    }
}

TEST(ImaAdpcmTest, StereoChannelsStaySeparate) {
    const std::vector<int16_t> left = Tone(3000, 440, 0.5), right = Tone(3000, 1500, 0.2, 3);
    std::vector<int16_t> both;
    for (size_t i = 0; i < left.size(); ++i) {
        both.push_back(left[i]);
        both.push_back(right[i]);
    }
    const std::vector<uint8_t> bytes = EncodeImaAdpcm(both, 2, 1024);
    std::vector<int16_t> out;
    ASSERT_TRUE(DecodeImaAdpcm(bytes.data(), bytes.size(), 2, 1024, out));
    out.resize(both.size());
    EXPECT_GE(SnrDb(both, out, 2, 0), 25);
    EXPECT_GE(SnrDb(both, out, 2, 1), 25);
}

TEST(ImaAdpcmTest, TheFrameCountIsTheDecodersForEveryLengthAndLayout) {
    const std::vector<uint8_t> bytes(300, 0x5A);
    for (auto [blockAlign, channels] : {std::pair{36, 1}, {16, 2}, {40, 2}, {10, 1}}) {
        for (size_t size = 0; size <= bytes.size(); ++size) {
            SCOPED_TRACE(testing::Message()
                         << blockAlign << "-byte blocks, " << channels << " channels, " << size << " bytes");
            std::vector<int16_t> out;
            DecodeImaAdpcm(bytes.data(), size, channels, blockAlign, out);
            ASSERT_EQ(ImaAdpcmFrameCount(size, channels, blockAlign), out.size() / channels);
        }
    }
}

TEST(ImaAdpcmTest, ShortOrDamagedStreamsDecodeWhatTheyHold) {
    const std::vector<int16_t> tone = Tone(2000, 440, 0.5);
    const std::vector<uint8_t> bytes = EncodeImaAdpcm(tone, 1, 512);
    struct Case {
        const char* what;
        size_t size;
        size_t samples;
    } cases[] = {
        {"a block and a half group", 512 + 4 + 6, 1017 + 1 + 8},
        {"a block and part of a header", 512 + 3, 1017},
        {"nothing", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of exactly that size: a read past it is a fault the sanitizer build sees.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + c.size);
        std::vector<int16_t> out;
        ASSERT_TRUE(DecodeImaAdpcm(cut.data(), cut.size(), 1, 512, out));
        EXPECT_EQ(out.size(), c.samples);
        EXPECT_EQ(ImaAdpcmFrameCount(cut.size(), 1, 512), c.samples) << "the length without decoding";
    }
    // Damaged bytes: a step index past the table's end, and nibbles that drive the samples to
    // their limits (the sanitizer build sees a read outside the tables).
    std::vector<uint8_t> junk(512);
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<uint8_t>(i * 151 + 7);
    junk[2] = 200;
    std::vector<int16_t> out;
    ASSERT_TRUE(DecodeImaAdpcm(junk.data(), junk.size(), 1, 512, out));
    EXPECT_EQ(out.size(), 1017u);
}
