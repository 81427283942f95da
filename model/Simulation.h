// One model as its window runs it: the state, the stepper and the particle
// procedures, with every input explicit (scroll-bar positions, field size,
// generator, canvas). The windows, the lab tool, the
// tests, the benchmark and the fuzz harness all run a model through it.
#pragma once

#include "ModelTable.h"

#include "core/Canvas.h"
#include "core/Numeric.h"
#include "core/Random.h"
#include "crystal/CrystalModel.h"
#include "crystal/DynamicsStepper.h"
#include "walk/WalkModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace zorbelin::model {

// The state of every particle in one frame; spans a model lacks are empty.
struct FrameView {
    int ParticleSize = 0;
    std::int64_t FieldWidth = 0;
    std::int64_t FieldHeight = 0;
    std::int64_t HalfStep = 0;
    std::span<const std::int32_t> X, Y;
    std::span<const std::int32_t> Species;          // diffusion
    std::span<const core::Extended> VX, VY, AX, AY; // crystals

    int Count() const { return static_cast<int>(X.size()); }
};

class Simulation {
public:
    explicit Simulation(ModelKind kind);
    // The model with only its first particleCount particles (1 up to its
    // own count): small states that run fast, for fuzzing.
    Simulation(ModelKind kind, int particleCount);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    const ModelInfo& Info() const { return *info_; }
    ModelKind Kind() const { return info_->Kind; }

    // ApplyTemperature: Temperature, StepRange and HalfStep from ScrollBar1's
    // position; the next step uses them.
    void SetTemperature(std::int32_t position);
    // The lattice scroll bar of crystal 2: LatticeSetting and LatticeConstant.
    // A model without that scroll bar keeps its fixed constant.
    void SetLattice(std::int32_t position);

    // GenerateParticles: reads the settings afresh, places every particle
    // and zeroes the kinematics, drawing from the generator without
    // reseeding it. A crystal takes the field size it is given (Image1's);
    // a random walk's bounds are fixed.
    void Generate(std::int32_t temperature, std::int32_t lattice, std::int64_t fieldWidth,
                  std::int64_t fieldHeight, core::Generator& generator);
    // The same on the model's own field.
    void Generate(std::int32_t temperature, std::int32_t lattice, core::Generator& generator);

    // A window's FormShow: erase the particles where they are, Generate on
    // the model's own field, draw them.
    void Layout(std::int32_t temperature, std::int32_t lattice, core::Generator& generator,
                core::Canvas& canvas);

    void EraseParticles(core::Canvas& canvas) const;
    void DrawParticles(core::Canvas& canvas) const;
    // The crystals' force-and-motion step (the random walks have none).
    // Throws core::ArithmeticError.
    void DynamicsStep(core::Canvas& canvas,
                      crystal::ParticlesDrawn drawn = crystal::ParticlesDrawn::Here);
    void JitterStep(core::Generator& generator, core::Canvas& canvas);
    // The window's whole step on a tick: DynamicsStep, then JitterStep (the
    // particles drawn once, by JitterStep: the field is the same).
    void Tick(core::Generator& generator, core::Canvas& canvas);
    // Frees the crystals' lookup tables until the next Generate makes them
    // again (stepping in between is correct, only slower).
    void ReleaseTables();

    std::int64_t Temperature() const;
    std::int64_t LatticeSetting() const; // 0 for a model without the scroll bar
    FrameView Frame() const;
    // The run fingerprint (core/RunHash.h) of the current frame.
    std::uint64_t Hash() const;

    // The model's own state, for whoever must read or set it directly.
    const walk::WalkState* Walk() const { return walk_ ? &*walk_ : nullptr; }
    walk::WalkState* Walk() { return walk_ ? &*walk_ : nullptr; }
    const crystal::CrystalState* Crystal() const { return crystal_ ? &*crystal_ : nullptr; }
    crystal::CrystalState* Crystal() { return crystal_ ? &*crystal_ : nullptr; }
    const crystal::DynamicsStepper* Stepper() const { return stepper_.get(); }

private:
    static void TickOf(Simulation& simulation, core::Generator& generator, core::Canvas& canvas);

    // The browser build's event loop may sleep inside an event handler, so
    // every function that can reach a sleep carries unwinding checks, and
    // its optimizer inlines a function with one caller whatever its size: a
    // tick inlined into the window's timer handler would carry the checks
    // through its pair loop. Called through a pointer, it stays apart.
    using TickFunction = void (*)(Simulation&, core::Generator&, core::Canvas&);
    TickFunction tick_ = &TickOf;

    const ModelInfo* info_;
    // The model's parameters, with the particle count it runs; the state
    // points at them, so a Simulation stays where it was made.
    walk::WalkParams walkParams_{};
    crystal::CrystalParams crystalParams_{};
    std::optional<walk::WalkState> walk_;
    std::optional<crystal::CrystalState> crystal_;
    std::unique_ptr<crystal::DynamicsStepper> stepper_;
};

} // namespace zorbelin::model
