#include "Measurements.h"

#include <cmath>
#include <limits>

namespace zorbelin::lab {

BrownianMeasures MeasureBrownian(const FrameView& frame, std::span<const std::int32_t> x0,
                                 std::span<const std::int32_t> y0, double randomWalkMsd)
{
    BrownianMeasures m;
    const int n = frame.Count();
    if (n > 0) {
        // Whole numbers: summed exactly, divided once.
        std::int64_t sx = 0, sy = 0;
        for (int i = 0; i < n; ++i) {
            const std::int64_t dx = std::int64_t{frame.X[i]} - x0[i];
            const std::int64_t dy = std::int64_t{frame.Y[i]} - y0[i];
            sx += dx * dx;
            sy += dy * dy;
        }
        m.MsdX = static_cast<double>(sx) / n;
        m.MsdY = static_cast<double>(sy) / n;
        m.Msd = static_cast<double>(sx + sy) / n;
    }
    m.MsdRandomWalk = randomWalkMsd;
    return m;
}

double RandomWalkMsd(std::int64_t halfStep, std::uint64_t ticks)
{
    const double h = static_cast<double>(halfStep);
    return 2.0 * static_cast<double>(ticks) * h * (h + 1.0) / 3.0;
}

double RandomWalkMsd(std::int32_t temperature, std::span<const TemperatureChange> changes,
                     std::uint64_t ticks)
{
    // Per tick h (h + 1) summed exactly, scaled by 2/3 once.
    long double sum = 0;
    std::uint64_t from = 1; // the first tick at `temperature`
    long double h = temperature;
    for (const TemperatureChange& c : changes) {
        if (c.Tick > ticks)
            break;
        sum += static_cast<long double>(c.Tick - from) * h * (h + 1);
        from = c.Tick;
        h = c.Temperature;
    }
    sum += static_cast<long double>(ticks + 1 - from) * h * (h + 1);
    return static_cast<double>(2 * sum / 3);
}

SideCounts CountSides(const FrameView& frame)
{
    SideCounts c;
    const int half = frame.ParticleSize / 2;
    for (int i = 0; i < frame.Count(); ++i) {
        const bool right = frame.X[i] + half > walk::kDividerX;
        const bool blue = frame.Species[i] == 1;
        if (blue)
            (right ? c.BlueRight : c.BlueLeft) += 1;
        else
            (right ? c.RedRight : c.RedLeft) += 1;
    }
    return c;
}

namespace {
// n (p ln p + q ln q) for a group of red and blue, with 0 ln 0 = 0.
double GroupTerm(double red, double blue)
{
    const double n = red + blue;
    if (n == 0)
        return 0;
    double sum = 0;
    for (const double part : {red, blue})
        if (part > 0)
            sum += part / n * std::log(part / n);
    return n * sum;
}
} // namespace

double MixingEntropy(const SideCounts& c)
{
    // 0 - x rather than -x: an unmixed layout reads 0, not -0.
    return 0.0 - (GroupTerm(c.RedLeft, c.BlueLeft) + GroupTerm(c.RedRight, c.BlueRight));
}

double MaximumMixingEntropy(const SideCounts& c)
{
    return 0.0 - GroupTerm(c.RedLeft + c.RedRight, c.BlueLeft + c.BlueRight);
}

DiffusionMeasures MeasureDiffusion(const FrameView& frame)
{
    const SideCounts c = CountSides(frame);
    DiffusionMeasures m;
    m.RedRight = c.RedRight;
    m.BlueLeft = c.BlueLeft;
    const int n = frame.Count();
    m.MixedFraction = n > 0 ? static_cast<double>(c.RedRight + c.BlueLeft) / n : 0.0;
    m.Entropy = MixingEntropy(c);
    m.EntropyMax = MaximumMixingEntropy(c);
    return m;
}

CrystalMeasures MeasureCrystal(const FrameView& frame)
{
    CrystalMeasures m;
    const int n = frame.Count();
    if (n == 0)
        return m;
    long double kinetic = 0;
    long double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        kinetic += static_cast<long double>(
            (frame.VX[i] * frame.VX[i] + frame.VY[i] * frame.VY[i]) / core::Extended(2));
        mx += frame.X[i];
        my += frame.Y[i];
    }
    m.Kinetic = static_cast<double>(kinetic / n);
    // Centres are corners shifted by half the size; the shift cancels in
    // every distance below.
    mx /= n;
    my /= n;
    long double spread = 0;
    for (int i = 0; i < n; ++i)
        spread += (frame.X[i] - mx) * (frame.X[i] - mx) + (frame.Y[i] - my) * (frame.Y[i] - my);
    m.GyrationRadius = static_cast<double>(std::sqrt(spread / n));

    if (n > 1) {
        double nearestSum = 0;
        for (int i = 0; i < n; ++i) {
            std::int64_t best = std::numeric_limits<std::int64_t>::max();
            for (int j = 0; j < n; ++j) {
                if (j == i)
                    continue;
                const std::int64_t dx = std::int64_t{frame.X[i]} - frame.X[j];
                const std::int64_t dy = std::int64_t{frame.Y[i]} - frame.Y[j];
                best = std::min(best, dx * dx + dy * dy);
            }
            nearestSum += std::sqrt(static_cast<double>(best));
        }
        m.NearestNeighbour = nearestSum / n;
    }

    const std::int64_t maxX = frame.FieldWidth - frame.ParticleSize;
    const std::int64_t maxY = frame.FieldHeight - frame.ParticleSize;
    for (int i = 0; i < n; ++i)
        if (frame.X[i] == 1 || frame.X[i] == maxX || frame.Y[i] == 1 || frame.Y[i] == maxY)
            ++m.AtWall;
    return m;
}

std::string_view FrameMeasurer::Header() const
{
    switch (settings_.Model) {
    case ModelKind::Brownian:
        return "tick,msd_x,msd_y,msd,msd_random_walk";
    case ModelKind::Diffusion:
        return "tick,red_right,blue_left,mixed_fraction,entropy,entropy_max";
    case ModelKind::Crystal1:
    case ModelKind::Crystal2:
        break;
    }
    return "tick,kinetic,gyration_radius,nearest_neighbour,at_wall";
}

void FrameMeasurer::Start(const FrameView& frame0)
{
    x0_.assign(frame0.X.begin(), frame0.X.end());
    y0_.assign(frame0.Y.begin(), frame0.Y.end());
}

std::vector<double> FrameMeasurer::Values(std::uint64_t tick, const FrameView& frame) const
{
    switch (settings_.Model) {
    case ModelKind::Brownian: {
        const BrownianMeasures m = MeasureBrownian(
            frame, x0_, y0_, RandomWalkMsd(settings_.Temperature, settings_.Changes, tick));
        return {m.MsdX, m.MsdY, m.Msd, m.MsdRandomWalk};
    }
    case ModelKind::Diffusion: {
        const DiffusionMeasures m = MeasureDiffusion(frame);
        return {static_cast<double>(m.RedRight), static_cast<double>(m.BlueLeft),
                m.MixedFraction, m.Entropy, m.EntropyMax};
    }
    case ModelKind::Crystal1:
    case ModelKind::Crystal2:
        break;
    }
    const CrystalMeasures m = MeasureCrystal(frame);
    return {m.Kinetic, m.GyrationRadius, m.NearestNeighbour, static_cast<double>(m.AtWall)};
}

} // namespace zorbelin::lab
