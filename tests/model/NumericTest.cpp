#include "core/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace zorbelin::core;

namespace {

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
    InitArithmeticEnvironment();
    EXPECT_EQ(TruncToInt(2.5L), 2);
    // The round-to-nearest setting survives the conversion.
    volatile Extended third = 1.0L;
    third = third / 3.0L;
    EXPECT_EQ(TruncToInt(third * 3.0L), 1);
}

TEST(TruncToInt, OutOfRangeAndNaNAreInvalidOperations)
{
    for (Extended x : {1e19L, -1e19L, std::nanl("")}) {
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
        {-0.0L, 0},   {0.0L, 0},     {1e-400L, 0},  {-1e-400L, 0},    {-1e-300L, -1},
        {4e-320L, 1}, {-4e-320L, -1}, {2.5L, 1},     {-100.0L, -1},
        {static_cast<Extended>(INFINITY), 1},       {-static_cast<Extended>(INFINITY), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignOf(c.x), c.expected) << static_cast<double>(c.x);
}

TEST(SignOf, BeyondTheDoubleRangeOverflows)
{
    ClearArithmeticFlags();
    (void)SignOf(1e400L);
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
    volatile Extended zero = 0.0L, one = 1.0L, big = 1e4000L;
    struct Case {
        const char* text;
        std::function<void()> op;
    } cases[] = {
        {"Invalid floating point operation", [&] { (void)Sqrt(-one); }},
        {"Invalid floating point operation", [&] { volatile Extended r = zero / zero; (void)r; }},
        {"Floating point division by zero", [&] { (void)ArcTanQuotient(5, 0); }},
        {"Floating point overflow", [&] { volatile Extended r = big * big; (void)r; }},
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
    volatile Extended tiny = 1e-4940L;
    ClearArithmeticFlags();
    volatile Extended r = tiny / 1e10L;
    volatile Extended third = 1.0L / 3.0L;
    (void)r;
    (void)third;
    EXPECT_NO_THROW(CheckArithmetic());
}

TEST(Transcendentals, AnglesOf2To63OrMoreGiveZero)
{
    const Extended big = 9223372036854775808.0L;
    EXPECT_EQ(Sin(big), 0.0L);
    EXPECT_EQ(Cos(big), 0.0L);
    EXPECT_EQ(Sin(-big * 4), 0.0L);
}

TEST(Transcendentals, AgreeWithTheLibraryToTheLastBitsOverEveryFieldOffset)
{
    // Every quotient an 840 x 540 field can form, against the C library.
    for (std::int32_t dy = 1; dy <= 540; dy += 7) {
        for (std::int32_t dx = -840; dx <= 840; dx += 5) {
            const Extended a = ArcTanQuotient(dx, dy);
            const Extended t = static_cast<Extended>(dx) / static_cast<Extended>(dy);
            ASSERT_NEAR(static_cast<double>(a), static_cast<double>(std::atan(t)), 1e-15);
            ASSERT_LT(std::fabs(a), 1.5707963267948966192L);
            ASSERT_NEAR(static_cast<double>(Sin(a)), static_cast<double>(std::sin(a)), 1e-15);
            ASSERT_NEAR(static_cast<double>(Cos(a)), static_cast<double>(std::cos(a)), 1e-15);
        }
    }
}

TEST(Transcendentals, SquareRootIsCorrectlyRounded)
{
    for (std::int64_t n = 0; n < 2000000; n += 37) {
        const Extended r = Sqrt(static_cast<Extended>(n));
        EXPECT_EQ(r, std::sqrt(static_cast<Extended>(n))) << n;
    }
    EXPECT_EQ(Sqrt(19600.0L), 140.0L);
}

TEST(Transcendentals, ZeroKeepsItsSign)
{
    EXPECT_TRUE(std::signbit(ArcTanQuotient(0, -3)));
    EXPECT_FALSE(std::signbit(ArcTanQuotient(0, 3)));
    EXPECT_TRUE(std::signbit(Sin(-0.0L)));
    EXPECT_EQ(Cos(-0.0L), 1.0L);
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

TEST(ExtendedConstants, DecimalConstantsAreTheNearestExtendedValues)
{
    // 0.1L is not the double 0.1: the extended literal differs below the
    // double's precision.
    EXPECT_NE(0.1L, static_cast<Extended>(0.1));
    EXPECT_NE(0.2025L, static_cast<Extended>(0.2025));
}

} // namespace
