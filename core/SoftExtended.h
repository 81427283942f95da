// The 80-bit extended real in software: a 64-bit significand with explicit
// leading bit, a 15-bit exponent and a sign, rounded to nearest even after
// every operation, with gradual underflow, as the x87 computes in 64-bit
// precision. Used by the models where there is no x87.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <iosfwd>

namespace zorbelin::core {

// Sticky error conditions of the software type, as the x87 status word has
// them; underflow, denormal operands and inexact results are not kept.
namespace softflags {
inline constexpr unsigned kInvalid = 1;
inline constexpr unsigned kDivideByZero = 2;
inline constexpr unsigned kOverflow = 4;
// Per thread, like the hardware flags they stand for.
inline thread_local unsigned raised = 0;
inline void Raise(unsigned flags) { raised |= flags; }
} // namespace softflags

class SoftExtended {
public:
    using U128 = unsigned __int128;

    static constexpr std::uint16_t kExpMask = 0x7FFF;
    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
    static constexpr int kBias = 16383;

    constexpr SoftExtended() = default;

    // Integers convert exactly, as on the x87 (fild).
    template <std::integral I>
    constexpr SoftExtended(I value) // NOLINT: implicit, as for the built-in type
    {
        if (value == 0)
            return;
        const bool negative = value < 0;
        std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value)
                                           : static_cast<std::uint64_t>(value);
        const int lz = std::countl_zero(magnitude);
        mant_ = magnitude << lz;
        se_ = static_cast<std::uint16_t>((kBias + 63 - lz) | (negative ? kSignBit : 0));
    }

    // Exact: every double is an extended value.
    explicit SoftExtended(double value);
    // The platform's long double: exact where it is the x87 format, rounded
    // to nearest from binary128 elsewhere. Implicit, so that a literal such
    // as 2.5L means what it means for the built-in type; the models write
    // their constants with DecimalConstant, which is exact everywhere.
    SoftExtended(long double value); // NOLINT
    // binary128, given by its bits, rounded to nearest.
    static SoftExtended FromBinary128(unsigned __int128 bits);

    static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t significand)
    {
        SoftExtended x;
        x.se_ = signExponent;
        x.mant_ = significand;
        return x;
    }
    constexpr std::uint16_t SignExponent() const { return se_; }
    constexpr std::uint64_t Significand() const { return mant_; }

    static constexpr SoftExtended Infinity(bool negative = false)
    {
        return FromBits(static_cast<std::uint16_t>(kExpMask | (negative ? kSignBit : 0)), kTop);
    }
    // The x87's "real indefinite", the result of an invalid operation.
    static constexpr SoftExtended Indefinite()
    {
        return FromBits(kExpMask | kSignBit, 0xC000000000000000u);
    }

    constexpr bool SignBit() const { return (se_ & kSignBit) != 0; }
    constexpr int BiasedExponent() const { return se_ & kExpMask; }
    constexpr bool IsNaN() const
    {
        return BiasedExponent() == kExpMask && (mant_ << 1) != 0;
    }
    constexpr bool IsInf() const { return BiasedExponent() == kExpMask && (mant_ << 1) == 0; }
    constexpr bool IsZero() const { return mant_ == 0 && BiasedExponent() != kExpMask; }

    // Rounded to the nearest double, ties to even; beyond the double range
    // raises overflow and gives an infinity, as the x87's fst does.
    explicit operator double() const;
    // Exact: the platform's long double holds every extended value (the x87
    // format itself on x86-64, binary128 on arm64).
    explicit operator long double() const;

    constexpr SoftExtended operator-() const { return FromBits(se_ ^ kSignBit, mant_); }
    constexpr SoftExtended operator+() const { return *this; }

    friend SoftExtended operator+(SoftExtended a, SoftExtended b) { return AddInline(a, b); }
    friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return AddInline(a, -b); }
    friend SoftExtended operator*(SoftExtended a, SoftExtended b) { return MultiplyInline(a, b); }
    friend SoftExtended operator/(SoftExtended a, SoftExtended b) { return Divide(a, b); }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // Equality is quiet; an ordered comparison with a NaN is an invalid
    // operation, as the compiler's fcomi makes it on the x87.
    friend bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b, false) == 0; }
    friend bool operator<(SoftExtended a, SoftExtended b) { return Compare(a, b, true) == -1; }
    friend bool operator>(SoftExtended a, SoftExtended b) { return Compare(a, b, true) == 1; }
    friend bool operator<=(SoftExtended a, SoftExtended b)
    {
        const int c = Compare(a, b, true);
        return c == -1 || c == 0;
    }
    friend bool operator>=(SoftExtended a, SoftExtended b)
    {
        const int c = Compare(a, b, true);
        return c == 1 || c == 0;
    }

    static SoftExtended Sqrt(SoftExtended x);

    // For diagnostics: as the platform prints its long double.
    friend std::ostream& operator<<(std::ostream& out, SoftExtended x);

    // value = significand * 2^exponent, significand != 0, rounded once.
    static SoftExtended RoundPack(bool negative, int exponent, U128 significand, bool sticky);
    // Nearest extended value of numerator / denominator (positive integers).
    static constexpr SoftExtended NearestQuotient(std::uint64_t numerator,
                                                  std::uint64_t denominator);

