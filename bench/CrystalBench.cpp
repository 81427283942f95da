// Speed of the crystal step: the table-driven stepper against two literal
// evaluations of the same formulas, one with the FPU's instructions (the
// arithmetic the stepper reproduces bit for bit) and one with the C library's
// long double functions; plus whole ticks with drawing, and the random walks.

#include "core/PixelSurface.h"
#include "crystal/CrystalModel.h"
#include "crystal/Dynamics.h"
#include "crystal/DynamicsStepper.h"
#include "model/Simulation.h"
#include "support/CountingNew.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace zorbelin;
using namespace zorbelin::core;
using namespace zorbelin::crystal;
using zorbelin::model::ModelKind;

namespace {

constexpr int kFieldWidth = 840;
constexpr int kFieldHeight = 540;
constexpr int kWarmTicks = 1000;
constexpr int kTicksAfterChange = 10;

// ---- the baseline with the C library's functions ---------------------------

// The C library's long double function on an extended value (with the
// software type, converted there and back).
Extended Libc(long double (*f)(long double), Extended x)
{
    return Extended(f(static_cast<long double>(x)));
}

PairForce EvaluatePairLibc(const PairTerms& t, std::int32_t dx, std::int32_t dy, bool self)
{
    if (self)
        return {Extended(0), Extended(0)};
    const std::int32_t rr = dx * dx + dy * dy;
    if (rr == 0)
        return {Extended(0), Extended(0)};
    const Extended r = Libc(sqrtl, static_cast<Extended>(rr));
    const Extended repulsive = t.ForceLatticeLattice / ((r * r) * t.HalfStepOver5);
    const Extended attractive = t.ForceLattice / (t.HalfStepOver5 * r);
    if (dy == 0)
        return {static_cast<Extended>(SignOf(dx)) * (repulsive - attractive), Extended(0)};
    const Extended s = static_cast<Extended>(SignOf(dy));
    const Extended angle = Libc(atanl, static_cast<Extended>(dx) / static_cast<Extended>(dy));
    const Extended f = (repulsive - attractive) * s;
    return {Libc(sinl, angle) * f, Libc(cosl, angle) * f};
}

void DynamicsStepLibc(CrystalState& state, Canvas& canvas)
{
    DynamicsStepWith(state, canvas, EvaluatePairLibc);
}

// ---- a running crystal -------------------------------------------------------

enum class Method { LiteralFpu, LiteralLibc, Stepper };

const char* Name(Method m)
{
    switch (m) {
    case Method::LiteralFpu: return "LiteralFpu";
    case Method::LiteralLibc: return "LiteralLibc";
    case Method::Stepper: return "Stepper";
    }
    return "";
}

// A crystal that has been running for a while at the given settings, with a
// repeatable jitter; the stepper that ran it keeps its tables.
struct Running {
    Running(ModelKind model, int temperature, int latticeSetting, int warmTicks)
        : Counter(0x5EED, 0x9E3779B97F4A7C15ull), Generator(Counter), Sim(model)
    {
        Generator.RandSeed = 20260101;
        Sim.Generate(temperature, latticeSetting, Generator);
        NullCanvas null;
        for (int k = 0; k < warmTicks; ++k)
            Sim.Tick(Generator, null);
    }
    CrystalState& State() { return *Sim.Crystal(); }
    SteppedCounter Counter;
    core::Generator Generator;
    model::Simulation Sim;
};

void OneTick(Method m, Running& run, Canvas& canvas)
{
    switch (m) {
    case Method::LiteralFpu: DynamicsStepLiteral(run.State(), canvas); break;
    case Method::LiteralLibc: DynamicsStepLibc(run.State(), canvas); break;
    case Method::Stepper: run.Sim.DynamicsStep(canvas); break;
    }
    run.Sim.JitterStep(run.Generator, canvas);
}

// ---- crystal 2 without drawing ------------------------------------------------

// One tick of a crystal 2 that has been running at this temperature.
void Crystal2Steady(benchmark::State& st, Method m, int temperature)
{
    Running run(ModelKind::Crystal2, temperature, 2, kWarmTicks);
    NullCanvas null;
    const std::uint64_t before = zorbelin::testing_support::AllocationCount();
    for (auto _ : st)
        OneTick(m, run, null);
    st.counters["allocs/tick"] =
        static_cast<double>(zorbelin::testing_support::AllocationCount() - before) /
        static_cast<double>(st.iterations());
}

// A change of setting, then ten ticks; the setting alternates between two
// values at every iteration, as when the user moves a scroll bar: the
// temperature between t and t + 1 (t - 1 at 15), the lattice setting between
// 2 and 3 at temperature t.
enum class Change { Temperature, Lattice };

void Crystal2AfterChange(benchmark::State& st, Method m, Change change, int temperature)
{
    Running run(ModelKind::Crystal2, temperature, 2, kWarmTicks);
    NullCanvas null;
    const int other = temperature < 15 ? temperature + 1 : temperature - 1;
    bool flip = false;
    const PairTable* table = run.Sim.Stepper() ? &run.Sim.Stepper()->Table() : nullptr;
    const std::uint64_t forceBefore = table ? table->ForceFills() : 0;
    const std::uint64_t geometryBefore = table ? table->GeometryFills() : 0;
    for (auto _ : st) {
        flip = !flip;
        if (change == Change::Temperature)
            run.Sim.SetTemperature(flip ? other : temperature);
        else
            run.Sim.SetLattice(flip ? 3 : 2);
        for (int k = 0; k < kTicksAfterChange; ++k)
            OneTick(m, run, null);
    }
    // Entries filled per change: forces for the new terms, and geometry of
    // offsets met for the first time.
    if (table && m == Method::Stepper) {
        const auto perChange = [&](std::uint64_t n) {
            return static_cast<double>(n) / static_cast<double>(st.iterations());
        };
        st.counters["force_fills"] = perChange(table->ForceFills() - forceBefore);
        st.counters["geometry_fills"] = perChange(table->GeometryFills() - geometryBefore);
    }
}

// ---- crystal 1 -------------------------------------------------------------------

void Crystal1(benchmark::State& st, Method m)
{
    Running run(ModelKind::Crystal1, 1, 0, kWarmTicks);
    NullCanvas null;
    for (auto _ : st)
        OneTick(m, run, null);
}

// ---- whole ticks with drawing, as the windows run them ---------------------------

void Crystal2TickDrawn(benchmark::State& st, Method m, int temperature)
{
    Running run(ModelKind::Crystal2, temperature, 2, kWarmTicks);
    SystemCounter clock;
    run.Generator.SetCounter(clock);
    PixelSurface surface(kFieldWidth, kFieldHeight);
    run.Sim.DrawParticles(surface);
    for (auto _ : st)
        OneTick(m, run, surface);
}

void WalkTickDrawn(benchmark::State& st, ModelKind kind, int temperature)
{
    SystemCounter clock;
    core::Generator generator(clock);
    model::Simulation sim(kind);
    sim.Generate(temperature, 0, generator);
    PixelSurface surface(sim.Info().FieldWidth, sim.Info().FieldHeight);
    sim.DrawParticles(surface);
    for (auto _ : st)
        sim.Tick(generator, surface);
}

// ---- the cost of the tables --------------------------------------------------

// Prepare of a new stepper; the first in the process finds no memory that
// was freed before and faults every page in.
void Crystal2Prepare(benchmark::State& st)
{
    std::size_t bytes = 0;
    for (auto _ : st) {
        DynamicsStepper stepper(kCrystal2);
        stepper.Prepare(kFieldWidth, kFieldHeight);
        bytes = stepper.TableBytes();
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["table_bytes"] = static_cast<double>(bytes);
}

// The first tick of a newly opened window: both tables empty.
void Crystal2FirstTickCold(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        auto run = std::make_unique<Running>(ModelKind::Crystal2, 1, 2, 0);
        NullCanvas null;
        st.ResumeTiming();
        OneTick(Method::Stepper, *run, null);
        st.PauseTiming();
        run.reset();
        st.ResumeTiming();
    }
}

// ---- the ratios the goals are stated in ------------------------------------

class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                seconds_[r.benchmark_name()] =
                    r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }

    void Print() const
    {
        std::printf("\nRatios (literal CPU time / stepper CPU time):\n");
        for (const char* scenario :
             {"Crystal2Steady/%s/T1", "Crystal2Steady/%s/T3", "Crystal2Steady/%s/T15",
              "Crystal2AfterTemperatureChange/%s/T1", "Crystal2AfterTemperatureChange/%s/T3",
              "Crystal2AfterTemperatureChange/%s/T15", "Crystal2AfterLatticeChange/%s/T1",
              "Crystal2AfterLatticeChange/%s/T3", "Crystal2AfterLatticeChange/%s/T15",
              "Crystal1/%s"}) {
            const double fast = Seconds(scenario, "Stepper");
            const double fpu = Seconds(scenario, "LiteralFpu");
            const double libc = Seconds(scenario, "LiteralLibc");
            std::printf("  %-44s", Format(scenario, "*").c_str());
            if (fast > 0 && fpu > 0)
                std::printf("  FPU %6.2fx", fpu / fast);
            if (fast > 0 && libc > 0)
                std::printf("  libc %6.2fx", libc / fast);
            std::printf("\n");
        }
    }

