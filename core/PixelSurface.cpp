#include "PixelSurface.h"

#include <algorithm>
#include <cstdlib>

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
      pixels_(static_cast<std::size_t>(width_) * height_, colors::White.Rgb32()),
      pen_(colors::Black.Rgb32()), brush_(colors::White.Rgb32())
{
}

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
    // Pixel (x, y) belongs to the ellipse when its centre lies inside the one
    // inscribed in [x1, x2) x [y1, y2). In doubled coordinates relative to the
    // centre, u = 2x + 1 - (2 x1 + w) and v likewise, that is
    // u^2 h^2 + v^2 w^2 <= w^2 h^2. Each row is one span [left, right].
    const std::int64_t ww = std::int64_t{w} * w;
    const std::int64_t hh = std::int64_t{h} * h;
    const int parityU = (1 - w) & 1;
    auto spanOf = [&](int row, int& left, int& right) {
        const int v = 2 * row + 1 - (2 * y1 + h);
        const std::int64_t bound = (ww * (hh - std::int64_t{v} * v)) / hh;
        const int u = HalfWidth(bound, parityU);
        if (u < 0) {
            left = 1;
            right = 0;
            return;
        }
        // x = (u + 2 x1 + w - 1) / 2
        left = (-u + 2 * x1 + w - 1) / 2;
        right = (u + 2 * x1 + w - 1) / 2;
    };
    int prevL, prevR, curL, curR, nextL, nextR;
    prevL = 1, prevR = 0;
    spanOf(y1, curL, curR);
    for (int y = y1; y < y2; ++y) {
        if (y + 1 < y2)
            spanOf(y + 1, nextL, nextR);
        else
            nextL = 1, nextR = 0;
        if (curL <= curR) {
            // Outline: pixels of this span with a 4-neighbour outside the ellipse.
            const int innerL = std::max({curL + 1, prevL, nextL});
            const int innerR = std::min({curR - 1, prevR, nextR});
            if (prevL > prevR || nextL > nextR || innerL > innerR) {
                Span(y, curL, curR, pen_);
            } else {
                Span(y, curL, innerL - 1, pen_);
                Span(y, innerL, innerR, brush_);
                Span(y, innerR + 1, curR, pen_);
            }
        }
        prevL = curL, prevR = curR;
        curL = nextL, curR = nextR;
    }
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

} // namespace zorbelin::core
