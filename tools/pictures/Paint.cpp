/*
 * Supplies the painting helpers for generated pictures: repeatable noise, soft layers and spots,
 * finishing passes over a whole image, and a JPEG writer. The noise is built in steps, with
 * Lattice hashing grid points, ValueNoise blending between them and Fbm summing several scales.
 * The finishing passes change the image in place and read its rows as 32-bit QRgb, so they need a
 * 32-bit format and no painter still active on it. Nothing is kept between calls; randomness comes
 * from the seed passed in.
 */
#include "Paint.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace zorbelin::assetgen {

namespace {

// Turns a grid point into a fixed pseudo-random number from 0 to 1, both ends included, without a
// table. The unsigned arithmetic wraps by definition, so negative coordinates work too.
double Lattice(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Folds the high bits into the low ones, since the result is taken from the lowest 24 bits.
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0;
}

} // namespace

double ValueNoise(double x, double y, std::uint32_t seed)
{
    // floor rather than a plain cast keeps the cells continuous below zero: -0.25 belongs to cell
    // -1 at 0.75, where a cast would give cell 0.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = x - fx, ty = y - fy;
    // Eases the position so the slope is zero at cell borders, where straight interpolation would
    // show creases; 0.25 becomes about 0.16.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Dividing by the summed weights makes this a weighted average, so with a positive gain the result
// stays between 0 and 1 for any number of octaves. At least one octave is needed, or the divisor
// is zero.
double Fbm(double x, double y, int octaves, std::uint32_t seed, double gain)
{
    double sum = 0, amp = 1, total = 0, f = 1;
    for (int o = 0; o < octaves; ++o) {
        // The seed differs per octave, and the factor of 2.03 instead of 2 keeps the grids of
        // successive octaves from lining up.
        sum += amp * ValueNoise(x * f, y * f, seed + 101u * o);
        total += amp;
        amp *= gain;
        f *= 2.03;
    }
    return sum / total;
}

QImage NewLayer(int width, int height)
{
    QImage layer(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before anything is drawn.
    layer.fill(Qt::transparent);
    return layer;
}

void Blur(QImage& image, double sigma)
{
    // Also keeps a zero sigma away from the division in the kernel.
    if (sigma <= 0.01)
        return;
    const int w = image.width(), h = image.height();
    // Three sigmas each way cover nearly all of the bell curve: sigma 2.5 gives a radius of 8 and
    // 17 weights. They are then scaled to sum to 1, so flat areas keep their brightness.
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<double> kernel(2 * radius + 1);
    double total = 0;
    for (int k = -radius; k <= radius; ++k)
        total += kernel[k + radius] = std::exp(-0.5 * k * k / (sigma * sigma));
    for (double& k : kernel)
        k /= total;

    const std::size_t n = static_cast<std::size_t>(w) * h;
    std::vector<double> ch[4], temp(n);
    for (auto& c : ch)
        c.resize(n);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            ch[0][i] = qAlpha(line[x]);
            ch[1][i] = qRed(line[x]);
            ch[2][i] = qGreen(line[x]);
            ch[3][i] = qBlue(line[x]);
        }
    }
    // Blurs along the rows into temp, then down the columns back into the channel. For sigma 6
    // that is 74 samples per pixel instead of 1369. Clamped indices repeat the border pixels, so
    // the edges do not darken. Working in doubles avoids rounding between the passes.
    for (auto& c : ch) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += kernel[k + radius] *
                           c[static_cast<std::size_t>(y) * w + std::clamp(x + k, 0, w - 1)];
                temp[static_cast<std::size_t>(y) * w + x] = sum;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += kernel[k + radius] *
                           temp[static_cast<std::size_t>(std::clamp(y + k, 0, h - 1)) * w + x];
                c[static_cast<std::size_t>(y) * w + x] = sum;
            }
    }
    const bool opaque = !image.hasAlphaChannel();
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const int a = opaque ? 255 : ClampByte(ch[0][i]);
            // Premultiplied pixels must not have a colour above their alpha, so each channel is
            // capped at it.
            line[x] = qRgba(std::min(ClampByte(ch[1][i]), a), std::min(ClampByte(ch[2][i]), a),
                            std::min(ClampByte(ch[3][i]), a), a);
        }
    }
}

