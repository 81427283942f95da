// The run fingerprint: FNV-1a 64 over the documented byte order, checked
// against the function's published values and bytes written out by hand.
#include "core/RunHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

using namespace zorbelin::core;

namespace {

// Written by their bits: numeric_limits knows only the hardware's type.
const Extended kOnePlusUlp = FromBits({0x3FFF, 0x8000000000000001u}); // 1 + 2^-63
const Extended kQuietNaN = FromBits({0x7FFF, 0xC000000000000000u});

std::uint64_t HashOfBytes(std::initializer_list<std::uint8_t> bytes)
{
    RunHash h;
    for (std::uint8_t b : bytes)
        h.AddByte(b);
    return h.Value();
}

TEST(RunHash, IsFnv1a64)
{
    // The FNV reference values for "", "a" and "foobar".
    EXPECT_EQ(RunHash().Value(), 0xCBF29CE484222325u);
    EXPECT_EQ(HashOfBytes({'a'}), 0xAF63DC4C8601EC8Cu);
    EXPECT_EQ(HashOfBytes({'f', 'o', 'o', 'b', 'a', 'r'}), 0x85944171F73967E8u);
}

TEST(RunHash, WritesEachValueLittleEndian)
{
    struct Case {
        const char* what;
        void (*add)(RunHash&);
        std::initializer_list<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"int32 0x01020304", [](RunHash& h) { h.AddInt32(0x01020304); }, {4, 3, 2, 1}},
        {"int32 -2", [](RunHash& h) { h.AddInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"int64 -2",
         [](RunHash& h) { h.AddInt64(-2); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // 1 = 1.0 x 2^0: significand 8000...0, biased exponent 3FFF.
        {"1.0", [](RunHash& h) { h.AddExtended(1.0L); }, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        // -3 = -1.5 x 2^1: significand C000...0, sign set, exponent 4000.
        {"-3.0", [](RunHash& h) { h.AddExtended(-3.0L); }, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0xC0}},
        {"+0", [](RunHash& h) { h.AddExtended(0.0L); }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"-0", [](RunHash& h) { h.AddExtended(-0.0L); }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        // The smallest step above 1 sets the significand's lowest bit.
        {"1 + 2^-63",
         [](RunHash& h) { h.AddExtended(kOnePlusUlp); },
         {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
    };
    for (const Case& c : cases) {
        RunHash h;
        c.add(h);
        EXPECT_EQ(h.Value(), HashOfBytes(c.bytes)) << c.what;
    }
}

TEST(RunHash, TakesParticlesInOrderWithWhatTheModelHas)
{
    const std::int32_t x[] = {1, 2}, y[] = {3, 4}, species[] = {0, 1};
    const Extended vx[] = {0.0L, -0.0L}, vy[] = {1.0L, 1.0L}, ax[] = {0, 0}, ay[] = {0, 0};

    // Per particle x, y, species: 1, 3, 0, then 2, 4, 1.
    RunHash walk;
    AddParticles(walk, {x, y, species, {}, {}, {}, {}});
    EXPECT_EQ(walk.Value(), HashOfBytes({1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0,    //
                                         2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0})); //

    // Per particle x, y, then VX, VY, AX, AY in ten bytes each: +0, 1.0, +0,
    // +0, then -0, 1.0, +0, +0.
    RunHash crystal;
    AddParticles(crystal, {x, y, {}, vx, vy, ax, ay});
    EXPECT_EQ(crystal.Value(), HashOfBytes({1, 0, 0, 0, 3, 0, 0, 0,                //
                                            0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    // +0
                                            0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F, // 1.0
                                            0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    // +0
                                            0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    // +0
                                            2, 0, 0, 0, 4, 0, 0, 0,                //
                                            0, 0, 0, 0, 0, 0, 0, 0,    0,    0x80, // -0
                                            0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F, // 1.0
                                            0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    // +0
                                            0, 0, 0, 0, 0, 0, 0, 0,    0,    0})); // +0
}

TEST(SameBits, ComparesValueBitsNotValues)
{
    EXPECT_TRUE(SameBits(0.1L, 0.1L));
    EXPECT_FALSE(SameBits(0.0L, -0.0L)); // equal as numbers
    EXPECT_FALSE(SameBits(1.0L, kOnePlusUlp));
    EXPECT_FALSE(kQuietNaN == kQuietNaN);
    EXPECT_TRUE(SameBits(kQuietNaN, kQuietNaN)); // unequal as numbers
}

} // namespace
