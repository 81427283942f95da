// Runs every model tick after tick at its lowest, middle and highest
// temperature (crystal 2 at every lattice setting too), checking after each
// tick that every particle stays in its band, that the crystal quantities stay
// finite and that the arithmetic environment raised no error flag.
//
// Short by default (a few seconds, in every test run). The long version,
// over a million ticks in all, runs on demand:
//   ZORBELIN_SOAK=long ctest --preset default -R Soak -j2
#include "core/Numeric.h"
#include "model/Simulation.h"
#include "support/ModelInvariants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

using namespace zorbelin;
using namespace zorbelin::core;
using model::ModelKind;

namespace {

struct SoakCase {
    ModelKind model;
    int temperature;
    int latticeSetting; // crystal 2 only
    long shortTicks;
    long longTicks;
};

void PrintTo(const SoakCase& c, std::ostream* os)
{
    *os << model::Info(c.model).Name << " at temperature " << c.temperature;
    if (model::Info(c.model).HasLattice())
        *os << ", lattice setting " << c.latticeSetting;
}

bool LongSoak()
{
    const char* value = std::getenv("ZORBELIN_SOAK");
    return value != nullptr && std::strcmp(value, "long") == 0;
}

// Mean of |d| for d uniform on -t..t: the expected move per axis and tick.
double MeanStep(int t) { return static_cast<double>(t) * (t + 1) / (2 * t + 1); }

struct Figures {
    long ticks = 0;
    double travelled = 0; // summed |dx| + |dy| over particles and ticks
    int count = 0;
};

// Particle positions before and after a tick, summed as distance moved.
double Moved(const model::FrameView& f, const std::vector<std::int32_t>& x0,
             const std::vector<std::int32_t>& y0)
{
    double d = 0;
    for (std::size_t i = 0; i < x0.size(); ++i)
        d += std::abs(f.X[i] - x0[i]) + std::abs(f.Y[i] - y0[i]);
    return d;
}

// A clock whose readings look random: a stepped counter would make
// consecutive reseeds an equidistributed Weyl sequence whose jitter barely
// moves the particles.
std::uint64_t ClockSeed(const SoakCase& c)
{
    return model::Info(c.model).IsCrystal() ? 0xC1A551C + 31 * c.temperature + c.latticeSetting
                                            : 0xC0FFEE + c.temperature;
}

Figures RunSoak(const SoakCase& c, long ticks)
{
    NoiseCounter counter(ClockSeed(c));
    Generator generator(counter);
    model::Simulation sim(c.model);
    sim.Generate(c.temperature, c.latticeSetting, generator);
    invariants::FieldCanvas canvas(sim.Info().FieldWidth, sim.Info().FieldHeight);
    Figures f;
    f.count = sim.Info().ParticleCount();
    for (long t = 0; t < ticks; ++t) {
        const model::FrameView frame = sim.Frame();
        const std::vector<std::int32_t> x0(frame.X.begin(), frame.X.end());
        const std::vector<std::int32_t> y0(frame.Y.begin(), frame.Y.end());
        std::string broken;
        try {
            ClearArithmeticFlags();
            sim.Tick(generator, canvas);
            CheckArithmetic();
            broken = invariants::Check(sim);
        } catch (const ArithmeticError& e) {
            broken = e.what();
        }
        f.travelled += Moved(sim.Frame(), x0, y0);
        if (!broken.empty() || canvas.outside != 0) {
            ADD_FAILURE() << "tick " << t + 1 << ": " << broken
                          << (canvas.outside ? " disc drawn outside the field" : "");
            break;
        }
        ++f.ticks;
    }
    return f;
}

class Soak : public ::testing::TestWithParam<SoakCase> {
protected:
    static void SetUpTestSuite() { InitArithmeticEnvironment(); }
};

TEST_P(Soak, StaysInItsBandFiniteAndFreeOfArithmeticErrors)
{
    const SoakCase& c = GetParam();
    const long ticks = LongSoak() ? c.longTicks : c.shortTicks;
    const Figures f = RunSoak(c, ticks);
    EXPECT_EQ(f.ticks, ticks);
    const double perParticleTick = f.travelled / (static_cast<double>(f.count) * f.ticks);
    if (!model::Info(c.model).IsCrystal()) {
        // The jitter really moves them: at least half the expected mean move
        // over both axes (the push-back at the walls takes a little away).
        EXPECT_GT(perParticleTick, MeanStep(c.temperature))
            << "the clock's readings should make every particle walk";
    } else {
        EXPECT_GT(f.travelled, 0.0);
    }
    RecordProperty("ticks", std::to_string(f.ticks));
    std::printf("soak: %ld ticks, mean move %.3f pixels per particle and tick\n", f.ticks,
                perParticleTick);
}

// The short ticks keep the default run to a few seconds; the long ones add up
// to 4,350,000 ticks, crystal 2 at each setting for as long as about two
// minutes of its window on screen.
const SoakCase kCases[] = {
    {ModelKind::Brownian, 1, 0, 100000, 1000000},  {ModelKind::Brownian, 5, 0, 100000, 1000000},
    {ModelKind::Brownian, 10, 0, 100000, 1000000}, {ModelKind::Diffusion, 1, 0, 5000, 200000},
    {ModelKind::Diffusion, 5, 0, 5000, 200000},    {ModelKind::Diffusion, 10, 0, 5000, 200000},
    {ModelKind::Crystal1, 1, 0, 5000, 200000},     {ModelKind::Crystal1, 8, 0, 5000, 200000},
    {ModelKind::Crystal1, 15, 0, 5000, 200000},    {ModelKind::Crystal2, 1, 1, 40, 10000},
    {ModelKind::Crystal2, 1, 2, 40, 10000},        {ModelKind::Crystal2, 1, 3, 40, 10000},
    {ModelKind::Crystal2, 1, 4, 40, 10000},        {ModelKind::Crystal2, 1, 5, 40, 10000},
    {ModelKind::Crystal2, 8, 1, 40, 10000},        {ModelKind::Crystal2, 8, 2, 40, 10000},
    {ModelKind::Crystal2, 8, 3, 40, 10000},        {ModelKind::Crystal2, 8, 4, 40, 10000},
    {ModelKind::Crystal2, 8, 5, 40, 10000},        {ModelKind::Crystal2, 15, 1, 40, 10000},
    {ModelKind::Crystal2, 15, 2, 40, 10000},       {ModelKind::Crystal2, 15, 3, 40, 10000},
    {ModelKind::Crystal2, 15, 4, 40, 10000},       {ModelKind::Crystal2, 15, 5, 40, 10000},
};

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info)
{
    std::string name = std::string(model::Info(info.param.model).Name) + "_t" +
                       std::to_string(info.param.temperature);
    if (model::Info(info.param.model).HasLattice())
        name += "_lattice" + std::to_string(info.param.latticeSetting);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Models, Soak, ::testing::ValuesIn(kCases), CaseName);

} // namespace
