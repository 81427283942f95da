// The value bits of an extended real: what "the same result" means for the
// models, the sign of zero included.
#pragma once

#include "Numeric.h"

#include <cstdint>
#include <cstring>

namespace zorbelin::core {

// The x87 extended format: a 64-bit significand with its leading bit
// explicit, then the sign and the 15-bit biased exponent.
struct ExtendedBits {
    std::uint64_t Significand;
    std::uint16_t SignExponent;
    friend constexpr bool operator==(ExtendedBits, ExtendedBits) = default;
};

inline ExtendedBits BitsOf(Extended x)
{
    // In memory the ten value bytes come first, little-endian; the rest of a
    // long double is padding with no meaning.
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &x, sizeof x);
    ExtendedBits bits{0, 0};
    for (int k = 7; k >= 0; --k)
        bits.Significand = (bits.Significand << 8) | bytes[k];
    bits.SignExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    return bits;
}

inline bool SameBits(Extended a, Extended b) { return BitsOf(a) == BitsOf(b); }

} // namespace zorbelin::core
