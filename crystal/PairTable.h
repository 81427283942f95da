// Pair forces looked up by offset instead of evaluated pair by pair.
//
// Positions are whole pixels, so what a partner contributes depends only on
// its offset (dx, dy) and on the pair terms (HalfStep, LatticeConstant,
// ForceConstant). Two levels:
//  - geometry per offset: r, sin and cos of the angle; fixed for ever;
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
    void Prefetch(std::uint32_t slot) const { __builtin_prefetch(&entries_[slot]); }

    // Exactly EvaluatePair(terms, dx, dy, false) for the selected terms;
    // slot must be SlotOf(dx, dy) and not kNoSlot.
    PairForce At(std::uint32_t slot, std::int32_t dx, std::int32_t dy)
    {
        if (!pageReady_[slot / kPageEntries]) [[unlikely]]
            PreparePage(slot / kPageEntries);
        Entry& e = entries_[slot];
        if (e.Epoch != epoch_)
            Fill(e, dx, dy);
        return {FlipIf(Unpack(e.X), dx < 0), FlipIf(Unpack(e.Y), dy < 0)};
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
    // One cache line an offset: the forces that every lookup reads, and the
    // geometry that a fill reads, so that a fill finds it in the same line.
    struct alignas(64) Entry {
        Packed80 X; // force at (|dx|, |dy|) for the selected terms
        Packed80 Y;
        std::uint32_t Epoch; // X, Y valid when equal to epoch_; 0: never filled
        Packed80 R;
        Packed80 Sin; // of arctan(|dx| / |dy|), for dy != 0
        Packed80 Cos;
        bool Known; // R, Sin, Cos filled
    };
    static_assert(sizeof(Entry) == 64);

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

    void Fill(Entry& e, std::int32_t dx, std::int32_t dy);
    void PreparePage(std::uint32_t page);

    // 64 entries: 4 KiB, a page of memory.
    static constexpr std::uint32_t kPageEntries = 64;

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::unique_ptr<Entry[]> entries_; // not initialised: a page is cleared by PreparePage
    std::size_t count_ = 0;
    std::vector<std::uint8_t> pageReady_; // its entries cleared (Epoch 0, not Known)
    PairTerms terms_{};
    bool selected_ = false;
    std::uint32_t epoch_ = 1;
    std::uint64_t geometryFills_ = 0;
    std::uint64_t forceFills_ = 0;
};

} // namespace zorbelin::crystal
