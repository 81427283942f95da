/*
 * Checks particle placement, the random jitter step and the drawing of the diffusion model against
 * exact numbers. Placement takes its draws from the running generator, while the jitter reseeds
 * from a counter, so the tests steer it by choosing what the counter reads. A WalkState built from
 * kBrownian or kDiffusion holds the positions, and GenerateParticles or ApplyTemperature sets its
 * step size before JitterStep runs.
 */
#include "walk/WalkModel.h"
#include "core/PixelSurface.h"

#include <gtest/gtest.h>

using namespace zorbelin;
using namespace zorbelin::core;
using namespace zorbelin::walk;

namespace {

TEST(WalkPlacement, BrownianDrawsXThenYFromTheGenerator)
{
    SteppedCounter counter(0, 1);
    Generator g(counter);
    WalkState s(kBrownian);
    GenerateParticles(s, 1, g);
    EXPECT_EQ(s.Settings.HalfStep, 1);
    // From RandSeed 0: 0, 12, 632, 82 for the first two particles.
    EXPECT_EQ(s.PosX[0], 25);
    EXPECT_EQ(s.PosY[0], 37);
    // Each coordinate is its draw plus 25: 632 + 25 = 657 and 82 + 25 = 107.
    EXPECT_EQ(s.PosX[1], 657);
    EXPECT_EQ(s.PosY[1], 107);
    // Ten particles take two draws each. RandomBelow(1) can return nothing but 0, yet it advances
    // the seed just as a wider range does, so h ends where g must.
    EXPECT_EQ(g.RandSeed, [] {
        SteppedCounter c(0, 1);
        Generator h(c);
        for (int k = 0; k < 20; ++k)
            h.RandomBelow(1);
        return h.RandSeed;
    }()) << "twenty draws and no reseed";
}

TEST(WalkPlacement, RangesAndSpecies)
{
    SteppedCounter counter(0, 1);
    Generator g(counter);
    WalkState b(kBrownian), d(kDiffusion);
    for (int round = 0; round < 200; ++round) {
        GenerateParticles(b, 10, g);
        for (int i = 0; i < 10; ++i) {
            ASSERT_GE(b.PosX[i], 25);
            ASSERT_LE(b.PosX[i], 759);
            ASSERT_GE(b.PosY[i], 25);
            ASSERT_LE(b.PosY[i], 429);
        }
        GenerateParticles(d, 3, g);
        for (int i = 0; i < 500; ++i) {
            ASSERT_GE(d.PosX[i], 25);
            ASSERT_LE(d.PosX[i], 794);
            ASSERT_GE(d.PosY[i], 25);
            ASSERT_LE(d.PosY[i], 464);
            // A disc is 15 pixels wide with its centre 7 right of PosX, so 416 is the last
            // position whose centre, 423, is not past the divider's column.
            ASSERT_EQ(d.Species[i], d.PosX[i] > 416 ? 1 : 0);
        }
    }
}

TEST(WalkPlacement, SpeciesBoundaryIsBetween416And417)
{
    // Find generator states that place the first particle at 416 and 417.
    SteppedCounter counter(0, 1);
    Generator g(counter);
    WalkState d(kDiffusion);
    bool saw416 = false, saw417 = false;
    for (std::uint32_t seed = 0; seed < 2000000 && !(saw416 && saw417); seed += 7) {
        g.RandSeed = seed;
        // Repeats the generator's own step to predict the first x, so particles are placed just
        // for the seeds that matter. An x of 416 needs a draw of 391 out of 770.
        const std::uint32_t next = seed * 134775813u + 1u;
        const auto x = static_cast<std::int32_t>((770ull * next) >> 32) + 25;
        if (x != 416 && x != 417)
            continue;
        GenerateParticles(d, 1, g);
        ASSERT_EQ(d.PosX[0], x);
        EXPECT_EQ(d.Species[0], x == 417 ? 1 : 0);
        (x == 416 ? saw416 : saw417) = true;
    }
    EXPECT_TRUE(saw416 && saw417);
}

// A generator whose draws are known: reseeding sets RandSeed to the counter,
// and the displacement is RandomBelow(range) - HalfStep.
struct BoundCase {
    const char* name;
    const WalkParams* params;
    int temperature;
    std::int32_t x, y;           // start
    std::int32_t dxDraw, dyDraw; // wanted displacement
    std::int32_t endX, endY;
};

// Searches upwards from 0 for a seed whose first two draws below range are the wanted ones;
// SeedGiving(0, 0, 3) is 0 at once. Both draws must lie in 0..range-1, because the loop has no
// other end than a match.
std::uint32_t SeedGiving(std::int32_t firstDraw, std::int32_t secondDraw, std::int32_t range)
{
    for (std::uint32_t seed = 0;; ++seed) {
        const std::uint32_t a = seed * 134775813u + 1u;
        const std::uint32_t b = a * 134775813u + 1u;
        if (static_cast<std::int32_t>((std::uint64_t(range) * a) >> 32) == firstDraw &&
            static_cast<std::int32_t>((std::uint64_t(range) * b) >> 32) == secondDraw)
            return seed;
    }
}

TEST(JitterStep, BoundsAndPushBack)
{
    // A coordinate past its maximum loses HalfStep and one below 1 gains it, once per tick. At
    // temperature 10, 782 + 1 = 783 exceeds 782 and becomes 773; at 5, 1 - 1 = 0 becomes 5; at 4,
    // -20 rises just to -16.
    const BoundCase cases[] = {
        {"at MaxX stays", &kBrownian, 1, 782, 100, 0, 0, 782, 100},
        {"MaxX+1 pushed back by 1", &kBrownian, 1, 782, 100, 1, 0, 782, 100},
        {"MaxX+1 pushed back by HalfStep", &kBrownian, 10, 782, 100, 1, 0, 773, 100},
        {"at 1 stays", &kBrownian, 5, 1, 1, 0, 0, 1, 1},
        {"0 goes to HalfStep", &kBrownian, 5, 1, 1, -1, -1, 5, 5},
        {"y at MaxY stays", &kBrownian, 3, 100, 454, 0, 0, 100, 454},
        {"y beyond MaxY", &kBrownian, 3, 100, 454, 0, 2, 100, 453},
        {"diffusion 489 stays", &kDiffusion, 2, 100, 487, 0, 2, 100, 489},
        {"diffusion 490 pushed", &kDiffusion, 2, 100, 488, 0, 2, 100, 488},
        {"diffusion 817 stays", &kDiffusion, 2, 815, 100, 2, 0, 817, 100},
        {"diffusion 818 pushed", &kDiffusion, 2, 816, 100, 2, 0, 816, 100},
        {"far below 1 comes back by HalfStep only", &kBrownian, 4, -20, 50, 0, 0, -16, 50},
    };
    for (const BoundCase& c : cases) {
        WalkState s(*c.params);
        ApplyTemperature(s, c.temperature);
        const std::int32_t range = 2 * c.temperature + 1;
        // The draw is the displacement plus the temperature: -1 at temperature 5 needs a draw of 4
        // out of 11. With a step of 0 the counter keeps returning this seed, however often it is
        // read.
        SteppedCounter counter(
            SeedGiving(c.dxDraw + c.temperature, c.dyDraw + c.temperature, range), 0);
        Generator g(counter);
        s.PosX[0] = c.x;
        s.PosY[0] = c.y;
        NullCanvas canvas;
        JitterStep(s, g, canvas);
        EXPECT_EQ(s.PosX[0], c.endX) << c.name;
        EXPECT_EQ(s.PosY[0], c.endY) << c.name;
    }
}

TEST(JitterStep, SameClockReadingMakesIdenticalMoves)
{
    WalkState s(kBrownian);
    ApplyTemperature(s, 10);
    // The starts lie far from every bound, so no push-back can disturb the spacing of 1 between
    // neighbours.
    for (int i = 0; i < 10; ++i) {
        s.PosX[i] = 300 + i;
        s.PosY[i] = 200 + i;
    }
    SteppedCounter still(123456, 0);
    Generator g(still);
    NullCanvas canvas;
    JitterStep(s, g, canvas);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(s.PosX[i] - s.PosX[0], i);
        EXPECT_EQ(s.PosY[i] - s.PosY[0], i);
    }
    // Packs both coordinates into one number; with moves of at most 10 it stays the same only if
    // neither axis moved.
    EXPECT_NE(s.PosX[0] * 1000 + s.PosY[0], 300 * 1000 + 200) << "seed 123456 moves";
}

