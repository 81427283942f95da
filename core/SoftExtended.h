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
        std::uint64_t magnitude =
            negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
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
    constexpr bool IsNaN() const { return BiasedExponent() == kExpMask && (mant_ << 1) != 0; }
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

    [[gnu::always_inline]] friend SoftExtended operator+(SoftExtended a, SoftExtended b)
    {
        return AddInline(a, b);
    }
    [[gnu::always_inline]] friend SoftExtended operator-(SoftExtended a, SoftExtended b)
    {
        return AddInline(a, -b);
    }
    [[gnu::always_inline]] friend SoftExtended operator*(SoftExtended a, SoftExtended b)
    {
        return MultiplyInline(a, b);
    }
    [[gnu::always_inline]] friend SoftExtended operator/(SoftExtended a, SoftExtended b)
    {
        return DivideInline(a, b);
    }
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
    [[gnu::always_inline]] static inline SoftExtended AddInline(SoftExtended a, SoftExtended b);
    [[gnu::always_inline]] static inline SoftExtended MultiplyInline(SoftExtended a,
                                                                     SoftExtended b);
    [[gnu::always_inline]] static inline SoftExtended DivideInline(SoftExtended a, SoftExtended b);
    // hi:lo / d and its remainder; hi < d, so the quotient fits in a word.
    static std::uint64_t DivideWords(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                     std::uint64_t& remainder);
    // Rounds a significand hi:lo with its leading bit at bit 63 of hi to
    // nearest even.
    static SoftExtended RoundNormal(std::uint16_t sign, int biased, std::uint64_t hi,
                                    std::uint64_t lo);

    static SoftExtended Add(SoftExtended a, SoftExtended b, bool subtract);
    // Add on the operands' words, its result in one (sign and exponent above
    // the significand). In WebAssembly a structure goes in and out of a call
    // through memory; had the in-line sum's rare calls taken and given
    // SoftExtended, a running sum would live in memory, and each addition
    // would wait for a store of its last result.
    [[gnu::noinline]] static U128 AddWords(std::uint64_t ma, std::uint16_t sea, std::uint64_t mb,
                                           std::uint16_t seb);
    static SoftExtended FromWords(U128 words)
    {
        return FromBits(static_cast<std::uint16_t>(words >> 64), static_cast<std::uint64_t>(words));
    }
    static SoftExtended AddGeneral(SoftExtended a, SoftExtended b)
    {
        return FromWords(AddWords(a.mant_, a.se_, b.mant_, b.se_));
    }
    static SoftExtended Multiply(SoftExtended a, SoftExtended b);
    static SoftExtended Divide(SoftExtended a, SoftExtended b);
    // -1, 0, 1, or 2 when unordered.
    static int Compare(SoftExtended a, SoftExtended b, bool signaling);

    std::uint64_t mant_ = 0;
    std::uint16_t se_ = 0;
};

inline SoftExtended SoftExtended::RoundNormal(std::uint16_t sign, int biased, std::uint64_t hi,
                                              std::uint64_t lo)
{
    // Without a branch: whether a value rounds up is a coin toss, which a
    // branch would guess wrong half the time. The low word plus 2^63 - 1
    // plus the last kept bit carries exactly when nearest-even rounds up.
    std::uint64_t ignored;
    const bool up = __builtin_add_overflow(lo, (kTop - 1) + (hi & 1), &ignored);
    const std::uint64_t rounded = hi + up;
    const auto carry = static_cast<std::uint64_t>(rounded == 0); // all ones rounded up
    return FromBits(static_cast<std::uint16_t>(sign | (biased + static_cast<int>(carry))),
                    rounded | (carry << 63));
}

