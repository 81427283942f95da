// The stepper against the literal step: every value after every tick must be
// the same bit pattern, the sign of zero included.

#include "core/ExtendedBits.h"
#include "core/Numeric.h"
#include "core/Random.h"
#include "crystal/CrystalModel.h"
#include "crystal/Dynamics.h"
#include "crystal/DynamicsStepper.h"
#include "crystal/PairTable.h"
#include "support/CountingNew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <sstream>
#include <string>
#include <vector>

using namespace zorbelin::core;
using namespace zorbelin::crystal;

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 540;
constexpr std::uint64_t kStride = 0x9E3779B97F4A7C15ull;

std::string Hex(Extended v)
{
    std::ostringstream out;
    out << std::hexfloat << v;
    return out.str();
}

::testing::AssertionResult SameState(const CrystalState& literal, const CrystalState& fast)
{
    for (int i = 0; i < literal.Count(); ++i) {
        if (literal.PosX[i] != fast.PosX[i] || literal.PosY[i] != fast.PosY[i])
            return ::testing::AssertionFailure()
                   << "position of " << i << ": literal (" << literal.PosX[i] << ", "
                   << literal.PosY[i] << "), stepper (" << fast.PosX[i] << ", " << fast.PosY[i]
                   << ")";
        const struct {
            const char* name;
            const std::vector<Extended>& a;
            const std::vector<Extended>& b;
        } arrays[] = {
            {"VelX", literal.VelX, fast.VelX},
            {"VelY", literal.VelY, fast.VelY},
            {"AccX", literal.AccX, fast.AccX},
            {"AccY", literal.AccY, fast.AccY},
            {"PairForceX", literal.PairForceX, fast.PairForceX},
            {"PairForceY", literal.PairForceY, fast.PairForceY},
        };
        for (const auto& a : arrays)
            if (!SameBits(a.a[i], a.b[i]))
                return ::testing::AssertionFailure() << a.name << "[" << i << "]: literal "
                                                     << Hex(a.a[i]) << ", stepper " << Hex(a.b[i]);
    }
    if (!SameBits(literal.WallConstant, fast.WallConstant))
        return ::testing::AssertionFailure() << "WallConstant";
    return ::testing::AssertionSuccess();
}

// One crystal twice, one copy stepped literally and one by the stepper, each
// with its own generator giving the same jitter.
class SideBySide {
public:
    SideBySide(const CrystalParams& params, std::uint64_t clockStart)
        : literalClock_(clockStart, kStride), fastClock_(clockStart, kStride),
          literalGenerator_(literalClock_), fastGenerator_(fastClock_), literal_(params),
          fast_(params), stepper_(params)
    {}

    DynamicsStepper& Stepper() { return stepper_; }

    void Generate(std::uint32_t seed, int temperature, int latticeSetting)
    {
        literalGenerator_.RandSeed = fastGenerator_.RandSeed = seed;
        GenerateParticles(literal_, kWidth, kHeight, temperature, latticeSetting,
                          literalGenerator_);
        GenerateParticles(fast_, kWidth, kHeight, temperature, latticeSetting, fastGenerator_);
    }

    // Anything else: the same change to both copies.
    template <class Change> void Set(Change change)
    {
        change(literal_);
        change(fast_);
    }

    void Settings(int temperature, int latticeSetting)
    {
        Set([&](CrystalState& s) {
            ApplyTemperature(s, temperature);
            if (s.Params->FixedLatticeConstant == 0)
                ApplyLatticeSetting(s, latticeSetting);
        });
    }

    // One tick, dynamics and jitter, compared after each.
    ::testing::AssertionResult Tick()
    {
        NullCanvas null;
        std::string literalError, fastError;
        try {
            DynamicsStepLiteral(literal_, null);
        } catch (const ArithmeticError& e) {
            literalError = e.what();
        }
        try {
            stepper_.Step(fast_, null);
        } catch (const ArithmeticError& e) {
            fastError = e.what();
        }
        if (literalError != fastError)
            return ::testing::AssertionFailure() << "errors differ: literal '" << literalError
                                                 << "', stepper '" << fastError << "'";
        if (auto same = SameState(literal_, fast_); !same)
            return same << " after the dynamics";
        JitterStep(literal_, literalGenerator_, null);
        JitterStep(fast_, fastGenerator_, null);
        return SameState(literal_, fast_) << " after the jitter";
    }

