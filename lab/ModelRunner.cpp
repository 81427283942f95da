#include "ModelRunner.h"

#include "Progress.h"
#include "SafeFile.h"

#include <unistd.h>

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
                      const std::function<void(std::uint64_t tick)>& onTick)
{
    Progress progress(settings.Ticks, stderr, ::isatty(2) == 1);
    runner.Generate();
    onFrame(0);
    for (std::uint64_t tick = 1; tick <= settings.Ticks; ++tick) {
        ThrowIfInterrupted();
        progress.Tick(tick);
        runner.Tick();
        if (onTick)
            onTick(tick);
        if (IsPrintedFrame(tick, settings.Ticks, settings.Every))
            onFrame(tick);
    }
}

} // namespace zorbelin::lab
