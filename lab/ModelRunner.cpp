#include "ModelRunner.h"

#include "Progress.h"
#include "SafeFile.h"

#include "core/StateHash.h"


#include <unistd.h>

namespace zorbelin::lab {

namespace {

std::unique_ptr<core::CounterSource> MakeCounter(const ClockSetting& clock)
{
    switch (clock.Source) {
    case ClockSetting::Kind::Real:
        return std::make_unique<core::SystemCounter>();
    case ClockSetting::Kind::Noise:
        return std::make_unique<core::NoiseCounter>(clock.Seed);
    case ClockSetting::Kind::Step:
        break;
    }
    return std::make_unique<core::SteppedCounter>(clock.Start, clock.Stride);
}

} // namespace

ModelRunner::ModelRunner(const RunSettings& settings, core::Canvas& canvas)
    : settings_(settings), canvas_(&canvas), counter_(MakeCounter(settings.Clock)),
      generator_(*counter_)
{
    switch (settings.Model) {
    case ModelKind::Brownian:
        walk_.emplace(walk::kBrownian);
        break;
    case ModelKind::Diffusion:
        walk_.emplace(walk::kDiffusion);
        break;
    case ModelKind::Crystal1:
        crystal_.emplace(crystal::kCrystal1);
        stepper_ = std::make_unique<crystal::DynamicsStepper>(crystal::kCrystal1);
        break;
    case ModelKind::Crystal2:
        crystal_.emplace(crystal::kCrystal2);
        stepper_ = std::make_unique<crystal::DynamicsStepper>(crystal::kCrystal2);
        break;
    }
}

ModelRunner::~ModelRunner() = default;

void ModelRunner::Generate()
{
    generator_.RandSeed = settings_.Seed;
    const ModelInfo& m = Model();
    if (walk_) {
        walk::EraseParticles(*walk_, *canvas_);
        walk::GenerateParticles(*walk_, settings_.Temperature, generator_);
        walk::DrawParticles(*walk_, *canvas_);
        return;
    }
    crystal::EraseParticles(*crystal_, *canvas_);
    // Crystal 1 has no lattice scroll bar; its lattice constant is fixed.
    crystal::GenerateParticles(*crystal_, m.FieldWidth, m.FieldHeight, settings_.Temperature,
                               m.HasLattice ? settings_.Lattice : 0, generator_);
    stepper_->Prepare(crystal_->FieldWidth, crystal_->FieldHeight);
    crystal::DrawParticles(*crystal_, *canvas_);
}

void ModelRunner::Tick()
{
    if (walk_)
        walk::JitterStep(*walk_, generator_, *canvas_);
    else
        crystal::Tick(*crystal_, *stepper_, generator_, *canvas_);
}

void ModelRunner::MoveTemperature(std::int32_t position)
{
    if (walk_)
        walk::ApplyTemperature(*walk_, position);
    else
        crystal::ApplyTemperature(*crystal_, position);
}

FrameView ModelRunner::Frame() const
{
    FrameView f;
    const ModelInfo& m = Model();
    if (walk_) {
        f.ParticleSize = walk_->Params->ParticleSize;
        f.FieldWidth = m.FieldWidth;
        f.FieldHeight = m.FieldHeight;
        f.HalfStep = walk_->Settings.HalfStep;
        f.X = walk_->PosX;
        f.Y = walk_->PosY;
        if (walk_->Params->Diffusion)
            f.Species = walk_->Species;
        return f;
    }
    f.ParticleSize = crystal_->Params->ParticleSize;
    f.FieldWidth = crystal_->FieldWidth;
    f.FieldHeight = crystal_->FieldHeight;
    f.HalfStep = crystal_->Settings.HalfStep;
    f.X = crystal_->PosX;
    f.Y = crystal_->PosY;
    f.VX = crystal_->VelX;
    f.VY = crystal_->VelY;
    f.AX = crystal_->AccX;
    f.AY = crystal_->AccY;
    return f;
}

std::uint64_t ModelRunner::StateHash() const
{
    core::StateSpans s;
    if (walk_) {
        s.X = walk_->PosX;
        s.Y = walk_->PosY;
    } else {
        s.X = crystal_->PosX;
        s.Y = crystal_->PosY;
        s.VelX = crystal_->VelX;
        s.VelY = crystal_->VelY;
        s.AccX = crystal_->AccX;
        s.AccY = crystal_->AccY;
        s.PairForceX = crystal_->PairForceX;
        s.PairForceY = crystal_->PairForceY;
    }
    return core::HashState(s);
}

void RunPrintedFrames(ModelRunner& runner, const RunSettings& settings,
                      const std::function<void(std::uint64_t tick)>& onFrame,
                      const std::function<void(std::uint64_t tick)>& onTick)
{
    Progress progress(settings.Ticks, stderr, ::isatty(2) == 1);
    runner.Generate();
    onFrame(0);
    auto change = settings.Changes.begin();
    for (std::uint64_t tick = 1; tick <= settings.Ticks; ++tick) {
        ThrowIfInterrupted();
        progress.Tick(tick);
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

} // namespace zorbelin::lab
