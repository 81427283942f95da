#include "ModelRunner.h"

#include "Progress.h"
#include "SafeFile.h"

#include <optional>

namespace zorbelin::lab {

namespace {

std::unique_ptr<core::CounterSource> MakeCounter(const ClockSetting& clock)
{
    switch (clock.Source) {
    case ClockSetting::Kind::Real: return std::make_unique<core::SystemCounter>();
    case ClockSetting::Kind::Noise: return std::make_unique<core::NoiseCounter>(clock.Seed);
    case ClockSetting::Kind::Step: break;
    }
    return std::make_unique<core::SteppedCounter>(clock.Start, clock.Stride);
}

} // namespace

ModelRunner::ModelRunner(const RunSettings& settings, core::Canvas& canvas)
    : settings_(settings), canvas_(&canvas), counter_(MakeCounter(settings.Clock)),
      generator_(*counter_), sim_(settings.Model)
{}

ModelRunner::~ModelRunner() = default;

void ModelRunner::Generate()
{
    generator_.RandSeed = settings_.Seed;
    sim_.Layout(settings_.Temperature, settings_.Lattice, generator_, *canvas_);
}

void RunPrintedFrames(ModelRunner& runner, const RunSettings& settings,
                      const std::function<void(std::uint64_t tick)>& onFrame,
                      const std::function<void(std::uint64_t tick)>& onTick, Progress* progress)
{
    std::optional<Progress> own;
    if (!progress)
        progress = &own.emplace(settings.Ticks, stderr, Progress::StandardErrorIsTerminal());
    runner.Generate();
    onFrame(0);
    auto change = settings.Changes.begin();
    for (std::uint64_t tick = 1; tick <= settings.Ticks; ++tick) {
        ThrowIfInterrupted();
        progress->Advance();
        for (; change != settings.Changes.end() && change->Tick == tick; ++change)
            runner.MoveTemperature(change->Temperature);
        try {
            runner.Tick();
        } catch (const core::ArithmeticError& e) {
            throw TickArithmeticError(tick, e);
        }
        if (onTick)
            onTick(tick);
        if (IsPrintedFrame(tick, settings.Ticks, settings.Every))
            onFrame(tick);
    }
}

RunSettings NthRun(const RunSettings& first, int k)
{
    RunSettings run = first;
    run.Seed = first.Seed + static_cast<std::uint32_t>(k);
    run.Clock.Seed = first.Clock.Seed + static_cast<std::uint64_t>(k);
    return run;
}

} // namespace zorbelin::lab