void SoftSpot(QPainter& p, QPointF centre, double rx, double ry, double angleDeg, QColor colour,
              double hardness)
{
    p.save();
    p.translate(centre);
    p.rotate(angleDeg);
    // Squeezing the y axis lets a circular gradient and a circle of radius rx come out as an
    // ellipse, so rx must not be zero.
    p.scale(1.0, ry / rx);
    QRadialGradient g(QPointF(0, 0), rx);
    QColor transparent = colour;
    transparent.setAlphaF(0);
    g.setColorAt(0, colour);
    g.setColorAt(std::clamp(hardness, 0.0, 0.99), colour);
    QColor mid = colour;
    mid.setAlphaF(colour.alphaF() * 0.5);
    // With a hardness of 0.4 the spot is solid up to 0.4, at half opacity at 0.7 and gone at the
    // edge.
    g.setColorAt(hardness + (1 - hardness) * 0.5, mid);
    g.setColorAt(1, transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), rx, rx);
    p.restore();
}

void AddGrain(QImage& image, double amount, std::uint64_t seed, bool monochrome)
{
    Rng rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            // Grain is strongest in the mid-tones, as on film.
            const double l = (qRed(c) * 0.299 + qGreen(c) * 0.587 + qBlue(c) * 0.114) / 255.0;
            // Mid-grey gets the full weight of 1, pure black and pure white 0.35.
            const double weight = 0.35 + 2.6 * l * (1 - l);
            const double n = rng.Normal() * amount * weight;
            if (monochrome) {
                line[x] =
                    qRgb(ClampByte(qRed(c) + n), ClampByte(qGreen(c) + n), ClampByte(qBlue(c) + n));
            } else {
                line[x] = qRgb(ClampByte(qRed(c) + n + rng.Normal() * amount * 0.3),
                               ClampByte(qGreen(c) + n + rng.Normal() * amount * 0.3),
                               ClampByte(qBlue(c) + n + rng.Normal() * amount * 0.3));
            }
        }
    }
}

void Vignette(QImage& image, double strength, double inner, double outer)
{
    const double cx = (image.width() - 1) / 2.0, cy = (image.height() - 1) / 2.0;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double dx = (x - cx) / cx, dy = (y - cy) / cy;
            // Scaled so that d is 1 at the corners and about 0.71 at the middle of each side,
            // whatever the image's proportions.
            const double d = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0);
            const double f = 1 - strength * Smoothstep(inner, outer, d);
            const QRgb c = line[x];
            line[x] =
                qRgb(ClampByte(qRed(c) * f), ClampByte(qGreen(c) * f), ClampByte(qBlue(c) * f));
        }
    }
}

void MakeGrey(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            // The weights add up to 1, so a pixel that is already grey keeps its brightness.
            const int l = ClampByte(qRed(c) * 0.299 + qGreen(c) * 0.587 + qBlue(c) * 0.114);
            line[x] = qRgb(l, l, l);
        }
    }
}

bool WriteJpeg(const QImage& source, const QString& path, int quality, bool grey, bool fullChroma)
{
    // Three bytes per pixel in red, green, blue order is the layout JCS_RGB expects, so rows can
    // be copied as they are.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space set above and overwrite the other settings, so
    // quality, density and sampling have to come after this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 96;
    cinfo.Y_density = 96;
    if (!grey) {
        // A luma factor of 2 against 1 for chroma stores colour at half resolution in both
        // directions; 1 keeps it in full.
        const int h = fullChroma ? 1 : 2;
        cinfo.comp_info[0].h_samp_factor = h;
        cinfo.comp_info[0].v_samp_factor = h;
        cinfo.comp_info[1].h_samp_factor = 1;
        cinfo.comp_info[1].v_samp_factor = 1;
        cinfo.comp_info[2].h_samp_factor = 1;
        cinfo.comp_info[2].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(image.width()) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uchar* src = image.constScanLine(static_cast<int>(cinfo.next_scanline));
        if (grey) {
            for (int x = 0; x < image.width(); ++x)
                row[x] = static_cast<JSAMPLE>(ClampByte(
                    src[3 * x] * 0.299 + src[3 * x + 1] * 0.587 + src[3 * x + 2] * 0.114));
        } else {
            // Copies width * 3 bytes, not the whole scan line, which QImage may pad at the end.
            std::copy(src, src + row.size(), row.begin());
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing writes out the remaining data, so it must come before the file is closed. A failed
    // close is reported as a failed write.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

} // namespace zorbelin::assetgen
