// A scanning-tunnelling-microscope view of a close-packed metal surface.
// At the stated magnification of 15 000 000 x on a 96 dpi screen one
// nanometre is 57 pixels, and neighbouring atoms 0.26 nm apart are 15 pixels.
#include "Pictures.h"

#include "Paint.h"

#include <QFont>
#include <QPainter>

#include <vector>

namespace zorbelin::assetgen {

namespace {

// Builds a height map of the surface and turns it into colours. Jittered atom positions are laid
// out on a slanted lattice, each adds a soft bump to the map, and slow waves, a tilt, line offsets
// and pixel noise are added before Palette maps the height to a colour. All random numbers come
// from one generator, so adding, removing or reordering a draw changes everything drawn after it.
constexpr int kWidth = 236, kHeight = 223;
constexpr double kSpacing = 15.0;
// Tied to kSpacing: 15 / 57 is about 0.26 nm. Changing one without the other makes the scale bar
// disagree with the atoms.
constexpr double kNanometre = 57.0;

QRgb Palette(double t)
{
    struct Stop {
        double at;
        double r, g, b;
    };
    static const Stop stops[] = {
        {0.00, 18, 5, 1},     {0.22, 62, 22, 5},    {0.42, 128, 58, 12},
        {0.62, 205, 112, 28}, {0.82, 250, 190, 86}, {1.00, 255, 246, 206},
    };
    // After clamping, t always meets a stop in the loop, at the latest the one at 1.00. For
    // example, 0.52 lies halfway between 0.42 and 0.62 and gives about (166, 85, 20).
    t = Clamp01(t);
    for (std::size_t i = 1; i < std::size(stops); ++i) {
        if (t <= stops[i].at) {
            const Stop& a = stops[i - 1];
            const Stop& b = stops[i];
            const double f = (t - a.at) / (b.at - a.at);
            return qRgb(ClampByte(a.r + (b.r - a.r) * f), ClampByte(a.g + (b.g - a.g) * f),
                        ClampByte(a.b + (b.b - a.b) * f));
        }
    }
    return qRgb(255, 246, 206);
}

} // namespace

QImage PaintLattice()
{
    Rng rng(0x57A11CE);
    // Close-packed rows at a slant, as the sample happened to lie under the tip.
    const double angle = 0.70; // radians
    const double ca = std::cos(angle), sa = std::sin(angle);
    const QPointF u(kSpacing * ca, kSpacing * sa);
    // Same length as u and turned a further 60 degrees, which gives every atom six neighbours at
    // equal distance.
    const QPointF v(kSpacing * std::cos(angle + 1.0471975511965976),
                    kSpacing * std::sin(angle + 1.0471975511965976));

    struct Atom {
        double x, y, brightness;
    };
    std::vector<Atom> atoms;
    for (int i = -30; i <= 30; ++i) {
        for (int j = -30; j <= 30; ++j) {
            const double x = kWidth / 2.0 + i * u.x() + j * v.x() + rng.Normal() * 0.35;
            const double y = kHeight / 2.0 + i * u.y() + j * v.y() + rng.Normal() * 0.35;
            // Atoms a little outside are kept because their bumps, which reach 11.25 pixels, still
            // show at the border.
            if (x < -20 || y < -20 || x > kWidth + 20 || y > kHeight + 20)
                continue;
            atoms.push_back({x, y, 1.0 + rng.Normal() * 0.05});
        }
    }

    const double sigma = 0.25 * kSpacing;
    std::vector<double> height(static_cast<std::size_t>(kWidth) * kHeight, 0.0);
    for (const Atom& a : atoms) {
        // Beyond three sigma a bump is below 0.0001 and can be cut off. For an atom too far
        // outside to touch the picture the clamped range is empty and the loops do nothing.
        const int x0 = std::max(0, static_cast<int>(a.x - 3 * sigma));
        const int x1 = std::min(kWidth - 1, static_cast<int>(a.x + 3 * sigma) + 1);
        const int y0 = std::max(0, static_cast<int>(a.y - 3 * sigma));
        const int y1 = std::min(kHeight - 1, static_cast<int>(a.y + 3 * sigma) + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // The tip sees a slightly flattened top.
                const double d2 = ((x - a.x) * (x - a.x) + (y - a.y) * (y - a.y)) / (sigma * sigma);
                height[static_cast<std::size_t>(y) * kWidth + x] +=
                    a.brightness * std::exp(-0.5 * d2 - 0.08 * d2 * d2);
            }
        }
    }

    // Scan lines run left to right; each line's offset wanders a little.
    std::vector<double> lineOffset(kHeight);
    double drift = 0;
    for (int y = 0; y < kHeight; ++y) {
        // The factor 0.85 pulls the offset back towards zero, so neighbouring lines stay alike
        // while the wander settles at a spread of about 0.034 instead of growing down the picture.
        drift = drift * 0.85 + rng.Normal() * 0.018;
        lineOffset[y] = drift;
    }

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            double h = height[static_cast<std::size_t>(y) * kWidth + x];
            // Puts an atom's top near 0.90 and the hollows near 0.10, leaving room for the
            // variations added below; what still goes past 0 or 1 is clamped in Palette.
            h = 0.10 + 0.80 * h;
            h += 0.10 * (Fbm(x / 40.0, y / 40.0, 3, 7) - 0.5); // surface waviness
            h += 0.05 * (x - kWidth / 2.0) / kWidth - 0.04 * (y - kHeight / 2.0) / kHeight;
            h += lineOffset[y] + rng.Normal() * 0.025;
            line[x] = Palette(h);
        }
    }

    // Scale bar in a white box at the lower right.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(kWidth - 78, kHeight - 40, 70, 33);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(box);
    // Centred in the box, the bar runs from x = 164.5 to 221.5 and leaves 6.5 pixels of white on
    // either side.
    const double barLeft = box.center().x() - kNanometre / 2;
    p.setBrush(Qt::black);
    p.drawRect(QRectF(barLeft, box.bottom() - 10, kNanometre, 4));
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(box.left(), box.top() + 2, box.width(), 17), Qt::AlignCenter, "1 nm");
    p.end();
    return image;
}

} // namespace zorbelin::assetgen
