#include "core/Numeric.h"
#include "core/CorrectlyRounded.h"
#include "crystal/CrystalModel.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <functional>

using namespace zorbelin::core;

namespace {

// Hides a value from the optimiser, so that the operation on it happens at
// run time, under the run-time environment.
template <class T> T Opaque(T x)
{
    asm volatile("" : "+m"(x));
    return x;
}

// Distance in units in the last place between two finite values of the same
// sign: their bit patterns read as integers.
std::uint64_t UlpDistance(Extended a, Extended b)
{
    auto key = [](Extended x) {
        const ExtendedBits bits = BitsOf(x);
        // A denormal's significand runs on into the smallest normals'.
        return (static_cast<std::uint64_t>(bits.SignExponent & 0x7FFF) << 63) +
               (bits.Significand & ~(std::uint64_t{1} << 63));
    };
    const std::uint64_t ka = key(a), kb = key(b);
    return ka > kb ? ka - kb : kb - ka;
}

struct TruncCase {
    Extended x;
    std::int64_t expected;
};

class TruncToIntTest : public ::testing::TestWithParam<TruncCase> {};

TEST_P(TruncToIntTest, RoundsTowardZero)
{
    EXPECT_EQ(TruncToInt(GetParam().x), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TruncToIntTest,
                         ::testing::Values(TruncCase{2.7L, 2}, TruncCase{-2.7L, -2},
                                           TruncCase{0.999L, 0}, TruncCase{-0.999L, 0},
                                           TruncCase{-1.5L, -1}, TruncCase{0.99L, 0},
                                           TruncCase{-0.99L, 0},
                                           TruncCase{9223372036854775807.0L, INT64_MAX},
                                           TruncCase{-9223372036854775808.0L, INT64_MIN}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TruncToInt, HalvingAnOddStepRangeGivesTheTemperature)
{
    for (std::int64_t t = 0; t <= 100000; ++t)
        ASSERT_EQ(TruncToInt(static_cast<Extended>(2 * t + 1) / 2.0L), t) << t;
}

TEST(TruncToInt, IgnoresTheRoundingModeAndKeepsIt)
{
    struct Case {
        Extended x;
        std::int64_t expected;
    } cases[] = {{2.5L, 2}, {-2.5L, -2}, {2.75L, 2}, {-2.75L, -2}, {0.25L, 0}, {-0.25L, 0}};
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TONEAREST}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const Case& c : cases)
            EXPECT_EQ(TruncToInt(Opaque(c.x)), c.expected) << mode;
        // The caller's rounding mode is still in force afterwards.
        EXPECT_EQ(std::fegetround(), mode);
    }
    InitArithmeticEnvironment();
}

TEST(TruncToInt, OutOfRangeAndNaNAreInvalidOperations)
{
    for (Extended x : {Extended(1e19L), Extended(-1e19L), Extended(std::nanl(""))}) {
        ClearArithmeticFlags();
        (void)TruncToInt(x);
        try {
            CheckArithmetic();
            ADD_FAILURE() << "no error for " << static_cast<double>(x);
        } catch (const ArithmeticError& e) {
            EXPECT_STREQ(e.what(), "Invalid floating point operation");
        }
    }
}

TEST(SignOf, IntegerForm)
{
    EXPECT_EQ(SignOf(std::int32_t{-7}), -1);
    EXPECT_EQ(SignOf(std::int32_t{0}), 0);
    EXPECT_EQ(SignOf(std::int32_t{5}), 1);
    EXPECT_EQ(SignOf(std::int32_t{INT32_MIN}), -1);
}

