// Five tall glasses of water in which a drop of purple dye spreads: thin
// streaks in the first, an even colour in the last. The streaks are traced
// by random walkers that sink and wander; later stages blur them and let
// more of the dye spread evenly.
#include "Pictures.h"

#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace zorbelin::assetgen {

namespace {

constexpr int kWidth = 400, kHeight = 173;
constexpr int kGlasses = 5;
constexpr double kPitch = 77;
constexpr double kFirstCentre = 46;
constexpr double kRimY = 12;      // centre of the rim ellipse
constexpr double kBaseY = 146;    // centre of the foot ellipse
constexpr double kRimHalf = 28.5; // half widths at rim and foot
constexpr double kFootHalf = 25.5;
constexpr double kRimRy = 4.5, kFootRy = 3.6;
constexpr double kWall = 2.0;
constexpr double kWaterY = 38; // centre of the water surface
constexpr double kInnerBottomY = 137;
constexpr double kTableY = 118; // far edge of the table

double HalfWidthAt(double y)
{
    const double t = Clamp01((y - kRimY) / (kBaseY - kRimY));
    return kRimHalf + (kFootHalf - kRimHalf) * t;
}
double RyAt(double y)
{
    const double t = Clamp01((y - kRimY) / (kBaseY - kRimY));
    return kRimRy + (kFootRy - kRimRy) * t;
}

// Dye per pixel of one glass's water, in a grid of the glass's bounding box.
struct DyeField {
    int width = 0, height = 0;
    double left = 0, top = 0;
    std::vector<double> density;
    double& At(int x, int y) { return density[static_cast<std::size_t>(y) * width + x]; }
    double Sample(double x, double y) const
    {
        const int ix = static_cast<int>(x - left), iy = static_cast<int>(y - top);
        if (ix < 0 || iy < 0 || ix >= width || iy >= height)
            return 0;
        return density[static_cast<std::size_t>(iy) * width + ix];
    }
};

void Splat(DyeField& f, double x, double y, double amount)
{
    // Bilinear deposit; blurring later gives the width.
    const double fx = x - f.left - 0.5, fy = y - f.top - 0.5;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    const double w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    const int dx[4] = {0, 1, 0, 1}, dy[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        const int px = ix + dx[k], py = iy + dy[k];
        if (px >= 0 && py >= 0 && px < f.width && py < f.height)
            f.At(px, py) += amount * w[k];
    }
}

void BlurField(DyeField& f, double sigma)
{
    std::vector<double> out(f.density.size());
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int k = -radius; k <= radius; ++k)
        sum += kernel[k + radius] = std::exp(-0.5 * k * k / (sigma * sigma));
    for (double& k : kernel)
        k /= sum;
    std::vector<double> temp(f.density.size());
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            double s = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int xx = std::clamp(x + k, 0, f.width - 1);
                s += kernel[k + radius] * f.At(xx, y);
            }
            temp[static_cast<std::size_t>(y) * f.width + x] = s;
        }
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            double s = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int yy = std::clamp(y + k, 0, f.height - 1);
                s += kernel[k + radius] * temp[static_cast<std::size_t>(yy) * f.width + x];
            }
            out[static_cast<std::size_t>(y) * f.width + x] = s;
        }
    f.density.swap(out);
}

