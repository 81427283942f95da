// Pair forces looked up by offset instead of evaluated pair by pair.
//
// Positions are whole pixels, so what a partner contributes depends only on
// its offset (dx, dy) and on the pair terms (HalfStep, LatticeConstant,
// ForceConstant). Two levels:
//  - geometry per offset: sin and cos of the angle; fixed for ever;
//  - forces per offset for the selected pair terms, stamped with an epoch, so
//    that selecting other terms drops all of them at once.
// Both are filled lazily, entry by entry, the first time an offset is met.
//
// Entries are kept per (|dx|, |dy|). For dy != 0 the other three quadrants
// differ from it only in sign: X flips with dx < 0, Y with dy < 0. (On the
// dx = 0 column X keeps its sign, and on the dy = 0 row Y stays +0; the rule
// covers both: there dx < 0, or dy < 0, never holds.) This rests on arctan,
// sin and cos of the FPU being exactly odd, odd and even on these arguments;
// the model tests check it for every offset up to kMaxSide.
#pragma once

#include "Dynamics.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace zorbelin::crystal {

// An extended value in its 10 significant bytes, as the FPU stores it.
struct Packed80 {
    unsigned char Bytes[10];
};

inline Extended Unpack(const Packed80& p)
{
#if ZORBELIN_SOFT_EXTENDED
    core::ExtendedBits b;
    std::memcpy(&b.Significand, p.Bytes, 8);
    std::memcpy(&b.SignExponent, p.Bytes + 8, 2);
    return core::FromBits(b);
#elif defined(__x86_64__) || defined(__i386__)
    Extended v;
    asm("fldt %1" : "=t"(v) : "m"(p));
    return v;
#else
    Extended v{};
    std::memcpy(&v, p.Bytes, sizeof p.Bytes);
    return v;
#endif
}

inline void Pack(Packed80& p, Extended v)
{
#if ZORBELIN_SOFT_EXTENDED
    const core::ExtendedBits b = core::BitsOf(v);
    std::memcpy(p.Bytes, &b.Significand, 8);
    std::memcpy(p.Bytes + 8, &b.SignExponent, 2);
#elif defined(__x86_64__) || defined(__i386__)
    asm("fstpt %0" : "=m"(p) : "t"(v) : "st");
#else
    std::memcpy(p.Bytes, &v, sizeof p.Bytes);
#endif
}

class PairTable {
public:
    // The largest table: 64 MiB, and the offsets whose symmetry is checked.
    static constexpr std::int32_t kMaxSide = 1024;

    // Room for every offset with |dx| < width and |dy| < height, each at most
    // kMaxSide. The memory is reserved here but written a page at a time,
    // when a lookup first lands in it: a crystal uses a small part of its
    // offsets (a solid's partners are near), and only that part becomes
    // resident. The entries are kept when the size is the same as before.
    void Allocate(std::int32_t width, std::int32_t height);
    void Release();
    bool Empty() const { return width_ == 0; }
    std::int32_t Width() const { return static_cast<std::int32_t>(width_); }
    std::int32_t Height() const { return static_cast<std::int32_t>(height_); }
    std::size_t MemoryBytes() const;

    // Forces are answered for these terms from now on; entries made for other
    // terms no longer count. O(1).
    void Select(const PairTerms& terms);

    // Where offset (dx, dy) is kept, or kNoSlot beyond the table.
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    std::uint32_t SlotOf(std::int32_t dx, std::int32_t dy) const
    {
        const std::uint32_t ax = Magnitude(dx);
        const std::uint32_t ay = Magnitude(dy);
        return ax < width_ && ay < height_ ? ay * width_ + ax : kNoSlot;
    }

    // Asks for the slot's memory ahead of its use.
    void Prefetch(std::uint32_t slot) { __builtin_prefetch(&ForcesAt(slot)); }

    // Reads the slot's forces, and what a fill of the slot reads if they are
    // not for the selected terms: a block of partners' lookups (and after a
    // change of setting their fills) then wait for their memory together
    // rather than in turn (WebAssembly has no prefetch). True if the forces
    // are for the selected terms, so that Current may give them.
    bool Warm(std::uint32_t slot)
    {
        if (pageReady_[slot / kPageEntries] && ForcesAt(slot).Epoch == epoch_)
            return true;
        if constexpr (kApart)
            (void)*reinterpret_cast<const volatile unsigned char*>(&GeometryAt(slot));
        return false;
    }

