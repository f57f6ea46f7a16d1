// The web build's floating-point text conversion, checked against this C++ library's own
// to_chars / from_chars: the same text for every value, the same reading of every text.
#include "engine/platform/web/compat/FloatChars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// to_chars writes no terminating zero, so r.ptr marks the end of the text. The shortest form of a
// double takes at most 24 characters, which leaves ample room in 64.
template <class T>
std::string Standard(T value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// EXPECT_EQ is used because ASSERT_EQ needs a function that returns void.
template <class T>
std::string Ours(T value) {
    char buf[64];
    const auto r = slingslice_web::ToChars(buf, buf + sizeof buf, value);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Returns the picked values followed by 2 * randomCount random ones. Bits must be as wide as T,
// because sizeof(T) bytes are copied out of it.
template <class T, class Bits>
std::vector<T> Samples(std::vector<T> picked, int randomCount) {
    // A constant seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 rng(20261223);
    for (int i = 0; i < randomCount; ++i) {
        // For float the cast keeps the low 32 bits of the draw. Any bit pattern may come up, so
        // NaNs, infinities and subnormals are among the samples.
        Bits bits = static_cast<Bits>(rng());
        T v;
        std::memcpy(&v, &bits, sizeof v);
        picked.push_back(v);
    }
    // Everyday magnitudes too: random bits are mostly very large or very small.
    std::uniform_real_distribution<double> everyday(-100000.0, 100000.0);
    // Odd steps add a number with a fraction and even steps a whole one, since whole numbers can
    // take a different path through the formatting.
    for (int i = 0; i < randomCount; ++i)
        picked.push_back(static_cast<T>(i % 2 ? everyday(rng) : std::round(everyday(rng))));
    return picked;
}

}  // namespace

TEST(FloatCharsTest, FloatsWriteAsTheStandardShortestText) {
    const float inf = std::numeric_limits<float>::infinity();
    const auto values = Samples<float, uint32_t>(
        {0.0f, -0.0f, 1.0f, 100.0f, 0.1f, 0.25f, 1e-5f, 5e-4f, 1e7f, 12345678.0f, 1.5e10f, 9.0282312e10f,
         std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
         std::numeric_limits<float>::denorm_min(), inf, -inf, std::numeric_limits<float>::quiet_NaN()},
        5000);
    // The message shows the raw bits, because values with the same text, such as NaNs with
    // different payloads, could not be told apart otherwise. The lambda runs only when the
    // assertion fails.
    for (float v : values)
        ASSERT_EQ(Ours(v), Standard(v)) << "bits " << std::hex << [&] {
            uint32_t b;
            std::memcpy(&b, &v, sizeof b);
            return b;
        }();
}

TEST(FloatCharsTest, DoublesWriteAsTheStandardShortestText) {
    const auto values = Samples<double, uint64_t>(
        {0.0, -0.0, 0.1, 1e23, 5e-324, 123456789012345680.0, std::numeric_limits<double>::max()}, 3000);
    for (double v : values)
        ASSERT_EQ(Ours(v), Standard(v));
}

// "0.125" needs five characters and the buffer has three. As with std::to_chars, the failure is
// reported with ptr at the end of the buffer.
TEST(FloatCharsTest, TextThatDoesNotFitIsRefused) {
    char buf[3];
    const auto r = slingslice_web::ToChars(buf, buf + sizeof buf, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

// The list mixes whole numbers, texts with a tail, incomplete exponents, values out of range and
// texts that are no number. The library's own answer is the expected one, so no results are
// written down here.
TEST(FloatCharsTest, TextReadsAsTheStandardReadsIt) {
    const std::vector<std::string> texts = {"0",        "-0",
                                            "1.5",      ".5",
                                            "-.5",      "1e10",
                                            "1E-3",     "3.4028235e38",
                                            "1e-40",  // a subnormal float
                                            "1.5abc",   "12 ",
                                            "1e",       "1e+",
                                            "-",        ".",
                                            "",         " 1",
                                            "+1",       "abc",
                                            "0x10",     "-0x1p3",
                                            "1e39",     "-1e39",
                                            "1e-60",    "inf",
                                            "-INF",     "infinity",
                                            "nan",      "-nan",
                                            "nan(123)", "1.0000000000000000000000001"};
    for (const std::string& t : texts) {
        // Both start from the same value, so a reading that fails and leaves its output alone
        // still compares equal, and one that overwrites it is noticed.
        float want = 7.0f, got = 7.0f;
        const auto s = std::from_chars(t.data(), t.data() + t.size(), want);
        const auto o = slingslice_web::FromChars(t.data(), t.data() + t.size(), got);
        EXPECT_EQ(o.ec, s.ec) << "\"" << t << "\"";
        // The stopping point matters as much as the value: "1.5abc" ends after three characters,
        // and "1e+" after one, since an exponent without digits is not part of the number.
        EXPECT_EQ(o.ptr - t.data(), s.ptr - t.data()) << "\"" << t << "\"";
        // A NaN is unequal to itself and may carry different payload bits, so only its kind and
        // sign are compared.
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << "\"" << t << "\"";
            EXPECT_EQ(std::signbit(got), std::signbit(want)) << "\"" << t << "\"";
        } else {
            // Comparing bytes tells -0 from 0, which == would treat as equal.
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << "\"" << t << "\": " << got << " vs " << want;
        }
    }
}

TEST(FloatCharsTest, EveryWrittenFloatReadsBackExactly) {
    for (float v : Samples<float, uint32_t>({}, 3000)) {
        // The text of a NaN need not carry its payload, so an exact return cannot be asked of it.
        if (std::isnan(v)) continue;
        const std::string text = Ours(v);
        float back = 0;
        const auto r = slingslice_web::FromChars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
}
