// The test page's entry point: runs one model as `zorbelin-lab render` does
// (same seed, clock, settings and ticks) and hands its field to the page as
// RGBA bytes for a canvas. Only for the browser tests: the seed and the clock
// are set from outside, which the program itself never allows.
#include "core/Numeric.h"
#include "core/PixelSurface.h"
#include "core/Random.h"
#include "model/ModelTable.h"
#include "model/RunRecipe.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zorbelin;

struct LastRun {
    std::vector<std::uint8_t> Rgba;
    int Width = 0;
    int Height = 0;
    std::uint64_t Hash = 0;
    std::string Error;
};

LastRun& Last()
{
    static LastRun run;
    return run;
}

std::uint64_t Join(std::uint32_t high, std::uint32_t low)
{
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

void Run(const model::RunRecipe& recipe)
{
    const model::ModelInfo& info = model::Info(recipe.Model);
    core::PixelSurface surface(info.FieldWidth, info.FieldHeight);
    model::RecipeRun run(recipe, surface);
    try {
        run.Play();
    } catch (const model::TickArithmeticError& e) {
        throw core::ArithmeticError("tick " + std::to_string(e.Tick) + ": " + e.what());
    }
    LastRun& last = Last();
    last.Rgba.resize(static_cast<std::size_t>(surface.Width()) * surface.Height() * 4);
    surface.CopyRgba(0, 0, surface.Width(), surface.Height(), last.Rgba.data());
    last.Width = surface.Width();
    last.Height = surface.Height();
    last.Hash = run.Sim().Hash();
}

} // namespace

extern "C" {

// Runs a model; 1 when its field is ready, 0 with FieldError() set when not.
// clockKind 0 is step:START:STRIDE (a = start, b = stride), 1 is noise:SEED
// (a = seed); 64-bit values come as two 32-bit halves.
EMSCRIPTEN_KEEPALIVE int FieldRun(const char* modelName, std::uint32_t seed, int clockKind,
                                  std::uint32_t aHigh, std::uint32_t aLow, std::uint32_t bHigh,
                                  std::uint32_t bLow, std::int32_t temperature,
                                  std::int32_t lattice, std::uint32_t ticks)
{
    LastRun& last = Last();
    last = LastRun{};
    const std::optional<model::ModelKind> kind = model::ModelByName(modelName);
    if (!kind) {
        last.Error = std::string("unknown model: ") + modelName;
        return 0;
    }
    const model::ModelInfo& info = model::Info(*kind);
    if (temperature < model::kMinTemperature || temperature > info.MaxTemperature) {
        last.Error = "temperature out of range: " + std::to_string(temperature);
        return 0;
    }
    if (lattice < model::kMinLattice || lattice > model::kMaxLattice) {
        last.Error = "lattice out of range: " + std::to_string(lattice);
        return 0;
    }
    if (clockKind != 0 && clockKind != 1) {
        last.Error = "unknown clock kind: " + std::to_string(clockKind);
        return 0;
    }
    core::InitArithmeticEnvironment();
    model::RunRecipe recipe;
    recipe.Model = *kind;
    recipe.Seed = seed;
    recipe.Clock = clockKind == 0 ? model::RunClock::Step(Join(aHigh, aLow), Join(bHigh, bLow))
                                  : model::RunClock::Noise(Join(aHigh, aLow));
    recipe.Temperature = temperature;
    recipe.Lattice = lattice;
    recipe.Ticks = ticks;
    try {
        Run(recipe);
    } catch (const std::exception& e) {
        last = LastRun{};
        last.Error = e.what();
        return 0;
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* FieldBytes() { return Last().Rgba.data(); }
EMSCRIPTEN_KEEPALIVE int FieldWidth() { return Last().Width; }
EMSCRIPTEN_KEEPALIVE int FieldHeight() { return Last().Height; }
EMSCRIPTEN_KEEPALIVE const char* FieldError() { return Last().Error.c_str(); }
// The run fingerprint of the final state, as 16 hex digits.
EMSCRIPTEN_KEEPALIVE const char* FieldHash()
{
    static char text[17];
    static const char* digits = "0123456789abcdef";
    for (int k = 0; k < 16; ++k)
        text[k] = digits[(Last().Hash >> (60 - 4 * k)) & 0xF];
    text[16] = '\0';
    return text;
}

} // extern "C"
