// The thermal random walk every simulation applies on each tick.
#pragma once

#include "Random.h"
#include "ThermalSettings.h"
#include "Wrap.h"

#include <cstdint>

namespace zorbelin::core {

// Bounds of the upper test, compared at the width Int (32 bits in the
// random-walk windows, 64 bits in the crystal windows).
template <class Int> struct JitterBounds {
    Int MaxX;
    Int MaxY;
};

// Moves particles [0, count): per particle one reseed from the clock, then a
// displacement in x and one in y, each in -HalfStep..HalfStep. A coordinate
// beyond the upper bound goes back by HalfStep, one below 1 forward by
// HalfStep (the lower test sees the result of the upper one). The caller
// erases before and draws after.
template <class Int>
void JitterMove(std::int32_t* posX, std::int32_t* posY, int count,
                const ThermalSettings<Int>& settings, JitterBounds<Int> bounds,
                Generator& generator)
{
    // The generator takes the low 32 bits of the range, and the low 32 bits of
    // HalfStep are what moves a 32-bit position.
    const auto range = static_cast<std::int32_t>(settings.StepRange);
    const auto half = static_cast<std::int32_t>(settings.HalfStep);
    // Positions are 32-bit and wrap.
    auto axis = [&](std::int32_t& p, Int max) {
        p = WrapAdd(p, generator.RandomBelow(range) - half);
        if (static_cast<Int>(p) > max)
            p = WrapSub(p, half);
        if (p < 1)
            p = WrapAdd(p, half);
    };
    for (int i = 0; i < count; ++i) {
        generator.ReseedFromClock();
        axis(posX[i], bounds.MaxX);
        axis(posY[i], bounds.MaxY);
    }
}

} // namespace zorbelin::core
