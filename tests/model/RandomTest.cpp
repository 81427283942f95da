/*
 * Checks the random generator and the counters that seed it. RandomBelow steps RandSeed and scales
 * the new seed to the range, while ReseedFromClock overwrites RandSeed with the low half of a
 * counter reading. RandSeed is public, so the tests set it and read it directly.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

using namespace zorbelin::core;

namespace {

TEST(RandomBelow, SequenceFromZero)
{
    SteppedCounter counter(0, 1);
    Generator g(counter);
    struct Step {
        std::int32_t n;
        std::int32_t result;
        std::uint32_t seedAfter;
    } steps[] = {
        {735, 0, 1u},
        {405, 12, 134775814u},
        {735, 632, 3698175007u},
        {405, 82, 870078620u},
    };
    // The rows fit seed * 134775813 + 1 modulo 2^32, with the result (new seed * n) >> 32: seed 1
    // becomes 134775814, and times 405 over 2^32 that is 12.7, giving 12.
    for (const Step& s : steps) {
        EXPECT_EQ(g.RandomBelow(s.n), s.result);
        EXPECT_EQ(g.RandSeed, s.seedAfter);
    }
}

TEST(RandomBelow, FirstDrawFromZeroIsZeroForEveryRange)
{
    SteppedCounter counter(0, 1);
    for (std::int32_t n : {1, 2, 735, 1 << 30, INT32_MAX, -1}) {
        // A new generator for each range, as the draw must start from seed 0.
        Generator g(counter);
        EXPECT_EQ(g.RandomBelow(n), 0) << n;
    }
}

TEST(RandomBelow, DegenerateRanges)
{
    SteppedCounter counter(0, 1);
    Generator g(counter);
    g.RandSeed = 123456789u;
    for (int k = 0; k < 100; ++k) {
        const std::uint32_t before = g.RandSeed;
        EXPECT_EQ(g.RandomBelow(1), 0);
        // A range of 1 has one possible result but still uses up a step; skipping it would shift
        // the draws that follow.
        EXPECT_NE(g.RandSeed, before);
        EXPECT_EQ(g.RandomBelow(0), 0);
    }
}

TEST(RandomBelow, StaysInRange)
{
    SteppedCounter counter(0, 1);
    Generator g(counter);
    g.RandSeed = 42;
    for (std::int32_t n : {3, 31, 720, 775}) {
        for (int k = 0; k < 10000; ++k) {
            const std::int32_t r = g.RandomBelow(n);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, n);
        }
    }
}

class FailingCounter : public CounterSource {
public:
    std::optional<std::uint64_t> ReadHighResolution() override { return std::nullopt; }
    // The bit above the low 32 shows that the fallback is cut down too, leaving 0x42.
    std::uint64_t MillisecondsSinceStart() override { return 0x1'0000'0042ull; }
};

TEST(ReseedFromClock, TakesTheLow32BitsAndFallsBackToTheTickCount)
{
    SteppedCounter stepped(0xABCD'0000'0000'0007ull, 1);
    Generator g(stepped);
    g.RandSeed = 99;
    g.ReseedFromClock();
    EXPECT_EQ(g.RandSeed, 7u);
    g.ReseedFromClock();
    EXPECT_EQ(g.RandSeed, 8u);

    FailingCounter failing;
    g.SetCounter(failing);
    g.ReseedFromClock();
    EXPECT_EQ(g.RandSeed, 0x42u);
}

TEST(ReseedFromClock, SameReadingRepeatsTheDraws)
{
    // A step of 0 freezes the reading at 5.
    SteppedCounter still(5, 0);
    Generator g(still);
    g.ReseedFromClock();
    const std::int32_t a = g.RandomBelow(31), b = g.RandomBelow(31);
    g.ReseedFromClock();
    EXPECT_EQ(g.RandomBelow(31), a);
    EXPECT_EQ(g.RandomBelow(31), b);
}

TEST(SteppedCounter, WrapsIn64Bits)
{
    SteppedCounter c(UINT64_MAX, 2);
    EXPECT_EQ(*c.ReadHighResolution(), UINT64_MAX);
    // A reading is returned before the step is added, so the second is 2^64 - 1 + 2, which wraps
    // to 1.
    EXPECT_EQ(*c.ReadHighResolution(), 1u);
}

TEST(SystemCounter, IsMonotonic)
{
    SystemCounter c;
    const auto a = c.ReadHighResolution();
    const auto b = c.ReadHighResolution();
    ASSERT_TRUE(a && b);
    // Equal readings are allowed, as two calls may fall within one tick.
    EXPECT_LE(*a, *b);
}

} // namespace