    // At(slot, dx, dy) for a slot whose forces Warm found current.
    PairForce Current(std::uint32_t slot, std::int32_t dx, std::int32_t dy)
    {
        const Forces& e = ForcesAt(slot);
        return {FlipIf(Unpack(e.X), dx < 0), FlipIf(Unpack(e.Y), dy < 0)};
    }

    // Exactly EvaluatePair(terms, dx, dy, false) for the selected terms;
    // slot must be SlotOf(dx, dy) and not kNoSlot.
    PairForce At(std::uint32_t slot, std::int32_t dx, std::int32_t dy)
    {
        if (!pageReady_[slot / kPageEntries]) [[unlikely]]
            PreparePage(slot / kPageEntries);
        if (ForcesAt(slot).Epoch != epoch_)
            Fill(slot, dx, dy);
        return Current(slot, dx, dy);
    }

    // An offset beyond the table, evaluated on the spot.
    PairForce Evaluate(std::int32_t dx, std::int32_t dy) const
    {
        return EvaluatePair(terms_, dx, dy, false);
    }

    // The same for any offset.
    PairForce Force(std::int32_t dx, std::int32_t dy)
    {
        const std::uint32_t slot = SlotOf(dx, dy);
        return slot == kNoSlot ? Evaluate(dx, dy) : At(slot, dx, dy);
    }

    // Entries filled so far (for the benchmarks).
    std::uint64_t GeometryFills() const { return geometryFills_; }
    std::uint64_t ForceFills() const { return forceFills_; }

private:
    // What every lookup reads, and what only a fill reads.
    struct alignas(32) Forces {
        Packed80 X; // force at (|dx|, |dy|) for the selected terms
        Packed80 Y;
        std::uint32_t Epoch; // X, Y valid when equal to epoch_; 0: never filled
    };
    // Read by fills alone, so packed tight. r is not kept: a fill works out
    // its square root again, which costs little beside the memory it takes.
    struct Geometry {
        Packed80 Sin; // of arctan(|dx| / |dy|), for dy != 0
        Packed80 Cos;
        bool Known; // Sin, Cos filled
    };
    static_assert(sizeof(Forces) == 32 && sizeof(Geometry) == 21);
    struct alignas(64) Both {
        Forces F;
        Geometry G;
    };
    // With the software type the lookups are what a tick waits for: a tick
    // meets some ten thousand offsets, and at half a cache line each they
    // stay in the cache from one tick to the next more often. With the x87 a
    // fill costs little beside a miss, and one line an offset serves the
    // lookup and the fill with one prefetch.
    static constexpr bool kApart = ZORBELIN_SOFT_EXTENDED;
    Forces& ForcesAt(std::uint32_t slot)
    {
        if constexpr (kApart)
            return forces_[slot];
        else
            return both_[slot].F;
    }
    Geometry& GeometryAt(std::uint32_t slot)
    {
        if constexpr (kApart)
            return geometry_[slot];
        else
            return both_[slot].G;
    }

    // An exact negation, zeros included, without a branch.
    static Extended FlipIf(Extended v, bool flip)
    {
#if ZORBELIN_SOFT_EXTENDED
        return core::SoftExtended::FromBits(
            static_cast<std::uint16_t>(v.SignExponent() ^ (flip ? 0x8000 : 0)), v.Significand());
#else
        return v * kFlip[flip];
#endif
    }
    static constexpr double kFlip[2] = {1.0, -1.0};

    static std::uint32_t Magnitude(std::int32_t d)
    {
        // Unsigned, so that the most negative offset lands beyond the table.
        return d < 0 ? 0u - static_cast<std::uint32_t>(d) : static_cast<std::uint32_t>(d);
    }

    void Fill(std::uint32_t slot, std::int32_t dx, std::int32_t dy);
    void PreparePage(std::uint32_t page);

    // The entries in 4 KiB, a page of memory (of the forces when apart).
    static constexpr std::uint32_t kPageEntries = kApart ? 128 : 64;

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    // Not initialised: a page is cleared by PreparePage.
    std::unique_ptr<Forces[]> forces_;     // when apart
    std::unique_ptr<Geometry[]> geometry_; // when apart
    std::unique_ptr<Both[]> both_;         // otherwise
    std::size_t count_ = 0;
    std::vector<std::uint8_t> pageReady_; // its entries cleared (Epoch 0, not Known)
    PairTerms terms_{};
    bool selected_ = false;
    std::uint32_t epoch_ = 1;
    std::uint64_t geometryFills_ = 0;
    std::uint64_t forceFills_ = 0;
};

} // namespace zorbelin::crystal
