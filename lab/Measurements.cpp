/*
 * Reduces a layout of particles to the few numbers a lesson plots, and arranges them as table
 * rows. Free functions each work from one frame, or from a frame and an earlier layout, and
 * FrameMeasurer calls those its model needs. Start has to come first: it keeps frame 0 as the
 * origin of displacements and, for the crystals, creates a ring of past layouts. Observe then
 * fills that ring tick by tick, and Values reads it without changing anything.
 */
#include "Measurements.h"

#include "core/Numeric.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace zorbelin::lab {

BrownianMeasures MeasureBrownian(const FrameView& frame, std::span<const std::int32_t> x0,
                                 std::span<const std::int32_t> y0, double randomWalkMsd)
{
    BrownianMeasures m;
    const int n = frame.Count();
    // An empty frame leaves the three means at 0 instead of dividing by 0; the comparison value
    // below is set all the same.
    if (n > 0) {
        // Whole numbers: summed exactly, divided once.
        std::int64_t sx = 0, sy = 0;
        for (int i = 0; i < n; ++i) {
            // Widened before subtracting, so neither the difference nor its square overflows 32
            // bits. x0 and y0 need an entry for each particle, in the frame's order. A disc gone
            // from (10, 10) to (13, 14) adds 9 to sx and 16 to sy.
            const std::int64_t dx = std::int64_t{frame.X[i]} - x0[i];
            const std::int64_t dy = std::int64_t{frame.Y[i]} - y0[i];
            sx += dx * dx;
            sy += dy * dy;
        }
        m.MsdX = static_cast<double>(sx) / n;
        m.MsdY = static_cast<double>(sy) / n;
        // Taken from the whole-number total, not from MsdX + MsdY, so it is rounded once.
        m.Msd = static_cast<double>(sx + sy) / n;
    }
    m.MsdRandomWalk = randomWalkMsd;
    return m;
}

double RandomWalkMsd(std::int64_t halfStep, std::uint64_t ticks)
{
    const double h = static_cast<double>(halfStep);
    // Two axes of h (h + 1) / 3 each. With h = 1 and 3 ticks: 2 * 3 * 1 * 2 / 3 = 4 square pixels.
    return 2.0 * static_cast<double>(ticks) * h * (h + 1.0) / 3.0;
}

double RandomWalkMsd(std::int32_t temperature, std::span<const TemperatureChange> changes,
                     std::uint64_t ticks)
{
    // Per tick h (h + 1) summed exactly, scaled by 2/3 once; in extended
    // precision, emulated where there is no x87, so every platform rounds
    // alike.
    core::Extended sum = 0;
    std::uint64_t from = 1; // the first tick at `temperature`
    core::Extended h = temperature;
    for (const TemperatureChange& c : changes) {
        // Changes must come in ascending tick order, as the first one beyond the run ends the
        // loop. Ticks count from 1; an earlier one would wrap the unsigned c.Tick - from.
        if (c.Tick > ticks)
            break;
        // A change already holds in its own tick, so the old temperature covers from .. c.Tick -
        // 1. Start at 1, change to 2 at tick 4, run 5 ticks: 3 * 1 * 2 = 6 here, then 2 * 2 * 3 =
        // 12 after the loop, and 18 * 2 / 3 = 12.
        sum += static_cast<core::Extended>(c.Tick - from) * h * (h + 1);
        from = c.Tick;
        h = c.Temperature;
    }
    sum += static_cast<core::Extended>(ticks + 1 - from) * h * (h + 1);
    return static_cast<double>(2 * sum / 3);
}

