// The software extended type against the x87 unit: every operation on
// millions of operands drawn from each boundary class, bit for bit, flags
// included. Where there is no x87 the same operand stream must give the hash
// that the x87 results give.
#include "core/SoftExtended.h"
#include "core/Numeric.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace zorbelin::core;

namespace {

constexpr bool kHaveX87 =
#if defined(__x86_64__) || defined(__i386__)
    true;
#else
    false;
#endif

struct SplitMix : SplitMix64 {
    using SplitMix64::SplitMix64;
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
};

// A significand of one of the shapes that make ties and exact results:
// random, a few leading bits then zeros, all ones, a single bit.
std::uint64_t DrawSignificand(SplitMix& rng)
{
    const std::uint64_t top = std::uint64_t{1} << 63;
    switch (rng.Below(6)) {
    case 0: {
        const int bits = 1 + rng.Below(64); // leading bits kept
        return top | ((rng.Next() >> (64 - bits)) << (64 - bits));
    }
    case 1: return ~std::uint64_t{0};
    case 2: return top;
    case 3: return top | (rng.Next() >> rng.Below(64)); // zeros below the leading bit
    default: return top | rng.Next();
    }
}

// An operand: mostly finite values near the ends of the exponent range, in
// the middle and anywhere; sometimes a denormal, a zero, an infinity or a NaN.
SoftExtended DrawOperand(SplitMix& rng, int aroundExponent = -1)
{
    const std::uint16_t sign = (rng.Next() & 1) ? 0x8000 : 0;
    std::uint64_t m = DrawSignificand(rng);
    int e;
    if (aroundExponent >= 0) {
        // A partner for an addition: an exponent difference up to 70 either
        // way, so that every alignment and every sticky case occurs.
        e = aroundExponent + rng.Below(141) - 70;
        if (e < 1 || e > 0x7FFE)
            e = 1 + rng.Below(0x7FFE);
    } else {
        switch (rng.Below(16)) {
        case 0: return SoftExtended::FromBits(sign, 0);
        case 1: return SoftExtended::FromBits(sign | 0x7FFF, std::uint64_t{1} << 63);
        case 2: // a quiet NaN with a random payload
            return SoftExtended::FromBits(sign | 0x7FFF,
                                          (std::uint64_t{3} << 62) | (rng.Next() >> 2));
        case 3:
        case 4: // denormal
            return SoftExtended::FromBits(sign, (m >> 1) >> rng.Below(64));
        case 5:
        case 6: e = 1 + rng.Below(140); break;
        case 7:
        case 8: e = 0x7FFE - rng.Below(140); break;
        case 9:
        case 10:
        case 11: e = 16383 - 80 + rng.Below(161); break;
        default: e = 1 + rng.Below(0x7FFE);
        }
    }
    return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | e), m);
}

#if defined(__x86_64__) || defined(__i386__)
long double ToX87(SoftExtended x) { return static_cast<long double>(x); }

SoftExtended FromX87(long double v)
{
    std::uint64_t m;
    std::uint16_t se;
    std::memcpy(&m, &v, 8);
    std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return SoftExtended::FromBits(se, m);
}

long double X87Sqrt(long double x)
{
    long double r;
    asm volatile("fsqrt" : "=t"(r) : "0"(x));
    return r;
}

unsigned X87Flags()
{
    const int f = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    return ((f & FE_INVALID) ? softflags::kInvalid : 0) |
           ((f & FE_DIVBYZERO) ? softflags::kDivideByZero : 0) |
           ((f & FE_OVERFLOW) ? softflags::kOverflow : 0);
}
#endif

bool SameResult(SoftExtended a, SoftExtended b)
{
    // NaNs agree as NaNs; their payloads are nobody's business.
    if (a.IsNaN() || b.IsNaN())
        return a.IsNaN() && b.IsNaN();
    return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}

struct Hash {
    std::uint64_t Value = 0xCBF29CE484222325u;
    void Add(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            Value ^= (v >> (8 * i)) & 0xFF;
            Value *= 0x100000001B3u;
        }
    }
    void Add(SoftExtended x)
    {
        if (x.IsNaN()) {
            Add(0x7FFFu);
            return;
        }
        Add(x.SignExponent());
        Add(x.Significand());
    }
};

enum class Op { Add, Subtract, Multiply, Divide, Sqrt };
constexpr const char* kOpNames[] = {"+", "-", "*", "/", "sqrt"};