private:
    static std::string Format(const char* pattern, const char* method)
    {
        char name[128];
        std::snprintf(name, sizeof name, pattern, method);
        return name;
    }
    // The median of repeated runs where there is one.
    double Seconds(const char* pattern, const char* method) const
    {
        const std::string name = Format(pattern, method);
        auto it = seconds_.find(name + "_median");
        if (it == seconds_.end())
            it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> seconds_;
};

void Register()
{
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Crystal2Prepare/FirstInTheProcess", Crystal2Prepare)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(1);
    for (Method m : {Method::LiteralFpu, Method::LiteralLibc, Method::Stepper}) {
        for (int t : {1, 3, 15})
            RegisterBenchmark(
                ("Crystal2Steady/" + std::string(Name(m)) + "/T" + std::to_string(t)).c_str(),
                Crystal2Steady, m, t)
                ->Unit(benchmark::kMicrosecond);
        for (int t : {1, 3, 15}) {
            const std::string suffix = std::string(Name(m)) + "/T" + std::to_string(t);
            RegisterBenchmark(("Crystal2AfterTemperatureChange/" + suffix).c_str(),
                              Crystal2AfterChange, m, Change::Temperature, t)
                ->Unit(benchmark::kMicrosecond);
            RegisterBenchmark(("Crystal2AfterLatticeChange/" + suffix).c_str(), Crystal2AfterChange,
                              m, Change::Lattice, t)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (Method m : {Method::LiteralFpu, Method::Stepper})
        RegisterBenchmark(("Crystal1/" + std::string(Name(m))).c_str(), Crystal1, m)
            ->Unit(benchmark::kMicrosecond);
    for (Method m : {Method::LiteralFpu, Method::Stepper})
        for (int t : {1, 15})
            RegisterBenchmark(
                ("Crystal2TickDrawn/" + std::string(Name(m)) + "/T" + std::to_string(t)).c_str(),
                Crystal2TickDrawn, m, t)
                ->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("BrownianTickDrawn/T15", WalkTickDrawn, ModelKind::Brownian, 15)
        ->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("DiffusionTickDrawn/T15", WalkTickDrawn, ModelKind::Diffusion, 15)
        ->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("Crystal2Prepare/Again", Crystal2Prepare)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Crystal2FirstTickCold/Stepper", Crystal2FirstTickCold)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv)
{
    InitArithmeticEnvironment();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Register();
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    summary.Print();
    benchmark::Shutdown();
    return 0;
}
