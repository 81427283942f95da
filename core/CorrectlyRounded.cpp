#include "CorrectlyRounded.h"

#include "X87TrigExceptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#if defined(__x86_64__) || defined(__i386__)
#include <quadmath.h>
#endif

namespace zorbelin::core {

namespace {

#if defined(__x86_64__) || defined(__i386__)
// long double is the x87 format here; binary128 comes from libquadmath.
using Quad = __float128;
Quad QuadAtan(Quad x) { return atanq(x); }
Quad QuadSin(Quad x) { return sinq(x); }
Quad QuadCos(Quad x) { return cosq(x); }
#else
// long double is binary128 on the other targets (arm64, wasm).
using Quad = long double;
static_assert(sizeof(Quad) == 16, "long double must be binary128 here");
Quad QuadAtan(Quad x) { return std::atan(x); }
Quad QuadSin(Quad x) { return std::sin(x); }
Quad QuadCos(Quad x) { return std::cos(x); }
#endif

// Every extended value is exactly a binary128 value.
Quad ToQuad(SoftExtended x) { return static_cast<Quad>(static_cast<long double>(x)); }

SoftExtended FromQuad(Quad q)
{
    unsigned __int128 bits;
    std::memcpy(&bits, &q, sizeof bits);
    return SoftExtended::FromBinary128(bits);
}

} // namespace

namespace {
SoftExtended Abs(SoftExtended x)
{
    return SoftExtended::FromBits(x.SignExponent() & SoftExtended::kExpMask, x.Significand());
}
} // namespace

SoftExtended ArcTanRounded(SoftExtended t) { return FromQuad(QuadAtan(ToQuad(t))); }
SoftExtended SinRounded(SoftExtended angle) { return FromQuad(QuadSin(ToQuad(angle))); }
SoftExtended CosRounded(SoftExtended angle) { return FromQuad(QuadCos(ToQuad(angle))); }

namespace {

// Moves a positive finite value by n units in the last place.
SoftExtended StepUlps(SoftExtended x, int n)
{
    std::uint64_t m = x.Significand();
    int e = x.BiasedExponent();
    for (; n > 0; --n) {
        if (++m == 0) {
            m = SoftExtended::kTop;
            ++e;
        }
    }
    for (; n < 0; ++n) {
        if (m == SoftExtended::kTop && e > 1) {
            m = ~std::uint64_t{0};
            --e;
        } else {
            --m;
        }
    }
    return SoftExtended::FromBits(static_cast<std::uint16_t>(e), m);
}

// The table entry of a reduced first-quadrant offset, 0 when the x87 agrees
// with correct rounding there.
std::uint32_t ExceptionOf(std::int32_t dx, std::int32_t dy)
{
    using namespace x87trig;
    const std::uint32_t key = Key(dx, dy);
    const std::uint32_t* end = kExceptions + kExceptionCount;
    const std::uint32_t* it =
        std::lower_bound(kExceptions, end, key,
                         [](std::uint32_t entry, std::uint32_t k) { return KeyOf(entry) < k; });
    return it != end && KeyOf(*it) == key ? *it : 0;
}

constexpr std::uint64_t kTwoTo63 = std::uint64_t{1} << 63;

// The first-quadrant direction of a crystal offset, |p| <= kMaxDx and
// 1 <= |q| <= kMaxDy, as the x87 has it.
SoftDirection TabulatedDirection(std::uint64_t p, std::uint64_t q)
{
    const std::uint64_t g = std::gcd(p, q);
    const auto dx = static_cast<std::int32_t>(p / g);
    const auto dy = static_cast<std::int32_t>(q / g);
    const SoftExtended angle = ArcTanRounded(SoftExtended(dx) / SoftExtended(dy));
    SoftDirection d{angle, SinRounded(angle), CosRounded(angle)};
    if (const std::uint32_t entry = ExceptionOf(dx, dy)) {
        // The x87's angle, and its sine and cosine of that very angle.
        d.Angle = StepUlps(d.Angle, x87trig::ArcTanDelta(entry));
        if (x87trig::ArcTanDelta(entry) != 0) {
            d.Sin = SinRounded(d.Angle);
            d.Cos = CosRounded(d.Angle);
        }
        d.Sin = StepUlps(d.Sin, x87trig::SinDelta(entry));
        d.Cos = StepUlps(d.Cos, x87trig::CosDelta(entry));
    }
    return d;
}

bool Tabulated(std::uint64_t p, std::uint64_t q)
{
    return q != 0 && p <= static_cast<std::uint64_t>(x87trig::kMaxDx) &&
           q <= static_cast<std::uint64_t>(x87trig::kMaxDy);
}

std::uint64_t Magnitude(std::int64_t v)
{
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

} // namespace

SoftExtended SinLikeX87(SoftExtended angle)
{
    return Abs(angle) >= SoftExtended(kTwoTo63) ? SoftExtended(0) : SinRounded(angle);
}

SoftExtended CosLikeX87(SoftExtended angle)
{
    return Abs(angle) >= SoftExtended(kTwoTo63) ? SoftExtended(0) : CosRounded(angle);
}

SoftDirection DirectionLikeX87(std::int64_t p, std::int64_t q)
{
    const std::uint64_t ap = Magnitude(p), aq = Magnitude(q);
    if (!Tabulated(ap, aq)) {
        const SoftExtended angle = ArcTanRounded(SoftExtended(p) / SoftExtended(q));
        return {angle, SinLikeX87(angle), CosLikeX87(angle)};
    }
    // arctan and sine are odd, cosine even, on the x87 as well (the model
    // tests check every offset); -0 for 0 / -q as the quotient has it.
    SoftDirection d = TabulatedDirection(ap, aq);
    if ((p < 0) != (q < 0)) {
        d.Angle = -d.Angle;
        d.Sin = -d.Sin;
    }
    return d;
}

} // namespace zorbelin::core
