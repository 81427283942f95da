// Quantities a lesson reads off a frame: mean squared displacement, mixing,
// kinetic energy and the shape of the particle cloud.
#pragma once

#include "ModelKind.h"
#include "ModelRunner.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zorbelin::lab {

struct BrownianMeasures {
    double MsdX = 0, MsdY = 0, Msd = 0; // pixels^2
    double MsdRandomWalk = 0;
};

// Displacements are taken from (x0, y0), the frame-0 positions;
// randomWalkMsd is the free walk's value for comparison.
BrownianMeasures MeasureBrownian(const FrameView& frame, std::span<const std::int32_t> x0,
                                 std::span<const std::int32_t> y0, double randomWalkMsd);

// A free walk adds the variance of a uniform step in -h..h, h (h + 1) / 3,
// per axis and tick.
double RandomWalkMsd(std::int64_t halfStep, std::uint64_t ticks);
// The same after `ticks` ticks of a run whose temperature (= HalfStep) starts
// at `temperature` and moves as `changes` say.
double RandomWalkMsd(std::int32_t temperature, std::span<const TemperatureChange> changes,
                     std::uint64_t ticks);

// Discs by colour and by the side of the divider their centre column lies on.
struct SideCounts {
    int RedLeft = 0, RedRight = 0, BlueLeft = 0, BlueRight = 0;
};
SideCounts CountSides(const FrameView& frame);

// -sum over the halves of n (p ln p + q ln q), in units of k.
double MixingEntropy(const SideCounts& c);
// The same formula with every half holding red at the overall share.
double MaximumMixingEntropy(const SideCounts& c);

struct DiffusionMeasures {
    int RedRight = 0, BlueLeft = 0;
    double CrossedFraction = 0;
    double Entropy = 0, EntropyMax = 0;
};
DiffusionMeasures MeasureDiffusion(const FrameView& frame);

struct CrystalMeasures {
    double Kinetic = 0;          // mean (vx^2 + vy^2) / 2
    double GyrationRadius = 0;   // pixels
    double NearestNeighbour = 0; // pixels
    int AtWall = 0;
};
CrystalMeasures MeasureCrystal(const FrameView& frame);

// Bond-orientational order |sum exp(6 i theta)| / B over the bonds from each
// particle to those closer than 1.3 times its nearest neighbour distance;
// 0 with fewer than two particles.
double Psi6(std::span<const std::int32_t> x, std::span<const std::int32_t> y);

// Mean over the particles of the squared displacement between two layouts.
double MeanSquaredDisplacement(std::span<const std::int32_t> x, std::span<const std::int32_t> y,
                               std::span<const std::int32_t> x0, std::span<const std::int32_t> y0);

// g(r) for r in [k, k + 1), k = 0 .. shells - 1: area * count / (N (N - 1)
// pi ((k + 1)^2 - k^2)), count over ordered pairs of centres.
std::vector<double> RadialDistribution(std::span<const std::int32_t> x,
                                       std::span<const std::int32_t> y, double area, int shells);
inline constexpr int kRdfShells = 300;

// The measurement columns of one model, frame by frame.
class FrameMeasurer {
public:
    explicit FrameMeasurer(const RunSettings& settings, std::uint64_t window = 100)
        : settings_(settings), window_(window)
    {}
    // The CSV header, tick first.
    std::string_view Header() const;
    // Frame 0, from which displacements are measured.
    void Start(const FrameView& frame0);
    // Every tick's layout, for the crystals' sliding window.
    void Observe(std::uint64_t tick, const FrameView& frame);
    // The columns after tick, in the header's order; counts are whole numbers.
    std::vector<double> Values(std::uint64_t tick, const FrameView& frame) const;

private:
    RunSettings settings_;
    std::uint64_t window_;
    std::vector<std::int32_t> x0_, y0_;
    // The last window_ + 1 layouts, by tick modulo window_ + 1.
    std::vector<std::vector<std::int32_t>> historyX_, historyY_;
};

} // namespace zorbelin::lab
