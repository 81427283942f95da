#include "SoftExtended.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <utility>

namespace zorbelin::core {

namespace {

using U128 = SoftExtended::U128;

// A finite nonzero value as significand * 2^exponent (the significand of a
// denormal has no leading bit).
struct Unpacked {
    std::uint64_t Significand;
    int Exponent;
};

// The exponent of the significand's last bit for a biased exponent field; a
// denormal (field 0) is scaled as field 1.
constexpr int kLastBitOffset = SoftExtended::kBias + 63;

Unpacked Unpack(SoftExtended x)
{
    const int e = x.BiasedExponent();
    return {x.Significand(), (e == 0 ? 1 : e) - kLastBitOffset};
}

// The same with the leading bit at bit 63.
Unpacked UnpackNormalized(SoftExtended x)
{
    Unpacked u = Unpack(x);
    const int lz = std::countl_zero(u.Significand);
    u.Significand <<= lz;
    u.Exponent -= lz;
    return u;
}

int CountLeadingZeros(U128 v)
{
    const auto hi = static_cast<std::uint64_t>(v >> 64);
    return hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// Shifts right, folding every bit shifted out into bit 0.
U128 ShiftRightJamming(U128 v, int shift)
{
    if (shift <= 0)
        return v;
    if (shift >= 128)
        return v != 0 ? 1 : 0;
    const U128 lost = v & ((U128{1} << shift) - 1);
    return (v >> shift) | (lost != 0 ? 1 : 0);
}

SoftExtended Zero(bool negative)
{
    return SoftExtended::FromBits(negative ? SoftExtended::kSignBit : 0, 0);
}

// A NaN operand goes through quietened; an operation on two gives the one
// with the larger significand, as the x87 does.
SoftExtended PropagateNaN(SoftExtended a, SoftExtended b)
{
    constexpr std::uint64_t kQuiet = std::uint64_t{1} << 62;
    const bool aNaN = a.IsNaN();
    const bool bNaN = b.IsNaN();
    if ((aNaN && !(a.Significand() & kQuiet)) || (bNaN && !(b.Significand() & kQuiet)))
        softflags::Raise(softflags::kInvalid);
    SoftExtended pick = a;
    if (aNaN && bNaN) {
        const std::uint64_t ma = a.Significand() | kQuiet;
        const std::uint64_t mb = b.Significand() | kQuiet;
        if (mb > ma || (mb == ma && !b.SignBit()))
            pick = b;
    } else if (bNaN) {
        pick = b;
    }
    return SoftExtended::FromBits(pick.SignExponent(), pick.Significand() | kQuiet);
}

SoftExtended Invalid()
{
    softflags::Raise(softflags::kInvalid);
    return SoftExtended::Indefinite();
}

} // namespace

SoftExtended SoftExtended::RoundPack(bool negative, int exponent, U128 significand, bool sticky)
{
    const int lz = CountLeadingZeros(significand);
    significand <<= lz;
    exponent -= lz;
    // Now the value is significand * 2^exponent with bit 127 set; its leading
    // 64 bits make a normal significand for this biased exponent:
    int biased = exponent + 64 + kLastBitOffset;
    if (biased < 1) {
        // Gradual underflow: denormalise, then round once.
        significand = ShiftRightJamming(significand, 1 - biased);
        biased = 0;
    }
    std::uint64_t hi = static_cast<std::uint64_t>(significand >> 64);
    const auto lo = static_cast<std::uint64_t>(significand);
    const bool round = (lo >> 63) != 0;
    const bool rest = (lo << 1) != 0 || sticky;
    if (round && (rest || (hi & 1))) {
        if (++hi == 0) {
            hi = kTop;
            ++biased;
        } else if (biased == 0 && (hi & kTop)) {
            biased = 1; // rounded up out of the denormals
        }
    }
    if (biased >= kExpMask) {
        softflags::Raise(softflags::kOverflow);
        return Infinity(negative);
    }
    return FromBits(static_cast<std::uint16_t>(biased | (negative ? kSignBit : 0)), hi);
}

SoftExtended::SoftExtended(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int e = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint16_t sign = negative ? kSignBit : 0;
    if (e == 0x7FF) {
        *this = FromBits(sign | kExpMask, kTop | (fraction << 11));
        return;
    }
    if (e == 0 && fraction == 0) {
        se_ = sign;
        return;
    }
    const std::uint64_t m = e == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    // double: m * 2^((e or 1) - 1075); every such value is a normal extended.
    *this = RoundPack(negative, (e == 0 ? 1 : e) - 1075, m, false);
}

SoftExtended SoftExtended::FromBinary128(U128 bits)
{
    const bool negative = (bits >> 127) != 0;
    const int e = static_cast<int>((bits >> 112) & kExpMask);
    const U128 fraction = bits & ((U128{1} << 112) - 1);
    const std::uint16_t sign = negative ? kSignBit : 0;
    if (e == kExpMask) {
        // Infinity, or a NaN with the top of its payload.
        const auto payload = static_cast<std::uint64_t>(fraction >> 49);
        return FromBits(sign | kExpMask, kTop | payload | (fraction != 0 ? kTop >> 1 : 0));
    }
    if (e == 0 && fraction == 0)
        return FromBits(sign, 0);
    const U128 m = e == 0 ? fraction : fraction | (U128{1} << 112);
    // binary128: m * 2^((e or 1) - 16383 - 112)
    return RoundPack(negative, (e == 0 ? 1 : e) - kBias - 112, m, false);
}

SoftExtended::SoftExtended(long double value)
{
#if defined(__x86_64__) || defined(__i386__)
    std::memcpy(&mant_, &value, 8);
    std::memcpy(&se_, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
#else
    U128 bits;
    std::memcpy(&bits, &value, sizeof bits);
    *this = FromBinary128(bits);
#endif
}

SoftExtended::operator double() const
{
    const bool negative = SignBit();
    std::uint64_t bits = negative ? std::uint64_t{1} << 63 : 0;
    if (BiasedExponent() == kExpMask) {
        bits |= std::uint64_t{0x7FF} << 52;
        if (IsNaN())
            bits |= (std::uint64_t{1} << 51) | ((mant_ << 1) >> 12);
    } else if (mant_ != 0) {
        const Unpacked u = UnpackNormalized(*this);
        // value = m * 2^e with m in [2^63, 2^64): unbiased exponent e + 63.
        const int unbiased = u.Exponent + 63;
        int drop = 11; // 64 - 53 significand bits
        int biased = unbiased + 1023;
        if (biased < 1) {
            drop += 1 - biased;
            biased = 0;
        }
        std::uint64_t kept = 0;
        bool round = false, rest = false;
        if (drop >= 65) {
            rest = true;
        } else if (drop == 64) {
            round = (u.Significand >> 63) != 0;
            rest = (u.Significand << 1) != 0;
        } else {
            kept = u.Significand >> drop;
            round = ((u.Significand >> (drop - 1)) & 1) != 0;
            rest = (u.Significand & ((std::uint64_t{1} << (drop - 1)) - 1)) != 0;
        }
        if (round && (rest || (kept & 1))) {
            ++kept;
            if (kept == (std::uint64_t{1} << 53)) {
                kept >>= 1;
                ++biased;
            } else if (biased == 0 && kept == (std::uint64_t{1} << 52)) {
                biased = 1;
            }
        }
        if (biased >= 0x7FF) {
            softflags::Raise(softflags::kOverflow);
            bits |= std::uint64_t{0x7FF} << 52;
        } else {
            bits |= (static_cast<std::uint64_t>(biased) << 52) |
                    (kept & ((std::uint64_t{1} << 52) - 1));
        }
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

SoftExtended::operator long double() const
{
#if defined(__x86_64__) || defined(__i386__)
    long double v = 0;
    std::memcpy(&v, &mant_, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &se_, 2);
    return v;
#else
    static_assert(sizeof(long double) == 16 && std::numeric_limits<long double>::digits == 113,
                  "long double is binary128 here");
    // binary128: the same 15-bit exponent and bias; the significand drops its
    // explicit leading bit and gains 49 bits below.
    U128 bits = static_cast<U128>(se_ & kSignBit) << 112;
    int e = BiasedExponent();
    std::uint64_t m = mant_;
    if (e == kExpMask) {
        bits |= static_cast<U128>(kExpMask) << 112 | static_cast<U128>(m << 1) << 48;
    } else if (m != 0) {
        if (e == 0)
            e = 1;
        const int lz = std::countl_zero(m);
        if (e - lz >= 1) {
            m <<= lz;
            e -= lz;
            bits |= static_cast<U128>(e) << 112 | static_cast<U128>(m << 1) << 48;
        } else {
            // A binary128 denormal: field 0 scales as field 1.
            bits |= static_cast<U128>(m) << (48 + (e - 1));
        }
    }
    long double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
#endif
}

std::ostream& operator<<(std::ostream& out, SoftExtended x)
{
    return out << static_cast<long double>(x);
}

SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b, bool subtract)
{
    if (subtract)
        b = -b;
    if (a.BiasedExponent() == kExpMask || b.BiasedExponent() == kExpMask) {
        if (a.IsNaN() || b.IsNaN())
            return PropagateNaN(a, b);
        if (a.IsInf() && b.IsInf() && a.SignBit() != b.SignBit())
            return Invalid();
        return a.IsInf() ? a : b;
    }
    if (a.mant_ == 0) {
        if (b.mant_ == 0)
            return Zero(a.SignBit() && b.SignBit());
        return b;
    }
    if (b.mant_ == 0)
        return a;
    Unpacked ua = Unpack(a);
    Unpacked ub = Unpack(b);
    bool signA = a.SignBit();
    bool signB = b.SignBit();
    if (ua.Exponent < ub.Exponent ||
        (ua.Exponent == ub.Exponent && ua.Significand < ub.Significand)) {
        std::swap(ua, ub);
        std::swap(signA, signB);
    }
    // 62 spare bits below either significand keep every bit an exponent
    // difference up to 62 shifts out; beyond that only stickiness matters.
    const U128 big = static_cast<U128>(ua.Significand) << 62;
    const U128 small =
        ShiftRightJamming(static_cast<U128>(ub.Significand) << 62, ua.Exponent - ub.Exponent);
    const U128 sum = signA == signB ? big + small : big - small;
    if (sum == 0)
        return Zero(false);
    return RoundPack(signA, ua.Exponent - 62, sum, false);
}

U128 SoftExtended::AddWords(std::uint64_t ma, std::uint16_t sea, std::uint64_t mb,
                            std::uint16_t seb)
{
    const SoftExtended sum = Add(FromBits(sea, ma), FromBits(seb, mb), false);
    return static_cast<U128>(sum.se_) << 64 | sum.mant_;
}

SoftExtended SoftExtended::Multiply(SoftExtended a, SoftExtended b)
{
    const bool negative = a.SignBit() != b.SignBit();
    if (a.BiasedExponent() == kExpMask || b.BiasedExponent() == kExpMask) {
        if (a.IsNaN() || b.IsNaN())
            return PropagateNaN(a, b);
        if (a.IsZero() || b.IsZero())
            return Invalid();
        return Infinity(negative);
    }
    if (a.mant_ == 0 || b.mant_ == 0)
        return Zero(negative);
    const Unpacked ua = Unpack(a);
    const Unpacked ub = Unpack(b);
    return RoundPack(negative, ua.Exponent + ub.Exponent,
                     static_cast<U128>(ua.Significand) * ub.Significand, false);
}

SoftExtended SoftExtended::Divide(SoftExtended a, SoftExtended b)
{
    const bool negative = a.SignBit() != b.SignBit();
    if (a.BiasedExponent() == kExpMask || b.BiasedExponent() == kExpMask) {
        if (a.IsNaN() || b.IsNaN())
            return PropagateNaN(a, b);
        if (a.IsInf() && b.IsInf())
            return Invalid();
        return a.IsInf() ? Infinity(negative) : Zero(negative);
    }
    if (b.mant_ == 0) {
        if (a.mant_ == 0)
            return Invalid();
        softflags::Raise(softflags::kDivideByZero);
        return Infinity(negative);
    }
    if (a.mant_ == 0)
        return Zero(negative);
    const Unpacked ua = UnpackNormalized(a);
    const Unpacked ub = UnpackNormalized(b);
    // First quotient word in [2^63, 2^64), then a second word of 64 bits and
    // the remainder for stickiness.
    const int shift = ua.Significand >= ub.Significand ? 63 : 64;
    const U128 n = static_cast<U128>(ua.Significand) << shift;
    std::uint64_t r1;
    std::uint64_t r2;
    const std::uint64_t q1 = DivideWords(static_cast<std::uint64_t>(n >> 64),
                                         static_cast<std::uint64_t>(n), ub.Significand, r1);
    const std::uint64_t q2 = DivideWords(r1, 0, ub.Significand, r2);
    const bool sticky = r2 != 0;
    return RoundPack(negative, ua.Exponent - ub.Exponent - shift - 64,
                     (static_cast<U128>(q1) << 64) | q2, sticky);
}

SoftExtended SoftExtended::Sqrt(SoftExtended x)
{
    if (x.BiasedExponent() == kExpMask) {
        if (x.IsNaN())
            return PropagateNaN(x, x);
        return x.SignBit() ? Invalid() : x;
    }
    if (x.mant_ == 0)
        return x; // sqrt(-0) = -0
    if (x.SignBit())
        return Invalid();
    const Unpacked u = UnpackNormalized(x);
    // n = m * 2^k in [2^126, 2^128) with an even exponent left over.
    const int k = (u.Exponent & 1) == 0 ? 64 : 63;
    const U128 n = static_cast<U128>(u.Significand) << k;
    // A double estimate good to about 52 bits, one Newton step to more than
    // 64, then the exact integer square root by correction.
    U128 r = static_cast<U128>(std::sqrt(static_cast<double>(n)));
    if (r == 0)
        r = 1;
    r = (r + n / r) >> 1;
    constexpr U128 kMaxRoot = (U128{1} << 64) - 1;
    if (r > kMaxRoot)
        r = kMaxRoot;
    while (r * r > n)
        --r;
    while (n - r * r > 2 * r) // (r + 1)^2 <= n
        ++r;
    // The root is irrational or exact; it never lies halfway, so it rounds
    // up exactly when n > (r + 1/2)^2, that is n - r^2 > r.
    const U128 rem = n - r * r;
    std::uint64_t root = static_cast<std::uint64_t>(r);
    int exponent = (u.Exponent - k) / 2;
    if (rem > r) {
        if (++root == 0) {
            root = kTop;
            ++exponent;
        }
    }
    return FromBits(static_cast<std::uint16_t>(exponent + kLastBitOffset), root);
}

int SoftExtended::Compare(SoftExtended a, SoftExtended b, bool signaling)
{
    if (a.IsNaN() || b.IsNaN()) {
        if (signaling)
            softflags::Raise(softflags::kInvalid);
        else
            (void)PropagateNaN(a, b); // a signalling NaN is invalid even here
        return 2;
    }
    if (a.IsZero() && b.IsZero())
        return 0;
    if (a.SignBit() != b.SignBit())
        return a.SignBit() ? -1 : 1;
    const U128 ka = static_cast<U128>(a.BiasedExponent()) << 64 | a.mant_;
    const U128 kb = static_cast<U128>(b.BiasedExponent()) << 64 | b.mant_;
    if (ka == kb)
        return 0;
    const int less = a.SignBit() ? 1 : -1;
    return ka < kb ? less : -less;
}

} // namespace zorbelin::core
