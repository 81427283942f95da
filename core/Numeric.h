// Numeric primitives of the models: extended reals, truncation, signs, the
// FPU's transcendental functions and the arithmetic environment.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace zorbelin::core {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the models need the 80-bit extended type with a 64-bit significand");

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

std::string DecimalText(std::int64_t value);

} // namespace zorbelin::core
