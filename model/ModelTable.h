// The four models side by side: what their windows fix about each one.
#pragma once

#include "crystal/CrystalModel.h"
#include "walk/WalkModel.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorbelin::model {

enum class ModelKind { Brownian, Diffusion, Crystal1, Crystal2 };

struct ModelInfo {
    ModelKind Kind;
    const char* Name;
    // Exactly one of the two parameter sets.
    const walk::WalkParams* Walk;
    const crystal::CrystalParams* Crystal;
    int FieldWidth; // Image1
    int FieldHeight;
    std::int32_t MaxTemperature; // ScrollBar1's maximum; its minimum is 1

    constexpr bool IsCrystal() const { return Crystal != nullptr; }
    // ScrollBar2, 1 to 5: only a crystal without a fixed lattice constant.
    constexpr bool HasLattice() const { return IsCrystal() && Crystal->FixedLatticeConstant == 0; }
    constexpr int ParticleCount() const
    {
        return IsCrystal() ? Crystal->ParticleCount : Walk->ParticleCount;
    }
    constexpr int ParticleSize() const
    {
        return IsCrystal() ? Crystal->ParticleSize : Walk->ParticleSize;
    }
};

inline constexpr ModelInfo kModels[] = {
    // kind                 name         walk              crystal              field     max T
    {ModelKind::Brownian, "brownian", &walk::kBrownian, nullptr, 833, 505, 10},
    {ModelKind::Diffusion, "diffusion", &walk::kDiffusion, nullptr, 833, 505, 10},
    {ModelKind::Crystal1, "crystal1", nullptr, &crystal::kCrystal1, 840, 540, 15},
    {ModelKind::Crystal2, "crystal2", nullptr, &crystal::kCrystal2, 840, 540, 15},
};

inline constexpr std::int32_t kMinTemperature = 1; // also ScrollBar1's position at start
inline constexpr std::int32_t kMinLattice = 1;
inline constexpr std::int32_t kMaxLattice = 5;
inline constexpr std::int32_t kDefaultLattice = 2; // ScrollBar2 at program start

constexpr const ModelInfo& Info(ModelKind kind) { return kModels[static_cast<int>(kind)]; }

constexpr std::optional<ModelKind> ModelByName(std::string_view name)
{
    for (const ModelInfo& m : kModels)
        if (name == m.Name)
            return m.Kind;
    return std::nullopt;
}

// The random walks' fixed bounds leave the field's last pixel column and row
// free: width - size - 1 and height - size - 1.
constexpr bool WalkBoundsFitField(const ModelInfo& m)
{
    return m.Walk->Bounds.MaxX == m.FieldWidth - m.Walk->ParticleSize - 1 &&
           m.Walk->Bounds.MaxY == m.FieldHeight - m.Walk->ParticleSize - 1;
}
static_assert(WalkBoundsFitField(kModels[0]) && WalkBoundsFitField(kModels[1]));

} // namespace zorbelin::model
