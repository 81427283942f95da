#include "lab/Measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zorbelin::lab;
using zorbelin::core::Extended;

namespace {

struct Fixture {
    std::vector<std::int32_t> x, y, species;
    std::vector<Extended> vx, vy, ax, ay;
    int size = 15;
    std::int64_t width = 840, height = 540, halfStep = 1;

    FrameView View() const
    {
        FrameView f;
        f.ParticleSize = size;
        f.FieldWidth = width;
        f.FieldHeight = height;
        f.HalfStep = halfStep;
        f.X = x;
        f.Y = y;
        f.Species = species;
        f.VX = vx;
        f.VY = vy;
        f.AX = ax;
        f.AY = ay;
        return f;
    }
};

TEST(BrownianMeasures, TwoParticlesWithKnownOffsets)
{
    const std::vector<std::int32_t> x0{10, 20}, y0{30, 40};
    Fixture f;
    f.x = {13, 16}; // dx 3, -4
    f.y = {31, 42}; // dy 1, 2
    const BrownianMeasures m = MeasureBrownian(f.View(), x0, y0, 7.5);
    EXPECT_DOUBLE_EQ(m.MsdX, 12.5);
    EXPECT_DOUBLE_EQ(m.MsdY, 2.5);
    EXPECT_DOUBLE_EQ(m.Msd, 15.0);
    EXPECT_DOUBLE_EQ(m.MsdRandomWalk, 7.5);
}

TEST(BrownianMeasures, FreeWalkGrowsByTwoThirdsHTimesHPlusOnePerTick)
{
    struct Case {
        std::int64_t h;
        std::uint64_t ticks;
        double msd;
    };
    // Steps -1, 0, 1 have variance 2/3 per axis; -2..2 have 2.
    for (const Case c : {Case{1, 0, 0}, {1, 3, 4}, {2, 10, 40}, {10, 1, 220.0 / 3}})
        EXPECT_DOUBLE_EQ(RandomWalkMsd(c.h, c.ticks), c.msd) << c.h << " " << c.ticks;
}

TEST(BrownianMeasures, FreeWalkFollowsTemperatureChanges)
{
    // Ticks 1-3 at 2 (h(h+1) = 6 each), ticks 4-10 at 5 (30 each): 2/3 (18 + 210).
    const std::vector<TemperatureChange> changes{{4, 5}, {20, 1}};
    EXPECT_DOUBLE_EQ(RandomWalkMsd(2, changes, 10), 152.0);
    EXPECT_DOUBLE_EQ(RandomWalkMsd(2, changes, 3), 12.0);
    EXPECT_DOUBLE_EQ(RandomWalkMsd(2, changes, 0), 0.0);
    // Ticks 20-21 at 1 (2 each) on top of 16 ticks at 5.
    EXPECT_DOUBLE_EQ(RandomWalkMsd(2, changes, 21), 2.0 / 3 * (18 + 16 * 30 + 2 * 2));
}

TEST(DiffusionMeasures, CentreColumnDecidesTheSide)
{
    Fixture f;
    // Centre column x + 7: 423 is left of or on the divider, 424 right of it.
    f.x = {416, 417, 416, 500};
    f.y = {100, 100, 100, 100};
    f.species = {0, 0, 1, 1};
    const SideCounts c = CountSides(f.View());
    EXPECT_EQ(c.RedLeft, 1);
    EXPECT_EQ(c.RedRight, 1);
    EXPECT_EQ(c.BlueLeft, 1);
    EXPECT_EQ(c.BlueRight, 1);
    const DiffusionMeasures m = MeasureDiffusion(f.View());
    EXPECT_EQ(m.RedRight, 1);
    EXPECT_EQ(m.BlueLeft, 1);
    EXPECT_DOUBLE_EQ(m.CrossedFraction, 0.5);
    // Each half: n = 2, p = q = 1/2: -2 (ln 1/2) = 2 ln 2.
    EXPECT_NEAR(m.Entropy, 4 * std::log(2.0), 1e-12);
    EXPECT_NEAR(m.EntropyMax, 4 * std::log(2.0), 1e-12);
}

TEST(DiffusionMeasures, EntropyOfHandCountedLayouts)
{
    struct Case {
        SideCounts counts;
        double entropy;
        double entropyMax;
    };
    const double ln2 = std::log(2.0), ln3 = std::log(3.0);
    const Case cases[] = {
        // Sorted: each half pure.
        {{3, 0, 0, 2}, 0.0, -(3 * std::log(0.6) + 2 * std::log(0.4))},
        // Left: 2 red, 1 blue; right: 1 red. -3 (2/3 ln 2/3 + 1/3 ln 1/3) = 3 ln 3 - 2 ln 2.
        {{2, 1, 1, 0}, 3 * ln3 - 2 * ln2, -(3 * std::log(0.75) + std::log(0.25))},
        // An empty half contributes nothing.
        {{2, 0, 2, 0}, 4 * ln2, 4 * ln2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MixingEntropy(c.counts), c.entropy, 1e-12);
        EXPECT_NEAR(MaximumMixingEntropy(c.counts), c.entropyMax, 1e-12);
        EXPECT_LE(MixingEntropy(c.counts), MaximumMixingEntropy(c.counts) + 1e-12);
    }
    EXPECT_FALSE(std::signbit(MixingEntropy({3, 0, 0, 2}))) << "an unmixed layout reads 0, not -0";
}

TEST(CrystalMeasures, TwoParticlesFiveApart)
{
    Fixture f;
    f.x = {1, 4};
    f.y = {100, 104};
    f.vx = {3, 0};
    f.vy = {4, 0};
    f.ax = f.ay = {0, 0};
    const CrystalMeasures m = MeasureCrystal(f.View());
    EXPECT_DOUBLE_EQ(m.Kinetic, 6.25);       // (9 + 16) / 2 / 2 particles
    EXPECT_DOUBLE_EQ(m.GyrationRadius, 2.5); // each 2.5 from the centroid
    EXPECT_DOUBLE_EQ(m.NearestNeighbour, 5.0);
    EXPECT_EQ(m.AtWall, 1); // x = 1
}

TEST(CrystalMeasures, WallsAndNearestNeighbours)
{
    Fixture f;
    f.size = 70;
    // 770 = 840 - 70 and 470 = 540 - 70 are the far walls; 769 touches none.
    f.x = {770, 100, 100, 769, 400};
    f.y = {200, 470, 1, 200, 200};
    f.vx = f.vy = f.ax = f.ay = std::vector<Extended>(5, 0);
    const CrystalMeasures m = MeasureCrystal(f.View());
    EXPECT_EQ(m.AtWall, 3);
    // Nearest: 770<->769 both 1; (100,470): (100,1) 469 vs (400,200) sqrt(300^2+270^2);
    // (100,1): (400,200) sqrt(300^2+199^2); (400,200): (100,1) the same.
    const double a = std::sqrt(300.0 * 300 + 270 * 270);
    const double b = std::sqrt(300.0 * 300 + 199 * 199);
    EXPECT_NEAR(m.NearestNeighbour, (1 + 1 + std::min(469.0, a) + b + b) / 5, 1e-9);
    EXPECT_DOUBLE_EQ(m.Kinetic, 0.0);
}

TEST(FrameMeasurer, ColumnsMatchTheHeader)
{
    struct Case {
        ModelKind model;
        const char* header;
    };
    for (const Case c :
         {Case{ModelKind::Brownian, "tick,msd_x,msd_y,msd,msd_random_walk"},
          {ModelKind::Diffusion, "tick,red_right,blue_left,crossed_fraction,entropy,entropy_max"},
          {ModelKind::Crystal2,
           "tick,kinetic,gyration_radius,nearest_neighbour,at_wall,psi6,msd_window"}}) {
        RunSettings run;
        run.Model = c.model;
        run.Temperature = 3;
        FrameMeasurer measurer(run);
        EXPECT_EQ(measurer.Header(), c.header);
        Fixture f;
        f.x = {1, 4};
        f.y = {100, 104};
        f.species = {0, 1};
        f.vx = f.vy = f.ax = f.ay = {0, 0};
        measurer.Start(f.View());
        f.x = {2, 4};
        const auto values = measurer.Values(10, f.View());
        const std::string header = c.header;
        EXPECT_EQ(values.size(),
                  static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')));
        if (c.model == ModelKind::Brownian) {
            EXPECT_DOUBLE_EQ(values[0], 0.5);
            EXPECT_DOUBLE_EQ(values[3], 80.0); // 2 * 10 * 3 * 4 / 3
        }
    }
}

// ---------------------------------------------------------------- phases

struct Layout {
    std::vector<std::int32_t> x, y;
};

// A hexagonal patch of side `rows`, spacing 20 px: rows offset by half a
// spacing, row height 20 * sqrt(3) / 2 rounded. Whole pixels bend the angles
// by a fraction of a degree only.
Layout HexagonalPatch(int rows, int columns)
{
    Layout l;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            l.x.push_back(1000 + c * 200 + (r % 2) * 100);
            l.y.push_back(1000 + static_cast<std::int32_t>(std::lround(r * 100 * std::sqrt(3.0))));
        }
    return l;
}

TEST(Phases, Psi6OnHandBuiltLayouts)
{
    // Spacing 200 px keeps the rounding error of sqrt(3) below 0.3 %.
    const Layout hex = HexagonalPatch(6, 7);
    EXPECT_NEAR(Psi6(hex.x, hex.y), 1.0, 1e-3);
    Layout square;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            square.x.push_back(c * 30);
            square.y.push_back(r * 30);
        }
    // Horizontal bonds give exp(0) = 1, vertical ones exp(i 3 pi) = -1, as many of each.
    EXPECT_NEAR(Psi6(square.x, square.y), 0.0, 1e-12);
    // A pair: one bond each way along x, both at a multiple of 60 degrees.
    EXPECT_NEAR(Psi6(std::vector<std::int32_t>{0, 25}, std::vector<std::int32_t>{0, 0}), 1.0,
                1e-12);
    // Three in a right angle at (0,0): bonds along x and y from the corner and
    // back, the diagonal (at 45 degrees, 1.414 > 1.3 times the nearest) left out.
    // Sum: 1 + (-1) from the corner, 1 and -1 back: 0.
    EXPECT_NEAR(Psi6(std::vector<std::int32_t>{0, 10, 0}, std::vector<std::int32_t>{0, 0, 10}), 0.0,
                1e-12);
    EXPECT_EQ(Psi6(std::vector<std::int32_t>{5}, std::vector<std::int32_t>{5}), 0.0);
}

