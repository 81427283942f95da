// Numeric primitives of the models: extended reals, truncation, signs, the
// FPU's transcendental functions and the arithmetic environment.
#pragma once

#include "SoftExtended.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace zorbelin::core {

#if ZORBELIN_SOFT_EXTENDED
using Extended = SoftExtended;
#else
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the models need the 80-bit extended type with a 64-bit significand");
#endif

// The sign-and-exponent word and the significand of an extended value, the
// same on every platform.
struct ExtendedBits {
    std::uint16_t SignExponent;
    std::uint64_t Significand;
    friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

inline ExtendedBits BitsOf(Extended x)
{
#if ZORBELIN_SOFT_EXTENDED
    return {x.SignExponent(), x.Significand()};
#else
    ExtendedBits b;
    std::memcpy(&b.Significand, &x, 8);
    std::memcpy(&b.SignExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    return b;
#endif
}

inline Extended FromBits(ExtendedBits b)
{
#if ZORBELIN_SOFT_EXTENDED
    return SoftExtended::FromBits(b.SignExponent, b.Significand);
#else
    Extended x = 0;
    std::memcpy(&x, &b.Significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &b.SignExponent, 2);
    return x;
#endif
}

// The extended value nearest to digits * 10^-decimals, rounded once, so that a
// model's decimal constant is the same value with either type.
consteval Extended DecimalConstant(std::uint64_t digits, int decimals)
{
    std::uint64_t denominator = 1;
    for (int i = 0; i < decimals; ++i)
        denominator *= 10;
    const SoftExtended soft = SoftExtended::NearestQuotient(digits, denominator);
#if ZORBELIN_SOFT_EXTENDED
    return soft;
#else
    // q * 2^(e - 63): converting q and scaling by powers of two are exact.
    Extended x = static_cast<Extended>(soft.Significand());
    for (int e = soft.BiasedExponent() - SoftExtended::kBias - 63; e < 0; ++e)
        x = x * 0.5L;
    for (int e = soft.BiasedExponent() - SoftExtended::kBias - 63; e > 0; --e)
        x = x * 2.0L;
    return x;
#endif
}

// Clears the sign bit, as fabs does.
inline Extended Abs(Extended x)
{
#if ZORBELIN_SOFT_EXTENDED
    return SoftExtended::FromBits(x.SignExponent() & SoftExtended::kExpMask, x.Significand());
#else
    return __builtin_fabsl(x);
#endif
}
inline bool IsFinite(Extended x) { return (BitsOf(x).SignExponent & 0x7FFF) != 0x7FFF; }
inline bool SignBit(Extended x) { return (BitsOf(x).SignExponent & 0x8000) != 0; }

// One of the three arithmetic errors, carrying the text the error box shows.
class ArithmeticError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kInvalidOperationText = "Invalid floating point operation";
inline constexpr const char* kDivisionByZeroText = "Floating point division by zero";
inline constexpr const char* kOverflowText = "Floating point overflow";

// Establishes extended precision, rounding to nearest and masked exceptions;
// errors are found by ArithmeticCheck rather than by traps.
void InitArithmeticEnvironment();

// Clears the sticky error flags of the x87 unit and SSE.
void ClearArithmeticFlags();

// Throws ArithmeticError if an invalid operation, division by zero or
// overflow happened since the flags were last cleared; clears them.
void CheckArithmetic();

// True when an error flag is raised, without clearing it.
bool ArithmeticErrorPending();

// Toward zero whatever the rounding mode; out of range or NaN raises the
// invalid-operation flag.
std::int64_t TruncToInt(Extended x);

constexpr int SignOf(std::int32_t i) { return (i > 0) - (i < 0); }

// Real form: x is rounded to a double first, so an extended value too small
// for any double has sign 0, and one beyond the double range overflows.
int SignOf(Extended x);

Extended Sin(Extended angle);
Extended Cos(Extended angle);
// arctan(p / q) with the quotient rounded to extended first.
Extended ArcTanQuotient(std::int64_t p, std::int64_t q);
Extended Sqrt(Extended x);

// arctan(p / q) and its sine and cosine, as fpatan, fsin and fcos give them.
// The software type gets them exact for every crystal offset (|p| < 840,
// 1 <= |q| < 540); beyond those it gives the correctly rounded values, which
// the x87 may miss by a few units in the last place.
struct Direction {
    Extended Angle;
    Extended Sin;
    Extended Cos;
};
Direction DirectionOfQuotient(std::int64_t p, std::int64_t q);

std::string DecimalText(std::int64_t value);

} // namespace zorbelin::core
