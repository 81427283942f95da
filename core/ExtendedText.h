// Decimal text of an extended real, as printf("%.21Lg") of the x87 value
// prints it with glibc: 21 significant digits of the exact value, rounded to
// nearest with ties to even, trailing zeros dropped, an exponent (e+05,
// e-4932) below 1e-4 and from 1e21 on. Made from the bits alone, so every
// platform prints the same text.
#pragma once

#include "Numeric.h"

#include <string>

namespace zorbelin::core {

std::string ExtendedText(ExtendedBits bits);
inline std::string ExtendedText(Extended x) { return ExtendedText(BitsOf(x)); }

} // namespace zorbelin::core
