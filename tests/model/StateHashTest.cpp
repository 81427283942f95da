/*
 * Checks that the 64-bit FNV-1a state hash reproduces known vectors and that its wider inputs, an
 * int32 and an 80-bit float, hash exactly as their little-endian bytes fed one at a time.
 */
#include "core/StateHash.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zorbelin;

namespace {

TEST(StateHash, Fnv1a64)
{
    // The published FNV-1a 64 test vectors.
    struct Case {
        const char* text;
        std::uint64_t hash;
    };
    for (const Case c : {Case{"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull},
                         {"foobar", 0x85944171f73967e8ull}}) {
        core::Fnv1a64 h;
        for (const char* p = c.text; *p; ++p)
            h.Byte(static_cast<std::uint8_t>(*p));
        EXPECT_EQ(h.Value(), c.hash) << c.text;
    }
    // An int32 is its four bytes, least significant first.
    core::Fnv1a64 word, bytes;
    word.Int32(0x00726162); // "bar\0"
    for (const std::uint8_t b : {'b', 'a', 'r', '\0'})
        bytes.Byte(b);
    EXPECT_EQ(word.Value(), bytes.Value());
    // 1.0 in 80 bits: significand 0x8000000000000000, exponent 0x3fff.
    core::Fnv1a64 one, oneBytes;
    one.Extended(1.0L);
    // Ten bytes go in, eight of significand and then two of sign and exponent; the padding a long
    // double carries in memory must not reach the hash.
    for (const std::uint8_t b : {0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0x3f})
        oneBytes.Byte(b);
    EXPECT_EQ(one.Value(), oneBytes.Value());
    core::Fnv1a64 zero, minusZero;
    zero.Extended(0.0L);
    minusZero.Extended(-0.0L);
    EXPECT_NE(zero.Value(), minusZero.Value()) << "the sign of zero counts";
}

} // namespace