SoftExtended Apply(Op op, SoftExtended a, SoftExtended b)
{
    switch (op) {
    case Op::Add: return a + b;
    case Op::Subtract: return a - b;
    case Op::Multiply: return a * b;
    case Op::Divide: return a / b;
    case Op::Sqrt: return SoftExtended::Sqrt(a);
    }
    return {};
}

#if defined(__x86_64__) || defined(__i386__)
long double ApplyX87(Op op, long double a, long double b)
{
    volatile long double va = a, vb = b, r = 0;
    switch (op) {
    case Op::Add: r = va + vb; break;
    case Op::Subtract: r = va - vb; break;
    case Op::Multiply: r = va * vb; break;
    case Op::Divide: r = va / vb; break;
    case Op::Sqrt: r = X87Sqrt(va); break;
    }
    return r;
}
#endif

// Every operation on a and b: the results and flags go into the hash, and on
// the x87 each is checked against the instruction.
void ApplyAll(SoftExtended a, SoftExtended b, Hash& hash, int& failures)
{
    for (Op op : {Op::Add, Op::Subtract, Op::Multiply, Op::Divide, Op::Sqrt}) {
        softflags::raised = 0;
        const SoftExtended soft = Apply(op, a, b);
        const unsigned softFlags = softflags::raised;
        hash.Add(soft);
        hash.Add(softFlags);
#if defined(__x86_64__) || defined(__i386__)
        std::feclearexcept(FE_ALL_EXCEPT);
        const SoftExtended hard = FromX87(ApplyX87(op, ToX87(a), ToX87(b)));
        const unsigned hardFlags = X87Flags();
        if ((!SameResult(soft, hard) || softFlags != hardFlags) && ++failures <= 10) {
            ADD_FAILURE() << std::hex << "op " << kOpNames[static_cast<int>(op)] << " a "
                          << a.SignExponent() << ":" << a.Significand() << " b " << b.SignExponent()
                          << ":" << b.Significand() << " soft " << soft.SignExponent() << ":"
                          << soft.Significand() << " flags " << softFlags << " x87 "
                          << hard.SignExponent() << ":" << hard.Significand() << " flags "
                          << hardFlags;
        }
#endif
    }
    softflags::raised = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Runs `count` operations of each kind on one operand stream; on the x87
// checks each against the instruction and returns the hash of the results
// and flags.
std::uint64_t Sweep(std::uint64_t seed, int count)
{
    SplitMix rng{seed};
    Hash hash;
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const SoftExtended a = DrawOperand(rng);
        const bool partner =
            (rng.Next() & 3) != 0 && !a.IsNaN() && !a.IsInf() && a.BiasedExponent() != 0;
        const SoftExtended b = partner ? DrawOperand(rng, a.BiasedExponent()) : DrawOperand(rng);
        ApplyAll(a, b, hash, failures);
    }
    return hash.Value;
}

TEST(SoftExtended, ArithmeticMatchesTheX87OnAMillionOperandPairsOfEveryClass)
{
    // Recorded from the x87 instructions: the loop above checks them one by
    // one on x86-64, and elsewhere the same results must hash the same.
    EXPECT_EQ(Sweep(20261215, 1000000), 0x372813e85952bff0u);
}