TEST(Phases, MobilityOverASlidingWindow)
{
    RunSettings run;
    run.Model = ModelKind::Crystal1;
    FrameMeasurer measurer(run, 2);
    Fixture f;
    f.x = {0, 100};
    f.y = {0, 0};
    f.species = {0, 0};
    f.vx = f.vy = f.ax = f.ay = {0, 0};
    measurer.Start(f.View());
    // Particle 1 moves 3 px right a tick, particle 2 stays.
    for (std::uint64_t tick = 1; tick <= 5; ++tick) {
        f.x[0] = static_cast<std::int32_t>(3 * tick);
        measurer.Observe(tick, f.View());
        const auto values = measurer.Values(tick, f.View());
        // Over min(tick, 2) ticks particle 1 has gone 3 or 6 px: mean of 9 or 36 and 0.
        const double expected = tick == 1 ? 4.5 : 18.0;
        EXPECT_DOUBLE_EQ(values.back(), expected) << tick;
    }
}

TEST(Phases, RadialDistributionOfAPair)
{
    // Centres sqrt(109) = 10.44 px apart, area 1000: shell 10 holds both ordered pairs.
    // g = 1000 * 2 / (2 * 1 * pi * (11^2 - 10^2)) = 1000 / (21 pi).
    const auto g = RadialDistribution(std::vector<std::int32_t>{0, 10},
                                      std::vector<std::int32_t>{0, 3}, 1000, 20);
    ASSERT_EQ(g.size(), 20u);
    for (std::size_t k = 0; k < g.size(); ++k)
        EXPECT_DOUBLE_EQ(g[k], k == 10 ? 1000 / (21 * std::numbers::pi) : 0.0) << k;
}

} // namespace
