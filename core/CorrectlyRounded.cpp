#include "CorrectlyRounded.h"

#include <cmath>
#include <cstring>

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

SoftExtended ArcTanRounded(SoftExtended t) { return FromQuad(QuadAtan(ToQuad(t))); }
SoftExtended SinRounded(SoftExtended angle) { return FromQuad(QuadSin(ToQuad(angle))); }
SoftExtended CosRounded(SoftExtended angle) { return FromQuad(QuadCos(ToQuad(angle))); }

} // namespace zorbelin::core