// The edges of the in-line paths of +, -, * and /, where they hand over to
// the general routines: exponents at the ends of the range and of the
// in-line window (64 and 0x7FFF - 66 for a sum's first operand), exponent
// differences around 63, significands that cancel to nothing or almost
// nothing, that round up into the next binade, and quotients whose first
// word is all ones.
std::uint64_t SweepEdges()
{
    constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
    constexpr std::uint64_t kOnes = ~std::uint64_t{0};
    const std::uint64_t significands[] = {kTop,      kTop | 1,           kOnes,
                                          kOnes - 1, kTop | (kTop >> 1), 0xB504F333F9DE6484u};
    const int exponents[] = {1,     2,     63,    64,    65,    8191,  16383,
                             16384, 32700, 32701, 32702, 32764, 32765, 32766};
    const int differences[] = {-64, -63, -62, -2, -1, 0, 1, 2, 62, 63, 64};
    std::vector<SoftExtended> firsts;
    for (int e : exponents)
        for (std::uint64_t m : significands)
            for (std::uint16_t sign : {0, 0x8000})
                firsts.push_back(SoftExtended::FromBits(static_cast<std::uint16_t>(sign | e), m));
    Hash hash;
    int failures = 0;
    for (const SoftExtended a : firsts) {
        const int ea = a.BiasedExponent();
        // Partners a fixed number of binades away with every significand,
        // the same magnitude and its neighbours (cancelling), and partners
        // that make products and quotients land at either end of the range.
        std::vector<SoftExtended> partners;
        for (int d : differences) {
            const int eb = ea - d;
            if (eb < 1 || eb > 0x7FFE)
                continue;
            for (std::uint64_t m : significands)
                for (std::uint16_t sign : {0, 0x8000})
                    partners.push_back(
                        SoftExtended::FromBits(static_cast<std::uint16_t>(sign | eb), m));
        }
        for (std::uint64_t m : {a.Significand() - 1, a.Significand(), a.Significand() + 1})
            if (m & kTop)
                for (std::uint16_t sign : {0, 0x8000})
                    partners.push_back(
                        SoftExtended::FromBits(static_cast<std::uint16_t>(sign | ea), m));
        for (int target : {-1, 0, 1, 2, 0x7FFD, 0x7FFE, 0x7FFF, 0x8000}) {
            // a * b lands near biased exponent `target` with eb = target - ea + bias,
            // a / b with eb = ea - target + bias.
            for (int eb : {target - ea + 16383, ea - target + 16383})
                if (eb >= 1 && eb <= 0x7FFE)
                    for (std::uint64_t m : significands)
                        partners.push_back(
                            SoftExtended::FromBits(static_cast<std::uint16_t>(eb), m));
        }
        for (const SoftExtended b : partners) {
            ApplyAll(a, b, hash, failures);
            ApplyAll(b, a, hash, failures);
        }
    }
    return hash.Value;
}

TEST(SoftExtended, ArithmeticMatchesTheX87AtTheEdgesOfItsInlinePaths)
{
    // Recorded from the x87 instructions, as above.
    const std::uint64_t hash = SweepEdges();
    EXPECT_EQ(hash, 0xa56af61a68cd42b5u) << std::hex << hash;
}

// Comparisons, conversions to double and to integers, and from integers, on
// one operand stream; returns the hash of the results and flags.
std::uint64_t SweepConversions(std::uint64_t seed, int count)
{
    SplitMix rng{seed};
    Hash hash;
    int failures = 0;
    auto report = [&](const char* what, SoftExtended a, SoftExtended b) {
        if (++failures <= 10)
            ADD_FAILURE() << std::hex << what << " a " << a.SignExponent() << ":" << a.Significand()
                          << " b " << b.SignExponent() << ":" << b.Significand();
    };
    for (int i = 0; i < count; ++i) {
        const SoftExtended a = DrawOperand(rng);
        // Equal magnitudes and neighbours often, so that ties are compared.
        SoftExtended b = DrawOperand(rng);
        switch (rng.Below(4)) {
        case 0: b = a; break;
        case 1: b = SoftExtended::FromBits(a.SignExponent() ^ 0x8000, a.Significand()); break;
        case 2:
            if (a.Significand() != ~std::uint64_t{0} && a.BiasedExponent() != 0x7FFF)
                b = SoftExtended::FromBits(a.SignExponent(), a.Significand() + 1);
            break;
        default: break;
        }
        softflags::raised = 0;
        const unsigned compared =
            (a < b) | (a <= b) << 1 | (a == b) << 2 | (a > b) << 3 | (a >= b) << 4 | (a != b) << 5;
        const unsigned compareFlags = softflags::raised;
        softflags::raised = 0;
        const double d = static_cast<double>(a);
        const unsigned doubleFlags = softflags::raised;
        std::uint64_t dBits;
        std::memcpy(&dBits, &d, 8);
        // An integer of any width, back and forth.
        const auto n =
            static_cast<std::int64_t>(rng.Next() >> rng.Below(64)) * ((rng.Next() & 1) ? -1 : 1);
        const SoftExtended fromInt(n);
        hash.Add(compared);
        hash.Add(compareFlags);
        hash.Add(std::isnan(d) ? 0x7FF8000000000000u : dBits);
        hash.Add(doubleFlags);
        hash.Add(fromInt);
#if ZORBELIN_SOFT_EXTENDED
        softflags::raised = 0;
        const std::int64_t truncated = TruncToInt(a);
        hash.Add(static_cast<std::uint64_t>(truncated));
        hash.Add(softflags::raised);
#endif
#if defined(__x86_64__) || defined(__i386__)
        const volatile long double x = ToX87(a), y = ToX87(b);
        std::feclearexcept(FE_ALL_EXCEPT);
        const unsigned hardCompared =
            (x < y) | (x <= y) << 1 | (x == y) << 2 | (x > y) << 3 | (x >= y) << 4 | (x != y) << 5;
        if (compared != hardCompared || compareFlags != X87Flags())
            report("comparison", a, b);
        std::feclearexcept(FE_ALL_EXCEPT);
        const volatile double hd = static_cast<double>(x);
        std::uint64_t hdBits;
        const double hdCopy = hd;
        std::memcpy(&hdBits, &hdCopy, 8);
        if ((std::isnan(d) ? !std::isnan(hdCopy) : dBits != hdBits) || doubleFlags != X87Flags())
            report("to double", a, b);
        if (!SameResult(fromInt, FromX87(static_cast<long double>(n))))
            report("from int64", SoftExtended(n), b);
        if (!SameResult(SoftExtended(d), FromX87(static_cast<long double>(d))))
            report("from double", a, b);
#if ZORBELIN_SOFT_EXTENDED
        std::int64_t hardTruncated;
        unsigned short saved, chop;
        asm volatile("fnstcw %0" : "=m"(saved));
        chop = static_cast<unsigned short>(saved | 0x0C00);
        std::feclearexcept(FE_ALL_EXCEPT);
        asm volatile("fldcw %1\n\tfistpll %0\n\tfldcw %2"
                     : "=m"(hardTruncated)
                     : "m"(chop), "m"(saved), "t"(static_cast<long double>(x))
                     : "st");
        if (truncated != hardTruncated || (softflags::raised != 0) != (X87Flags() != 0))
            report("TruncToInt", a, b);
#endif
#endif
    }
    softflags::raised = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    return hash.Value;
}

