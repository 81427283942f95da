/*
 * Drives ModelRunner and OutputBuffer and compares them with results worked out by hand or rebuilt
 * from the core and walk functions. A runner is built from settings and a canvas; RunPrintedFrames
 * then moves it through the ticks and calls back at each printed one, while tests of the starting
 * layout call only Generate. Text is read from an OutputBuffer only after its scope has closed,
 * because its destructor hands over what is still buffered.
 */
#include "lab/ModelRunner.h"
#include "lab/OutputBuffer.h"

#include "core/PixelSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace zorbelin;
using namespace zorbelin::lab;

namespace {

std::vector<std::uint64_t> PrintedTicks(std::uint64_t ticks, std::uint64_t every)
{
    RunSettings s;
    s.Ticks = ticks;
    s.Every = every;
    core::NullCanvas canvas;
    ModelRunner runner(s, canvas);
    std::vector<std::uint64_t> printed;
    RunPrintedFrames(runner, s, [&](std::uint64_t t) { printed.push_back(t); });
    return printed;
}

TEST(FrameSelection, FrameZeroEveryKthAndTheFinalTickOnce)
{
    using V = std::vector<std::uint64_t>;
    // 10 is no multiple of 3 and is added as the final tick; 9 in the next line is one and must
    // not appear twice.
    EXPECT_EQ(PrintedTicks(10, 3), (V{0, 3, 6, 9, 10}));
    EXPECT_EQ(PrintedTicks(9, 3), (V{0, 3, 6, 9}));
    // With 0 ticks, frame 0 is also the final one and is printed once.
    EXPECT_EQ(PrintedTicks(0, 0), (V{0}));
    EXPECT_EQ(PrintedTicks(0, 4), (V{0}));
    // Every = 0 selects no frames in between, only the first and the last.
    EXPECT_EQ(PrintedTicks(5, 0), (V{0, 5}));
    EXPECT_EQ(PrintedTicks(4, 10), (V{0, 4}));
    EXPECT_EQ(PrintedTicks(3, 1), (V{0, 1, 2, 3}));
}

TEST(ModelRunner, SeedAndScrollBarsReachTheLayout)
{
    RunSettings s;
    s.Model = ModelKind::Crystal2;
    // Above 2^31 - 1, so a seed passed through a signed 32-bit integer would not arrive unchanged.
    s.Seed = 4000000000u;
    s.Temperature = 7;
    s.Lattice = 5;
    core::NullCanvas canvas;
    ModelRunner runner(s, canvas);
    runner.Generate();
    const crystal::CrystalState& c = *runner.Crystal();
    EXPECT_EQ(c.LatticeConstant, 200);
    EXPECT_EQ(c.Settings.HalfStep, 7);
    EXPECT_EQ(c.FieldWidth, 840);
    EXPECT_EQ(c.FieldHeight, 540);

    // Crystal 2 places x in 25 + [0, 775) and y in 25 + [0, 475). By hand:
    // RandSeed 4000000000 * 134775813 + 1 = 683132929 (mod 2^32) and
    // 775 * 683132929 >> 32 = 123; then RandSeed 3602869254 and
    // 475 * 3602869254 >> 32 = 398.
    EXPECT_EQ(c.PosX[0], 123 + 25);
    // x takes the first draw and y the second. In the other order y would be 475 * 683132929 >> 32
    // = 75, plus 25.
    EXPECT_EQ(c.PosY[0], 398 + 25);
    EXPECT_EQ(runner.Frame().Count(), 180);
}

TEST(ModelRunner, CrystalOneKeepsItsFixedLatticeConstant)
{
    RunSettings s;
    s.Model = ModelKind::Crystal1;
    // Set directly, since the parser refuses --lattice for crystal1; the runner must ignore it.
    s.Lattice = 5;
    core::NullCanvas canvas;
    ModelRunner runner(s, canvas);
    runner.Generate();
    EXPECT_EQ(runner.Crystal()->LatticeConstant, 710);
}

TEST(ModelRunner, TemperatureMovesJustBeforeItsTick)
{
    RunSettings s;
    s.Model = ModelKind::Brownian;
    s.Ticks = 3;
    s.Clock = ClockSetting::Step(11, 977);
    s.Changes = {{3, 10}};
    s.Every = 1;
    // A real surface instead of a NullCanvas, because the pixels are compared at the end.
    core::PixelSurface surface(833, 505);
    ModelRunner runner(s, surface);
    std::vector<std::int64_t> halfSteps;
    RunPrintedFrames(runner, s,
                     [&](std::uint64_t) { halfSteps.push_back(runner.Frame().HalfStep); });
    // Frames 0 to 3: the change for tick 3 is not yet visible in frame 2, but tick 3 already moves
    // with it.
    EXPECT_EQ(halfSteps, (std::vector<std::int64_t>{1, 1, 1, 10}));

    // The same by hand: two ticks at 1, the scroll bar, one tick at 10.
    core::SteppedCounter counter(11, 977);
    // Same start and stride as the runner's clock, so both draw the same numbers as long as the
    // calls below keep the runner's order.
    core::Generator g(counter);
    core::PixelSurface expected(833, 505);
    walk::WalkState w(walk::kBrownian);
    walk::EraseParticles(w, expected);
    walk::GenerateParticles(w, 1, g);
    walk::DrawParticles(w, expected);
    walk::JitterStep(w, g, expected);
    walk::JitterStep(w, g, expected);
    walk::ApplyTemperature(w, 10);
    walk::JitterStep(w, g, expected);
    EXPECT_EQ(runner.Walk()->PosX, w.PosX);
    EXPECT_EQ(runner.Walk()->PosY, w.PosY);
    EXPECT_TRUE(std::equal(surface.Bits(), surface.Bits() + 833 * 505, expected.Bits()));
}

std::string Captured(const std::function<void(OutputBuffer&)>& write)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    {
        // The inner scope makes the buffer write out its rest while the file is still open.
        OutputBuffer out(file);
        write(out);
    }
    // open_memstream sets data and size reliably only on a flush or close, so the file is closed
    // before they are read. The memory then belongs to the caller, who copies it and frees it.
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

TEST(OutputBuffer, NumbersAsTheCsvWantsThem)
{
    // Includes a negative zero, whose sign must survive, and 1e-4940, which lies below the normal
    // range of an 80-bit extended number.
    for (const core::Extended v : {0.1L, -0.0L, 1.0L / 3, 8500000.0L, 1e-4940L, -2.5e300L}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.21Lg", static_cast<long double>(v));
        EXPECT_EQ(Captured([&](OutputBuffer& o) { o.Extended(v); }), expected);
    }
    struct Case {
        double value;
        const char* text;
    };
    // A double gets just the digits needed to read it back exactly: 0.1 stays "0.1", while 1/3
    // takes sixteen.
    for (const Case c : {Case{0.1, "0.1"},
                         {15.0, "15"},
                         {0.0, "0"},
                         {2.5e-7, "2.5e-07"},
                         {1.0 / 3, "0.3333333333333333"}})
        EXPECT_EQ(Captured([&](OutputBuffer& o) { o.Double(c.value); }), c.text);
    EXPECT_EQ(Captured([](OutputBuffer& o) {
                  o.Integer(-2147483648LL);
                  o.Char(',');
                  o.Unsigned(18446744073709551615u);
                  o.EndRow();
              }),
              "-2147483648,18446744073709551615\n");
}

TEST(OutputBuffer, CzechDialectForASpreadsheetOfACzechLocale)
{
    // The same rows in both dialects, the bytes written out by hand.
    auto table = [](CsvDialect dialect) {
        std::string text;
        {
            OutputBuffer out(text, dialect);
            out.Header("tick,msd,vx");
            out.Unsigned(1500);
            out.Separator();
            out.Double(845.83);
            out.Separator();
            out.Extended(-0.5L);
            out.EndRow();
            out.Unsigned(0);
            out.Separator();
            out.Double(2.5e-7);
            out.Separator();
            out.Extended(15.0L);
            out.EndRow();
        }
        return text;
    };
    EXPECT_EQ(table(CsvDialect::Standard), "tick,msd,vx\n1500,845.83,-0.5\n0,2.5e-07,15\n");
    // The Czech dialect puts a UTF-8 byte order mark first, semicolons between cells, in the
    // header too, and a comma in decimals: 845.83 becomes 845,83. The escape \xBF ends before
    // "tick" only because t is no hex digit.
    EXPECT_EQ(table(CsvDialect::Czech),
              "\xEF\xBB\xBFtick;msd;vx\n1500;845,83;-0,5\n0;2,5e-07;15\n");
}

TEST(OutputBuffer, LargeOutputArrivesWhole)
{
    const std::string text = Captured([](OutputBuffer& o) {
        // The rows add up to 1,988,890 bytes, so a block lost or written twice on the way would
        // change the count of lines.
        for (int i = 0; i < 300000; ++i) {
            o.Integer(i);
            o.EndRow();
        }
    });
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 300000);
    // The last row is seven characters with its line end, and shows that the tail was written too.
    EXPECT_EQ(text.substr(text.size() - 7), "299999\n");
}

} // namespace
