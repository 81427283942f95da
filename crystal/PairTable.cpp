/*
 * Keeps pair forces by offset magnitude and works out an entry only when a lookup finds it stale.
 * Choosing terms advances a stamp, so older forces stop matching while the angles beside them stay
 * usable. A lookup must have its page prepared before the entry is tested or filled, because fresh
 * memory holds indeterminate values.
 */
#include "PairTable.h"

#include "core/ExtendedBits.h"

#include <algorithm>

namespace zorbelin::crystal {

namespace {
using core::SameBits;

bool SameTerms(const PairTerms& a, const PairTerms& b)
{
    return SameBits(a.ForceLatticeLattice, b.ForceLatticeLattice) &&
           SameBits(a.ForceLattice, b.ForceLattice) && SameBits(a.HalfStepOver5, b.HalfStepOver5);
}
} // namespace

void PairTable::Allocate(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0) {
        Release();
        return;
    }
    width = std::min(width, kMaxSide);
    height = std::min(height, kMaxSide);
    // Compared after clamping, so widths 2000 and 1500 both count as 1024 and keep the entries.
    if (static_cast<std::uint32_t>(width) == width_ &&
        static_cast<std::uint32_t>(height) == height_)
        return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Default-initialised: nothing is written, so no page becomes resident
    // before a lookup needs it.
    Release();
    if constexpr (kApart) {
        forces_.reset(new Forces[count]);
        geometry_.reset(new Geometry[count]);
    } else {
        both_.reset(new Both[count]);
    }
    count_ = count;
    // Rounded up: 300 entries at 128 a page need 3 pages, and the last holds 44.
    pageReady_.assign((count + kPageEntries - 1) / kPageEntries, 0);
    // Set last: if an allocation above throws, width_ is still 0 and the table reads as empty.
    width_ = static_cast<std::uint32_t>(width);
    height_ = static_cast<std::uint32_t>(height);
}

void PairTable::Release()
{
    forces_.reset();
    geometry_.reset();
    both_.reset();
    count_ = 0;
    // Swapping with a temporary frees the capacity, which clear() would keep.
    std::vector<std::uint8_t>().swap(pageReady_);
    width_ = height_ = 0;
}

std::size_t PairTable::MemoryBytes() const
{
    return count_ * (kApart ? sizeof(Forces) + sizeof(Geometry) : sizeof(Both));
}

void PairTable::PreparePage(std::uint32_t page)
{
    const std::size_t first = std::size_t{page} * kPageEntries;
    const std::size_t last = std::min(first + kPageEntries, count_);
    for (std::size_t i = first; i < last; ++i) {
        // 0 never equals epoch_, which starts at 1 and skips 0 on wrapping.
        ForcesAt(static_cast<std::uint32_t>(i)).Epoch = 0;
        GeometryAt(static_cast<std::uint32_t>(i)).Known = false;
    }
    pageReady_[page] = 1;
}

void PairTable::Select(const PairTerms& terms)
{
    if (selected_ && SameTerms(terms, terms_))
        return;
    terms_ = terms;
    selected_ = true;
    if (++epoch_ == 0) {
        // After 2^32 - 1 changes the stamps would come round again: every
        // page is cleared afresh when next met.
        std::fill(pageReady_.begin(), pageReady_.end(), std::uint8_t{0});
        epoch_ = 1;
    }
}

// Offset (-3, 4) is stored as (3, 4) with rr = 25; Current then negates X.
void PairTable::Fill(std::uint32_t slot, std::int32_t signedDx, std::int32_t signedDy)
{
    Forces& e = ForcesAt(slot);
    Geometry& g = GeometryAt(slot);
    // The entry holds the offset's first-quadrant twin; both magnitudes are
    // below the table's size, far inside 32 bits.
    const auto dx = static_cast<std::int32_t>(Magnitude(signedDx));
    const auto dy = static_cast<std::int32_t>(Magnitude(signedDy));
    // At most 2 * 1023 * 1023 = 2093058.
    const std::int32_t rr = dx * dx + dy * dy;
    if (!g.Known) {
        if (dy != 0) {
            const PairDirection d = DirectionOf(dx, dy);
            Pack(g.Sin, d.Sin);
            Pack(g.Cos, d.Cos);
        }
        // Set for dy == 0 too, where Sin and Cos stay unwritten because AlongRow never reads them.
        g.Known = true;
        ++geometryFills_;
    }
    PairForce f{Extended(0), Extended(0)};
    // A zero distance would divide by zero in PairStrength, so the centre entry stays +0, +0.
    if (rr != 0) {
        const Extended strength = PairStrength(terms_, PairDistance(rr));
        f = dy == 0 ? AlongRow(strength, dx)
                    : AlongDirection(PairDirection{Unpack(g.Sin), Unpack(g.Cos)}, strength, dy);
    }
    Pack(e.X, f.X);
    Pack(e.Y, f.Y);
    e.Epoch = epoch_;
    ++forceFills_;
}

} // namespace zorbelin::crystal