SideCounts CountSides(const FrameView& frame)
{
    SideCounts c;
    const int half = frame.ParticleSize / 2;
    for (int i = 0; i < frame.Count(); ++i) {
        // X is the left edge, so half the size is added to reach the centre. A centre exactly on
        // the divider counts as left.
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
    // The result is zero or negative, and callers flip the sign. Two red and two blue give 4 *
    // ln(1/2), about -2.77; a group of one colour gives 0. The early return for an empty group
    // avoids 0 / 0.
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
    // Pooling the halves is enough: if both hold the same share of red, their two terms add up to
    // the term of the whole, however unequal the halves are in size.
    return 0.0 - GroupTerm(c.RedLeft + c.RedRight, c.BlueLeft + c.BlueRight);
}

DiffusionMeasures MeasureDiffusion(const FrameView& frame)
{
    const SideCounts c = CountSides(frame);
    DiffusionMeasures m;
    m.RedRight = c.RedRight;
    m.BlueLeft = c.BlueLeft;
    const int n = frame.Count();
    // Red on the right and blue on the left count as crossed: 2 and 1 out of 10 discs give 0.3.
    m.CrossedFraction = n > 0 ? static_cast<double>(c.RedRight + c.BlueLeft) / n : 0.0;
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
    // In the x87's extended precision, also where it is emulated (the
    // browser's lab), so that every platform gives the same digits.
    core::Extended kinetic = 0;
    core::Extended mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        kinetic += (frame.VX[i] * frame.VX[i] + frame.VY[i] * frame.VY[i]) / core::Extended(2);
        mx += frame.X[i];
        my += frame.Y[i];
    }
    m.Kinetic = static_cast<double>(kinetic / n);
    // Centres are corners shifted by half the size; the shift cancels in
    // every distance below.
    mx /= n;
    // Both means must be final before the next loop, which sums squared distances from them. Two
    // particles 6 pixels apart lie 3 from the mean, so spread is 18 and the radius is sqrt(18 / 2)
    // = 3.
    my /= n;
    core::Extended spread = 0;
    for (int i = 0; i < n; ++i)
        spread += (frame.X[i] - mx) * (frame.X[i] - mx) + (frame.Y[i] - my) * (frame.Y[i] - my);
    m.GyrationRadius = static_cast<double>(core::Sqrt(spread / n));

    // A lone particle has no neighbour: best would keep its huge starting value, so the field
    // stays 0.
    if (n > 1) {
        double nearestSum = 0;
        for (int i = 0; i < n; ++i) {
            std::int64_t best = std::numeric_limits<std::int64_t>::max();
            for (int j = 0; j < n; ++j) {
                if (j == i)
                    continue;
                const std::int64_t dx = std::int64_t{frame.X[i]} - frame.X[j];
                const std::int64_t dy = std::int64_t{frame.Y[i]} - frame.Y[j];
                // Squares are compared as whole numbers and one root is taken per particle. The
                // search runs from each i afresh because being nearest is not mutual: j may have a
                // closer neighbour than i.
                best = std::min(best, dx * dx + dy * dy);
            }
            nearestSum += std::sqrt(static_cast<double>(best));
        }
        m.NearestNeighbour = nearestSum / n;
    }

    // Positions are corners, so the far wall is touched at field size minus particle size. A
    // particle in a corner of the field touches two walls but is counted once.
    const std::int64_t maxX = frame.FieldWidth - frame.ParticleSize;
    const std::int64_t maxY = frame.FieldHeight - frame.ParticleSize;
    for (int i = 0; i < n; ++i)
        if (frame.X[i] == 1 || frame.X[i] == maxX || frame.Y[i] == 1 || frame.Y[i] == maxY)
            ++m.AtWall;
    return m;
}

double Psi6(std::span<const std::int32_t> x, std::span<const std::int32_t> y)
{
    const std::size_t n = x.size();
    if (n < 2)
        return 0;
    double re = 0, im = 0;
    std::size_t bonds = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The first pass finds this particle's own nearest distance, which the second pass needs
        // as its yardstick for bonds.
        std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const std::int64_t dx = std::int64_t{x[j]} - x[i], dy = std::int64_t{y[j]} - y[i];
            nearest = std::min(nearest, dx * dx + dy * dy);
        }
        // 1.3^2 = 169 / 100, compared in whole numbers.
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const std::int64_t dx = std::int64_t{x[j]} - x[i], dy = std::int64_t{y[j]} - y[i];
            // With nearest = 100, a squared distance of 168 passes (16800 < 16900) and 169 does
            // not. If two particles share a spot, nearest is 0 and no j passes, which also keeps
            // r6 from being 0.
            if (100 * (dx * dx + dy * dy) >= 169 * nearest)
                continue;
            // e^{6i theta} = (dx + i dy)^6 / r^6, in whole numbers (below
            // 2^60 in the field) and one rounded division: no libm function,
            // whose last bits differ from one C library to another, so that
            // the browser's lab gives the command line's digits.
            const std::int64_t re2 = dx * dx - dy * dy, im2 = 2 * dx * dy;
            // The square times (dx + i dy) gives the cube, and squaring the cube below gives the
            // sixth power. A bond along x contributes +1 and one along y contributes -1, so a
            // square lattice cancels out while a hexagonal one adds up.
            const std::int64_t re3 = re2 * dx - im2 * dy, im3 = re2 * dy + im2 * dx;
            const std::int64_t r2 = dx * dx + dy * dy;
            const auto r6 = static_cast<double>(r2 * r2 * r2);
            re += static_cast<double>(re3 * re3 - im3 * im3) / r6;
            im += static_cast<double>(2 * re3 * im3) / r6;
            ++bonds;
        }
    }
    // A mutual bond is counted from both ends. The opposite direction has the same sixth power, so
    // the two reinforce each other, and the result lies between 0 and 1 up to rounding.
    return bonds == 0 ? 0 : std::sqrt(re * re + im * im) / static_cast<double>(bonds);
}

