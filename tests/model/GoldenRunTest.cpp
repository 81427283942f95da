// Golden answers: fixed runs of every model, each pinned by the fingerprint of
// its last frame (positions, species, and the value bytes of the crystal
// kinematics, sign of zero included). They pin today's behaviour: the
// fingerprints were recorded from the program itself, not from an independent
// evaluation, so they catch a change (to a constant, the generator, the
// clock's use, the order of a step's stages), not a fault the program has
// always had; the worked examples of the model tests and the comparison of
// the table-driven with the literal step (FastDynamics) check the arithmetic.
// A run is what the lab runs (model::RunRecipe): RandSeed := seed, the layout
// from the scroll bars, then the ticks, with a setting moved just before one
// of them.
#include "core/PixelSurface.h"
#include "core/RunHash.h"
#include "model/RunRecipe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

using namespace zorbelin;
using model::ModelKind;

namespace {

constexpr model::RunClock Step(std::uint64_t start, std::uint64_t stride)
{
    return model::RunClock::Step(start, stride);
}
constexpr model::RunClock Noise(std::uint64_t seed) { return model::RunClock::Noise(seed); }

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u; // a stride whose readings spread

// Before tick `tick` (0: never) ScrollBar1 moves to `temperature` and, in
// crystal 2, ScrollBar2 to `lattice`.
struct Change {
    std::uint64_t tick = 0;
    std::int32_t temperature = 0;
    std::int32_t lattice = 0;
};

struct GoldenCase {
    const char* name;
    ModelKind model;
    std::uint32_t seed;
    model::RunClock clock;
    std::int32_t temperature;
    std::int32_t lattice;
    std::uint64_t ticks;
    Change change;
    std::uint64_t hash;
};

model::RunRecipe RecipeOf(const GoldenCase& c)
{
    model::RunRecipe r{c.model, c.seed, c.clock, c.temperature, c.lattice, {}, c.ticks};
    if (c.change.tick != 0)
        r.Changes.push_back({c.change.tick, c.change.temperature, c.change.lattice});
    return r;
}

using enum ModelKind;

// clang-format off
const GoldenCase kCases[] = {
    // name                                  model      seed        clock                  T   L  ticks  change            fingerprint
    {"brownian layout",                      Brownian,  0,          Step(0, 1),            1,  0,    0, {},              0x2902CE5F6473FAC7},
    {"brownian T1 step:0:1",                 Brownian,  0,          Step(0, 1),            1,  0, 1000, {},              0x66B25348C7A7B694},
    {"brownian T10 noise",                   Brownian,  12345,      Noise(7),             10,  0, 3000, {},              0x40B47F0B9107B8B9},
    {"brownian T5 still clock",              Brownian,  4294967295, Step(1000000, 0),      5,  0,  500, {},              0xC2B09B6D749F6791},
    {"brownian T3 then T10",                 Brownian,  99,         Step(0x5EED, kGolden), 3,  0, 2000, {1000, 10, 0},   0x8F53CD8DF8755884},
    {"diffusion layout",                     Diffusion, 0,          Step(0, 1),            1,  0,    0, {},              0x54D622F6A2A623DB},
    {"diffusion T1 step:0:1",                Diffusion, 0,          Step(0, 1),            1,  0, 1000, {},              0xA04E954B4FA21B86},
    {"diffusion T10 noise",                  Diffusion, 20260101,   Noise(1),             10,  0, 3000, {},              0x84E945E719938B67},
    {"diffusion T5 then T1",                 Diffusion, 7,          Noise(2),              5,  0, 2000, {500, 1, 0},     0x44AA0C8197B8AC52},
    {"crystal1 layout",                      Crystal1,  0,          Step(0, 1),            1,  0,    0, {},              0x53B4E49055C61AA6},
    {"crystal1 T1 step:0:1",                 Crystal1,  0,          Step(0, 1),            1,  0, 3000, {},              0xD5CED65E07A81F60},
    {"crystal1 T8 noise",                    Crystal1,  3,          Noise(3),              8,  0, 2000, {},              0x9C498B67164346E8},
    {"crystal1 T15 then T1",                 Crystal1,  42,         Noise(42),            15,  0, 1000, {300, 1, 0},     0xF3C0EAB06F59364C},
    {"crystal1 T3 spread clock",             Crystal1,  5,          Step(123, kGolden),    3,  0, 3000, {},              0x9E4BF251BFE86FBF},
    {"crystal2 layout",                      Crystal2,  0,          Step(0, 1),            1,  2,    0, {},              0xFFE344D9B4B951A4},
    {"crystal2 lattice 1",                   Crystal2,  1,          Noise(5),              1,  1,  100, {},              0xC0829EA739CF9B53},
    {"crystal2 lattice 2",                   Crystal2,  1,          Noise(5),              1,  2,  100, {},              0xAC817AC3C7DFF771},
    {"crystal2 lattice 3",                   Crystal2,  1,          Noise(5),              1,  3,  100, {},              0x127DF07D74747949},
    {"crystal2 lattice 4",                   Crystal2,  1,          Noise(5),              1,  4,  100, {},              0xFA6C21BA820C7E6F},
    {"crystal2 lattice 5",                   Crystal2,  1,          Noise(5),              1,  5,  100, {},              0xBCEC37D571764058},
    {"crystal2 T8 step:0:1",                 Crystal2,  0,          Step(0, 1),            8,  2, 1000, {},              0x75DA5EEF45F7EC9B},
    {"crystal2 T15 lattice 3",               Crystal2,  11,         Noise(11),            15,  3,  300, {},              0x53D2A98B911EF0AF},
    {"crystal2 T1 then T3 and lattice 4",    Crystal2,  2,          Noise(9),              1,  2, 1000, {500, 3, 4},     0xD90DF1155FC2FB95},
};
// clang-format on

TEST(GoldenRun, EveryCaseEndsOnItsFingerprint)
{
    core::InitArithmeticEnvironment();
    for (const GoldenCase& c : kCases) {
        core::NullCanvas canvas;
        model::RecipeRun run(RecipeOf(c), canvas);
        run.Play();
        const std::uint64_t hash = run.Sim().Hash();
        char text[19];
        std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(hash));
        EXPECT_EQ(hash, c.hash) << c.name << ": " << text;
    }
}

