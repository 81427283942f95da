// The temperature a window reads from its scroll bar and the step sizes
// derived from it, at the window's integer width.
#pragma once

#include "Numeric.h"

#include <cstdint>

namespace zorbelin::core {

template <class Int> struct ThermalSettings {
    Int Temperature = 0;
    Int StepRange = 0; // number of possible displacements per axis
    Int HalfStep = 0;

    void Apply(std::int32_t scrollPosition)
    {
        Temperature = static_cast<Int>(scrollPosition);
        StepRange = static_cast<Int>(2 * Temperature + 1);
        HalfStep = static_cast<Int>(TruncToInt(static_cast<Extended>(StepRange) / Extended(2)));
    }
};

} // namespace zorbelin::core
