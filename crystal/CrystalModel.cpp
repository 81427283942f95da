/*
 * Holds the crystal models' operations on a shared CrystalState: filling it, drawing it and moving
 * its particles. GenerateParticles comes first, since the field size it stores sets the bounds the
 * jitter step uses. Force steps and jitter steps then update the same position arrays, and erasing
 * and drawing read them as they stand.
 */
#include "CrystalModel.h"

#include "Dynamics.h"
#include "core/Particles.h"

namespace zorbelin::crystal {

using namespace core;

// Keeps a pointer to params, so they must outlive the state.
CrystalState::CrystalState(const CrystalParams& params)
    : Params(&params), PosX(params.ParticleCount), PosY(params.ParticleCount),
      VelX(params.ParticleCount), VelY(params.ParticleCount), AccX(params.ParticleCount),
      AccY(params.ParticleCount), PairForceX(params.ParticleCount),
      PairForceY(params.ParticleCount), LatticeConstant(params.FixedLatticeConstant)
{}

void EraseParticles(const CrystalState& state, Canvas& canvas)
{
    EraseDiscs(canvas, state.PosX.data(), state.PosY.data(), state.Count(),
               state.Params->ParticleSize);
}

void DrawParticles(const CrystalState& state, Canvas& canvas)
{
    canvas.SetPenColor(colors::Black);
    canvas.SetBrushColor(colors::Blue);
    DrawDiscs(canvas, state.PosX.data(), state.PosY.data(), state.Count(),
              state.Params->ParticleSize);
}

void ApplyTemperature(CrystalState& state, std::int32_t scrollPosition)
{
    // Position 3, for example, gives StepRange 7 and HalfStep 3.
    state.Settings.Apply(scrollPosition);
}

void ApplyLatticeSetting(CrystalState& state, std::int32_t scrollPosition)
{
    state.LatticeSetting = scrollPosition;
    // Setting 0 gives 2 * 20 + 60 = 100; each further step adds 20.
    state.LatticeConstant = (state.LatticeSetting + 2) * 20 + kLatticeBase;
}

void GenerateParticles(CrystalState& state, std::int64_t fieldWidth, std::int64_t fieldHeight,
                       std::int32_t temperaturePosition, std::int32_t latticePosition,
                       Generator& generator)
{
    state.FieldWidth = fieldWidth;
    state.FieldHeight = fieldHeight;
    ApplyTemperature(state, temperaturePosition);
    // Crystal 1 keeps the constructor's 710.
    if (state.Params->FixedLatticeConstant == 0)
        ApplyLatticeSetting(state, latticePosition);
    const std::int64_t size = state.Params->ParticleSize;
    // Computed in 64 bits, handed over as 32-bit ranges.
    const auto rangeX = static_cast<std::int32_t>(state.FieldWidth - kPlacementInset - size);
    // With the margin of 25 added, a disc starts 25 pixels or more inside both walls. Overlaps
    // between particles are not checked.
    const auto rangeY = static_cast<std::int32_t>(state.FieldHeight - kPlacementInset - size);
    for (int i = 0; i < state.Count(); ++i) {
        // X is drawn before Y, particle by particle; another order would change the layout a seed
        // gives.
        state.PosX[i] = generator.RandomBelow(rangeX) + kPlacementMargin;
        state.PosY[i] = generator.RandomBelow(rangeY) + kPlacementMargin;
        state.AccX[i] = state.AccY[i] = 0;
        state.PairForceX[i] = state.PairForceY[i] = 0;
        state.VelX[i] = state.VelY[i] = 0;
    }
}

// Shares its template with other pair evaluators; this one calls EvaluatePair directly.
void MoveParticleLiteral(CrystalState& state, int i) { MoveParticleWith(state, i, EvaluatePair); }

void DynamicsStepLiteral(CrystalState& state, Canvas& canvas, ParticlesDrawn drawn)
{
    DynamicsStepWith(state, canvas, EvaluatePair, drawn);
}

void JitterStep(CrystalState& state, Generator& generator, Canvas& canvas)
{
    // Must precede the move: erasing uses the current positions, so the old discs would otherwise
    // stay on the canvas.
    EraseParticles(state, canvas);
    JitterMove(state.PosX.data(), state.PosY.data(), state.Count(), state.Settings,
               JitterBounds<std::int64_t>{state.MaxX(), state.MaxY()}, generator);
    DrawParticles(state, canvas);
}

} // namespace zorbelin::crystal
