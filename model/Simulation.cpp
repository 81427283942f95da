/*
 * Runs a random walk or a crystal behind one interface. The constructor fills either the walk
 * state or the crystal state with its stepper, and the other methods choose their branch by which
 * one exists. Generate places the particles, after which Tick moves them on; Frame and Hash read
 * the same state without changing it.
 */
#include "Simulation.h"

#include "core/RunHash.h"

#include <algorithm>

namespace zorbelin::model {

Simulation::Simulation(ModelKind kind) : Simulation(kind, model::Info(kind).ParticleCount()) {}

Simulation::Simulation(ModelKind kind, int particleCount) : info_(&model::Info(kind))
{
    // A count of 0 or less becomes 1, and one above the model's own becomes the model's own.
    const int count = std::clamp(particleCount, 1, info_->ParticleCount());
    if (info_->IsCrystal()) {
        crystalParams_ = *info_->Crystal;
        // The count goes into the member copy first, because the state and the stepper are both
        // built from it.
        crystalParams_.ParticleCount = count;
        crystal_.emplace(crystalParams_);
        stepper_ = std::make_unique<crystal::DynamicsStepper>(crystalParams_);
    } else {
        walkParams_ = *info_->Walk;
        walkParams_.ParticleCount = count;
        walk_.emplace(walkParams_);
    }
}

Simulation::~Simulation() = default;

void Simulation::SetTemperature(std::int32_t position)
{
    if (walk_)
        walk::ApplyTemperature(*walk_, position);
    else
        crystal::ApplyTemperature(*crystal_, position);
}

void Simulation::SetLattice(std::int32_t position)
{
    // Does nothing for the random walks and for a crystal with a fixed lattice constant.
    if (info_->HasLattice())
        crystal::ApplyLatticeSetting(*crystal_, position);
}

void Simulation::Generate(std::int32_t temperature, std::int32_t lattice, std::int64_t fieldWidth,
                          std::int64_t fieldHeight, core::Generator& generator)
{
    if (walk_) {
        walk::GenerateParticles(*walk_, temperature, generator);
        return;
    }
    crystal::GenerateParticles(*crystal_, fieldWidth, fieldHeight, temperature, lattice, generator);
    // Runs after the particles are generated, because the stepper is prepared with the field size
    // held in the state.
    stepper_->Prepare(crystal_->FieldWidth, crystal_->FieldHeight);
}

void Simulation::ReleaseTables()
{
    if (stepper_)
        stepper_->Release();
}

void Simulation::Generate(std::int32_t temperature, std::int32_t lattice,
                          core::Generator& generator)
{
    Generate(temperature, lattice, info_->FieldWidth, info_->FieldHeight, generator);
}

void Simulation::Layout(std::int32_t temperature, std::int32_t lattice, core::Generator& generator,
                        core::Canvas& canvas)
{
    // Erasing must come first: generating replaces the positions that tell where the old particles
    // were drawn.
    EraseParticles(canvas);
    Generate(temperature, lattice, generator);
    DrawParticles(canvas);
}

void Simulation::EraseParticles(core::Canvas& canvas) const
{
    if (walk_)
        walk::EraseParticles(*walk_, canvas);
    else
        crystal::EraseParticles(*crystal_, canvas);
}

void Simulation::DrawParticles(core::Canvas& canvas) const
{
    if (walk_)
        walk::DrawParticles(*walk_, canvas);
    else
        crystal::DrawParticles(*crystal_, canvas);
}

void Simulation::DynamicsStep(core::Canvas& canvas, crystal::ParticlesDrawn drawn)
{
    // A random walk falls through here, so a tick can call this for either kind of model.
    if (crystal_)
        stepper_->Step(*crystal_, canvas, drawn);
}

void Simulation::JitterStep(core::Generator& generator, core::Canvas& canvas)
{
    if (walk_)
        walk::JitterStep(*walk_, generator, canvas);
    else
        crystal::JitterStep(*crystal_, generator, canvas);
}

void Simulation::Tick(core::Generator& generator, core::Canvas& canvas)
{
    tick_(*this, generator, canvas);
}

void Simulation::TickOf(Simulation& simulation, core::Generator& generator, core::Canvas& canvas)
{
    // If this throws ArithmeticError, the jitter step of the tick does not run.
    simulation.DynamicsStep(canvas, crystal::ParticlesDrawn::ByTheJitterStep);
    simulation.JitterStep(generator, canvas);
}

std::int64_t Simulation::Temperature() const
{
    return walk_ ? walk_->Settings.Temperature : crystal_->Settings.Temperature;
}

std::int64_t Simulation::LatticeSetting() const
{
    // HasLattice is true only for crystals, so the crystal state exists whenever it is read here.
    return info_->HasLattice() ? crystal_->LatticeSetting : 0;
}

FrameView Simulation::Frame() const
{
    // The spans view the simulation's own arrays instead of copying them, so a frame must not
    // outlive the simulation.
    FrameView f;
    f.ParticleSize = info_->ParticleSize();
    if (walk_) {
        f.FieldWidth = info_->FieldWidth;
        f.FieldHeight = info_->FieldHeight;
        f.HalfStep = walk_->Settings.HalfStep;
        f.X = walk_->PosX;
        f.Y = walk_->PosY;
        // Without diffusion the species span stays empty, as the velocities and accelerations do
        // for both walks.
        if (walk_->Params->Diffusion)
            f.Species = walk_->Species;
        return f;
    }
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

std::uint64_t Simulation::Hash() const
{
    const FrameView f = Frame();
    core::RunHash hash;
    // Only per-particle values enter the hash; field size, temperature and half step do not.
    core::AddParticles(hash, {f.X, f.Y, f.Species, f.VX, f.VY, f.AX, f.AY});
    return hash.Value();
}

} // namespace zorbelin::model