// The division in 32-bit digits that WebAssembly and arm64 use, against the
// compiler's 128-bit division: divisors with and without their top bit,
// quotient digits that need both corrections (a divisor's top digit just
// above a power of two, a dividend one below the divisor), and random words.
TEST(SoftExtended, DivisionInDigitsMatchesTheWholeWordDivision)
{
    using U128 = unsigned __int128;
    const auto check = [](std::uint64_t hi, std::uint64_t lo, std::uint64_t d) {
        if (d == 0 || hi >= d)
            return;
        std::uint64_t r = 0;
        const std::uint64_t q = DivideWordsInDigits(hi, lo, d, r);
        const U128 n = static_cast<U128>(hi) << 64 | lo;
        if (q != static_cast<std::uint64_t>(n / d) || r != static_cast<std::uint64_t>(n % d))
            ADD_FAILURE() << std::hex << hi << ":" << lo << " / " << d << " gave " << q << " rest "
                          << r;
    };
    const std::uint64_t top = std::uint64_t{1} << 63;
    const std::uint64_t divisors[] = {1,
                                      2,
                                      3,
                                      0xFFFFFFFFull,
                                      1ull << 32,
                                      (1ull << 32) + 1,
                                      0x80000001FFFFFFFFull,
                                      top,
                                      top | 1,
                                      ~0ull,
                                      0x8000000100000000ull,
                                      0xFFFFFFFF00000001ull};
    for (const std::uint64_t d : divisors)
        for (const std::uint64_t hi : {std::uint64_t{0}, d - 1, d / 2, d >> 32})
            for (const std::uint64_t lo :
                 {std::uint64_t{0}, ~std::uint64_t{0}, top, std::uint64_t{0xFFFFFFFF}})
                check(hi, lo, d);
    SplitMix rng(0x5EED);
    for (int k = 0; k < 200000; ++k) {
        const std::uint64_t d = rng.Next() >> rng.Below(64);
        check(d == 0 ? 0 : rng.Next() % d, rng.Next(), d);
        check(d - 1, rng.Next(), d);
    }
}

TEST(SoftExtended, ComparisonsAndConversionsMatchTheX87)
{
    const std::uint64_t hash = SweepConversions(1332, 1000000);
#if ZORBELIN_SOFT_EXTENDED
    // With TruncToInt of the software type, checked against fistp.
    EXPECT_EQ(hash, 0xfff09b015f7ed03fu) << std::hex << hash;
#else
    EXPECT_EQ(hash, 0xb0d8b2373d17a5dfu) << std::hex << hash;
#endif
}

} // namespace