inline SoftExtended SoftExtended::AddInline(SoftExtended a, SoftExtended b)
{
    const int ea = a.BiasedExponent();
    const int eb = b.BiasedExponent();
    const int d = ea - eb;
    // a well inside the normal range, b normal and at most 63 binades from
    // it: the exact sum fits in 128 bits, and neither cancelling nor
    // rounding can leave the normal range.
    constexpr unsigned kLowest = 64;
    constexpr unsigned kHighest = kExpMask - 3 - 63;
    if (__builtin_expect(static_cast<unsigned>(ea) - kLowest > kHighest - kLowest ||
                             static_cast<unsigned>(d + 63) > 126 ||
                             static_cast<std::int64_t>(a.mant_ & b.mant_) >= 0,
                         0))
        return AddGeneral(a, b);
    // The larger magnitude first. In a sum of forces the partial sum is
    // mostly the larger, and this branch goes one way; otherwise the order
    // is chosen by masks, as which operand is larger varies at random there
    // (b is larger when d < 0, or d = 0 and its significand is larger).
    std::uint64_t mBig = a.mant_;
    std::uint64_t mSmall = b.mant_;
    int shift = d;
    int e = ea;
    std::uint16_t sign = a.se_ & kSignBit;
    if (d <= 0) {
        const std::uint64_t swap =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(d - (a.mant_ < b.mant_)) >> 63);
        mBig = a.mant_ ^ ((a.mant_ ^ b.mant_) & swap);
        mSmall = b.mant_ ^ ((a.mant_ ^ b.mant_) & swap);
        shift = static_cast<int>((static_cast<std::uint64_t>(d) ^ swap) - swap); // |d|
        e = ea - (d & static_cast<int>(swap));
        sign = static_cast<std::uint16_t>((a.se_ ^ ((a.se_ ^ b.se_) & swap)) & kSignBit);
    }
    // In two words, the larger's leading bit at 126 and the smaller aligned
    // below it; when the signs differ the smaller is subtracted (added in
    // two's complement), never giving less than 0.
    const std::uint64_t negate = static_cast<std::uint64_t>(
        static_cast<std::int64_t>(static_cast<std::int16_t>(a.se_ ^ b.se_)) >> 63);
    const std::uint64_t smallHi = ((mSmall >> 1) >> shift) ^ negate;
    const std::uint64_t smallLo = (mSmall << (63 - shift)) ^ negate;
    // Subtracting, x - y = x + ~y + 1.
    // Two additions in order (the second reads the first's sum); at most one
    // of them carries.
    std::uint64_t lo;
    const bool carryLow = __builtin_add_overflow(mBig << 63, smallLo, &lo);
    const bool carryOne = __builtin_add_overflow(lo, negate & 1, &lo);
    const std::uint64_t hi = (mBig >> 1) + smallHi + carryLow + carryOne;
    if (__builtin_expect(hi == 0, 0)) {
        // Nearly all bits cancelled: x - x is +0, the rest goes the long way.
        if (lo == 0)
            return SoftExtended();
        return AddGeneral(a, b);
    }
    const int lz = std::countl_zero(hi); // 0 or 1 for a sum, more after cancelling
    return RoundNormal(sign, e + 1 - lz, (hi << lz) | ((lo >> 1) >> (63 - lz)), lo << lz);
}

inline SoftExtended SoftExtended::MultiplyInline(SoftExtended a, SoftExtended b)
{
    const int ea = a.BiasedExponent();
    const int eb = b.BiasedExponent();
    const U128 p = static_cast<U128>(a.mant_) * b.mant_; // leading bit at 126 or 127
    const int top = static_cast<int>(p >> 127);
    const int e = ea + eb - kBias + top;
    // Normal operands and a normal result, with room for a carry out of the
    // rounding.
    const bool normal = static_cast<unsigned>(ea - 1) < kExpMask - 1 &&
                        static_cast<unsigned>(eb - 1) < kExpMask - 1 &&
                        (a.mant_ & b.mant_ & kTop) && static_cast<unsigned>(e - 1) < kExpMask - 2;
    if (__builtin_expect(!normal, 0))
        return Multiply(a, b);
    const std::uint16_t sign = (a.se_ ^ b.se_) & kSignBit;
    const U128 m = p << (1 - top);
    return RoundNormal(sign, e, static_cast<std::uint64_t>(m >> 64), static_cast<std::uint64_t>(m));
}