// Stage 0 is the moment after the drop went in, stage 4 the even colour.
DyeField SpreadDye(int stage, double centreX, Rng& rng)
{
    DyeField f;
    f.left = centreX - kRimHalf;
    f.top = kWaterY - 6;
    f.width = static_cast<int>(2 * kRimHalf) + 1;
    f.height = static_cast<int>(kInnerBottomY + 6 - f.top) + 1;
    f.density.assign(static_cast<std::size_t>(f.width) * f.height, 0.0);
    if (stage == kGlasses - 1)
        return f;

    const int walkers[] = {11, 26, 50, 80};
    const double curl[] = {0.035, 0.05, 0.07, 0.09};
    const double reach[] = {0.8, 0.95, 1.0, 1.0};
    const double spread[] = {5.0, 8.0, 12.0, 16.0};
    const double depth = kInnerBottomY - kWaterY;
    for (int w = 0; w < walkers[stage]; ++w) {
        double x = centreX + rng.Normal() * spread[stage];
        double y = kWaterY + 2 + rng.Uniform() * 4;
        double angle = 1.5708 + rng.Normal() * 0.3;
        double turn = 0; // streaks curve smoothly, they do not zigzag
        const double length = depth * reach[stage] * (0.3 + 0.75 * rng.Uniform());
        const double strength = 0.4 + 1.2 * rng.Uniform() * rng.Uniform();
        for (double s = 0; s < length * 1.4; s += 0.5) {
            turn = turn * 0.96 + rng.Normal() * curl[stage] * 0.25;
            angle += turn;
            angle += (1.5708 - angle) * 0.02; // sinking pulls the streak down
            x += 0.5 * std::cos(angle);
            y += 0.5 * std::sin(angle);
            const double half = HalfWidthAt(y) - kWall - 1.5;
            if (x < centreX - half || x > centreX + half) {
                angle = 3.14159 - angle; // turned back by the wall
                turn = -turn;
                x = std::clamp(x, centreX - half, centreX + half);
            }
            if (y > kInnerBottomY - 1) {
                if (stage == 0)
                    break;
                y = kInnerBottomY - 1; // settles and spreads along the bottom
                angle = rng.Uniform() < 0.5 ? 0.1 : 3.04;
            }
            if (y < kWaterY + 1)
                y = kWaterY + 1;
            // Thins out towards its end.
            const double fade = 1.0 - 0.75 * s / (length * 1.4);
            Splat(f, x, y, strength * fade * 0.5);
        }
    }
    // The cloud where the drop went in.
    for (int k = 0; k < 300; ++k)
        Splat(f, centreX + rng.Normal() * (3 + 4 * stage),
              kWaterY + 3 + std::abs(rng.Normal()) * (3 + 5 * stage), 0.05);
    const double sigma[] = {0.7, 1.8, 3.2, 6.0};
    BlurField(f, sigma[stage]);
    return f;
}

struct Rgb {
    double r, g, b;
};

// What the dye does to light: green is absorbed most, blue least.
Rgb ThroughDye(Rgb c, double density)
{
    return {c.r * std::exp(-density * 1.05), c.g * std::exp(-density * 2.3),
            c.b * std::exp(-density * 0.55)};
}

} // namespace

