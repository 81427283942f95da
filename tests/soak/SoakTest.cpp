// Runs every model tick after tick at its lowest, middle and highest
// temperature (crystal 2 at every lattice setting too), checking after each
// tick that every particle stays in its band, that the crystal quantities stay
// finite and that the arithmetic environment raised no error flag.
//
// Short by default (a few seconds, in every test run). The long version,
// over a million ticks in all, runs on demand:
//   ZORBELIN_SOAK=long ctest --preset default -R Soak -j2
#include "core/Numeric.h"
#include "crystal/DynamicsStepper.h"
#include "tests/support/ModelInvariants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

using namespace zorbelin;
using namespace zorbelin::core;

namespace {

enum class Model { Brownian, Diffusion, Crystal1, Crystal2 };

struct SoakCase {
    Model model;
    int temperature;
    int latticeSetting; // crystal 2 only
    long shortTicks;
    long longTicks;
};

const char* const kModelNames[] = {"brownian", "diffusion", "crystal1", "crystal2"};

void PrintTo(const SoakCase& c, std::ostream* os)
{
    *os << kModelNames[static_cast<int>(c.model)] << " at temperature " << c.temperature;
    if (c.model == Model::Crystal2)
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
template <class State>
double Moved(const State& s, const std::vector<std::int32_t>& x0, const std::vector<std::int32_t>& y0)
{
    double d = 0;
    for (std::size_t i = 0; i < x0.size(); ++i)
        d += std::abs(s.PosX[i] - x0[i]) + std::abs(s.PosY[i] - y0[i]);
    return d;
}

Figures SoakWalk(const walk::WalkParams& params, const SoakCase& c, long ticks)
{
    invariants::SplitMixCounter counter(0xC0FFEE + c.temperature);
    Generator generator(counter);
    walk::WalkState state(params);
    walk::GenerateParticles(state, c.temperature, generator);
    invariants::FieldCanvas canvas(833, 505);
    Figures f;
    f.count = params.ParticleCount;
    for (long t = 0; t < ticks; ++t) {
        const auto x0 = state.PosX, y0 = state.PosY;
        ClearArithmeticFlags();
        walk::JitterStep(state, generator, canvas);
        f.travelled += Moved(state, x0, y0);
        const std::string broken = invariants::CheckWalk(state);
        if (!broken.empty() || canvas.outside != 0 || ArithmeticErrorPending()) {
            ADD_FAILURE() << "tick " << t + 1 << ": " << broken
                          << (canvas.outside ? " disc drawn outside the field" : "")
                          << (ArithmeticErrorPending() ? " arithmetic error flag raised" : "");
            break;
        }
        ++f.ticks;
    }
    return f;
}

Figures SoakCrystal(const crystal::CrystalParams& params, const SoakCase& c, long ticks)
{
    invariants::SplitMixCounter counter(0xC1A551C + 31 * c.temperature + c.latticeSetting);
    Generator generator(counter);
    crystal::CrystalState state(params);
    crystal::DynamicsStepper stepper(params);
    crystal::GenerateParticles(state, 840, 540, c.temperature, c.latticeSetting, generator);
    stepper.Prepare(state.FieldWidth, state.FieldHeight);
    invariants::FieldCanvas canvas(840, 540);
    Figures f;
    f.count = params.ParticleCount;
    for (long t = 0; t < ticks; ++t) {
        const auto x0 = state.PosX, y0 = state.PosY;
        std::string broken;
        try {
            crystal::Tick(state, stepper, generator, canvas);
            CheckArithmetic();
            broken = invariants::CheckCrystal(state);
        } catch (const ArithmeticError& e) {
            broken = e.what();
        }
        f.travelled += Moved(state, x0, y0);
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
    Figures f;
    switch (c.model) {
    case Model::Brownian: f = SoakWalk(walk::kBrownian, c, ticks); break;
    case Model::Diffusion: f = SoakWalk(walk::kDiffusion, c, ticks); break;
    case Model::Crystal1: f = SoakCrystal(crystal::kCrystal1, c, ticks); break;
    case Model::Crystal2: f = SoakCrystal(crystal::kCrystal2, c, ticks); break;
    }
    EXPECT_EQ(f.ticks, ticks);
    const double perParticleTick = f.travelled / (static_cast<double>(f.count) * f.ticks);
    if (c.model == Model::Brownian || c.model == Model::Diffusion) {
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
    {Model::Brownian, 1, 0, 100000, 1000000},
    {Model::Brownian, 5, 0, 100000, 1000000},
    {Model::Brownian, 10, 0, 100000, 1000000},
    {Model::Diffusion, 1, 0, 5000, 200000},
    {Model::Diffusion, 5, 0, 5000, 200000},
    {Model::Diffusion, 10, 0, 5000, 200000},
    {Model::Crystal1, 1, 0, 5000, 200000},
    {Model::Crystal1, 8, 0, 5000, 200000},
    {Model::Crystal1, 15, 0, 5000, 200000},
    {Model::Crystal2, 1, 1, 40, 10000},
    {Model::Crystal2, 1, 2, 40, 10000},
    {Model::Crystal2, 1, 3, 40, 10000},
    {Model::Crystal2, 1, 4, 40, 10000},
    {Model::Crystal2, 1, 5, 40, 10000},
    {Model::Crystal2, 8, 1, 40, 10000},
    {Model::Crystal2, 8, 2, 40, 10000},
    {Model::Crystal2, 8, 3, 40, 10000},
    {Model::Crystal2, 8, 4, 40, 10000},
    {Model::Crystal2, 8, 5, 40, 10000},
    {Model::Crystal2, 15, 1, 40, 10000},
    {Model::Crystal2, 15, 2, 40, 10000},
    {Model::Crystal2, 15, 3, 40, 10000},
    {Model::Crystal2, 15, 4, 40, 10000},
    {Model::Crystal2, 15, 5, 40, 10000},
};

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info)
{
    std::string name = std::string(kModelNames[static_cast<int>(info.param.model)]) + "_t" +
                       std::to_string(info.param.temperature);
    if (info.param.model == Model::Crystal2)
        name += "_lattice" + std::to_string(info.param.latticeSetting);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Models, Soak, ::testing::ValuesIn(kCases), CaseName);

} // namespace
