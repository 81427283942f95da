/*
 * Translates the lab's settings into a recipe for the model library and drives the run, calling
 * back at the frames to be printed. RunPrintedFrames generates the layout before the first
 * callback, then advances tick by tick with the same settings the runner was built from.
 */
#include "ModelRunner.h"

#include "Progress.h"
#include "SafeFile.h"

#include <optional>

namespace zorbelin::lab {

model::RunRecipe Recipe(const RunSettings& settings)
{
    model::RunRecipe r;
    r.Model = settings.Model;
    r.Seed = settings.Seed;
    r.Clock = settings.Clock;
    r.Temperature = settings.Temperature;
    r.Lattice = settings.Lattice;
    for (const TemperatureChange& c : settings.Changes)
        r.Changes.push_back({c.Tick, c.Temperature, std::nullopt});
    r.Ticks = settings.Ticks;
    return r;
}

ModelRunner::ModelRunner(const RunSettings& settings, core::Canvas& canvas)
    : run_(Recipe(settings), canvas)
{}

void RunPrintedFrames(ModelRunner& runner, const RunSettings& settings,
                      const std::function<void(std::uint64_t tick)>& onFrame,
                      const std::function<void(std::uint64_t tick)>& onTick, Progress* progress)
{
    std::optional<Progress> own;
    // The local optional keeps the default progress alive until the function returns or throws;
    // its destructor then clears the line.
    if (!progress)
        progress = &own.emplace(settings.Ticks, stderr, Progress::StandardErrorIsTerminal());
    runner.Generate();
    onFrame(0);
    for (std::uint64_t tick = 1; tick <= settings.Ticks; ++tick) {
        // Checked before the tick, so a stop falls between complete ticks and their callbacks.
        ThrowIfInterrupted();
        progress->Advance();
        runner.Tick();
        if (onTick)
            onTick(tick);
        // 10 ticks with Every = 4 print 0, 4, 8 and 10.
        if (IsPrintedFrame(tick, settings.Ticks, settings.Every))
            onFrame(tick);
    }
}

RunSettings NthRun(const RunSettings& first, int k)
{
    // k = 0 repeats the first run.
    RunSettings run = first;
    run.Seed = first.Seed + static_cast<std::uint32_t>(k);
    run.Clock.Seed = first.Clock.Seed + static_cast<std::uint64_t>(k);
    return run;
}

} // namespace zorbelin::lab
