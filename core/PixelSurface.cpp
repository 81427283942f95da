#include "PixelSurface.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace zorbelin::core {

namespace {
constexpr int kDashOn = 18;
constexpr int kDashPeriod = 24;

// Largest |u| of the parity of `parity` with u * u <= bound, or -1.
int HalfWidth(std::int64_t bound, int parity)
{
    if (bound < 0)
        return -1;
    int u = 0;
    while (static_cast<std::int64_t>(u + 1) * (u + 1) <= bound)
        ++u;
    if ((u & 1) != parity)
        --u;
    return u;
}
} // namespace

PixelSurface::PixelSurface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, Kept(colors::White.Rgb32())),
      pen_(Kept(colors::Black.Rgb32())), brush_(Kept(colors::White.Rgb32()))
{}

void PixelSurface::Span(int y, int from, int to, std::uint32_t color)
{
    if (y < 0 || y >= height_ || from > to)
        return;
    from = std::max(from, 0);
    to = std::min(to, width_ - 1);
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = from; x <= to; ++x)
        row[x] = color;
}

const PixelSurface::Shape& PixelSurface::ShapeOf(int w, int h)
{
    for (const Shape& shape : shapes_)
        if (shape.Width == w && shape.Height == h)
            return shape;
    // Pixel (x, y) belongs to the ellipse when its centre lies inside the one
    // inscribed in the w x h rectangle. In doubled coordinates relative to the
    // centre, u = 2x + 1 - w and v = 2y + 1 - h, that is
    // u^2 h^2 + v^2 w^2 <= w^2 h^2. Each row is one span.
    const std::int64_t ww = std::int64_t{w} * w;
    const std::int64_t hh = std::int64_t{h} * h;
    const int parityU = (1 - w) & 1;
    std::vector<Row> spans(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const int v = 2 * y + 1 - h;
        const int u = HalfWidth((ww * (hh - std::int64_t{v} * v)) / hh, parityU);
        spans[y] = u < 0 ? Row{1, 0, 1, 0} : Row{(w - 1 - u) / 2, (w - 1 + u) / 2, 0, 0};
    }
    // Outline: pixels of a span with a 4-neighbour outside the ellipse.
    for (int y = 0; y < h; ++y) {
        Row& row = spans[y];
        const Row above = y > 0 ? spans[y - 1] : Row{1, 0, 0, 0};
        const Row below = y + 1 < h ? spans[y + 1] : Row{1, 0, 0, 0};
        if (above.Left > above.Right || below.Left > below.Right) {
            row.InnerLeft = 1, row.InnerRight = 0;
            continue;
        }
        row.InnerLeft = std::max({row.Left + 1, above.Left, below.Left});
        row.InnerRight = std::min({row.Right - 1, above.Right, below.Right});
    }
    if (shapes_.size() >= 4)
        shapes_.erase(shapes_.begin());
    shapes_.push_back(Shape{w, h, std::move(spans)});
    return shapes_.back();
}

void PixelSurface::Ellipse(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const int w = x2 - x1;
    const int h = y2 - y1;
    if (w <= 0 || h <= 0)
        return;
    const Shape& shape = ShapeOf(w, h);
    // Each row as an outline, or an outline around the brush.
    const auto rows = [&](auto span) {
        for (int y = 0; y < h; ++y) {
            const Row& row = shape.Rows[y];
            if (row.Left > row.Right)
                continue;
            if (row.InnerLeft > row.InnerRight) {
                span(y, row.Left, row.Right, pen_);
                continue;
            }
            span(y, row.Left, row.InnerLeft - 1, pen_);
            span(y, row.InnerLeft, row.InnerRight, brush_);
            span(y, row.InnerRight + 1, row.Right, pen_);
        }
    };
    if (x1 >= 0 && y1 >= 0 && x2 <= width_ && y2 <= height_) {
        // Wholly inside, as a particle is: no span to clip.
        std::uint32_t* at = pixels_.data() + static_cast<std::size_t>(y1) * width_ + x1;
        rows([&](int y, int from, int to, std::uint32_t color) {
            std::uint32_t* line = at + static_cast<std::size_t>(y) * width_;
            std::fill(line + from, line + to + 1, color);
        });
        return;
    }
    rows([&](int y, int from, int to, std::uint32_t color) {
        Span(y1 + y, x1 + from, x1 + to, color);
    });
}

void PixelSurface::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
    dashPhase_ = 0;
}

void PixelSurface::LineTo(int x, int y)
{
    // Bresenham from the pen position, leaving out the end point.
    int cx = penX_, cy = penY_;
    const int dx = std::abs(x - cx), sx = cx < x ? 1 : -1;
    const int dy = -std::abs(y - cy), sy = cy < y ? 1 : -1;
    int err = dx + dy;
    while (cx != x || cy != y) {
        if (penStyle_ == PenStyle::Solid || dashPhase_ < kDashOn)
            Plot(cx, cy, pen_);
        dashPhase_ = (dashPhase_ + 1) % kDashPeriod;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
    penX_ = x;
    penY_ = y;
}

void PixelSurface::CopyRgba(int left, int top, int width, int height,
                            std::uint8_t* out) const noexcept
{
    for (int y = top; y < top + height; ++y) {
        const std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        if constexpr (kRgbaBytes) {
            std::memcpy(out, row + left, static_cast<std::size_t>(width) * 4);
            out += static_cast<std::size_t>(width) * 4;
            continue;
        }
        for (int x = left; x < left + width; ++x) {
            const std::uint32_t p = row[x];
            if constexpr (std::endian::native == std::endian::little) {
                // One word a pixel, red and blue swapped, is R, G, B, A in
                // memory.
                const std::uint32_t rgba = SwapRedBlue(p);
                std::memcpy(out, &rgba, 4);
                out += 4;
            } else {
                *out++ = static_cast<std::uint8_t>(p >> 16);
                *out++ = static_cast<std::uint8_t>(p >> 8);
                *out++ = static_cast<std::uint8_t>(p);
                *out++ = static_cast<std::uint8_t>(p >> 24);
            }
        }
    }
}

} // namespace zorbelin::core