private:
    // The common case in line: two normal operands and a normal result;
    // everything else goes to the general routines.
    static SoftExtended AddInline(SoftExtended a, SoftExtended b);
    static SoftExtended MultiplyInline(SoftExtended a, SoftExtended b);
    // Rounds a significand with its leading bit at bit 127 to nearest even.
    static SoftExtended RoundNormal(std::uint16_t sign, int biased, U128 significand);

    static SoftExtended Add(SoftExtended a, SoftExtended b, bool subtract);
    static SoftExtended Multiply(SoftExtended a, SoftExtended b);
    static SoftExtended Divide(SoftExtended a, SoftExtended b);
    // -1, 0, 1, or 2 when unordered.
    static int Compare(SoftExtended a, SoftExtended b, bool signaling);

    std::uint64_t mant_ = 0;
    std::uint16_t se_ = 0;
};

inline SoftExtended SoftExtended::RoundNormal(std::uint16_t sign, int biased, U128 significand)
{
    std::uint64_t hi = static_cast<std::uint64_t>(significand >> 64);
    const auto lo = static_cast<std::uint64_t>(significand);
    if ((lo >> 63) != 0 && ((lo << 1) != 0 || (hi & 1))) {
        if (++hi == 0) {
            hi = kTop;
            ++biased;
        }
    }
    return FromBits(static_cast<std::uint16_t>(sign | biased), hi);
}

inline SoftExtended SoftExtended::AddInline(SoftExtended a, SoftExtended b)
{
    const int ea = a.BiasedExponent();
    const int eb = b.BiasedExponent();
    const int d = ea - eb;
    // Normal operands, exponents at most 63 apart, no overflow possible:
    // the exact sum fits in 128 bits.
    if (ea == 0 || eb == 0 || ea >= kExpMask - 2 || eb >= kExpMask - 2 || d > 63 || d < -63 ||
        !(a.mant_ & kTop) || !(b.mant_ & kTop))
        return Add(a, b, false);
    if (d < 0 || (d == 0 && a.mant_ < b.mant_)) {
        const SoftExtended t = a;
        a = b;
        b = t;
    }
    const int e = a.BiasedExponent();
    const int shift = e - b.BiasedExponent();
    const U128 big = static_cast<U128>(a.mant_) << 63; // leading bit at 126
    const U128 small = static_cast<U128>(b.mant_) << (63 - shift);
    const std::uint16_t sign = a.se_ & kSignBit;
    if ((a.se_ ^ b.se_) & kSignBit) {
        U128 diff = big - small;
        if (diff == 0)
            return SoftExtended();
        const auto hi = static_cast<std::uint64_t>(diff >> 64);
        const int lz = hi != 0 ? std::countl_zero(hi)
                               : 64 + std::countl_zero(static_cast<std::uint64_t>(diff));
        if (e + 1 - lz < 1)
            return Add(a, b, false);
        return RoundNormal(sign, e + 1 - lz, diff << lz);
    }
    const U128 sum = big + small;
    if (sum >> 127)
        return RoundNormal(sign, e + 1, sum);
    return RoundNormal(sign, e, sum << 1);
}

inline SoftExtended SoftExtended::MultiplyInline(SoftExtended a, SoftExtended b)
{
    const int ea = a.BiasedExponent();
    const int eb = b.BiasedExponent();
    if (ea == 0 || eb == 0 || ea == kExpMask || eb == kExpMask || !(a.mant_ & kTop) ||
        !(b.mant_ & kTop))
        return Multiply(a, b);
    const U128 p = static_cast<U128>(a.mant_) * b.mant_; // leading bit at 126 or 127
    const bool top = (p >> 127) != 0;
    const int e = ea + eb - kBias + (top ? 1 : 0);
    // Leave room for a carry out of the rounding.
    if (e < 1 || e >= kExpMask - 1)
        return Multiply(a, b);
    const std::uint16_t sign = (a.se_ ^ b.se_) & kSignBit;
    return RoundNormal(sign, e, top ? p : p << 1);
}

constexpr SoftExtended SoftExtended::NearestQuotient(std::uint64_t numerator,
                                                     std::uint64_t denominator)
{
    // Long division to 64 quotient bits, then a round bit and the remainder.
    const int nz = std::countl_zero(numerator);
    const int dz = std::countl_zero(denominator);
    U128 n = static_cast<U128>(numerator << nz);
    const U128 d = static_cast<U128>(denominator << dz);
    int exponent = (dz - nz); // quotient = (n / d) * 2^exponent
    if (n < d) {
        n <<= 1;
        --exponent;
    }
    std::uint64_t q = 0;
    for (int bit = 0; bit < 64; ++bit) {
        q <<= 1;
        if (n >= d) {
            n -= d;
            q |= 1;
        }
        n <<= 1;
    }
    // q holds the 64 leading bits; the quotient is q * 2^(exponent - 63).
    const bool round = n >= d;
    if (round)
        n -= d;
    const bool sticky = n != 0;
    int biased = exponent + kBias;
    if (round && (sticky || (q & 1))) {
        if (++q == 0) {
            q = kTop;
            ++biased;
        }
    }
    return FromBits(static_cast<std::uint16_t>(biased), q);
}

} // namespace zorbelin::core
