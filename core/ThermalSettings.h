// The temperature a window reads from its scroll bar and the step sizes
// derived from it, at the window's integer width.
#pragma once

#include "Numeric.h"

#include <cstdint>
#include <string>

namespace zorbelin::core {

template <class Int>
struct ThermalSettings {
    Int Temperature = 0;
    Int StepRange = 0; // number of possible displacements per axis
    Int HalfStep = 0;

    // Returns the read-out text for the temperature label.
    std::string Apply(std::int32_t scrollPosition)
    {
        Temperature = static_cast<Int>(scrollPosition);
        StepRange = static_cast<Int>(2 * Temperature + 1);
        HalfStep = static_cast<Int>(TruncToInt(static_cast<Extended>(StepRange) / Extended(2)));
        return DecimalText(Temperature);
    }
};

} // namespace zorbelin::core
