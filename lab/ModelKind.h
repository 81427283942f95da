// The four models the lab tool runs, with what their windows fix about them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorbelin::lab {

enum class ModelKind { Brownian, Diffusion, Crystal1, Crystal2 };

struct ModelInfo {
    ModelKind Kind;
    const char* Name;
    std::int32_t MaxTemperature; // ScrollBar1's maximum; its minimum is 1
    bool HasLattice;             // ScrollBar2, 1 to 5
    int FieldWidth;              // Image1
    int FieldHeight;
    bool IsCrystal;
};

inline constexpr ModelInfo kModels[] = {
    {ModelKind::Brownian, "brownian", 10, false, 833, 505, false},
    {ModelKind::Diffusion, "diffusion", 10, false, 833, 505, false},
    {ModelKind::Crystal1, "crystal1", 15, false, 840, 540, true},
    {ModelKind::Crystal2, "crystal2", 15, true, 840, 540, true},
};

inline constexpr std::int32_t kMinLattice = 1;
inline constexpr std::int32_t kMaxLattice = 5;
inline constexpr std::int32_t kDefaultLattice = 2; // ScrollBar2 at program start
inline constexpr const char* kModelList = "brownian, diffusion, crystal1 or crystal2";

inline const ModelInfo& Info(ModelKind kind) { return kModels[static_cast<int>(kind)]; }

inline std::optional<ModelKind> ModelByName(std::string_view name)
{
    for (const ModelInfo& m : kModels)
        if (name == m.Name)
            return m.Kind;
    return std::nullopt;
}

} // namespace zorbelin::lab
