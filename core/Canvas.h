// The drawing interface the models draw particles through.
#pragma once

#include <cstdint>

namespace zorbelin::core {

struct Color {
    std::uint8_t r, g, b;
    constexpr std::uint32_t Rgb32() const
    {
        return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }
    friend constexpr bool operator==(Color, Color) = default;
};

namespace colors {
inline constexpr Color White{255, 255, 255};
inline constexpr Color Black{0, 0, 0};
inline constexpr Color Red{255, 0, 0};
inline constexpr Color Maroon{128, 0, 0};
inline constexpr Color Green{0, 128, 0};
inline constexpr Color Navy{0, 0, 128};
inline constexpr Color Blue{0, 0, 255};
} // namespace colors

enum class PenStyle { Solid, Dashed };

// One pen (colour, style, 1 pixel wide) and one solid brush, both kept
// between calls. Rectangles exclude their right and bottom edges and lines
// their end point.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void SetPenColor(Color color) = 0;
    virtual void SetPenStyle(PenStyle style) = 0;
    virtual void SetBrushColor(Color color) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
};

// Draws nothing: for running a model without a picture.
class NullCanvas final : public Canvas {
public:
    void SetPenColor(Color) override {}
    void SetPenStyle(PenStyle) override {}
    void SetBrushColor(Color) override {}
    void Ellipse(int, int, int, int) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
};

} // namespace zorbelin::core
