// The crystal models: particles under pair forces, wall pushes and drag,
// shaken by the thermal jitter step.
#pragma once

#include "core/Canvas.h"
#include "core/JitterStep.h"
#include "core/Numeric.h"
#include "core/Random.h"
#include "core/ThermalSettings.h"

#include <cstdint>
#include <vector>

namespace zorbelin::crystal {

using core::Extended;

// The two parameter sets, side by side as they are tabulated.
struct CrystalParams {
    int ParticleCount;
    int ParticleSize; // also the wall margin
    std::int64_t ForceConstant;
    std::int64_t FixedLatticeConstant; // 0: set from the lattice setting
    Extended DragCoefficient;
    Extended TimeStep;
    Extended ClampDivisor;
};

inline constexpr CrystalParams kCrystal1{8,
                                         70,
                                         8500000,
                                         710,
                                         core::DecimalConstant(18, 1),
                                         core::DecimalConstant(24, 5),
                                         core::DecimalConstant(95, 1)};
inline constexpr CrystalParams kCrystal2{180,
                                         15,
                                         38000,
                                         0,
                                         core::DecimalConstant(38, 1),
                                         core::DecimalConstant(22, 4),
                                         core::DecimalConstant(101, 1)};

// Common to both parameter sets.
inline constexpr Extended kWallDivisor = core::DecimalConstant(2025, 4);
inline constexpr Extended kWallOffset = core::DecimalConstant(1, 1);
inline constexpr Extended kClampThreshold = 100;
inline constexpr Extended kHalf = core::DecimalConstant(5, 1);

inline constexpr std::int64_t kLatticeBase = 60;
inline constexpr int kPlacementMargin = 25;
inline constexpr std::int64_t kPlacementInset = 50;

struct CrystalState {
    explicit CrystalState(const CrystalParams& params);

    const CrystalParams* Params;
    std::vector<std::int32_t> PosX, PosY;
    std::vector<Extended> VelX, VelY, AccX, AccY, PairForceX, PairForceY;
    std::int64_t FieldWidth = 0, FieldHeight = 0;
    core::ThermalSettings<std::int64_t> Settings;
    std::int64_t LatticeSetting = 0;
    std::int64_t LatticeConstant = 0;
    Extended WallConstant = 0;

    int Count() const { return Params->ParticleCount; }
    std::int64_t MaxX() const { return FieldWidth - Params->ParticleSize; }
    std::int64_t MaxY() const { return FieldHeight - Params->ParticleSize; }
};

void EraseParticles(const CrystalState& state, core::Canvas& canvas);
void DrawParticles(const CrystalState& state, core::Canvas& canvas);
void ApplyTemperature(CrystalState& state, std::int32_t scrollPosition);
// Crystal 2 only.
void ApplyLatticeSetting(CrystalState& state, std::int32_t scrollPosition);

// Reads the field size and the settings afresh, places every particle and
// zeroes the kinematics; never reseeds. latticePosition counts for crystal 2
// only.
void GenerateParticles(CrystalState& state, std::int64_t fieldWidth, std::int64_t fieldHeight,
                       std::int32_t temperaturePosition, std::int32_t latticePosition,
                       core::Generator& generator);

// Whether a force-and-motion step draws the particles where it leaves them.
// A tick's jitter step comes next and first erases every particle, exactly
// the pixels that drawing would have set: drawn or not, the field ends the
// same, so a tick leaves it to the jitter step.
enum class ParticlesDrawn { Here, ByTheJitterStep };

// One force-and-motion step, evaluated literally pair by pair. Throws
// core::ArithmeticError should the arithmetic fail.
void DynamicsStepLiteral(CrystalState& state, core::Canvas& canvas,
                         ParticlesDrawn drawn = ParticlesDrawn::Here);
// Moves particle i completely (pair pass through walls); the literal form.
void MoveParticleLiteral(CrystalState& state, int i);

void JitterStep(CrystalState& state, core::Generator& generator, core::Canvas& canvas);

} // namespace zorbelin::crystal
