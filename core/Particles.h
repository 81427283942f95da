// Erasing and drawing a set of equal discs: the particle procedures every
// simulation window shares.
#pragma once

#include "Canvas.h"

#include <cstdint>

namespace zorbelin::core {

inline void DrawDiscs(Canvas& canvas, const std::int32_t* posX, const std::int32_t* posY, int count,
                      int size)
{
    for (int i = 0; i < count; ++i)
        canvas.Ellipse(posX[i], posY[i], posX[i] + size, posY[i] + size);
}

inline void EraseDiscs(Canvas& canvas, const std::int32_t* posX, const std::int32_t* posY,
                       int count, int size)
{
    canvas.SetPenColor(colors::White);
    canvas.SetBrushColor(colors::White);
    DrawDiscs(canvas, posX, posY, count, size);
}

} // namespace zorbelin::core
