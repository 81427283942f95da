// FNV-1a 64 over a model's state, so a run can be checked against another
// machine's. The byte order is fixed (little-endian), whatever the host.
#pragma once

#include "core/Numeric.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace zorbelin::core {

class Fnv1a64 {
public:
    static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;

    void Byte(std::uint8_t b)
    {
        value_ ^= b;
        value_ *= kPrime;
    }
    // Two's complement, 4 bytes, least significant first.
    void Int32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // The 10 value bytes of an 80-bit extended real (significand, then sign
    // and exponent), least significant first; the padding is not hashed.
    void Extended(core::Extended v)
    {
        static_assert(sizeof(core::Extended) >= 10);
        unsigned char bytes[sizeof(core::Extended)];
        std::memcpy(bytes, &v, sizeof v);
        for (int i = 0; i < 10; ++i)
            Byte(bytes[i]); // x86 stores it little-endian already
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = kOffsetBasis;
};

// The state of a run after its last tick: every particle's x and y, then for
// the crystals every particle's VelX, VelY, AccX, AccY, PairForceX and
// PairForceY (spans left empty for the walks).
struct StateSpans {
    std::span<const std::int32_t> X, Y;
    std::span<const core::Extended> VelX, VelY, AccX, AccY, PairForceX, PairForceY;
};

inline std::uint64_t HashState(const StateSpans& s)
{
    Fnv1a64 h;
    for (std::size_t i = 0; i < s.X.size(); ++i) {
        h.Int32(s.X[i]);
        h.Int32(s.Y[i]);
    }
    for (std::size_t i = 0; i < s.VelX.size(); ++i)
        for (const auto* values :
             {&s.VelX, &s.VelY, &s.AccX, &s.AccY, &s.PairForceX, &s.PairForceY})
            h.Extended((*values)[i]);
    return h.Value();
}

} // namespace zorbelin::core
