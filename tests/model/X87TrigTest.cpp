// The software arctangent, sine and cosine against fpatan, fsin and fcos over
// every crystal offset, bit for bit. Where there is no x87 the results must
// hash as the x87's do.
#include "core/CorrectlyRounded.h"
#include "core/X87TrigExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

using namespace zorbelin::core;

namespace {

struct Hash {
    std::uint64_t Value = 0xCBF29CE484222325u;
    void Add(SoftExtended x)
    {
        for (std::uint64_t v : {std::uint64_t{x.SignExponent()}, x.Significand()})
            for (int i = 0; i < 8; ++i) {
                Value ^= (v >> (8 * i)) & 0xFF;
                Value *= 0x100000001B3u;
            }
    }
};

#if defined(__x86_64__) || defined(__i386__)
SoftDirection X87Direction(std::int64_t p, std::int64_t q)
{
    const long double t = static_cast<long double>(p) / static_cast<long double>(q);
    long double a, s, c;
    asm("fpatan" : "=t"(a) : "0"(1.0L), "u"(t) : "st(1)");
    asm("fsin" : "=t"(s) : "0"(a));
    asm("fcos" : "=t"(c) : "0"(a));
    return {SoftExtended(a), SoftExtended(s), SoftExtended(c)};
}

bool Same(SoftExtended a, SoftExtended b)
{
    return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}
#endif

// Every offset of the first quadrant; the others follow by symmetry, which
// PairTable.ArcTangentSineAndCosineAreExactlySymmetricOnEveryOffset checks of
// the instructions and the sign rule below gives the software.
TEST(X87Trig, EveryCrystalOffsetGivesTheInstructionsBits)
{
    Hash hash;
    int failures = 0;
    for (std::int32_t dy = 1; dy <= x87trig::kMaxDy; ++dy) {
        for (std::int32_t dx = 0; dx <= x87trig::kMaxDx; ++dx) {
            const SoftDirection soft = DirectionLikeX87(dx, dy);
            hash.Add(soft.Angle);
            hash.Add(soft.Sin);
            hash.Add(soft.Cos);
#if defined(__x86_64__) || defined(__i386__)
            const SoftDirection hard = X87Direction(dx, dy);
            if (!(Same(soft.Angle, hard.Angle) && Same(soft.Sin, hard.Sin) &&
                  Same(soft.Cos, hard.Cos)) &&
                ++failures <= 10)
                ADD_FAILURE() << dx << "/" << dy;
#endif
        }
    }
    // Recorded from fpatan, fsin and fcos (checked one by one above on x86).
    EXPECT_EQ(hash.Value, 0xb786a4143457e2a7u) << std::hex << hash.Value;
}

TEST(X87Trig, OtherQuadrantsFollowBySign)
{
    struct Case {
        std::int64_t p, q;
    } cases[] = {{-3, 7}, {3, -7}, {-3, -7}, {-839, 1}, {839, -539}, {0, -5}, {-1, 538}};
    for (const Case& c : cases) {
        const SoftDirection d = DirectionLikeX87(c.p, c.q);
        const SoftDirection first = DirectionLikeX87(c.p < 0 ? -c.p : c.p, c.q < 0 ? -c.q : c.q);
        const bool negative = (c.p < 0) != (c.q < 0);
        EXPECT_EQ(d.Angle, negative ? -first.Angle : first.Angle);
        EXPECT_EQ(d.Angle.SignBit(), negative);
        EXPECT_EQ(d.Sin.SignBit(), negative);
        EXPECT_EQ(d.Cos, first.Cos);
#if defined(__x86_64__) || defined(__i386__)
        const SoftDirection hard = X87Direction(c.p, c.q);
        EXPECT_TRUE(Same(d.Angle, hard.Angle) && Same(d.Sin, hard.Sin) && Same(d.Cos, hard.Cos))
            << c.p << "/" << c.q;
#endif
    }
}

TEST(X87Trig, TheTableHoldsReducedOffsetsInOrderWithinItsRange)
{
    ASSERT_GT(x87trig::kExceptionCount, 0u);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < x87trig::kExceptionCount; ++i) {
        const std::uint32_t e = x87trig::kExceptions[i];
        const auto dy = static_cast<std::int32_t>(x87trig::KeyOf(e) >> 10);
        const auto dx = static_cast<std::int32_t>(x87trig::KeyOf(e) & 0x3FF);
        ASSERT_TRUE(i == 0 || x87trig::KeyOf(e) > previous) << i;
        ASSERT_GE(dy, 1);
        ASSERT_LE(dy, x87trig::kMaxDy);
        ASSERT_LE(dx, x87trig::kMaxDx);
        ASSERT_EQ(std::gcd(dx, dy), 1) << dx << "/" << dy;
        // Each entry records a difference; arctangent and sine by one unit.
        ASSERT_TRUE(x87trig::ArcTanDelta(e) != 0 || x87trig::SinDelta(e) != 0 ||
                    x87trig::CosDelta(e) != 0);
        previous = x87trig::KeyOf(e);
    }
}

TEST(X87Trig, SineAndCosineOfAnglesFrom2To63OnAreZero)
{
    const SoftExtended big = SoftExtended(std::uint64_t{1} << 63);
    EXPECT_EQ(SinLikeX87(big), SoftExtended(0));
    EXPECT_EQ(CosLikeX87(-big), SoftExtended(0));
    // Just below, the value itself.
    const SoftExtended below = SoftExtended::FromBits(big.SignExponent() - 1, ~std::uint64_t{0});
    EXPECT_NE(CosLikeX87(below), SoftExtended(0));
}

} // namespace