    ::testing::AssertionResult Run(int ticks)
    {
        for (int k = 0; k < ticks; ++k)
            if (auto same = Tick(); !same)
                return same << " (tick " << k << " of " << ticks << ")";
        return ::testing::AssertionSuccess();
    }

private:
    SteppedCounter literalClock_, fastClock_;
    Generator literalGenerator_, fastGenerator_;
    CrystalState literal_, fast_;
    DynamicsStepper stepper_;
};

// Random kinematics, so that clamps, drag reversals and wall bounces happen
// from the first tick on.
void Stir(CrystalState& s, std::uint32_t seed)
{
    SteppedCounter clock(0, 1);
    Generator g(clock);
    g.RandSeed = seed;
    auto real = [&](int range) {
        return static_cast<Extended>(g.RandomBelow(2 * range + 1) - range) / 7.0L;
    };
    for (int i = 0; i < s.Count(); ++i) {
        s.VelX[i] = real(900);
        s.VelY[i] = real(900);
        s.AccX[i] = real(5000);
        s.AccY[i] = real(5000);
    }
}

struct Segment {
    int temperature;
    int latticeSetting;
    int ticks;
};

// Long runs through every temperature class and lattice setting, changed
// between ticks while the crystal moves; back to earlier settings too. One
// test a run, so that they run side by side.
const Segment kCrystal2Segments[] = {{1, 2, 12}, {3, 1, 6}, {8, 5, 6},  {15, 3, 6}, {1, 4, 6},
                                     {3, 2, 4},  {1, 2, 4}, {15, 5, 4}, {8, 1, 4},  {15, 2, 4},
                                     {1, 5, 4},  {3, 3, 4}, {8, 4, 4},  {1, 1, 8},  {15, 1, 2},
                                     {3, 4, 2},  {1, 3, 2}, {8, 3, 2},  {3, 5, 6}};
const Segment kCrystal1Segments[] = {{1, 0, 150}, {3, 0, 100}, {8, 0, 100}, {15, 0, 100},
                                     {1, 0, 100}, {15, 0, 50}, {3, 0, 50},  {8, 0, 50}};

struct ChangingRun {
    const char* name;
    const CrystalParams* params;
    std::span<const Segment> segments;
    std::uint32_t seed;
    bool stir;
};

class ChangingSettings : public testing::TestWithParam<ChangingRun> {};

TEST_P(ChangingSettings, MatchesTheLiteralStep)
{
    const ChangingRun& run = GetParam();
    SideBySide twins(*run.params, run.seed * 31ull);
    twins.Stepper().Prepare(kWidth, kHeight);
    twins.Generate(run.seed, run.segments.front().temperature, run.segments.front().latticeSetting);
    if (run.stir)
        twins.Set([&](CrystalState& s) { Stir(s, run.seed); });
    for (const Segment& s : run.segments) {
        SCOPED_TRACE("temperature " + std::to_string(s.temperature) + ", lattice " +
                     std::to_string(s.latticeSetting));
        twins.Settings(s.temperature, s.latticeSetting);
        ASSERT_TRUE(twins.Run(s.ticks));
    }
}

INSTANTIATE_TEST_SUITE_P(
    FastDynamics, ChangingSettings,
    testing::Values(ChangingRun{"Crystal2Seed12345", &kCrystal2, kCrystal2Segments, 12345u, false},
                    ChangingRun{"Crystal2Seed777Stirred", &kCrystal2, kCrystal2Segments, 777u,
                                true},
                    ChangingRun{"Crystal1Seed4242", &kCrystal1, kCrystal1Segments, 4242u, false},
                    ChangingRun{"Crystal1Seed99Stirred", &kCrystal1, kCrystal1Segments, 99u, true}),
    [](const testing::TestParamInfo<ChangingRun>& info) { return std::string(info.param.name); });

// Crystal 2 states built to meet the special offsets at once: the same row
// and the same column on both sides, coincident particles, the walls and the
// corners, and pairs exactly at the equilibrium distance (P - A = 0 at
// temperature 5 and lattice setting 2).
using Layout = void (*)(CrystalState&);

void RowsAndColumns(CrystalState& s)
{
    for (int i = 0; i < s.Count(); ++i) {
        s.PosX[i] = 100 + 35 * (i % 18);
        s.PosY[i] = 60 + 45 * (i / 18);
    }
}

void Coincident(CrystalState& s)
{
    // Groups of four on one spot, the spots on a coarse grid.
    for (int i = 0; i < s.Count(); ++i) {
        const int spot = i / 4;
        s.PosX[i] = 200 + 40 * (spot % 9);
        s.PosY[i] = 150 + 50 * (spot / 9);
    }
}

