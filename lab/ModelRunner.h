// One model run as its window runs it: the layout of FormShow, then the ticks
// of Timer1Timer, drawing on the canvas it is given.
#pragma once

#include "LabOptions.h"
#include "ModelKind.h"

#include "core/Canvas.h"
#include "core/Numeric.h"
#include "core/Random.h"
#include "crystal/CrystalModel.h"
#include "crystal/DynamicsStepper.h"
#include "walk/WalkModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace zorbelin::lab {

// The state of every particle in one frame; spans a model lacks are empty.
struct FrameView {
    int ParticleSize = 0;
    std::int64_t FieldWidth = 0;
    std::int64_t FieldHeight = 0;
    std::int64_t HalfStep = 0;
    std::span<const std::int32_t> X, Y;
    std::span<const std::int32_t> Species; // diffusion
    std::span<const core::Extended> VX, VY, AX, AY; // crystals

    int Count() const { return static_cast<int>(X.size()); }
};

class ModelRunner {
public:
    // The canvas must outlive the runner.
    ModelRunner(const RunSettings& settings, core::Canvas& canvas);
    ~ModelRunner();
    ModelRunner(const ModelRunner&) = delete;
    ModelRunner& operator=(const ModelRunner&) = delete;

    // RandSeed := the seed, then the window's FormShow: erase the particles
    // where they are, generate a layout from the scroll bars, draw it.
    void Generate();
    // The window's Timer1Timer. Throws core::ArithmeticError.
    void Tick();
    // The window's ScrollBar1Change: the new temperature applies from the
    // next tick.
    void MoveTemperature(std::int32_t position);

    const ModelInfo& Model() const { return Info(settings_.Model); }
    FrameView Frame() const;
    // core::HashState of the current state (FNV-1a 64, see core/StateHash.h).
    std::uint64_t StateHash() const;
    const walk::WalkState* Walk() const { return walk_ ? &*walk_ : nullptr; }
    const crystal::CrystalState* Crystal() const { return crystal_ ? &*crystal_ : nullptr; }
    core::Generator& RandomGenerator() { return generator_; }

private:
    RunSettings settings_;
    core::Canvas* canvas_;
    std::unique_ptr<core::CounterSource> counter_;
    core::Generator generator_;
    std::optional<walk::WalkState> walk_;
    std::optional<crystal::CrystalState> crystal_;
    std::unique_ptr<crystal::DynamicsStepper> stepper_;
};

// Frame 0, every every-th tick and the final tick, each once.
constexpr bool IsPrintedFrame(std::uint64_t tick, std::uint64_t ticks, std::uint64_t every)
{
    return tick == 0 || tick == ticks || (every > 0 && tick % every == 0);
}

// A model's arithmetic error, with the tick it happened in.
class TickArithmeticError : public core::ArithmeticError {
public:
    TickArithmeticError(std::uint64_t tick, const core::ArithmeticError& error)
        : core::ArithmeticError(error), Tick(tick)
    {
    }
    std::uint64_t Tick;
};

// Generates the layout, runs settings.Ticks ticks (moving the temperature as
// scheduled) and calls onFrame with the tick number of every printed frame,
// frame 0 first; onTick, when given, after every tick before onFrame. An
// arithmetic error of a tick is a TickArithmeticError. Between ticks it
// stops with Interrupted once SIGINT or SIGTERM has come under an
// InterruptGuard, and reports progress when stderr is a terminal.
void RunPrintedFrames(ModelRunner& runner, const RunSettings& settings,
                      const std::function<void(std::uint64_t tick)>& onFrame,
                      const std::function<void(std::uint64_t tick)>& onTick = {});

} // namespace zorbelin::lab