TEST(JitterStep, StaysInTheBandAtEveryTemperature)
{
    for (const WalkParams* p : {&kBrownian, &kDiffusion}) {
        SteppedCounter counter(1, 7919);
        Generator g(counter);
        WalkState s(*p);
        NullCanvas canvas;
        // One push-back is enough from inside the band: a move overshoots by at most HalfStep,
        // which is just what is given back. Each temperature starts from a fresh placement.
        for (int t = 1; t <= 10; ++t) {
            GenerateParticles(s, t, g);
            for (int tick = 0; tick < 300; ++tick) {
                JitterStep(s, g, canvas);
                for (int i = 0; i < p->ParticleCount; ++i) {
                    ASSERT_GE(s.PosX[i], 1);
                    ASSERT_LE(s.PosX[i], p->Bounds.MaxX);
                    ASSERT_GE(s.PosY[i], 1);
                    ASSERT_LE(s.PosY[i], p->Bounds.MaxY);
                }
            }
        }
    }
}

TEST(DiffusionDrawing, DividerShowsWhereNoDiscLiesAndColoursFollowSpecies)
{
    SteppedCounter counter(0, 1);
    Generator g(counter);
    WalkState s(kDiffusion);
    GenerateParticles(s, 1, g);
    PixelSurface surface(833, 505);
    EraseParticles(s, surface);
    DrawParticles(s, surface);
    // Tests the whole 15 by 15 square, corners included, so a pixel it reports as free cannot
    // belong to a disc.
    auto covered = [&](int x, int y) {
        for (int i = 0; i < 500; ++i)
            if (x >= s.PosX[i] && x < s.PosX[i] + 15 && y >= s.PosY[i] && y < s.PosY[i] + 15)
                return true;
        return false;
    };
    int dividerPixels = 0;
    for (int y = 0; y < 505; ++y) {
        if (covered(423, y))
            continue;
        const std::uint32_t p = surface.Pixel(423, y);
        if (y < 5 || y >= 500)
            EXPECT_EQ(p, colors::White.Rgb32()) << y;
        else if (p == colors::Green.Rgb32())
            ++dividerPixels;
    }
    // A loose bound, since placement is random: about 500 * 15 / 770, or ten, discs cross column
    // 423 and hide at most 150 or so of its rows.
    EXPECT_GT(dividerPixels, 50);
    for (int i = 0; i < 500; ++i) {
        const std::uint32_t centre = surface.Pixel(s.PosX[i] + 7, s.PosY[i] + 7);
        // Only a disc that no later disc overlaps shows its own colour.
        bool hidden = false;
        for (int j = i + 1; j < 500; ++j)
            hidden |= std::abs(s.PosX[j] - s.PosX[i]) < 15 && std::abs(s.PosY[j] - s.PosY[i]) < 15;
        if (hidden)
            continue;
        EXPECT_EQ(centre, (s.Species[i] ? colors::Blue : colors::Red).Rgb32());
        if (s.Species[i])
            EXPECT_GT(s.PosX[i] + 7, 423);
        else
            EXPECT_LE(s.PosX[i] + 7, 423);
    }
}

} // namespace