void OnTheWalls(CrystalState& s)
{
    const std::int32_t w = static_cast<std::int32_t>(s.MaxX());
    const std::int32_t h = static_cast<std::int32_t>(s.MaxY());
    for (int i = 0; i < s.Count(); ++i) {
        const int along = 1 + (i * 37) % 500;
        // Left, right, top and bottom wall, a corner, and a column between.
        const std::int32_t x[] = {1, w, along, along, (i % 12 < 6) ? 1 : w, w / 2};
        const std::int32_t y[] = {along, along, 1, h, (i % 24 < 12) ? 1 : h, along};
        s.PosX[i] = x[i % 6];
        s.PosY[i] = y[i % 6];
    }
}

void Equilibrium(CrystalState& s)
{
    // Partners at (+-84, +-112), (0, +-140) and (+-140, 0) of one another.
    const int dx[] = {0, 84, -84, 84, -84, 0, 0, 140, -140};
    const int dy[] = {0, 112, 112, -112, -112, 140, -140, 0, 0};
    for (int i = 0; i < s.Count(); ++i) {
        const int cell = i / 9;
        s.PosX[i] = 300 + 3 * (cell % 7) + dx[i % 9];
        s.PosY[i] = 200 + 3 * (cell / 7) + dy[i % 9];
    }
}

TEST(FastDynamics, MatchesOnRowsColumnsCoincidenceWallsAndEquilibrium)
{
    const struct {
        const char* name;
        Layout layout;
    } layouts[] = {{"rows and columns", RowsAndColumns},
                   {"coincident", Coincident},
                   {"walls", OnTheWalls},
                   {"equilibrium", Equilibrium}};
    const int settings[][2] = {{5, 2}, {1, 2}, {15, 5}, {3, 1}};
    for (const auto& l : layouts) {
        for (const auto& setting : settings) {
            SCOPED_TRACE(std::string(l.name) + ", temperature " + std::to_string(setting[0]) +
                         ", lattice " + std::to_string(setting[1]));
            SideBySide twins(kCrystal2, 5);
            twins.Stepper().Prepare(kWidth, kHeight);
            twins.Generate(1, setting[0], setting[1]);
            twins.Set(l.layout);
            ASSERT_TRUE(twins.Run(3));
        }
    }
}

// The stepper is correct however it was prepared: not at all, for a smaller
// or a larger field, and for states beyond the band the walls keep.
TEST(FastDynamics, MatchesWhateverTheStepperWasPreparedFor)
{
    const struct {
        const char* name;
        int width, height; // 0: not prepared
    } preparations[] = {
        {"not prepared", 0, 0},
        {"smaller field", 300, 200},
        {"larger field", 1300, 900},
        {"one-pixel table", 16, 16},
    };
    for (const auto& p : preparations) {
        SCOPED_TRACE(p.name);
        SideBySide twins(kCrystal2, 11);
        if (p.width != 0)
            twins.Stepper().Prepare(p.width, p.height);
        twins.Generate(2024, 3, 4);
        ASSERT_TRUE(twins.Run(4));
    }
    SCOPED_TRACE("beyond the band");
    SideBySide twins(kCrystal2, 13);
    twins.Stepper().Prepare(kWidth, kHeight);
    twins.Generate(55, 1, 2);
    twins.Set([](CrystalState& s) {
        s.PosX[0] = -40;
        s.PosX[1] = 1700;
        s.PosY[2] = 1200;
        s.PosY[3] = -700;
    });
    ASSERT_TRUE(twins.Tick());
}

TEST(FastDynamics, RaisesTheSameArithmeticErrorAsTheLiteralStep)
{
    // HalfStep 0 divides by zero in every pair.
    SideBySide twins(kCrystal2, 17);
    twins.Stepper().Prepare(kWidth, kHeight);
    twins.Generate(9, 1, 2);
    twins.Set([](CrystalState& s) { s.Settings.HalfStep = 0; });
    ASSERT_TRUE(twins.Tick());
}

TEST(FastDynamics, ATickAllocatesNothing)
{
    DynamicsStepper stepper(kCrystal2);
    stepper.Prepare(kWidth, kHeight);
    SteppedCounter clock(3, kStride);
    Generator g(clock);
    CrystalState s(kCrystal2);
    GenerateParticles(s, kWidth, kHeight, 1, 2, g);
    NullCanvas null;
    for (int k = 0; k < 6; ++k) {
        // Fresh layouts and fresh settings: every tick fills entries.
        ApplyTemperature(s, 1 + k % 3);
        ApplyLatticeSetting(s, 1 + k % 5);
        const std::uint64_t before = zorbelin::testing_support::AllocationCount();
        stepper.Step(s, null);
        JitterStep(s, g, null);
        EXPECT_EQ(zorbelin::testing_support::AllocationCount() - before, 0u) << "tick " << k;
    }
}