// hi:lo / d and its remainder for hi < d, with 64-bit divisions only: long
// division in 32-bit digits, each estimated from the divisor's top digit and
// corrected (Knuth's algorithm D). WebAssembly and arm64 have no 128-by-64
// division, and the compiler's generic 128-bit routines take a dividend bit
// by bit.
inline std::uint64_t DivideWordsInDigits(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                         std::uint64_t& remainder)
{
    constexpr std::uint64_t kDigit = std::uint64_t{1} << 32;
    const int s = std::countl_zero(d); // the divisor normalised, its top bit set
    d <<= s;
    const std::uint64_t dHigh = d >> 32;
    const std::uint64_t dLow = d & (kDigit - 1);
    const std::uint64_t top = s == 0 ? hi : (hi << s) | (lo >> (64 - s));
    const std::uint64_t rest = lo << s;
    const std::uint64_t rest1 = rest >> 32;
    const std::uint64_t rest0 = rest & (kDigit - 1);
    // One quotient digit of a 96-bit partial dividend n (the upper 64 bits
    // given, the next digit apart), at most two corrections.
    const auto digit = [&](std::uint64_t n, std::uint64_t next) {
        std::uint64_t q = n / dHigh;
        std::uint64_t r = n - q * dHigh;
        while (q >= kDigit || q * dLow > ((r << 32) | next)) {
            --q;
            r += dHigh;
            if (r >= kDigit)
                break;
        }
        return q;
    };
    const std::uint64_t q1 = digit(top, rest1);
    const std::uint64_t middle = (top << 32) + rest1 - q1 * d; // below d
    const std::uint64_t q0 = digit(middle, rest0);
    remainder = ((middle << 32) + rest0 - q0 * d) >> s;
    return (q1 << 32) | q0;
}

inline std::uint64_t SoftExtended::DivideWords(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                               std::uint64_t& remainder)
{
#if defined(__x86_64__)
    // The integer unit's own 128-by-64-bit division, exact as the one below.
    std::uint64_t q;
    asm("divq %[d]" : "=a"(q), "=d"(remainder) : "a"(lo), "d"(hi), [d] "rm"(d) : "cc");
    return q;
#else
    return DivideWordsInDigits(hi, lo, d, remainder);
#endif
}

inline SoftExtended SoftExtended::DivideInline(SoftExtended a, SoftExtended b)
{
    const int ea = a.BiasedExponent();
    const int eb = b.BiasedExponent();
    // A quotient word with its leading bit at 63: a's significand shifted
    // by 63 when it is at least b's, else by 64.
    const int shift = 64 - static_cast<int>(a.mant_ >= b.mant_);
    const int e = ea - eb + kBias + 63 - shift;
    // Normal operands and a normal result, with room for a carry out of the
    // rounding.
    if (__builtin_expect(static_cast<unsigned>(ea - 1) >= kExpMask - 1 ||
                             static_cast<unsigned>(eb - 1) >= kExpMask - 1 ||
                             static_cast<std::int64_t>(a.mant_ & b.mant_) >= 0 ||
                             static_cast<unsigned>(e - 1) >= kExpMask - 2,
                         0))
        return Divide(a, b);
    std::uint64_t r;
    std::uint64_t q =
        DivideWords(a.mant_ >> (64 - shift), a.mant_ << (shift - 63) << 63, b.mant_, r);
    // The rest r / d against one half: r > d - r is above it, equality a tie.
    const std::uint64_t half = b.mant_ - r;
    q += static_cast<std::uint64_t>((r > half) | ((r == half) & q));
    const auto carry = static_cast<std::uint64_t>(q == 0);
    const std::uint16_t sign = (a.se_ ^ b.se_) & kSignBit;
    return FromBits(static_cast<std::uint16_t>(sign | (e + static_cast<int>(carry))),
                    q | (carry << 63));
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
