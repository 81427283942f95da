// A 64-bit fingerprint of a model's state, equal on every machine that
// computes the same run: for golden answers and for comparing runs.
#pragma once

#include "ExtendedBits.h"

#include <cstdint>
#include <span>

namespace zorbelin::core {

// FNV-1a, 64 bits, over bytes in a fixed order. Every value goes in
// little-endian whatever the machine: a 32-bit integer as 4 bytes, a 64-bit
// one as 8, an extended as its 10 value bytes (the significand's 8, then the
// sign-and-exponent's 2), so that +0 and -0 hash differently.
class RunHash {
public:
    static constexpr std::uint64_t kOffsetBasis = 0xCBF29CE484222325u;
    static constexpr std::uint64_t kPrime = 0x100000001B3u;

    void AddByte(std::uint8_t byte) { value_ = (value_ ^ byte) * kPrime; }
    void AddUint16(std::uint16_t v) { AddLittleEndian(v, 2); }
    void AddInt32(std::int32_t v) { AddLittleEndian(static_cast<std::uint32_t>(v), 4); }
    void AddInt64(std::int64_t v) { AddLittleEndian(static_cast<std::uint64_t>(v), 8); }
    void AddUint64(std::uint64_t v) { AddLittleEndian(v, 8); }
    void AddExtended(Extended x)
    {
        const ExtendedBits bits = BitsOf(x);
        AddUint64(bits.Significand);
        AddUint16(bits.SignExponent);
    }

    std::uint64_t Value() const { return value_; }

private:
    void AddLittleEndian(std::uint64_t v, int bytes)
    {
        for (int k = 0; k < bytes; ++k)
            AddByte(static_cast<std::uint8_t>(v >> (8 * k)));
    }

    std::uint64_t value_ = kOffsetBasis;
};

// The particles of one frame, particle by particle in their order: x and y
// (32-bit), then where the model has them the species flag (32-bit) and
// VelX, VelY, AccX, AccY (extended). Spans a model lacks are empty; the
// others have one entry per particle.
struct ParticleSpans {
    std::span<const std::int32_t> X, Y;
    std::span<const std::int32_t> Species;
    std::span<const Extended> VX, VY, AX, AY;
};

inline void AddParticles(RunHash& hash, const ParticleSpans& p)
{
    for (std::size_t i = 0; i < p.X.size(); ++i) {
        hash.AddInt32(p.X[i]);
        hash.AddInt32(p.Y[i]);
        if (!p.Species.empty())
            hash.AddInt32(p.Species[i]);
        if (!p.VX.empty()) {
            hash.AddExtended(p.VX[i]);
            hash.AddExtended(p.VY[i]);
            hash.AddExtended(p.AX[i]);
            hash.AddExtended(p.AY[i]);
        }
    }
}

} // namespace zorbelin::core