TEST(SignOf, RealFormGoesThroughADouble)
{
    struct Case {
        Extended x;
        int expected;
    } cases[] = {
        {-0.0L, 0},
        {0.0L, 0},
        {1e-400L, 0},
        {-1e-400L, 0},
        {-1e-300L, -1},
        {4e-320L, 1},
        {-4e-320L, -1},
        {2.5L, 1},
        {-100.0L, -1},
        {static_cast<Extended>(INFINITY), 1},
        {-static_cast<Extended>(INFINITY), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignOf(c.x), c.expected) << static_cast<double>(c.x);
}

TEST(SignOf, BeyondTheDoubleRangeOverflows)
{
    ClearArithmeticFlags();
    (void)SignOf(Extended(1e400L));
    EXPECT_THROW(
        {
            try {
                CheckArithmetic();
            } catch (const ArithmeticError& e) {
                EXPECT_STREQ(e.what(), "Floating point overflow");
                throw;
            }
        },
        ArithmeticError);
}

TEST(ArithmeticEnvironment, ReportsEachErrorWithItsText)
{
    const Extended zero = Opaque(Extended(0)), one = Opaque(Extended(1)),
                   big = Opaque(Extended(1e4000L));
    struct Case {
        const char* text;
        std::function<void()> op;
    } cases[] = {
        {"Invalid floating point operation", [&] { (void)Sqrt(-one); }},
        {"Invalid floating point operation", [&] { (void)Opaque(zero / zero); }},
        {"Floating point division by zero", [&] { (void)ArcTanQuotient(5, 0); }},
        {"Floating point overflow", [&] { (void)Opaque(big * big); }},
    };
    for (const Case& c : cases) {
        ClearArithmeticFlags();
        c.op();
        try {
            CheckArithmetic();
            ADD_FAILURE() << "no error, expected " << c.text;
        } catch (const ArithmeticError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_FALSE(ArithmeticErrorPending());
    }
}

TEST(ArithmeticEnvironment, UnderflowDenormalsAndInexactAreSilent)
{
    const Extended tiny = Opaque(Extended(1e-4940L));
    ClearArithmeticFlags();
    (void)Opaque(tiny / Extended(1e10L));
    (void)Opaque(Opaque(Extended(1)) / Extended(3));
    EXPECT_NO_THROW(CheckArithmetic());
}

TEST(Transcendentals, AnglesOf2To63OrMoreGiveZero)
{
    const Extended big = 9223372036854775808.0L;
    EXPECT_EQ(Sin(big), 0.0L);
    EXPECT_EQ(Cos(big), 0.0L);
    EXPECT_EQ(Sin(-big * 4), 0.0L);
}

TEST(Transcendentals, WithinTheLastBitOfTheCorrectlyRoundedValueOverTheFieldOffsets)
{
    // Quotients an 840 x 540 field forms, in all four quadrants, against the
    // binary128 functions rounded to 64 bits: arctangent and sine the same
    // bits or a neighbour; fcos loses a few more near pi/2, where the cosine
    // is small (measured over every offset: up to 20 units).
    const Extended halfPi = FromBits({0x3FFF, 0xC90FDAA22168C235}); // pi/2 rounded up
    int differ = 0, total = 0;
    for (std::int32_t dy = -539; dy <= 539; dy += 7) {
        for (std::int32_t dx = -839; dx <= 839; dx += 5) {
            if (dy == 0)
                continue;
            const Extended a = ArcTanQuotient(dx, dy);
            const Extended t = static_cast<Extended>(dx) / static_cast<Extended>(dy);
            ASSERT_LT(Abs(a), halfPi);
            ASSERT_EQ(SignBit(a), SignBit(t));
            const Extended reference[3] = {static_cast<Extended>(ArcTanRounded(t)),
                                           static_cast<Extended>(SinRounded(a)),
                                           static_cast<Extended>(CosRounded(a))};
            const Extended got[3] = {a, Sin(a), Cos(a)};
            for (int f = 0; f < 3; ++f) {
                ASSERT_EQ(SignBit(got[f]), SignBit(reference[f])) << dx << "/" << dy;
                const std::uint64_t d = UlpDistance(got[f], reference[f]);
                ASSERT_LE(d, f == 2 ? 20u : 1u) << f << ": " << dx << "/" << dy;
                differ += d != 0;
                ++total;
            }
        }
    }
    // The x87 is off by one bit now and then, never often.
    EXPECT_LT(differ, total / 10);
}

// a * a for a below 2^65, as 256 bits (hi, lo).
struct Wide {
    unsigned __int128 Hi, Lo;
    friend bool operator<(const Wide& x, const Wide& y)
    {
        return x.Hi != y.Hi ? x.Hi < y.Hi : x.Lo < y.Lo;
    }
};

Wide Square(bool high, std::uint64_t low)
{
    // (high * 2^64 + low)^2 = high * 2^128 + 2 * high * low * 2^64 + low^2
    using U128 = unsigned __int128;
    const U128 lowSquared = static_cast<U128>(low) * low;
    const U128 cross = high ? static_cast<U128>(low) << 1 : 0; // times 2^64
    Wide w{high ? 1u : 0u, lowSquared};
    const U128 crossLow = cross << 64;
    w.Lo += crossLow;
    w.Hi += (cross >> 64) + (w.Lo < crossLow ? 1 : 0);
    return w;
}

Wide Shifted(std::uint64_t n, int shift)
{
    using U128 = unsigned __int128;
    if (shift >= 128)
        return {static_cast<U128>(n) << (shift - 128), 0};
    const U128 lo = static_cast<U128>(n) << shift;
    const U128 hi = shift == 0 ? 0 : static_cast<U128>(n) >> (128 - shift);
    return {hi, lo};
}

TEST(Transcendentals, SquareRootIsCorrectlyRounded)
{
    // r = m * 2^e is the correctly rounded root of n exactly when
    // (2m - 1)^2 < n * 2^(2 - 2e) < (2m + 1)^2; a root never lies halfway.
    for (std::int64_t n = 1; n < 2000000; n += 37) {
        const Extended r = Sqrt(static_cast<Extended>(n));
        const ExtendedBits bits = BitsOf(r);
        const std::uint64_t m = bits.Significand;
        ASSERT_EQ(m >> 63, 1u) << n;
        const int e = bits.SignExponent - 16383 - 63;
        ASSERT_LT(e, 0);
        const Wide scaled = Shifted(static_cast<std::uint64_t>(n), 2 - 2 * e);
        // 2m - 1 and 2m + 1 as (bit 64, low 64 bits).
        const Wide below = m == std::uint64_t{1} << 63 ? Square(false, ~std::uint64_t{0})
                                                       : Square(true, (m << 1) - 1);
        ASSERT_TRUE(below < scaled) << n;
        ASSERT_TRUE(scaled < Square(true, (m << 1) + 1)) << n;
    }
    EXPECT_EQ(Sqrt(Extended(19600)), Extended(140));
    EXPECT_EQ(Sqrt(Extended(0)), Extended(0));
}

TEST(Transcendentals, ZeroKeepsItsSign)
{
    EXPECT_TRUE(SignBit(ArcTanQuotient(0, -3)));
    EXPECT_FALSE(SignBit(ArcTanQuotient(0, 3)));
    EXPECT_TRUE(SignBit(Sin(-Extended(0))));
    EXPECT_EQ(Cos(-Extended(0)), Extended(1));
}

TEST(DecimalText, Cases)
{
    struct Case {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {15, "15"},
        {-5, "-5"},
        {INT32_MIN, "-2147483648"},
        {INT64_MIN, "-9223372036854775808"},
        {INT64_MAX, "9223372036854775807"},
        {1000000, "1000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalText(c.value), c.text);
}

TEST(ExtendedConstants, TheModelsDecimalConstantsAreTheNearestExtendedValues)
{
    using namespace zorbelin::crystal;
    // Each constant m * 2^e against the decimal n / 10^k, in integers: it is
    // the nearest when |m * 10^k - n * 2^-e| <= 10^k / 2, a tie going to the
    // even m; and m has its leading bit (a normal value).
    struct Case {
        const char* name;
        Extended value;
        std::uint64_t n;
        int k;
    } cases[] = {
        {"crystal 1 drag", kCrystal1.DragCoefficient, 18, 1},
        {"crystal 1 time step", kCrystal1.TimeStep, 24, 5},
        {"crystal 1 clamp divisor", kCrystal1.ClampDivisor, 95, 1},
        {"crystal 2 drag", kCrystal2.DragCoefficient, 38, 1},
        {"crystal 2 time step", kCrystal2.TimeStep, 22, 4},
        {"crystal 2 clamp divisor", kCrystal2.ClampDivisor, 101, 1},
        {"wall divisor", kWallDivisor, 2025, 4},
        {"wall offset", kWallOffset, 1, 1},
        {"half", kHalf, 5, 1},
        {"clamp threshold", kClampThreshold, 100, 0},
    };
    using U128 = unsigned __int128;
    for (const Case& c : cases) {
        const ExtendedBits bits = BitsOf(c.value);
        ASSERT_EQ(bits.Significand >> 63, 1u) << c.name;
        ASSERT_EQ(bits.SignExponent & 0x8000, 0) << c.name;
        const int e = bits.SignExponent - 16383 - 63;
        ASSERT_LT(e, 0) << c.name; // all of them below 2^63
        U128 tenK = 1;
        for (int i = 0; i < c.k; ++i)
            tenK *= 10;
        const U128 lhs = 2 * static_cast<U128>(bits.Significand) * tenK;
        const U128 rhs = static_cast<U128>(c.n) << (1 - e);
        const U128 distance = lhs > rhs ? lhs - rhs : rhs - lhs;
        EXPECT_LE(distance, tenK) << c.name;
        if (distance == tenK)
            EXPECT_EQ(bits.Significand & 1, 0u) << c.name;
    }
#if !ZORBELIN_SOFT_EXTENDED
    // And the compiler reads the L literals the same way.
    EXPECT_EQ(BitsOf(kWallDivisor), BitsOf(0.2025L));
    EXPECT_EQ(BitsOf(kCrystal1.TimeStep), BitsOf(0.00024L));
    EXPECT_EQ(BitsOf(kCrystal2.ClampDivisor), BitsOf(10.1L));
#endif
    // 0.1 is not the double 0.1: they differ below the double's precision.
    EXPECT_NE(kWallOffset, Extended(0.1));
}

} // namespace
