// What "the same result" means for the models: the same value bits, the sign
// of zero included (ExtendedBits and BitsOf are in Numeric.h).
#pragma once

#include "Numeric.h"

namespace zorbelin::core {

inline bool SameBits(Extended a, Extended b) { return BitsOf(a) == BitsOf(b); }

} // namespace zorbelin::core
