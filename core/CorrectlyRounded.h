// Arctangent, sine and cosine of extended values, rounded to nearest: the
// function evaluated in binary128 (113 bits) and rounded once more to the
// 64-bit significand. The extra 49 bits leave a double rounding only for
// results within 2^-113 of a halfway point; the exhaustive tests show none
// among the models' arguments.
#pragma once

#include "SoftExtended.h"

#include <cstdint>

namespace zorbelin::core {

SoftExtended ArcTanRounded(SoftExtended t);
SoftExtended SinRounded(SoftExtended angle);
SoftExtended CosRounded(SoftExtended angle);

// fsin and fcos in software: correctly rounded, and 0 from 2^63 on, where
// the instructions leave the operand unreduced.
SoftExtended SinLikeX87(SoftExtended angle);
SoftExtended CosLikeX87(SoftExtended angle);

// arctan(p / q) and its sine and cosine as fpatan, fsin and fcos give them:
// exact for every crystal offset (|p| <= 839, 1 <= |q| <= 539) through the
// table of the x87's exceptions; correctly rounded beyond.
struct SoftDirection {
    SoftExtended Angle;
    SoftExtended Sin;
    SoftExtended Cos;
};
SoftDirection DirectionLikeX87(std::int64_t p, std::int64_t q);

} // namespace zorbelin::core
