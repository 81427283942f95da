// A white RGB32 bitmap implementing the drawing interface: the pixels the
// simulation windows show and the lab tool writes out.
#pragma once

#include "Canvas.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace zorbelin::core {

class PixelSurface final : public Canvas {
public:
    PixelSurface(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // In the browser the pixels are kept as its canvas takes them, bytes R, G,
    // B, A: a field goes on the canvas straight from the surface, with no
    // copy a tick. Elsewhere a word 0xAARRGGBB, as Qt and the lab take them.
#if defined(__EMSCRIPTEN__)
    static constexpr bool kRgbaBytes = true;
#else
    static constexpr bool kRgbaBytes = false;
#endif
    static_assert(!kRgbaBytes || std::endian::native == std::endian::little);
    // Rows top to bottom, a word a pixel in the order above, alpha always
    // 0xFF.
    std::uint32_t* Bits() { return pixels_.data(); }
    const std::uint32_t* Bits() const { return pixels_.data(); }
    // A pixel as 0xAARRGGBB.
    std::uint32_t Pixel(int x, int y) const { return Kept(pixels_[y * width_ + x]); }
    // A rectangle inside the surface as R, G, B, A bytes, rows top to bottom
    // (what a browser's canvas takes): width * height * 4 bytes at out.
    void CopyRgba(int left, int top, int width, int height, std::uint8_t* out) const noexcept;

    void SetPenColor(Color color) override { pen_ = Kept(color.Rgb32()); }
    void SetPenStyle(PenStyle style) override { penStyle_ = style; }
    void SetBrushColor(Color color) override { brush_ = Kept(color.Rgb32()); }
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

private:
    static constexpr std::uint32_t SwapRedBlue(std::uint32_t word)
    {
        return (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
    }
    // 0xAARRGGBB as kept, and back: R, G, B, A bytes of a little-endian word
    // have red and blue swapped.
    static constexpr std::uint32_t Kept(std::uint32_t word)
    {
        return kRgbaBytes ? SwapRedBlue(word) : word;
    }

    void Plot(int x, int y, std::uint32_t color)
    {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[y * width_ + x] = color;
    }
    void Span(int y, int from, int to, std::uint32_t color);

    // An ellipse of one size, row by row, relative to its rectangle's
    // top-left corner: outline from Left to Right, brush from InnerLeft to
    // InnerRight (empty when InnerLeft > InnerRight).
    struct Row {
        int Left, Right, InnerLeft, InnerRight;
    };
    struct Shape {
        int Width = -1, Height = -1;
        std::vector<Row> Rows;
    };
    const Shape& ShapeOf(int w, int h);

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t pen_;
    std::uint32_t brush_;
    PenStyle penStyle_ = PenStyle::Solid;
    int penX_ = 0;
    int penY_ = 0;
    int dashPhase_ = 0;
    // Particles of a window share one size: keep the last few shapes.
    std::vector<Shape> shapes_;
};

} // namespace zorbelin::core