// The pixels of the drawing surface after the layout and a few ticks: the
// colours, the divider and the order of erasing and drawing. Pixels go in
// row by row, each as a little-endian 32-bit 0xAARRGGBB.
struct PictureCase {
    GoldenCase run;
    std::uint64_t pixels;
};

// clang-format off
const PictureCase kPictures[] = {
    {{"brownian picture",  Brownian,  0, Step(0, 1), 4, 0, 10, {}, 0}, 0xACF71187EF5CAE31},
    {{"diffusion picture", Diffusion, 0, Step(0, 1), 4, 0, 10, {}, 0}, 0xC2B82F214380A931},
    {{"crystal1 picture",  Crystal1,  0, Step(0, 1), 4, 0, 10, {}, 0}, 0xDEACE41B48306B25},
    {{"crystal2 picture",  Crystal2,  0, Step(0, 1), 4, 2, 10, {}, 0}, 0x248D3504E850D882},
};
// clang-format on

TEST(GoldenRun, EveryModelDrawsItsPicture)
{
    core::InitArithmeticEnvironment();
    for (const PictureCase& p : kPictures) {
        const model::ModelInfo& m = model::Info(p.run.model);
        core::PixelSurface surface(m.FieldWidth, m.FieldHeight);
        model::RecipeRun run(RecipeOf(p.run), surface);
        run.Play();
        core::RunHash hash;
        for (int k = 0; k < surface.Width() * surface.Height(); ++k)
            hash.AddInt32(static_cast<std::int32_t>(surface.Bits()[k]));
        char text[19];
        std::snprintf(text, sizeof text, "0x%016llX",
                      static_cast<unsigned long long>(hash.Value()));
        EXPECT_EQ(hash.Value(), p.pixels) << p.run.name << ": " << text;
    }
}

} // namespace
