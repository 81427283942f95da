// One model run as its window runs it: the layout of FormShow, then the ticks
// of Timer1Timer, drawing on the canvas it is given.
#pragma once

#include "LabOptions.h"
#include "ModelKind.h"

#include "core/Canvas.h"
#include "core/Numeric.h"
#include "core/Random.h"
#include "model/RunRecipe.h"
#include "model/Simulation.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zorbelin::lab {

using model::FrameView;

// The recipe of a run.
model::RunRecipe Recipe(const RunSettings& settings);

// A Simulation run by the lab's settings.
class ModelRunner {
public:
    // The canvas must outlive the runner.
    ModelRunner(const RunSettings& settings, core::Canvas& canvas);

    // RandSeed := the seed, then the window's FormShow: erase the particles
    // where they are, generate a layout from the scroll bars, draw it.
    void Generate() { run_.Layout(); }
    // The window's Timer1Timer, the temperature moved first when scheduled
    // for this tick. Throws TickArithmeticError.
    void Tick() { run_.Tick(); }

    const ModelInfo& Model() const { return run_.Sim().Info(); }
    FrameView Frame() const { return run_.Sim().Frame(); }
    // The run fingerprint of the current state (core/RunHash.h).
    std::uint64_t StateHash() const { return run_.Sim().Hash(); }
    const walk::WalkState* Walk() const { return run_.Sim().Walk(); }
    const crystal::CrystalState* Crystal() const { return run_.Sim().Crystal(); }
    core::Generator& RandomGenerator() { return run_.RandomGenerator(); }

private:
    model::RecipeRun run_;
};

// Frame 0, every every-th tick and the final tick, each once.
constexpr bool IsPrintedFrame(std::uint64_t tick, std::uint64_t ticks, std::uint64_t every)
{
    return tick == 0 || tick == ticks || (every > 0 && tick % every == 0);
}

using model::TickArithmeticError;

// Generates the layout, runs settings.Ticks ticks (moving the temperature as
// scheduled) and calls onFrame with the tick number of every printed frame,
// frame 0 first; onTick, when given, after every tick before onFrame. An
// arithmetic error of a tick is a TickArithmeticError. Between ticks it
// stops with Interrupted once a signal has come under an InterruptGuard, and
// counts each tick in `progress` (by default its own, on standard error).
class Progress;
void RunPrintedFrames(ModelRunner& runner, const RunSettings& settings,
                      const std::function<void(std::uint64_t tick)>& onFrame,
                      const std::function<void(std::uint64_t tick)>& onTick = {},
                      Progress* progress = nullptr);

// The k-th run of an ensemble: seed S + k and, for a noise clock, noise:N + k.
RunSettings NthRun(const RunSettings& first, int k);

} // namespace zorbelin::lab
