/*
 * Pins the arithmetic of the crystal model with worked numbers, from the force of one pair,
 * through the finishing of one particle, to a whole step and the random placing. EvaluatePair is
 * tested alone; the wall, drag, clamp and position tests put one particle into a state and call
 * FinishParticle, with inputs chosen so that the other stages have no effect. Many results are
 * compared bit for bit, because halving and sign changes are exact in binary. The step test then
 * shows that particles move in turn, each seeing the positions already changed.
 */
#include "crystal/CrystalModel.h"
#include "core/ExtendedBits.h"
#include "crystal/Dynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace zorbelin::core;
using namespace zorbelin::crystal;

namespace {

constexpr auto Terms = PairTerms::Of;

// Negative zero also compares equal to 0, so the sign bit has to be looked at separately.
bool IsPositiveZero(Extended v) { return v == 0 && !SignBit(v); }

// A state on the 840 x 540 field whose particle 0 is the one under test.
CrystalState OneParticle(const CrystalParams& p, std::int32_t x, std::int32_t y,
                         std::int64_t halfStep = 1, std::int64_t lattice = 0)
{
    CrystalState s(p);
    s.FieldWidth = 840;
    s.FieldHeight = 540;
    s.Settings.HalfStep = halfStep;
    // Zero means that the lattice constant set by the constructor is kept.
    if (lattice != 0)
        s.LatticeConstant = lattice;
    s.PosX[0] = x;
    s.PosY[0] = y;
    return s;
}

// Crystal 1's field has an even W and H: in the middle the two walls of an
// axis push exactly equally, and an acceleration that is a whole number goes
// through the wall stage unchanged, so drag and clamps show alone.
constexpr std::int32_t kMiddleX1 = (840 - 70) / 2;
// The middles are 385 of 770 and 235 of 470, so the gaps to the two walls of an axis are equal.
constexpr std::int32_t kMiddleY1 = (540 - 70) / 2;

// No forces and no drag, a time step of 1: only velocity, clamps, position
// and walls remain, in numbers that are exact in binary.
constexpr CrystalParams kQuiet{8, 70, 0, 710, Extended(0), Extended(1), DecimalConstant(95, 1)};

TEST(PairForce, WorkedExamples)
{
    struct Case {
        const char* name;
        PairTerms terms;
        std::int32_t dx, dy;
        Extended fx, fy;
    } cases[] = {
        {"crystal 1, 355 straight below", Terms(kCrystal1, 710, 1), 0, 355, 0.0L, 8.5e7L},
        {"crystal 2, 70 straight below", Terms(kCrystal2, 140, 1), 0, 70, 0.0L, 3.8e5L},
        {"crystal 2, 70 straight above", Terms(kCrystal2, 140, 1), 0, -70, 0.0L, -3.8e5L},
        {"equilibrium 84/112", Terms(kCrystal2, 140, 5), 84, 112, 0.0L, 0.0L},
    };
    for (const Case& c : cases) {
        const PairForce f = EvaluatePair(c.terms, c.dx, c.dy, false);
        // X must match exactly. The tolerance for Y is relative, so it shrinks to nothing where 0
        // is expected: at 84/112 the distance is 140, the lattice constant itself, and the two
        // parts of the force must cancel completely.
        EXPECT_EQ(f.X, c.fx) << c.name;
        EXPECT_NEAR(static_cast<double>(f.Y), static_cast<double>(c.fy),
                    std::abs(static_cast<double>(c.fy)) * 1e-15)
            << c.name;
    }
}

TEST(PairForce, SameRowPartnerActsAlongTheRowAsTheSameColumnOneDoesAlongTheColumn)
{
    const PairTerms terms[] = {Terms(kCrystal2, 140, 1), Terms(kCrystal2, 140, 5),
                               Terms(kCrystal2, 200, 15), Terms(kCrystal1, 710, 3)};
    // The distances run from touching to 824, the widest gap of crystal 2's field.
    for (const PairTerms& t : terms)
        for (std::int32_t d : {1, 70, 140, 355, 824}) {
            SCOPED_TRACE("distance " + std::to_string(d));
            // Straight below: angle 0, so PairForceY = F = P - A.
            const Extended strength = EvaluatePair(t, 0, d, false).Y;
            const PairForce right = EvaluatePair(t, d, 0, false);
            const PairForce left = EvaluatePair(t, -d, 0, false);
            EXPECT_TRUE(SameBits(right.X, strength));
            EXPECT_TRUE(SameBits(left.X, -strength));
            // A right angle has no exact binary value, so a plain cosine would leave a tiny
            // remainder here; the test demands a true zero without a sign.
            EXPECT_TRUE(IsPositiveZero(right.Y));
            EXPECT_TRUE(IsPositiveZero(left.Y));
        }
    // The column examples turned on their side.
    EXPECT_NEAR(static_cast<double>(EvaluatePair(Terms(kCrystal2, 140, 1), 70, 0, false).X), 3.8e5,
                1e-9);
    EXPECT_NEAR(static_cast<double>(EvaluatePair(Terms(kCrystal1, 710, 1), -355, 0, false).X),
                -8.5e7, 1e-7);
}

TEST(PairForce, SelfAndCoincidentPartnerGivePositiveZero)
{
    const PairTerms t = Terms(kCrystal2, 140, 1);
    // The last two cases have an offset that would give a force between two particles, so they
    // show that the self flag decides, not the distance. The first has no distance to divide by.
    const struct {
        std::int32_t dx, dy;
        bool self;
    } cases[] = {{0, 0, false}, {0, 0, true}, {5, -3, true}, {-70, 0, true}};
    for (const auto& c : cases) {
        const PairForce f = EvaluatePair(t, c.dx, c.dy, c.self);
        EXPECT_TRUE(IsPositiveZero(f.X)) << c.dx << ", " << c.dy;
        EXPECT_TRUE(IsPositiveZero(f.Y)) << c.dx << ", " << c.dy;
    }
}

TEST(PairForce, DoublingHalfStepHalvesEveryPairForceExactly)
{
    const std::int32_t offsets[][2] = {{3, 4},       {-70, 0}, {0, -355}, {84, 112},
                                       {-500, -300}, {1, 0},   {0, 1},    {-824, 524}};
    for (std::int64_t h : {1, 2, 3, 5, 7})
        for (const auto& o : offsets) {
            for (const PairTerms& pair :
                 {Terms(kCrystal2, 140, h), Terms(kCrystal2, 200, h), Terms(kCrystal1, 710, h)}) {
                // Only the term that carries HalfStep is rebuilt, with 2h in place of h; the two
                // force terms are taken over. Since 2h / 5 rounds to exactly twice h / 5, the
                // halves can be compared bit for bit.
                const PairTerms doubled{pair.ForceLatticeLattice, pair.ForceLattice,
                                        static_cast<Extended>(2 * h) / 5.0L};
                const PairForce f = EvaluatePair(pair, o[0], o[1], false);
                const PairForce g = EvaluatePair(doubled, o[0], o[1], false);
                EXPECT_TRUE(SameBits(g.X, f.X / 2)) << h << ": " << o[0] << ", " << o[1];
                EXPECT_TRUE(SameBits(g.Y, f.Y / 2)) << h << ": " << o[0] << ", " << o[1];
            }
        }
}

TEST(WallPush, WorkedExampleCrystal2AtTheLeftWall)
{
    // L = 140, HalfStep 1, x = 1: the right-hand gap is 824.
    CrystalState s = OneParticle(kCrystal2, 1, 262, 1, 140);
    // The particle starts at rest with no acceleration, so what it has afterwards comes from the
    // walls and the clamp.
    FinishParticle(s, 0);
    const Extended k = static_cast<Extended>(kCrystal2.ForceConstant) * s.WallConstant;
    EXPECT_NEAR(static_cast<double>(k), 3.678e9, 0.001e9);
    // The push exceeds 100 and is divided once by the clamp.
    const Extended push = s.AccX[0] * kCrystal2.ClampDivisor;
    EXPECT_NEAR(static_cast<double>(push), 3.040e9, 0.001e9);
    const Extended leftWall = k / 1.21L;
    EXPECT_NEAR(static_cast<double>(leftWall), 3.040e9, 0.001e9);
    // Both walls enter as k over the square of the gap plus 0.1: 1.1 squared is 1.21 on the left,
    // and 824.1 squared is about 679141 on the right, giving 3.678e9 / 679141, about 5416, against
    // the left push.
    EXPECT_NEAR(static_cast<double>(push - leftWall), -5.416e3, 0.001e3) << "the right wall";
}

TEST(WallPush, DoublingHalfStepHalvesBothWallPushes)
{
    // Weak enough that no clamp divides and the particle does not move.
    CrystalParams gentle = kCrystal2;
    gentle.ForceConstant = 1;
    // None of these places is midway between two walls, so the pushes do not cancel.
    const std::int32_t places[][2] = {{50, 70}, {200, 400}, {600, 120}, {700, 450}};
    for (const auto& at : places)
        for (std::int64_t h : {1, 2, 3, 7}) {
            CrystalState once = OneParticle(gentle, at[0], at[1], h, 160);
            CrystalState twice = OneParticle(gentle, at[0], at[1], 2 * h, 160);
            FinishParticle(once, 0);
            FinishParticle(twice, 0);
            // Had the particle moved, a clamp or a bounce could have altered the acceleration and
            // the halves would prove nothing.
            ASSERT_EQ(once.PosX[0], at[0]);
            ASSERT_EQ(once.PosY[0], at[1]);
            // Half of zero is zero, so without this the comparison could pass with no push at all.
            EXPECT_NE(once.AccX[0], 0);
            EXPECT_TRUE(SameBits(twice.AccX[0], once.AccX[0] / 2)) << at[0] << ", h " << h;
            EXPECT_TRUE(SameBits(twice.AccY[0], once.AccY[0] / 2)) << at[1] << ", h " << h;
        }
}

// At a speed of 10 the drag is 180 and works against the sign of the acceleration. Where it is the
// larger of the two, the result stops at zero instead of changing sign. The drag comes from the
// velocity before the step: 200 - 180 gives 20 within 1e-12, which a velocity already raised by
// 200 time steps would miss.
TEST(Drag, WorkedExamplesCrystal1)
{
    const struct {
        Extended acc, vel, expected;
    } cases[] = {
        {50, 10, 0},      // 50 - 180 reverses the sign
        {200, 10, 20},    // 200 - 180
        {-50, 10, 0},     // -50 + 180 reverses the sign
        {0, 10, 0},       // no sign, no drag
        {-200, -10, -20}, // the drag opposes the acceleration, whatever the velocity
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("AccX " + std::to_string(static_cast<double>(c.acc)) + ", VelX " +
                     std::to_string(static_cast<double>(c.vel)));
        CrystalState s = OneParticle(kCrystal1, kMiddleX1, kMiddleY1);
        s.AccX[0] = s.AccY[0] = c.acc;
        s.VelX[0] = s.VelY[0] = c.vel;
        FinishParticle(s, 0);
        EXPECT_NEAR(static_cast<double>(s.AccX[0]), static_cast<double>(c.expected), 1e-12);
        EXPECT_NEAR(static_cast<double>(s.AccY[0]), static_cast<double>(c.expected), 1e-12);
        // The tolerance above would let a small remainder through; a stopped acceleration has to
        // be exactly zero.
        if (c.expected == 0) {
            EXPECT_EQ(s.AccX[0], 0);
            EXPECT_EQ(s.AccY[0], 0);
        }
    }
}

// In each case either the acceleration or the velocity starts at zero, which keeps the drag out.
// The limit is 100 and a value beyond it is divided by 9.5 once: 190 becomes 20, while 1900
// becomes 200 and stays above the limit.
TEST(Clamp, WorkedExamplesCrystal1)
{
    const Extended dt = kCrystal1.TimeStep;
    const struct {
        Extended accIn, velIn, accOut, velOut;
    } cases[] = {
        {0, 100, 0, 100}, // exactly 100 stays
        {0, 190, 0, 20},  // divided by 9.5
        {0, -190, 0, -20},
        {0, 1900, 0, 200}, // divided once: no cap
        {100, 0, 100, 100 * dt},
        {190, 0, 20, 190 * dt}, // the velocity saw the acceleration before its clamp
        {-1900, 0, -200, -1900 * dt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("AccX " + std::to_string(static_cast<double>(c.accIn)) + ", VelX " +
                     std::to_string(static_cast<double>(c.velIn)));
        CrystalState s = OneParticle(kCrystal1, kMiddleX1, kMiddleY1);
        s.AccX[0] = s.AccY[0] = c.accIn;
        s.VelX[0] = s.VelY[0] = c.velIn;
        FinishParticle(s, 0);
        EXPECT_EQ(s.AccX[0], c.accOut);
        EXPECT_EQ(s.VelX[0], c.velOut);
        EXPECT_EQ(s.AccY[0], c.accOut);
        EXPECT_EQ(s.VelY[0], c.velOut);
    }
}

TEST(Position, IncrementIsTruncatedTowardZero)
{
    // After the clamp (/9.5) the velocity is 4125 or 6250: times the time step
    // 0.00024, increments of 0.99 and 1.5.
    const struct {
        Extended vel;
        std::int32_t move;
    } cases[] = {{39187.5L, 0}, {-39187.5L, 0}, {-59375, -1}, {59375, 1}};
    // 0.99 moves nothing and 1.5 moves one pixel. Rounding to nearest would give 1 and 2, and
    // rounding down would turn -0.99 into -1, so the four cases tell the three ways apart.
    for (const auto& c : cases) {
        CrystalState s = OneParticle(kCrystal1, kMiddleX1, kMiddleY1);
        s.VelX[0] = s.VelY[0] = c.vel;
        FinishParticle(s, 0);
        EXPECT_EQ(s.PosX[0], kMiddleX1 + c.move) << static_cast<double>(c.vel);
        EXPECT_EQ(s.PosY[0], kMiddleY1 + c.move) << static_cast<double>(c.vel);
    }
}

TEST(Walls, PlaceBounceAndTurnTheAcceleration)
{
    // kQuiet: velocity = acc + vel, increment = acc / 2 + velocity.
    constexpr std::int32_t w = 840 - 70, h = 540 - 70;
    // Second case: the velocity becomes 5.5 - 0.25 = 5.25, the increment -0.125 + 5.25 = 5.125 is
    // cut to 5, and 768 + 5 = 773 is 3 past W. The particle is put at 770 with velocity -5.25. At
    // the far wall the acceleration comes out positive whichever sign it had; at the near wall its
    // sign is flipped. Landing exactly on 1 or W is no collision.
    const struct {
        const char* name;
        std::int32_t start;
        Extended acc, vel;
        std::int32_t end;
        Extended accOut, velOut;
    } cases[] = {
        {"ends at W: left alone", w - 2, -0.25L, 2.5L, w, -0.25L, 2.25L},
        {"ends at W + 3: placed, bounced, pushed back", w - 2, -0.25L, 5.5L, w, 0.25L, -5.25L},
        {"ends at W + 3 with a pushing-back acceleration", w - 2, 0.25L, 5, w, 0.25L, -5.25L},
        {"ends at 1: left alone", 3, 0.25L, -2.5L, 1, 0.25L, -2.25L},
        {"ends at 0: placed at 1, both negated", 3, 0.25L, -3.5L, 1, -0.25L, 3.25L},
        {"ends at 0 with a negative acceleration", 3, -0.25L, -2.75L, 1, 0.25L, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same numbers on the far walls W and H.
        const std::int32_t shift = c.start > 100 ? w - h : 0;
        // For the far wall the shift is 770 - 470 = 300, so a start of 768 in X becomes 468 in Y,
        // 2 short of H as well. Starts near the low wall need none, as that wall is at 1 on both
        // axes.
        CrystalState s = OneParticle(kQuiet, c.start, c.start - shift);
        s.AccX[0] = s.AccY[0] = c.acc;
        s.VelX[0] = s.VelY[0] = c.vel;
        FinishParticle(s, 0);
        EXPECT_EQ(s.PosX[0], c.end);
        EXPECT_EQ(s.PosY[0], c.end - shift);
        EXPECT_EQ(s.AccX[0], c.accOut);
        EXPECT_EQ(s.AccY[0], c.accOut);
        EXPECT_EQ(s.VelX[0], c.velOut);
        EXPECT_EQ(s.VelY[0], c.velOut);
    }
}

TEST(DynamicsStep, LaterParticlesSeeTheNewPositionsOfEarlierOnes)
{
    // A counter with a fixed start and step keeps the generated layout the same on each run.
    SteppedCounter clock(0, 1);
    Generator g(clock);
    CrystalState start(kCrystal1);
    GenerateParticles(start, 840, 540, 1, 0, g);
    // The first two particles close together: the first is thrown far in its turn.
    start.PosX[0] = 300;
    // The two are 40 apart where the lattice constant is 710, which makes the force between them
    // very strong.
    start.PosY[0] = 200;
    start.PosX[1] = 340;
    start.PosY[1] = 200;
    NullCanvas null;
    CrystalState stepped = start;
    DynamicsStepLiteral(stepped, null);
    // If the first particle had not moved, the two replays below would start from the same state
    // and could not differ.
    ASSERT_NE(stepped.PosX[0], start.PosX[0]);

    CrystalState seen = start; // the first particle where the tick moved it
    seen.PosX[0] = stepped.PosX[0];
    seen.PosY[0] = stepped.PosY[0];
    // Replays the second particle's turn alone. The later particles are still at their starting
    // places at that point of the step, so moving the first one is enough to recreate what the
    // second one saw.
    MoveParticleLiteral(seen, 1);
    EXPECT_EQ(seen.PosX[1], stepped.PosX[1]);
    EXPECT_EQ(seen.PosY[1], stepped.PosY[1]);
    EXPECT_TRUE(SameBits(seen.AccX[1], stepped.AccX[1]));
    EXPECT_TRUE(SameBits(seen.VelY[1], stepped.VelY[1]));

    CrystalState stale = start; // the first particle where it began
    // The counter-check: from the old position the result must differ, or the match above would
    // say nothing about the order.
    MoveParticleLiteral(stale, 1);
    EXPECT_FALSE(SameBits(stale.AccX[1], stepped.AccX[1]));
}

TEST(Generation, PlacesWithinTheRangesAndZeroesTheKinematics)
{
    const struct {
        const CrystalParams& params;
        std::int32_t maxX, maxY;
    } cases[] = {{kCrystal1, 744, 444}, {kCrystal2, 799, 499}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.ParticleCount);
        SteppedCounter clock(0, 1);
        Generator g(clock);
        CrystalState s(c.params);
        std::int32_t lowX = 1000, highX = 0, lowY = 1000, highY = 0;
        for (int round = 0; round < 400; ++round) {
            // Filled with ones first, so that a value the generation forgot to clear would be
            // seen.
            for (int i = 0; i < s.Count(); ++i)
                s.VelX[i] = s.VelY[i] = s.AccX[i] = s.AccY[i] = s.PairForceX[i] = s.PairForceY[i] =
                    1;
            // A copy of the generator takes two draws for each particle. The range asked for does
            // not affect how the seed advances, so 1 will do, and equal seeds afterwards prove the
            // number of draws.
            Generator expected = g;
            for (int k = 0; k < 2 * s.Count(); ++k)
                expected.RandomBelow(1);
            // Going through 1 to 15 and the settings 1 to 5 shows that neither changes the ranges
            // or the number of draws.
            GenerateParticles(s, 840, 540, 1 + round % 15, 1 + round % 5, g);
            ASSERT_EQ(g.RandSeed, expected.RandSeed) << "two draws a particle, no reseed";
            for (int i = 0; i < s.Count(); ++i) {
                ASSERT_TRUE(s.PosX[i] >= 25 && s.PosX[i] <= c.maxX) << s.PosX[i];
                ASSERT_TRUE(s.PosY[i] >= 25 && s.PosY[i] <= c.maxY) << s.PosY[i];
                lowX = std::min(lowX, s.PosX[i]), highX = std::max(highX, s.PosX[i]);
                lowY = std::min(lowY, s.PosY[i]), highY = std::max(highY, s.PosY[i]);
                for (Extended v :
                     {s.VelX[i], s.VelY[i], s.AccX[i], s.AccY[i], s.PairForceX[i], s.PairForceY[i]})
                    ASSERT_EQ(v, 0);
            }
        }
        // Both ends must actually turn up in the 400 rounds, so a range one too narrow fails here,
        // just as one too wide fails inside the loop.
        EXPECT_EQ(lowX, 25);
        EXPECT_EQ(highX, c.maxX);
        EXPECT_EQ(lowY, 25);
        EXPECT_EQ(highY, c.maxY);
    }
}

TEST(Generation, LatticeConstantFollowsTheSetting)
{
    SteppedCounter clock(0, 1);
    Generator g(clock);
    CrystalState s(kCrystal2);
    // Setting n gives 100 + 20n: setting 3 gives 160.
    const std::int64_t constants[] = {120, 140, 160, 180, 200};
    for (int setting = 1; setting <= 5; ++setting) {
        GenerateParticles(s, 840, 540, 1, setting, g);
        EXPECT_EQ(s.LatticeConstant, constants[setting - 1]);
        EXPECT_EQ(s.LatticeSetting, setting);
    }
    CrystalState one(kCrystal1);
    // The setting 4 passed here is ignored: the constant stays 710 and the stored setting is 0.
    GenerateParticles(one, 840, 540, 1, 4, g);
    EXPECT_EQ(one.LatticeConstant, 710);
    EXPECT_EQ(one.LatticeSetting, 0) << "crystal 1 has no lattice scroll bar";
}

} // namespace
