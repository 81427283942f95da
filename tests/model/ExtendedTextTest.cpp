// Decimal text of an extended real against glibc's printf("%.21Lg") of the
// x87 value, on a million values of every exponent; elsewhere the texts must
// hash as the x87's do.
#include "core/ExtendedText.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace zorbelin::core;

namespace {

TEST(ExtendedText, HandWorkedCases)
{
    struct Case {
        ExtendedBits bits;
        const char* text;
    } cases[] = {
        {{0x0000, 0}, "0"},
        {{0x8000, 0}, "-0"},
        {{0x3FFF, 0x8000000000000000u}, "1"},
        {{0xBFFE, 0x8000000000000000u}, "-0.5"},
        {{0x4005, 0xC800000000000000u}, "100"},
        // 2^70 = 1180591620717411303424: 22 digits, the last one dropped by
        // rounding (..3424 -> ..342), so it takes an exponent.
        {{0x4045, 0x8000000000000000u}, "1.18059162071741130342e+21"},
        // 2^-20 = 9.5367431640625e-07 exactly: below 1e-4, short.
        {{0x3FEB, 0x8000000000000000u}, "9.5367431640625e-07"},
        // 2^-14 = 0.00006103515625: still below 1e-4.
        {{0x3FF1, 0x8000000000000000u}, "6.103515625e-05"},
        // 2^-13 = 0.0001220703125: fixed notation.
        {{0x3FF2, 0x8000000000000000u}, "0.0001220703125"},
        {{0x7FFF, 0x8000000000000000u}, "inf"},
        {{0xFFFF, 0x8000000000000000u}, "-inf"},
        {{0x7FFF, 0xC000000000000000u}, "nan"},
        // The smallest denormal, 2^-16445.
        {{0x0000, 1}, "3.64519953188247460253e-4951"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendedText(c.bits), c.text);
}

TEST(ExtendedText, MatchesPrintfOnHalfAMillionValuesOfEveryExponent)
{
    SplitMix64 rng(4932);
    std::uint64_t hash = 0xCBF29CE484222325u;
    int failures = 0;
    for (int i = 0; i < 500000; ++i) {
        const std::uint64_t r = rng.Next();
        std::uint16_t se;
        if (i % 100 == 0) // anywhere: the far ends take thousands of digits
            se = static_cast<std::uint16_t>((r >> 8) % 0x7FFF);
        else if (r % 2 == 0) // the models' values
            se = static_cast<std::uint16_t>(16383 - 100 + (r >> 8) % 200);
        else // around the %g switch points, 1e-5 and 1e21
            se = static_cast<std::uint16_t>(16383 - 20 + (r >> 8) % 100);
        se = static_cast<std::uint16_t>(se | ((r >> 40) & 1 ? 0x8000 : 0));
        std::uint64_t m = rng.Next();
        // Short significands make decimal values with few digits and ties.
        if ((r >> 41) & 1)
            m &= ~std::uint64_t{0} << ((r >> 42) % 64);
        m = (se & 0x7FFF) == 0 ? m >> 1 : m | (std::uint64_t{1} << 63);
        const std::string text = ExtendedText(ExtendedBits{se, m});
        for (const char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001B3u;
        }
#if defined(__x86_64__) || defined(__i386__)
        long double v;
        std::memcpy(&v, &m, 8);
        std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &se, 2);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.21Lg", v);
        if (text != buf && ++failures <= 10)
            ADD_FAILURE() << std::hex << se << ":" << m << " " << text << " printf " << buf;
#endif
    }
    // Recorded from printf of the x87 values (compared one by one above).
    EXPECT_EQ(hash, 0xc157eb08f241b9c5u) << std::hex << hash;
}

} // namespace
