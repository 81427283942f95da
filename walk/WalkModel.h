// The random-walk models: Brownian motion and diffusion. Their whole motion
// is the thermal jitter step.
#pragma once

#include "core/Canvas.h"
#include "core/JitterStep.h"
#include "core/Random.h"
#include "core/ThermalSettings.h"

#include <cstdint>
#include <vector>

namespace zorbelin::walk {

struct WalkParams {
    int ParticleCount;
    int ParticleSize;
    std::int32_t PlacementRangeX; // x := RandomBelow(range) + 25
    std::int32_t PlacementRangeY;
    core::JitterBounds<std::int32_t> Bounds;
    bool Diffusion; // two species and the divider
};

inline constexpr int kPlacementMargin = 25;
// Diffusion: a particle placed right of this x starts blue; its disc is then
// centred right of the divider column.
inline constexpr std::int32_t kSpeciesThreshold = 416;
inline constexpr int kDividerX = 423;
inline constexpr int kDividerTop = 5;
inline constexpr int kDividerBottom = 500;

inline constexpr WalkParams kBrownian{10, 50, 735, 405, {782, 454}, false};
inline constexpr WalkParams kDiffusion{500, 15, 770, 440, {817, 489}, true};

struct WalkState {
    explicit WalkState(const WalkParams& params)
        : Params(&params), PosX(params.ParticleCount), PosY(params.ParticleCount),
          Species(params.ParticleCount)
    {}
    const WalkParams* Params;
    std::vector<std::int32_t> PosX, PosY;
    std::vector<std::int32_t> Species; // 1 blue (started right), 0 red
    core::ThermalSettings<std::int32_t> Settings;
};

void EraseParticles(const WalkState& state, core::Canvas& canvas);
void DrawParticles(const WalkState& state, core::Canvas& canvas);
void ApplyTemperature(WalkState& state, std::int32_t scrollPosition);
// Reads the temperature afresh and places every particle; never reseeds.
void GenerateParticles(WalkState& state, std::int32_t scrollPosition, core::Generator& generator);
void JitterStep(WalkState& state, core::Generator& generator, core::Canvas& canvas);

} // namespace zorbelin::walk
