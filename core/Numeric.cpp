/*
 * Supplies the models' arithmetic in one of three ways chosen at compile time: the software type,
 * x87 instructions, or the C library on a native extended type. Errors do not stop a calculation;
 * they collect as sticky flags in the hardware and in softflags::raised until CheckArithmetic
 * turns them into an exception. InitArithmeticEnvironment has to run before the calculations, as
 * it sets precision and rounding and discards earlier flags.
 */
#include "Numeric.h"

#include "CorrectlyRounded.h"

#include <cfenv>
#include <cmath>

namespace zorbelin::core {

void InitArithmeticEnvironment()
{
#if defined(__x86_64__) || defined(__i386__)
    // 037F: 64-bit precision, round to nearest, every exception masked.
    unsigned short cw = 0x037F;
    asm volatile("fldcw %0" : : "m"(cw));
#endif
    // The control word governs the x87 unit alone; on x86-64 fesetround sets the SSE rounding mode
    // too.
    std::fesetround(FE_TONEAREST);
    ClearArithmeticFlags();
}

namespace {
// The software type's flags, with the hardware's folded in: one set of
// errors whatever the platform keeps. WebAssembly keeps no floating-point
// flags; there the software type's are all there is.
unsigned RaisedErrors()
{
    unsigned raised = softflags::raised;
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
    // Underflow and inexact are not asked for, so ordinary rounding does not count as an error.
    const int hardware = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (hardware & FE_INVALID)
        raised |= softflags::kInvalid;
    if (hardware & FE_DIVBYZERO)
        raised |= softflags::kDivideByZero;
    if (hardware & FE_OVERFLOW)
        raised |= softflags::kOverflow;
#endif
    return raised;
}
} // namespace

// Both sets of flags go together: RaisedErrors merges them, so one left standing would report the
// same error again.
void ClearArithmeticFlags()
{
    std::feclearexcept(FE_ALL_EXCEPT);
    softflags::raised = 0;
}

bool ArithmeticErrorPending() { return RaisedErrors() != 0; }

void CheckArithmetic()
{
    const unsigned raised = RaisedErrors();
    if (raised == 0)
        return;
    // Cleared before the throw, so that a caller who catches the error does not meet it again at
    // the next check.
    ClearArithmeticFlags();
    // With several flags raised, the order of these tests picks the text: invalid operation first,
    // then division by zero.
    if (raised & softflags::kInvalid)
        throw ArithmeticError(kInvalidOperationText);
    if (raised & softflags::kDivideByZero)
        throw ArithmeticError(kDivisionByZeroText);
    throw ArithmeticError(kOverflowText);
}

#if ZORBELIN_SOFT_EXTENDED

std::int64_t TruncToInt(Extended x)
{
    // Out of range, infinite or NaN: the integer indefinite, as fistp stores.
    constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
    if (x.BiasedExponent() == SoftExtended::kExpMask) {
        softflags::Raise(softflags::kInvalid);
        return kIndefinite;
    }
    const std::uint64_t m = x.Significand();
    if (m == 0)
        return 0;
    const int e = x.BiasedExponent() == 0 ? 1 : x.BiasedExponent();
    // x = m * 2^shift
    const int shift = e - SoftExtended::kBias - 63;
    std::uint64_t magnitude;
    if (shift >= 0) {
        if (shift > 0 && m >> (64 - shift) != 0) {
            softflags::Raise(softflags::kInvalid);
            return kIndefinite;
        }
        magnitude = m << shift;
    } else {
        // Shifting the magnitude right truncates toward zero for either sign: 2.5 has shift -62,
        // and m >> 62 leaves 2. At -64 and below the value is under 1, and a 64-bit shift that far
        // would be undefined.
        magnitude = shift <= -64 ? 0 : m >> -shift;
    }
    const std::uint64_t limit = std::uint64_t{1} << 63;
    // -2^63 fits the result type and passes without a flag; +2^63 does not fit.
    if (magnitude > limit || (magnitude == limit && !x.SignBit())) {
        softflags::Raise(softflags::kInvalid);
        return kIndefinite;
    }
    // Negated as unsigned, because 2^63 has no positive signed form.
    return x.SignBit() ? static_cast<std::int64_t>(0 - magnitude)
                       : static_cast<std::int64_t>(magnitude);
}

#else

std::int64_t TruncToInt(Extended x)
{
#if defined(__x86_64__) || defined(__i386__)
    // fistp under a temporary round-toward-zero control word; an operand out
    // of range stores the integer indefinite and raises the invalid flag.
    std::int64_t result;
    unsigned short saved, chop;
    asm volatile("fnstcw %0" : "=m"(saved));
    // Sets both rounding-control bits, which means toward zero, and keeps the caller's precision
    // and exception masks.
    chop = static_cast<unsigned short>(saved | 0x0C00);
    // Switching, storing and restoring form one asm statement, so no other x87 operation is
    // compiled in between under the chopping mode. The st clobber tells the compiler that fistpll
    // pops x.
    asm volatile("fldcw %1\n\t"
                 "fistpll %0\n\t"
                 "fldcw %2"
                 : "=m"(result)
                 : "m"(chop), "m"(saved), "t"(x)
                 : "st");
    return result;
#else
    // Written as a negated range test so that NaN, which fails both comparisons, takes the error
    // branch. The lower bound lies one below -2^63, so -2^63 itself passes.
    if (!(x > -9223372036854775809.0L && x < 9223372036854775808.0L)) {
        std::feraiseexcept(FE_INVALID);
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(x);
#endif
}

#endif

int SignOf(Extended x)
{
    // volatile forces a real store as a double; tested in an extended register, 1e-400 would count
    // as positive instead of 0.
    const volatile double d = static_cast<double>(x);
    if (d == 0.0)
        return 0;
    // NaN is not equal to 0 and gets here, where its sign bit decides.
    return std::signbit(d) ? -1 : 1;
}

#if ZORBELIN_SOFT_EXTENDED

Extended Sqrt(Extended x) { return SoftExtended::Sqrt(x); }

// fsin and fcos leave an operand of 2^63 or more unreduced (C2); the model
// reads that as 0.
Extended Sin(Extended angle) { return SinLikeX87(angle); }
Extended Cos(Extended angle) { return CosLikeX87(angle); }

// The sine and cosine are computed too and dropped; the angle is thus the one DirectionOfQuotient
// gives for the same p and q.
Extended ArcTanQuotient(std::int64_t p, std::int64_t q) { return DirectionLikeX87(p, q).Angle; }

Direction DirectionOfQuotient(std::int64_t p, std::int64_t q)
{
    const SoftDirection d = DirectionLikeX87(p, q);
    return {d.Angle, d.Sin, d.Cos};
}

#elif defined(__x86_64__) || defined(__i386__)

namespace {
constexpr unsigned short kC2 = 0x0400; // fsin/fcos: operand out of range
}

Extended Sin(Extended angle)
{
    Extended r;
    unsigned short sw;
    // The status word is read in the same asm statement, before another x87 instruction can change
    // C2. With C2 set the register still holds the angle, not a sine.
    asm("fsin\n\tfnstsw %1" : "=t"(r), "=am"(sw) : "0"(angle));
    return (sw & kC2) ? 0.0L : r;
}

Extended Cos(Extended angle)
{
    Extended r;
    unsigned short sw;
    asm("fcos\n\tfnstsw %1" : "=t"(r), "=am"(sw) : "0"(angle));
    return (sw & kC2) ? 0.0L : r;
}

Extended ArcTanQuotient(std::int64_t p, std::int64_t q)
{
    // Dividing first loses the quadrant: (1, -1) and (-1, 1) both give -pi/4. A nonzero p over 0
    // gives an infinity, hence an angle of pi/2 either way, and raises the division flag.
    const Extended t = static_cast<Extended>(p) / static_cast<Extended>(q);
    Extended r;
    // fpatan takes arctan(st(1) / st(0)) and pops one register, hence the 1.0 on top and the
    // clobber.
    asm("fpatan" : "=t"(r) : "0"(1.0L), "u"(t) : "st(1)");
    return r;
}

Extended Sqrt(Extended x)
{
    Extended r;
    asm("fsqrt" : "=t"(r) : "0"(x));
    return r;
}

#else

Extended Sin(Extended angle)
{
    // The library would reduce a huge angle properly; the cutoff gives the same 0 as the other two
    // builds.
    return std::fabs(angle) >= 9223372036854775808.0L ? 0.0L : std::sin(angle);
}
Extended Cos(Extended angle)
{
    return std::fabs(angle) >= 9223372036854775808.0L ? 0.0L : std::cos(angle);
}
Extended ArcTanQuotient(std::int64_t p, std::int64_t q)
{
    return std::atan(static_cast<Extended>(p) / static_cast<Extended>(q));
}
Extended Sqrt(Extended x) { return std::sqrt(x); }

#endif

#if !ZORBELIN_SOFT_EXTENDED
Direction DirectionOfQuotient(std::int64_t p, std::int64_t q)
{
    // Sine and cosine are taken of the already rounded angle, so they equal separate calls on
    // ArcTanQuotient's result.
    const Extended angle = ArcTanQuotient(p, q);
    return {angle, Sin(angle), Cos(angle)};
}
#endif

std::string DecimalText(std::int64_t value)
{
    // Built by hand so that no locale can add grouping or other digits.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The magnitude is at most 2^63, which has 19 digits.
    char digits[24];
    int n = 0;
    // The body runs at least once, so 0 still yields a digit.
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::string text;
    if (value < 0)
        text.push_back('-');
    while (n > 0)
        text.push_back(digits[--n]);
    return text;
}

} // namespace zorbelin::core
