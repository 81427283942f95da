// What the crystal-1 introduction tells pupils must be what the model shows:
// the eight particles always settle into a 2 x 4 formation; it holds at 1 to
// 3, breaks up from about 5 on, and at the highest temperatures the walls,
// not the forces, keep the particles in the field.
#include "model/Simulation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zorbelin;

namespace {

// The sites of the settled formation on the 840 x 540 field.
constexpr int kColumns[4] = {140, 303, 467, 630};
constexpr int kRows[2] = {145, 326};
constexpr double kSiteRadius = 55; // a third of the site spacing

bool FormationIntact(const crystal::CrystalState& s)
{
    bool taken[8] = {};
    for (int i = 0; i < 8; ++i) {
        int nearest = 0;
        double distance = 1e9;
        for (int site = 0; site < 8; ++site) {
            const double d =
                std::hypot(s.PosX[i] - kColumns[site % 4], s.PosY[i] - kRows[site / 4]);
            if (d < distance) {
                distance = d;
                nearest = site;
            }
        }
        if (distance > kSiteRadius || taken[nearest])
            return false;
        taken[nearest] = true;
    }
    return true;
}

struct CrystalOneRun {
    model::Simulation sim{model::ModelKind::Crystal1};
    core::NoiseCounter counter;
    core::Generator generator{counter};
    core::NullCanvas canvas;

    explicit CrystalOneRun(std::uint64_t seed) : counter(seed)
    {
        generator.RandSeed = static_cast<std::uint32_t>(seed * 2654435761u);
        sim.Generate(1, 0, generator);
    }
    const crystal::CrystalState& State() const { return *sim.Crystal(); }
    void Ticks(int n)
    {
        for (int t = 0; t < n; ++t)
            sim.Tick(generator, canvas);
    }
};

constexpr int kRuns = 6;

TEST(CrystalOneFormation, FormsFromEveryLayoutWithinAFewSeconds)
{
    for (int seed = 1; seed <= kRuns; ++seed) {
        CrystalOneRun run(seed);
        int formedAt = -1;
        for (int tick = 1; tick <= 1500 && formedAt < 0; ++tick) {
            run.Ticks(1);
            if (FormationIntact(run.State()))
                formedAt = tick;
        }
        EXPECT_GT(formedAt, 0) << "seed " << seed << ": no formation within 15 s of ticks";
        RecordProperty("formed_at_seed_" + std::to_string(seed), formedAt);
    }
}

// Fraction of samples with the formation intact, after forming it at 1 and
// then setting the temperature, as a teacher does with the scroll bar.
double IntactFraction(int temperature)
{
    int intact = 0, samples = 0;
    for (int seed = 1; seed <= kRuns; ++seed) {
        CrystalOneRun run(seed);
        run.Ticks(800);
        run.sim.SetTemperature(temperature);
        for (int sample = 0; sample < 60; ++sample) {
            run.Ticks(25);
            intact += FormationIntact(run.State());
            ++samples;
        }
    }
    return static_cast<double>(intact) / samples;
}

TEST(CrystalOneFormation, HoldsUpTo3AndBreaksUpFromAbout5)
{
    EXPECT_GT(IntactFraction(1), 0.95);
    EXPECT_GT(IntactFraction(3), 0.8);
    EXPECT_LT(IntactFraction(5), 0.6);
    EXPECT_LT(IntactFraction(8), 0.1);
}

TEST(CrystalOneFormation, AtTheHighestTemperatureTheWallsKeepTheParticlesSpreadOverTheField)
{
    CrystalOneRun run(3);
    run.sim.SetTemperature(15);
    int minX = 1 << 30, maxX = -1;
    for (int sample = 0; sample < 40; ++sample) {
        run.Ticks(25);
        for (int i = 0; i < 8; ++i) {
            ASSERT_GE(run.State().PosX[i], 1);
            ASSERT_LE(run.State().PosX[i], 770);
            ASSERT_GE(run.State().PosY[i], 1);
            ASSERT_LE(run.State().PosY[i], 470);
            minX = std::min(minX, run.State().PosX[i]);
            maxX = std::max(maxX, run.State().PosX[i]);
        }
    }
    EXPECT_GT(maxX - minX, 400) << "the particles fill the field";
}

} // namespace