QImage PaintGlasses()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    Rng rng(0xD1FF05E);

    // Wall and table.
    for (int y = 0; y < kHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            double r, g, b;
            if (y < kTableY) {
                const double t = y / kTableY;
                const double light = 1.0 - 0.06 * t - 0.05 * std::abs(x - 170.0) / 230.0;
                r = 242 * light;
                g = 241 * light;
                b = 236 * light;
                // Soft shade where the wall meets the table.
                const double shade = std::exp(-(kTableY - y) / 5.0) * 0.10;
                r *= 1 - shade;
                g *= 1 - shade;
                b *= 1 - shade;
            } else {
                const double t = (y - kTableY) / (kHeight - kTableY);
                const double grain = 0.03 * (Fbm(x / 90.0, y / 2.2, 4, 31) - 0.5);
                const double light = 0.90 + 0.08 * t + grain;
                r = 226 * light;
                g = 214 * light;
                b = 196 * light;
            }
            line[x] = qRgb(ClampByte(r), ClampByte(g), ClampByte(b));
        }
    }
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(190, 180, 165), 1));
        p.drawLine(QPointF(0, kTableY + 0.5), QPointF(kWidth, kTableY + 0.5));
    }

    // Shadows on the table, light coming from the front left; a little of
    // the dye's colour shows in each.
    QImage shadows = NewLayer(kWidth, kHeight);
    {
        QPainter p(&shadows);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < kGlasses; ++i) {
            const double cx = kFirstCentre + i * kPitch;
            QPainterPath path;
            path.addEllipse(QPointF(cx + 14, kBaseY - 4), kFootHalf + 10, kFootRy + 3.5);
            p.fillPath(path, QColor(70, 60, 50, 95));
            const double tint = 0.25 + 0.12 * i;
            p.fillPath(path.translated(4, -1) & path,
                       QColor(120, 40, 130, static_cast<int>(60 * tint)));
        }
    }
    Blur(shadows, 3.0);
    {
        QPainter p(&image);
        p.drawImage(0, 0, shadows);
    }

    for (int i = 0; i < kGlasses; ++i) {
        const double cx = kFirstCentre + i * kPitch;
        const DyeField dye = SpreadDye(i, cx, rng);
        // Even colour of the whole drop mixed through the water, and how much
        // of it is already even at this stage.
        const double evenLevel = 0.62;
        const double evenShare[] = {0.0, 0.1, 0.28, 0.62, 1.0};
        double streakScale = 0;
        for (double d : dye.density)
            streakScale = std::max(streakScale, d);
        streakScale = streakScale > 0 ? 1.0 / streakScale : 0;
        const double streakGain[] = {2.2, 1.9, 1.4, 0.6, 0.0};

        for (int y = static_cast<int>(kWaterY - kRimRy - 1);
             y <= static_cast<int>(kBaseY + kFootRy + 1); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const double half = HalfWidthAt(y) - kWall;
            const double ry = RyAt(y);
            for (int x = static_cast<int>(cx - half - 1); x <= static_cast<int>(cx + half + 1);
                 ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double u = (px - cx) / half;
                if (std::abs(u) >= 1)
                    continue;
                const double s = std::sqrt(1 - u * u);
                const double surfaceBack = kWaterY - ry * s, surfaceFront = kWaterY + ry * s;
                const double bottomFront = kInnerBottomY + RyAt(kInnerBottomY) * s;
                if (py < surfaceBack || py > bottomFront)
                    continue;
                // Coverage at the curved ends keeps the edges smooth.
                const double cover = Clamp01(py - surfaceBack + 0.5) *
                                     Clamp01(bottomFront - py + 0.5) *
                                     Clamp01((1 - std::abs(u)) * half + 0.5);
                const QRgb old = line[x];
                Rgb base{qRed(old) * 0.95, qGreen(old) * 0.975, qBlue(old) * 0.99};
                // The water column acts as a lens: darker towards its sides.
                const double lens = 1.0 - 0.28 * std::pow(std::abs(u), 5) + 0.04 * s;
                base = {base.r * lens, base.g * lens, base.b * lens};
                const double path = 0.35 + 0.65 * s; // light's path through the water
                const double streak = dye.Sample(px, py) * streakScale * streakGain[i];
                double density = evenShare[i] * evenLevel * path + streak * (0.6 + 0.4 * s);
                if (py < surfaceFront) {
                    // The surface seen from above: brighter, the dye seen through it.
                    base = {base.r * 1.03 + 4, base.g * 1.03 + 4, base.b * 1.03 + 5};
                    density *= 0.55;
                }
                const Rgb c = ThroughDye(base, density);
                const Rgb o{static_cast<double>(qRed(old)), static_cast<double>(qGreen(old)),
                            static_cast<double>(qBlue(old))};
                line[x] =
                    qRgb(ClampByte(o.r + (c.r - o.r) * cover), ClampByte(o.g + (c.g - o.g) * cover),
                         ClampByte(o.b + (c.b - o.b) * cover));
            }
        }

        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const double rimL = cx - kRimHalf, rimR = cx + kRimHalf;
        const double footL = cx - kFootHalf, footR = cx + kFootHalf;

        // The whole glass faintly darkens what is behind it.
        QPainterPath body;
        body.moveTo(rimL, kRimY);
        body.lineTo(footL, kBaseY);
        body.arcTo(QRectF(footL, kBaseY - kFootRy, 2 * kFootHalf, 2 * kFootRy), 180, 180);
        body.lineTo(rimR, kRimY);
        body.arcTo(QRectF(rimL, kRimY - kRimRy, 2 * kRimHalf, 2 * kRimRy), 0, 180);
        p.fillPath(body, QColor(60, 80, 90, 14));

        // Thick glass foot.
        QPainterPath foot;
        const double ib = kInnerBottomY;
        const double ibHalf = HalfWidthAt(ib) - kWall, ibRy = RyAt(ib);
        foot.moveTo(cx - ibHalf, ib);
        foot.arcTo(QRectF(cx - ibHalf, ib - ibRy, 2 * ibHalf, 2 * ibRy), 180, 180);
        foot.lineTo(footR - 0.5, kBaseY);
        foot.arcTo(QRectF(footL + 0.5, kBaseY - kFootRy, 2 * kFootHalf - 1, 2 * kFootRy), 0, -180);
        foot.closeSubpath();
        QLinearGradient footShade(QPointF(footL, 0), QPointF(footR, 0));
        footShade.setColorAt(0.0, QColor(120, 135, 135, 150));
        footShade.setColorAt(0.2, QColor(235, 245, 245, 140));
        footShade.setColorAt(0.5, QColor(175, 190, 190, 90));
        footShade.setColorAt(0.85, QColor(225, 235, 235, 130));
        footShade.setColorAt(1.0, QColor(110, 125, 125, 150));
        p.fillPath(foot, footShade);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(cx - ibHalf, ib - ibRy, 2 * ibHalf, 2 * ibRy), 200 * 16, 140 * 16);

        // Water surface: bright front edge of the meniscus, darker back edge.
        const double wHalf = HalfWidthAt(kWaterY) - kWall, wRy = RyAt(kWaterY);
        const QRectF surface(cx - wHalf, kWaterY - wRy, 2 * wHalf, 2 * wRy);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
        p.drawArc(surface, 190 * 16, 160 * 16);
        p.setPen(QPen(QColor(90, 100, 110, 110), 1.0));
        p.drawArc(surface, 10 * 16, 160 * 16);

        // Walls: outer edges dark, inner edges light, doubled in the water.
        QPen edge(QColor(105, 115, 120, 200), 1.1);
        p.setPen(edge);
        p.drawLine(QPointF(rimL, kRimY), QPointF(footL, kBaseY));
        p.drawLine(QPointF(rimR, kRimY), QPointF(footR, kBaseY));
        p.setPen(QPen(QColor(255, 255, 255, 150), 0.9));
        p.drawLine(QPointF(rimL + kWall, kRimY + 1), QPointF(footL + kWall, kInnerBottomY));
        p.drawLine(QPointF(rimR - kWall, kRimY + 1), QPointF(footR - kWall, kInnerBottomY));
        p.setPen(QPen(QColor(80, 90, 95, 110), 2.0));
        p.drawLine(QPointF(HalfWidthAt(kWaterY + 4) * -1 + cx + 1.5, kWaterY + 4),
                   QPointF(footL + 1.5, kInnerBottomY));
        p.drawLine(QPointF(HalfWidthAt(kWaterY + 4) + cx - 1.5, kWaterY + 4),
                   QPointF(footR - 1.5, kInnerBottomY));

        // Highlights of the window light on the curved glass.
        auto streakLight = [&](double at, double width, int alpha, double from, double to) {
            const double xTop = cx + at * kRimHalf, xBottom = cx + at * kFootHalf;
            QLinearGradient g(QPointF(0, from), QPointF(0, to));
            g.setColorAt(0.0, QColor(255, 255, 255, 0));
            g.setColorAt(0.15, QColor(255, 255, 255, alpha));
            g.setColorAt(0.8, QColor(255, 255, 255, alpha));
            g.setColorAt(1.0, QColor(255, 255, 255, 0));
            QPainterPath band;
            const double t0 = (from - kRimY) / (kBaseY - kRimY),
                         t1 = (to - kRimY) / (kBaseY - kRimY);
            const double x0 = xTop + (xBottom - xTop) * t0, x1 = xTop + (xBottom - xTop) * t1;
            band.moveTo(x0, from);
            band.lineTo(x0 + width, from);
            band.lineTo(x1 + width, to);
            band.lineTo(x1, to);
            band.closeSubpath();
            p.fillPath(band, g);
        };
        streakLight(-0.66, 4.0, 190, kRimY + 2, kBaseY - 8);
        streakLight(-0.52, 1.5, 120, kRimY + 10, kBaseY - 20);
        streakLight(0.74, 2.0, 130, kRimY + 4, kBaseY - 14);

        // Rim: the front arc catches the light.
        const QRectF rim(rimL, kRimY - kRimRy, 2 * kRimHalf, 2 * kRimRy);
        p.setPen(QPen(QColor(120, 130, 135, 170), 1.0));
        p.drawArc(rim, 0, 180 * 16);
        p.setPen(QPen(QColor(255, 255, 255, 230), 1.3));
        p.drawArc(rim, 180 * 16, 180 * 16);
        p.setPen(QPen(QColor(110, 120, 125, 150), 0.9));
        p.drawArc(rim.adjusted(-0.2, 1.2, 0.2, 1.2), 190 * 16, 160 * 16);
        // The foot's outline on the table.
        p.setPen(QPen(QColor(95, 105, 105, 190), 1.1));
        p.drawArc(QRectF(footL, kBaseY - kFootRy, 2 * kFootHalf, 2 * kFootRy), 180 * 16, 180 * 16);
        p.end();
    }

    AddGrain(image, 1.6, 0x61A55E5, false);
    return image;
}

} // namespace zorbelin::assetgen