double MeanSquaredDisplacement(std::span<const std::int32_t> x, std::span<const std::int32_t> y,
                               std::span<const std::int32_t> x0, std::span<const std::int32_t> y0)
{
    // No particles give 0, not 0 / 0. Otherwise x0 and y0 must be at least as long as x.
    if (x.empty())
        return 0;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::int64_t dx = std::int64_t{x[i]} - x0[i], dy = std::int64_t{y[i]} - y0[i];
        sum += dx * dx + dy * dy;
    }
    return static_cast<double>(sum) / static_cast<double>(x.size());
}

std::vector<double> RadialDistribution(std::span<const std::int32_t> x,
                                       std::span<const std::int32_t> y, double area, int shells)
{
    // shells must not be negative, since it becomes a size. With fewer than two particles the
    // caller still gets that many zeros.
    std::vector<double> g(static_cast<std::size_t>(shells), 0.0);
    const std::size_t n = x.size();
    if (n < 2)
        return g;
    std::vector<std::uint64_t> count(g.size(), 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const double dx = x[j] - x[i], dy = y[j] - y[i];
            // The whole part of the distance is the shell: 5.83 falls into shell 5. Pairs beyond
            // the last shell are dropped below.
            const auto k = static_cast<std::size_t>(std::floor(std::sqrt(dx * dx + dy * dy)));
            if (k < count.size())
                ++count[k];
        }
    const double pairs = static_cast<double>(n) * static_cast<double>(n - 1);
    for (std::size_t k = 0; k < g.size(); ++k) {
        // (k + 1)^2 - k^2 = 2k + 1, so shell 5 has an area of 11 pi.
        const double shell = std::numbers::pi * static_cast<double>(2 * k + 1);
        // Each pair was counted from both ends, which matches n (n - 1) in pairs. Evenly scattered
        // particles come out near 1, apart from the effect of the field's edges.
        g[k] = area * static_cast<double>(count[k]) / (pairs * shell);
    }
    return g;
}

std::string_view FrameMeasurer::Header() const
{
    // The names must stay in step with the order in which Values lists its numbers. Both crystals
    // leave the switch and share the last header.
    switch (settings_.Model) {
    case ModelKind::Brownian: return "tick,msd_x,msd_y,msd,msd_random_walk";
    case ModelKind::Diffusion:
        return "tick,red_right,blue_left,crossed_fraction,entropy,entropy_max";
    case ModelKind::Crystal1:
    case ModelKind::Crystal2: break;
    }
    return "tick,kinetic,gyration_radius,nearest_neighbour,at_wall,psi6,msd_window";
}

void FrameMeasurer::Start(const FrameView& frame0)
{
    x0_.assign(frame0.X.begin(), frame0.X.end());
    y0_.assign(frame0.Y.begin(), frame0.Y.end());
    if (Info(settings_.Model).IsCrystal()) {
        // One slot more than the window, so the layout window_ ticks back is still there after the
        // current one has been stored.
        historyX_.assign(window_ + 1, {});
        historyY_.assign(window_ + 1, {});
        Observe(0, frame0);
    }
}

void FrameMeasurer::Observe(std::uint64_t tick, const FrameView& frame)
{
    // The ring exists for crystals after Start; otherwise there is nothing to keep.
    if (historyX_.empty())
        return;
    // Overwrites the layout of window_ + 1 ticks ago. With a window of 100, tick 250 goes to slot
    // 250 % 101 = 48. Skipping a tick would leave an older layout in its slot.
    const std::size_t slot = tick % historyX_.size();
    historyX_[slot].assign(frame.X.begin(), frame.X.end());
    historyY_[slot].assign(frame.Y.begin(), frame.Y.end());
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
        return {static_cast<double>(m.RedRight), static_cast<double>(m.BlueLeft), m.CrossedFraction,
                m.Entropy, m.EntropyMax};
    }
    case ModelKind::Crystal1:
    case ModelKind::Crystal2: break;
    }
    const CrystalMeasures m = MeasureCrystal(frame);
    double windowMsd = 0;
    if (!historyX_.empty()) {
        // Early ticks are compared with frame 0, in slot 0 until tick window_ + 1 replaces it. At
        // tick 250 with a window of 100, from is 150 and its slot is 49, the next to be
        // overwritten.
        const std::uint64_t from = tick > window_ ? tick - window_ : 0;
        const std::size_t slot = from % historyX_.size();
        windowMsd = MeanSquaredDisplacement(frame.X, frame.Y, historyX_[slot], historyY_[slot]);
    }
    return {m.Kinetic,
            m.GyrationRadius,
            m.NearestNeighbour,
            static_cast<double>(m.AtWall),
            Psi6(frame.X, frame.Y),
            windowMsd};
}

} // namespace zorbelin::lab