TEST(FastDynamics, PreparingAgainForTheSameFieldKeepsWhatTheTablesLearnt)
{
    DynamicsStepper stepper(kCrystal2);
    stepper.Prepare(kWidth, kHeight);
    const std::size_t bytes = stepper.TableBytes();
    EXPECT_GT(bytes, 0u);
    SteppedCounter clock(3, kStride);
    Generator g(clock);
    CrystalState s(kCrystal2);
    GenerateParticles(s, kWidth, kHeight, 1, 2, g);
    NullCanvas null;
    CrystalState first = s;
    stepper.Step(first, null);
    const std::uint64_t geometry = stepper.Table().GeometryFills();
    const std::uint64_t forces = stepper.Table().ForceFills();
    EXPECT_GT(geometry, 0u);
    stepper.Prepare(kWidth, kHeight);
    EXPECT_EQ(stepper.TableBytes(), bytes);
    CrystalState second = s;
    stepper.Step(second, null);
    EXPECT_EQ(stepper.Table().GeometryFills(), geometry);
    EXPECT_EQ(stepper.Table().ForceFills(), forces);
    EXPECT_TRUE(SameState(first, second));
    // Another field size starts afresh.
    stepper.Prepare(kWidth + 20, kHeight);
    EXPECT_GT(stepper.TableBytes(), bytes);
    CrystalState third = s;
    stepper.Step(third, null);
    EXPECT_EQ(stepper.Table().GeometryFills(), 2 * geometry);
    EXPECT_TRUE(SameState(first, third));
}

TEST(FastDynamics, CrystalOneNeedsNoTableWithTheX87)
{
    DynamicsStepper stepper(kCrystal1);
    stepper.Prepare(kWidth, kHeight);
#if ZORBELIN_SOFT_EXTENDED
    // The software arctangent, sine and cosine make even 64 pairs a tick
    // worth a table: offsets within 1..W - 1, 1..H - 1, each with its forces
    // (two values and a stamp in half a cache line) and its sine and cosine
    // (two values of 10 bytes and a flag).
    EXPECT_EQ(stepper.TableBytes(), std::size_t{770} * 470 * (32 + 21));
#else
    EXPECT_EQ(stepper.TableBytes(), 0u);
#endif
}

// Under an emulator (the arm64 preset runs these under qemu, about twenty
// times slower) every offset is too dear: ZORBELIN_OFFSET_STRIDE=k takes
// every k-th first-quadrant offset, each still in all four quadrants. The
// native builds go through every offset.
std::int64_t OffsetStride()
{
    const char* text = std::getenv("ZORBELIN_OFFSET_STRIDE");
    const long stride = text ? std::strtol(text, nullptr, 10) : 1;
    return stride > 1 ? stride : 1;
}

// Calls visit(a, b) for every stride-th offset of the first quadrant,
// a < width and b < height; returns how many it visited.
template <class Visit>
std::uint64_t ForSampledOffsets(std::int32_t width, std::int32_t height, std::int32_t firstB,
                                Visit visit)
{
    const std::int64_t stride = OffsetStride();
    std::uint64_t visited = 0;
    std::int64_t index = 0;
    for (std::int32_t b = firstB; b < height; ++b)
        for (std::int32_t a = 0; a < width; ++a, ++index)
            if (index % stride == 0) {
                visit(a, b);
                ++visited;
            }
    return visited;
}

// The symmetries the table's sign rule rests on, for every offset a table
// can hold: arctan(dx / dy) changes sign with either of dx and dy (the
// quotient 0 / dy included, whose zero takes the sign of dy), sine is odd and
// cosine even on the resulting angles.
TEST(PairTable, ArcTangentSineAndCosineAreExactlySymmetricOnEveryOffset)
{
    long mismatches = 0;
    ForSampledOffsets(
        PairTable::kMaxSide, PairTable::kMaxSide, 1, [&](std::int32_t a, std::int32_t b) {
            const Extended angle = ArcTanQuotient(a, b);
            const bool ok = SameBits(ArcTanQuotient(-a, b), a == 0 ? angle : -angle) &&
                            SameBits(ArcTanQuotient(a, -b), -angle) &&
                            SameBits(ArcTanQuotient(-a, -b), a == 0 ? -angle : angle) &&
                            SameBits(Sin(-angle), -Sin(angle)) && SameBits(Cos(-angle), Cos(angle));
            if (!ok && ++mismatches <= 5)
                ADD_FAILURE() << "offset (" << a << ", " << b << ")";
        });
    EXPECT_EQ(mismatches, 0);
}

