// Helpers shared by the pictures: deterministic randomness and noise, blur,
// film effects and JPEG/PNG output.
#pragma once

#include "core/Random.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdint>

namespace zorbelin::assetgen {

// The same pictures on every machine and every run.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : mix_(seed) {}
    std::uint64_t Next() { return mix_.Next(); }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    double Normal()
    {
        const double u = std::max(Uniform(), 1e-300);
        const double v = Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    core::SplitMix64 mix_;
};

// Smooth value noise in [0, 1] and its fractal sum (also in about [0, 1]).
double ValueNoise(double x, double y, std::uint32_t seed);
double Fbm(double x, double y, int octaves, std::uint32_t seed, double gain = 0.5);

// A transparent premultiplied layer to paint on and composite.
QImage NewLayer(int width, int height);
// Gaussian blur of a premultiplied ARGB or an RGB32 image.
void Blur(QImage& image, double sigma);

inline double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline int ClampByte(double v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v + 0.5)); }
inline double Smoothstep(double a, double b, double x)
{
    const double t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Soft airbrush spot: an ellipse whose alpha falls off to zero at its edge.
void SoftSpot(QPainter& p, QPointF centre, double rx, double ry, double angleDeg, QColor colour,
              double hardness = 0.0);

// Film effects, applied in place to an RGB32 image.
void AddGrain(QImage& image, double amount, std::uint64_t seed, bool monochrome = true);
void Vignette(QImage& image, double strength, double inner, double outer);
// Maps every pixel to grey (luma); the image stays RGB32.
void MakeGrey(QImage& image);

// Baseline JPEG, greyscale pictures as one-component files.
bool WriteJpeg(const QImage& image, const QString& path, int quality, bool grey, bool fullChroma);

} // namespace zorbelin::assetgen
