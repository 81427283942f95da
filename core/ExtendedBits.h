// The value bits of an extended real: what "the same result" means for the
// models, the sign of zero included.
#pragma once

#include "Numeric.h"

namespace zorbelin::core {

// ExtendedBits and BitsOf live in Numeric.h, the same for either type.
inline bool SameBits(Extended a, Extended b) { return BitsOf(a) == BitsOf(b); }

} // namespace zorbelin::core