// Every offset of the crystal-2 field, in all four quadrants, against
// EvaluatePair: the proof that the first-quadrant entries with their sign
// rule reproduce the FPU's arctangent, sine and cosine bit for bit. Terms
// with exact zeros of P - A, the strongest and the weakest pairs, and a
// return to terms used before.
TEST(PairTable, EveryOffsetOfTheFieldMatchesEvaluatePair)
{
    constexpr auto terms = PairTerms::Of;
    const struct {
        const char* name;
        PairTerms terms;
    } cases[] = {
        {"crystal 2, L 140, h 5", terms(kCrystal2, 140, 5)},
        {"crystal 2, L 200, h 1", terms(kCrystal2, 200, 1)},
        {"crystal 1, L 710, h 15", terms(kCrystal1, 710, 15)},
        {"crystal 2, L 140, h 5 again", terms(kCrystal2, 140, 5)},
    };
    const std::int32_t w = kWidth - kCrystal2.ParticleSize;
    const std::int32_t h = kHeight - kCrystal2.ParticleSize;
    PairTable table;
    table.Allocate(w, h);
    std::uint64_t offsets = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table.Select(c.terms);
        long mismatches = 0;
        const auto check = [&](std::int32_t dx, std::int32_t dy) {
            const PairForce want = EvaluatePair(c.terms, dx, dy, false);
            const PairForce got = table.Force(dx, dy);
            if (!SameBits(want.X, got.X) || !SameBits(want.Y, got.Y)) {
                if (++mismatches <= 5)
                    ADD_FAILURE() << "(" << dx << ", " << dy << "): want " << Hex(want.X) << ", "
                                  << Hex(want.Y) << "; got " << Hex(got.X) << ", " << Hex(got.Y);
            }
        };
        // The negative quadrants first, so that their fills are checked too.
        offsets = ForSampledOffsets(w, h, 0, [&](std::int32_t a, std::int32_t b) {
            check(-a, -b);
            check(a, -b);
            check(-a, b);
            check(a, b);
        });
        EXPECT_EQ(mismatches, 0);
    }
    EXPECT_EQ(table.GeometryFills(), offsets)
        << "geometry is made once per offset and kept across terms";
}

// A table's memory is written only as lookups reach it, so what the
// allocator hands over may hold anything: here a block just freed (a little
// larger than the table, so that an aligned request fits in it again), full
// of words equal to the epoch a first selection gets. Every answer must
// still be the table's own.
TEST(PairTable, AnswersNothingFromMemoryItDidNotWrite)
{
    constexpr std::int32_t w = 30;
    constexpr std::int32_t h = 24;
    constexpr std::size_t bytes = std::size_t{w} * h * 64 + 4096;
    const PairTerms terms = PairTerms::Of(kCrystal2, 140, 5);
    for (int round = 0; round < 3; ++round) {
        const std::vector<std::uint32_t> words(bytes / 4, 2u);
        void* junk = ::operator new[](bytes, std::align_val_t{64});
        std::memcpy(junk, words.data(), bytes);
        ::operator delete[](junk, std::align_val_t{64});
        PairTable table;
        table.Allocate(w, h);
        table.Select(PairTerms::Of(kCrystal2, 200, 1)); // epoch 2
        long mismatches = 0;
        for (std::int32_t dy = -(h - 1); dy < h; ++dy)
            for (std::int32_t dx = -(w - 1); dx < w; ++dx) {
                const PairForce want =
                    EvaluatePair(PairTerms::Of(kCrystal2, 200, 1), dx, dy, false);
                const PairForce got = table.Force(dx, dy);
                if ((!SameBits(want.X, got.X) || !SameBits(want.Y, got.Y)) && ++mismatches <= 3)
                    ADD_FAILURE() << "round " << round << ", (" << dx << ", " << dy << ")";
            }
        EXPECT_EQ(mismatches, 0);
        table.Select(terms);
        EXPECT_TRUE(SameBits(table.Force(7, -5).X, EvaluatePair(terms, 7, -5, false).X));
    }
}

} // namespace
