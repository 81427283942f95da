// Arctangent, sine and cosine of extended values, rounded to nearest: the
// function evaluated in binary128 (113 bits) and rounded once more to the
// 64-bit significand. The extra 49 bits leave a double rounding only for
// results within 2^-113 of a halfway point; the exhaustive tests show none
// among the models' arguments.
#pragma once

#include "SoftExtended.h"

namespace zorbelin::core {

SoftExtended ArcTanRounded(SoftExtended t);
SoftExtended SinRounded(SoftExtended angle);
SoftExtended CosRounded(SoftExtended angle);

} // namespace zorbelin::core
