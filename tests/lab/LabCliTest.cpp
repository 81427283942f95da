// The zorbelin-lab binary as a user runs it.
#include "GifDecode.h"
#include "ScratchDir.h"

#include "core/PixelSurface.h"
#include "core/Random.h"
#include "core/RunHash.h"
#include "crystal/CrystalModel.h"
#include "crystal/DynamicsStepper.h"
#include "walk/WalkModel.h"

#include <QImage>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace zorbelin;
namespace fs = std::filesystem;

namespace {

// An exitCode of -1 means that the process did not exit by itself, for example because a signal
// killed it; a tool that handles the signal and returns shows its own code instead.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

using labtest::TempDir;

// Takes the bytes as they are, so that outputs can be compared exactly. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the tool with its output in files, standard input from `input`;
// standard output goes to `stdoutPath` when given.
pid_t StartLab(const std::vector<std::string>& args, const std::string& input = "",
               const std::string& stdoutPath = "")
{
    // The three files have fixed names in the one test folder, and Finish finds them there again.
    // A new start truncates them, so finish one run and take its Result before starting the next.
    const fs::path dir = TempDir();
    const fs::path in = dir / "stdin", err = dir / "stderr";
    const fs::path out = stdoutPath.empty() ? dir / "stdout" : fs::path(stdoutPath);
    // The stream is a temporary: it is closed at the end of this statement, so the whole input is
    // on disk before the child opens it.
    std::ofstream(in, std::ios::binary) << input;
    const pid_t pid = fork();
    if (pid == 0) {
        // The child opens the files itself, before execv. Once the tool is running, its output
        // file therefore exists, which the signal test below relies on when it asks for the file's
        // size.
        const int i = open(in.c_str(), O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        // The pointers borrow the strings of `args`. That holds because the child has its own copy
        // of the memory and execv replaces the process before anything is freed. The list has to
        // end with a null pointer.
        std::vector<char*> argv{const_cast<char*>(ZORBELIN_LAB_BINARY)};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves at once, without the exit handlers and
        // buffered output the child inherited from the test program; 127 is the shell's code for a
        // command that could not be run, so it differs from the codes 0, 1 and 2 the tests expect.
        _exit(127);
    }
    return pid;
}

// Second half of StartLab: waits for the process, then collects what it wrote. Pass false for
// readStdout when standard output went to another path, because the file `stdout` in the folder
// may then be left from an earlier run.
Result Finish(pid_t pid, bool readStdout = true)
{
    int status = 0;
    // The wait has to come before the reading, or the files could still be growing.
    waitpid(pid, &status, 0);
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (readStdout)
        r.out = ReadFile(TempDir() / "stdout");
    r.err = ReadFile(TempDir() / "stderr");
    return r;
}

// Runs the tool to its end and returns its code and both outputs. StartLab and Finish are used
// separately only where a test must act while the tool is working.
Result Lab(const std::vector<std::string>& args, const std::string& input = "")
{
    return Finish(StartLab(args, input));
}

// The tool with its standard output on `path` (/dev/full, say).
Result LabTo(const std::string& path, const std::vector<std::string>& args)
{
    return Finish(StartLab(args, "", path), false);
}

// Names in a folder other than `except`.
std::vector<std::string> Entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory is listed in no particular order; sorted names can be compared with a written
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// A newline at the end adds no empty last line: "a\nb\n" gives two lines, and so does "a\nb".
// Tests that care about the final newline look at the text itself.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// ---------------------------------------------------------------- run

TEST(LabRun, BrownianRowsFromTheGeneratorByHand)
{
    // RandSeed 0: RandomBelow(735) = 0, (405) = 12, (735) = 632, (405) = 82.
    // Tick 1 reseeds from readings 5, 42, ...: particle 1 steps (-1, -1),
    // particle 2 (-1, +1).
    const Result r = Lab({"run", "brownian", "--ticks", "1", "--clock", "step:5:37"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = Lines(r.out);
    // A header and two frames, tick 0 and tick 1, of ten particles each: 1 + 2 * 10. Frame 1
    // therefore begins at lines[11].
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "tick,particle,x,y");
    // Positions start 25 pixels in from the edge: the draws 0 and 12 give (25, 37), and 632 and 82
    // give (657, 107). One tick later the steps (-1, -1) and (-1, +1) make them (24, 36) and (656,
    // 108).
    EXPECT_EQ(lines[1], "0,1,25,37");
    EXPECT_EQ(lines[2], "0,2,657,107");
    EXPECT_EQ(lines[10].substr(0, 5), "0,10,");
    EXPECT_EQ(lines[11], "1,1,24,36");
    EXPECT_EQ(lines[12], "1,2,656,108");
}

TEST(LabRun, HeadersAndFirstRowsOfEachModel)
{
    struct Case {
        const char* model;
        const char* header;
        // RandSeed 0: RandomBelow(range) = 0 across, then 13 for 440 (diffusion)
        // and 420 (crystal 1) down, 14 for 475 (crystal 2).
        const char* first;
    };
    for (const Case c : {Case{"diffusion", "tick,particle,x,y,species", "0,1,25,38,0"},
                         {"crystal1", "tick,particle,x,y,vx,vy,ax,ay", "0,1,25,38,0,0,0,0"},
                         {"crystal2", "tick,particle,x,y,vx,vy,ax,ay", "0,1,25,39,0,0,0,0"}}) {
        // Without --ticks the run ends at tick 0, so the first row is the fresh layout: 13 + 25 =
        // 38 down, or 14 + 25 = 39 for crystal2. Velocities and accelerations are still zero.
        const Result r = Lab({"run", c.model});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto lines = Lines(r.out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.header);
        EXPECT_EQ(lines[1], c.first);
    }
}

// The window's sequence, done with the model code directly.
struct Reference {
    // Sets up one model as far as tick 0. Either walkState or crystalState is filled, never both,
    // and Tick and Row choose their branch by whether walkState is set. The clock's start and
    // stride must be those given to the tool as step:start:stride, or the random draws differ from
    // the first one on.
    explicit Reference(const char* model, std::uint64_t start, std::uint64_t stride,
                       std::int32_t temperature = 1)
        : counter(start, stride), generator(counter)
    {
        const std::string m = model;
        if (m == "brownian" || m == "diffusion") {
            surface = std::make_unique<core::PixelSurface>(833, 505);
            walkState = std::make_unique<walk::WalkState>(m == "brownian" ? walk::kBrownian
                                                                          : walk::kDiffusion);
            // Erase, generate, draw: the drawing has to come last because it paints the positions
            // that generating has just set. Tests that compare pixels, not only positions, depend
            // on the surface being filled in here.
            walk::EraseParticles(*walkState, *surface);
            walk::GenerateParticles(*walkState, temperature, generator);
            walk::DrawParticles(*walkState, *surface);
        } else {
            const auto& params = m == "crystal1" ? crystal::kCrystal1 : crystal::kCrystal2;
            surface = std::make_unique<core::PixelSurface>(840, 540);
            crystalState = std::make_unique<crystal::CrystalState>(params);
            stepper = std::make_unique<crystal::DynamicsStepper>(params);
            crystal::EraseParticles(*crystalState, *surface);
            // The field size given here, to the surface and to Prepare is the same 840 x 540;
            // change all of them together.
            crystal::GenerateParticles(*crystalState, 840, 540, temperature, 2, generator);
            stepper->Prepare(840, 540);
            crystal::DrawParticles(*crystalState, *surface);
        }
    }
    // A walk tick is a jitter step alone. A crystal tick first moves the discs by the dynamics and
    // then jitters them, so the jitter acts on positions already moved. Both steps also paint,
    // which keeps the surface in line with the state.
    void Tick()
    {
        if (walkState)
            walk::JitterStep(*walkState, generator, *surface);
        else {
            stepper->Step(*crystalState, *surface);
            crystal::JitterStep(*crystalState, generator, *surface);
        }
    }
    // Gives "particle,x,y" without the tick in front and without the species, velocity or
    // acceleration columns that some models add. Particles are counted from 1 in the CSV and from
    // 0 in the arrays.
    std::string Row(int i) const
    {
        const auto& x = walkState ? walkState->PosX : crystalState->PosX;
        const auto& y = walkState ? walkState->PosY : crystalState->PosY;
        return std::to_string(i + 1) + "," + std::to_string(x[i]) + "," + std::to_string(y[i]);
    }

    // Must stay above `generator`: members are built in the order of their declaration, and the
    // generator's constructor takes the counter.
    core::SteppedCounter counter;
    core::Generator generator;
    std::unique_ptr<core::PixelSurface> surface;
    std::unique_ptr<walk::WalkState> walkState;
    std::unique_ptr<crystal::CrystalState> crystalState;
    std::unique_ptr<crystal::DynamicsStepper> stepper;
};

// Compares the tool with the model code driven directly, on a clock and a temperature that are not
// the defaults, so that an option the tool dropped would show.
TEST(LabRun, PositionsAreTheModelsOwn)
{
    for (const char* model : {"brownian", "diffusion", "crystal1", "crystal2"}) {
        const int ticks = std::string(model) == "crystal2" ? 4 : 25;
        const Result r = Lab({"run", model, "--ticks", std::to_string(ticks), "--temperature", "3",
                              "--clock", "step:1000:12345"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        Reference ref(model, 1000, 12345, 3);
        for (int t = 0; t < ticks; ++t)
            ref.Tick();
        const auto lines = Lines(r.out);
        const int n =
            ref.walkState ? ref.walkState->Params->ParticleCount : ref.crystalState->Count();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(1 + 2 * n)) << model;
        for (int i = 0; i < n; ++i) {
            // Only the start of the row is compared, since Row leaves out the columns after y.
            const std::string prefix = std::to_string(ticks) + "," + ref.Row(i);
            ASSERT_EQ(lines[1 + n + i].substr(0, prefix.size()), prefix) << model << " " << i;
        }
    }
}

TEST(LabRun, SameArgumentsSameBytes)
{
    const std::vector<std::string> args{"run", "brownian", "--ticks",
                                        "100", "--clock",  "step:5:37"};
    // Two separate processes, so nothing can be carried over from one to the other: equal bytes
    // mean that the arguments alone decide the output.
    const Result a = Lab(args), b = Lab(args);
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(Lines(a.out).size(), 21u);
    EXPECT_EQ(a.out, b.out);
    // A noise clock is a seeded sequence, not the machine's time. The same number must give the
    // same bytes, and a different number different ones.
    const std::vector<std::string> noise{"run", "diffusion", "--ticks", "5", "--clock", "noise:9"};
    EXPECT_EQ(Lab(noise).out, Lab(noise).out);
    EXPECT_NE(Lab(noise).out, Lab({"run", "diffusion", "--ticks", "5", "--clock", "noise:10"}).out);
    const Result crystal1 =
        Lab({"run", "crystal1", "--ticks", "30", "--every", "10", "--seed", "77"});
    // A run that simply ignored --seed would repeat itself as well, so the second comparison
    // leaves the seed out and asks for a different result.
    EXPECT_EQ(crystal1.out,
              Lab({"run", "crystal1", "--ticks", "30", "--every", "10", "--seed", "77"}).out);
    EXPECT_NE(crystal1.out, Lab({"run", "crystal1", "--ticks", "30", "--every", "10"}).out)
        << "the seed reaches the layout";
}

TEST(LabRun, FrameSelection)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> ticks;
    };
    // A frame is printed at tick 0, at each multiple of --every and at the last tick. With 10
    // ticks by 3 the last one, 10, is added after 9; with 9 by 3 it is itself a multiple and must
    // not appear twice. Without --every just the first and the last remain, and without --ticks
    // these are the same frame.
    const Case cases[] = {
        {{"--ticks", "10", "--every", "3"}, {"0", "3", "6", "9", "10"}},
        {{"--ticks", "9", "--every", "3"}, {"0", "3", "6", "9"}},
        {{"--ticks", "5"}, {"0", "5"}},
        {{}, {"0"}},
        {{"--every", "2"}, {"0"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"run", "brownian"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Lab(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> ticks;
        const auto lines = Lines(r.out);
        // Starts at 1 to skip the header and folds neighbouring rows of the same tick into one
        // entry. A frame printed twice in a row would be folded too; the count of lines below
        // catches that, as it allows ten rows for each expected tick.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string t = lines[i].substr(0, lines[i].find(','));
            if (ticks.empty() || ticks.back() != t)
                ticks.push_back(t);
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(lines.size(), 1 + 10 * c.ticks.size()) << "ten rows per frame";
    }
}

// ---------------------------------------------------------------- errors

TEST(LabErrors, BadArgumentsGiveOneLineAndExitTwo)
{
    struct Case {
        std::vector<std::string> args;
        const char* named; // the argument the message must name
    };
    // Several values sit just outside a limit: 18446744073709551616 is 2^64, one more than 64 bits
    // hold, and 4294967296 is 2^32, one more than the largest seed. The temperature limit depends
    // on the model, so 11 is refused for brownian while the crystals go up to 15. When an option
    // gets a new limit, add the first value beyond it here.
    const Case cases[] = {
        {{}, "missing command"},
        {{"walk"}, "walk"},
        {{"run"}, "MODEL"},
        {{"run", "gas"}, "gas"},
        {{"run", "brownian", "diffusion"}, "diffusion"},
        {{"run", "brownian", "--speed", "3"}, "--speed"},
        {{"run", "brownian", "--temperature", "0"}, "--temperature 0"},
        {{"run", "brownian", "--temperature", "11"}, "--temperature 11"},
        {{"run", "diffusion", "--temperature", "15"}, "--temperature 15"},
        {{"run", "crystal1", "--temperature", "16"}, "--temperature 16"},
        {{"run", "crystal2", "--temperature", "1.5"}, "--temperature 1.5"},
        {{"run", "crystal2", "--lattice", "0"}, "--lattice 0"},
        {{"run", "crystal2", "--lattice", "6"}, "--lattice 6"},
        {{"run", "crystal1", "--lattice", "2"}, "--lattice"},
        {{"run", "brownian", "--lattice", "2"}, "--lattice"},
        {{"run", "brownian", "--ticks", "-1"}, "--ticks -1"},
        {{"run", "brownian", "--ticks", "ten"}, "--ticks ten"},
        {{"run", "brownian", "--ticks", "18446744073709551616"}, "--ticks"},
        {{"run", "brownian", "--seed", "-1"}, "--seed -1"},
        {{"run", "brownian", "--seed", "4294967296"}, "--seed 4294967296"},
        {{"run", "brownian", "--seed", "0x10"}, "--seed 0x10"},
        {{"run", "brownian", "--every", "-2"}, "--every -2"},
        {{"run", "brownian", "--clock", "step:1"}, "--clock step:1"},
        {{"run", "brownian", "--clock", "step:a:1"}, "--clock step:a:1"},
        {{"run", "brownian", "--clock", "step:1:18446744073709551616"}, "--clock"},
        {{"run", "brownian", "--clock", "fast"}, "--clock fast"},
        {{"run", "brownian", "--clock", "noise:x"}, "--clock noise:x"},
        {{"run", "brownian", "--ticks"}, "--ticks"},
        {{"run", "brownian", "--clock"}, "--clock"},
        {{"run", "brownian", "--temperature-at", "5"}, "--temperature-at 5"},
        {{"run", "brownian", "--temperature-at", "5:11"}, "--temperature-at 5:11"},
        {{"measure", "brownian", "--runs", "0"}, "--runs 0"},
        {{"measure", "brownian", "--seed"}, "--seed"},
        {{"render", "brownian"}, "--out"},
        {{"render", "brownian", "--gif", "x.gif", "--delay", "0"}, "--delay 0"},
        {{"bench", "gas"}, "gas"},
        {{"bench", "--ticks", "0"}, "--ticks 0"},
        {{"plot", "--columns", "msd", "--out", "x.png"}, "--in"},
        {{"plot", "--in", "-", "--columns", "nope", "--out", "x.png"}, "--columns nope"},
        {{"run", "brownian", "--temperature", "3", "--temperature", "5"}, "--temperature"},
        {{"render", "brownian", "--out", "a.png", "--out", "b.png"}, "--out"},
        {{"measure", "brownian", "--ticks", "300", "--temperature-at", "301:2"},
         "--temperature-at 301:2"},
        {{"bench", "--draw=1"}, "--draw"},
        {{"help", "fly"}, "fly"},
        {{"plot", "--in", "-", "--columns", "msd", "--out", "x.png", "--from", "x"}, "--from x"},
        // Options that would be ignored.
        {{"measure", "brownian", "--window", "50"}, "--window"},
        {{"measure", "diffusion", "--window", "50"}, "--window"},
        {{"render", "brownian", "--out", "x.png", "--delay", "5"}, "--delay"},
        {{"measure", "crystal2", "--rdf", "--every", "10"}, "--every"},
        {{"measure", "crystal2", "--rdf", "--window", "10"}, "--window"},
        {{"run", "brownian", "--ticks", "9", "--temperature-at", "5:2", "--temperature-at", "5:3"},
         "tick 5 is already given"},
    };
    for (const Case& c : cases) {
        // Standard input holds a small valid table, so the plot cases that read "-" fail on the
        // argument under test and not on missing data.
        const Result r = Lab(c.args, "tick,msd\n0,0\n");
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        EXPECT_EQ(r.exitCode, 2) << shown << r.err;
        EXPECT_EQ(r.out, "") << shown;
        ASSERT_FALSE(r.err.empty()) << shown;
        // One newline, and that one at the end (checked next), means a single whole line. With
        // standard output empty as well, a script that reads the CSV gets no part of the message
        // in it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << r.err;
        EXPECT_EQ(r.err.back(), '\n');
        EXPECT_NE(r.err.find(c.named), std::string::npos) << shown << r.err;
    }
}

TEST(LabErrors, MessagesInTheLanguageOfLang)
{
    struct Case {
        std::vector<std::string> args;
        std::string says; // as the catalogs i18n/po/*.po hold it
    };
    // Here the text is compared whole, with the program's name in front and the newline at the
    // end, so a change of wording in a catalog has to be made here too. The last case also shows
    // --lang standing between other options.
    for (const Case& c : {
             // --lang after the argument at fault still chooses its language.
             Case{{"run", "brownian", "--temperature", "11", "--lang", "sk"},
                  "zorbelin-lab: --temperature 11: brownian dovoľuje celé číslo od 1 do 10\n"},
             {{"run", "--lang=cs", "gas"},
              "zorbelin-lab: gas: neznámý model; použijte brownian, diffusion, crystal1 nebo "
              "crystal2\n"},
             {{"measure", "crystal2", "--lang", "en", "--rdf", "--every", "5"},
              "zorbelin-lab: --every: --rdf measures the final frame only; leave --every out\n"},
         }) {
        const Result r = Lab(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.says);
    }
    // The language itself is the mistake here, so no wording is expected, only a single line that
    // names --lang.
    const Result unknown = Lab({"bench", "--lang", "de"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(Lines(unknown.err).size() == 1 && unknown.err.find("--lang") != std::string::npos)
        << unknown.err;
}

TEST(LabOutputs, CzechDialectForACzechSpreadsheet)
{
    // At tick 0 nothing has moved yet.
    const Result zero = Lab({"measure", "brownian", "--csv-dialect", "czech"});
    ASSERT_EQ(zero.exitCode, 0) << zero.err;
    // The three bytes in front are the UTF-8 byte-order mark. The zeros have no decimals, so this
    // row shows the semicolons only; the loop below covers decimal commas.
    EXPECT_EQ(zero.out, "\xEF\xBB\xBFtick;msd_x;msd_y;msd;msd_random_walk\n0;0;0;0;0\n");
    // Otherwise the same table: semicolons for commas, decimal commas.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"measure", "brownian", "--temperature", "5", "--ticks", "30",
                                   "--every", "10", "--runs", "3"},
          {"run", "crystal1", "--ticks", "2", "--every", "1"}}) {
        const Result standard = Lab(args);
        std::vector<std::string> czechArgs = args;
        czechArgs.insert(czechArgs.end(), {"--csv-dialect", "czech"});
        const Result czech = Lab(czechArgs);
        ASSERT_EQ(czech.exitCode, 0) << czech.err;
        // Without a point in the standard output the comparison would pass even if decimals were
        // never converted.
        ASSERT_NE(standard.out.find('.'), std::string::npos) << "a decimal to convert";
        std::string expected = standard.out;
        // Each character is looked at once. Two replacements one after the other could go wrong:
        // points turned into commas first would then become semicolons as well. Here "1,2.5"
        // becomes "1;2,5".
        for (char& c : expected)
            c = c == ',' ? ';' : c == '.' ? ',' : c;
        EXPECT_EQ(czech.out, "\xEF\xBB\xBF" + expected) << args[0];
    }
    // plot reads either, and draws the same chart.
    const std::vector<std::string> measure{"measure", "brownian", "--temperature", "5",
                                           "--ticks", "40",       "--every",       "10"};
    std::vector<std::string> czechMeasure = measure;
    czechMeasure.insert(czechMeasure.end(), {"--csv-dialect", "czech"});
    const fs::path a = TempDir() / "standard.png", b = TempDir() / "czech.png";
    const auto plot = [](const fs::path& png) {
        return std::vector<std::string>{
            "plot", "--in", "-", "--columns", "msd,msd_random_walk", "--out", png.string()};
    };
    // The output of measure is fed straight to plot, and the two pictures are compared byte by
    // byte, so a misread decimal comma would show as a different curve.
    ASSERT_EQ(Lab(plot(a), Lab(measure).out).exitCode, 0);
    const Result fromCzech = Lab(plot(b), Lab(czechMeasure).out);
    ASSERT_EQ(fromCzech.exitCode, 0) << fromCzech.err;
    EXPECT_EQ(ReadFile(a), ReadFile(b));
    // The dialect is refused where there is no table to write, for --hash and for render, and when
    // its name is unknown. All three must name the option in one line with code 2.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"run", "brownian", "--hash", "--csv-dialect", "czech"},
          {"measure", "brownian", "--csv-dialect", "excel"},
          {"render", "brownian", "--out", "x.png", "--csv-dialect", "czech"}}) {
        const Result r = Lab(bad);
        EXPECT_EQ(r.exitCode, 2) << bad.back();
        EXPECT_TRUE(Lines(r.err).size() == 1 && r.err.find("--csv-dialect") != std::string::npos)
            << r.err;
    }
}

TEST(LabErrors, AllowedValuesAreNamed)
{
    struct Case {
        std::vector<std::string> args;
        const char* allowed;
    };
    // A message has to tell the user what would be accepted, not only what was wrong. The ranges
    // are those of the model named in the arguments, here brownian's and crystal2's.
    for (const Case& c : {Case{{"run", "brownian", "--temperature", "11"}, "1 to 10"},
                          {{"run", "crystal2", "--temperature", "16"}, "1 to 15"},
                          {{"run", "crystal2", "--lattice", "6"}, "1 to 5"},
                          {{"run", "gas"}, "brownian, diffusion, crystal1 or crystal2"},
                          {{"run", "brownian", "--seed", "4294967296"}, "0 to 4294967295"}}) {
        const Result r = Lab(c.args);
        EXPECT_NE(r.err.find(c.allowed), std::string::npos) << r.err;
    }
}

TEST(LabErrors, NoOutputReplacesAnInputOrLiesAboutItsKind)
{
    const fs::path dir = TempDir() / "kinds";
    fs::create_directories(dir);
    const std::string csv = "tick,msd\n0,0\n1,2\n";
    std::ofstream(dir / "m.csv") << csv;
    std::ofstream(dir / "old.png") << "old picture";
    // The removals make the test repeatable in a folder that is still there from an earlier run:
    // create_symlink throws when the name exists. Each link has the right ending for its option
    // but leads to another file, m.png to the CSV and old.gif to old.png, so comparing names alone
    // would not notice the clash.
    fs::remove(dir / "m.png");
    fs::create_symlink("m.csv", dir / "m.png");
    fs::remove(dir / "old.gif");
    fs::create_symlink("old.png", dir / "old.gif");
    const auto in = [&](const char* name) { return (dir / name).string(); };
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Two kinds of refusal: an ending that does not fit the format, and two names for one place.
    // The last case gives one folder twice, once without and once with the slash at the end.
    const Case cases[] = {
        {{"plot", "--in", in("m.csv"), "--columns", "msd", "--out", in("m.csv")}, ".png"},
        {{"plot", "--in", in("m.csv"), "--columns", "msd", "--out", in("m.png")},
         "plot never writes over its input"},
        {{"render", "brownian", "--out", in("a.gif"), "--gif", in("a.gif")}, "--out"},
        {{"render", "brownian", "--out", in("x.jpg")}, "--out " + in("x.jpg") + ": writes a PNG"},
        {{"render", "brownian", "--gif", in("x.png")}, "--gif " + in("x.png") + ": writes a GIF"},
        {{"render", "brownian", "--out", in("old.png"), "--gif", in("old.gif")},
         "the file --out names too"},
        {{"render", "brownian", "--frames", in("f"), "--out", in("f") + "/"},
         "names the same folder again"},
    };
    for (const Case& c : cases) {
        const Result r = Lab(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.says << r.err;
        EXPECT_TRUE(r.err.find(c.says) != std::string::npos && Lines(r.err).size() == 1) << r.err;
    }
    // Refusing is not enough if a file was already opened for writing. The contents must be as
    // before, and the folder may hold nothing but the four names made above.
    EXPECT_EQ(ReadFile(dir / "m.csv"), csv);
    EXPECT_EQ(ReadFile(dir / "old.png"), "old picture");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"m.csv", "m.png", "old.gif", "old.png"}));
}

TEST(LabErrors, FileProblemsExitOne)
{
    // Exit code 1 stands for trouble with a file, 2 for arguments that are wrong in themselves.
    // These command lines are well formed, so they must give 1.
    const Result render =
        Lab({"render", "brownian", "--out", (TempDir() / "no" / "such" / "x.png").string()});
    EXPECT_EQ(render.exitCode, 1);
    EXPECT_NE(render.err.find("cannot write"), std::string::npos) << render.err;
    const Result plot = Lab({"plot", "--in", (TempDir() / "absent.csv").string(), "--columns",
                             "msd", "--out", (TempDir() / "p.png").string()});
    EXPECT_EQ(plot.exitCode, 1);
    EXPECT_NE(plot.err.find("absent.csv"), std::string::npos) << plot.err;
}

TEST(LabHelp, EveryCommandDescribesItsOptions)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> mentions;
    };
    // Pieces of text that must appear somewhere in the help; their order is not checked. Both ways
    // of asking, "help run" and "run --help", are covered, and "measure brownian --help" must
    // explain the columns of that model.
    const Case cases[] = {
        {{"--help"},
         {"run", "measure", "render", "bench", "plot", "--temperature", "--lattice", "--ticks",
          "--seed", "--clock", "--every", "default", "Examples:\n  zorbelin-lab measure",
          "field 840 x 540,\n              lattice setting 1 to 5"}},
        {{"run", "--help"},
         {"--temperature", "--temperature-at", "--lattice", "--ticks", "--seed", "--clock",
          "--every", "default 1", "default 2", "default 0", "step:0:1", "--hash", "FNV-1a 64"}},
        {{"help", "run"}, {"--temperature-at", "--hash"}},
        {{"measure", "--help"},
         {"noise:S", "h (h + 1) / 3", "psi6", "msd_window", "--rdf", "--threads",
          "0.5 when the colours are perfectly mixed", "Discs may overlap"}},
        {{"run", "--help"}, {"Not the change of x and y per tick"}},
        {{"measure", "brownian", "--help"},
         {"msd_random_walk", "entropy_max", "at_wall", "--runs"}},
        {{"render", "--help"}, {"--out", "--gif", "--delay", "frame-", "--frames", "--caption"}},
        {{"bench", "--help"},
         {"--ticks", "--draw", "--repeat", "--warmup", "default 100", "default 5",
          "Examples:\n  zorbelin-lab bench"}},
        {{"plot", "--help"},
         {"--in", "--columns", "--out", "--title", "--x", "--label", "--from", "--to", "--log-y",
          "--lang", "Examples:\n  zorbelin-lab plot"}},
        {{"--version"}, {"zorbelin-lab 1."}},
    };
    for (const Case& c : cases) {
        // Help that was asked for is a result: it goes to standard output with code 0, and
        // standard error stays empty.
        const Result r = Lab(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args[0];
        EXPECT_EQ(r.err, "");
        for (const char* m : c.mentions)
            EXPECT_NE(r.out.find(m), std::string::npos) << c.args[0] << " lacks " << m;
    }
}

// ---------------------------------------------------------------- measure

TEST(LabMeasure, RowsPerPrintedFrame)
{
    const Result r =
        Lab({"measure", "brownian", "--ticks", "20", "--every", "5", "--temperature", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // Ticks 0, 5, 10, 15 and 20 under a header make six lines. The formula column is the last one,
    // hence the search from the right for the final comma.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "tick,msd_x,msd_y,msd,msd_random_walk");
    EXPECT_EQ(lines[1], "0,0,0,0,0");
    // 2 * 20 * 4 * 5 / 3
    EXPECT_EQ(lines[5].substr(lines[5].rfind(',') + 1), "266.6666666666667");

    const Result d = Lab({"measure", "diffusion"});
    const auto dl = Lines(d.out);
    ASSERT_EQ(dl.size(), 2u);
    // A fresh layout is sorted: nothing across, entropy 0.
    EXPECT_EQ(dl[1].substr(0, 10), "0,0,0,0,0,");
}

double Column(const std::string& out, int line, int c)
{
    std::string row = Lines(out).at(line);
    for (int i = 0; i < c; ++i)
        row = row.substr(row.find(',') + 1);
    return std::stod(row.substr(0, row.find(',')));
}

TEST(LabMeasure, RunsAverageTheColumns)
{
    // Gyration radius of two layouts, and their mean.
    const Result one = Lab({"measure", "crystal1", "--seed", "3"});
    const Result two = Lab({"measure", "crystal1", "--seed", "3", "--runs", "2"});
    const Result next = Lab({"measure", "crystal1", "--seed", "4"});
    EXPECT_NEAR(Column(two.out, 1, 2), (Column(one.out, 1, 2) + Column(next.out, 1, 2)) / 2, 1e-9);
    // A noise clock moves on with the run too.
    const Result a = Lab({"measure", "brownian", "--ticks", "9", "--clock", "noise:5"});
    // The second run of noise:5 takes the next noise sequence and the next seed together, which is
    // why the single run to compare with needs noise:6 and --seed 1.
    const Result b =
        Lab({"measure", "brownian", "--ticks", "9", "--clock", "noise:6", "--seed", "1"});
    const Result both =
        Lab({"measure", "brownian", "--ticks", "9", "--clock", "noise:5", "--runs", "2"});
    EXPECT_NE(Column(a.out, 2, 3), Column(b.out, 2, 3));
    EXPECT_NEAR(Column(both.out, 2, 3), (Column(a.out, 2, 3) + Column(b.out, 2, 3)) / 2, 1e-9);
}

TEST(LabMeasure, NoiseClockWalksObeyTheEinsteinRelation)
{
    // msd grows by 2 h (h + 1) / 3 per tick; 40 runs of 10 particles keep the
    // sample error near 10 %, and the walls are still far.
    const Result r = Lab({"measure", "brownian", "--temperature", "4", "--ticks", "60", "--clock",
                          "noise:3", "--runs", "40"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const double msd = Column(r.out, 2, 3), free = Column(r.out, 2, 4);
    EXPECT_EQ(free, 800);
    EXPECT_NEAR(msd / free, 1.0, 0.25) << r.out;
    // A stepped clock steps in a regular pattern: the particles hardly spread,
    // and measure says so.
    const Result stepped =
        Lab({"measure", "brownian", "--temperature", "4", "--ticks", "60", "--clock", "step:0:1"});
    // A quarter of the formula's value, here 200, separates the two clocks clearly: the noise run
    // above has to reach at least 600.
    EXPECT_LT(Column(stepped.out, 2, 3), 0.25 * free) << stepped.out;
    EXPECT_NE(stepped.err.find("warning: with a step: clock the walks barely move"),
              std::string::npos)
        << stepped.err;
    EXPECT_EQ(std::count(stepped.err.begin(), stepped.err.end(), '\n'), 1);
}

TEST(LabMeasure, DefaultClockGivesTheFormulasMsd)
{
    // The case a teacher met: temperature 8, 300 ticks, formula 14,400 px^2.
    // 20 runs of 10 particles; the walls (the field is 833 x 505) hold the
    // walks back a little by then.
    const Result r =
        Lab({"measure", "brownian", "--temperature", "8", "--ticks", "300", "--runs", "20"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const double msd = Column(r.out, 2, 3), free = Column(r.out, 2, 4);
    // 2 * 8 * 9 / 3 = 48 a tick, times 300 ticks. The bounds below are uneven because walls can
    // only hold the spread back: 0.6 leaves room for them, 1.25 for chance. No clock is given, and
    // no warning may appear.
    EXPECT_EQ(free, 14400);
    EXPECT_GT(msd / free, 0.6) << r.out;
    EXPECT_LT(msd / free, 1.25) << r.out;
}

TEST(LabMeasure, CrystalPhasesAndRdf)
{
    const Result r =
        Lab({"measure", "crystal1", "--ticks", "20", "--every", "10", "--window", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // A header and the frames of ticks 0, 10 and 20. Column 6 is msd_window, which compares with
    // an earlier state; frame 0 has none, so it must be 0.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "tick,kinetic,gyration_radius,nearest_neighbour,at_wall,psi6,msd_window");
    EXPECT_EQ(Column(r.out, 1, 6), 0) << "nothing has moved in frame 0";
    const Result rdf = Lab({"measure", "crystal2", "--rdf"});
    ASSERT_EQ(rdf.exitCode, 0) << rdf.err;
    const auto rows = Lines(rdf.out);
    // A header and 300 bins. The first bin is labelled 0.5, the middle of the distances from 0 to
    // 1 pixel.
    ASSERT_EQ(rows.size(), 301u);
    EXPECT_EQ(rows[0], "r,g");
    EXPECT_EQ(rows[1].substr(0, 4), "0.5,");
    // No two centres of a fresh layout share a pixel.
    EXPECT_EQ(rows[1], "0.5,0");
    // The walks have no pair distribution to offer, so the option is refused as a wrong argument
    // and not ignored.
    const Result walk = Lab({"measure", "brownian", "--rdf"});
    EXPECT_EQ(walk.exitCode, 2);
    EXPECT_NE(walk.err.find("--rdf"), std::string::npos);
}

// ---------------------------------------------------------------- render

bool SamePixels(const QImage& decoded, const core::PixelSurface& surface)
{
    // Both sides must be 32-bit 0xFFRRGGBB before the raw memory can be compared.
    const QImage image = decoded.convertToFormat(QImage::Format_RGB32);
    if (image.width() != surface.Width() || image.height() != surface.Height())
        return false;
    // Goes row by row and asks Qt for the start of each one, because an image may pad its rows,
    // while the surface's rows follow one another directly. The sizes are checked first, so no row
    // is read past its end.
    for (int y = 0; y < image.height(); ++y)
        if (!std::equal(surface.Bits() + y * surface.Width(),
                        surface.Bits() + (y + 1) * surface.Width(),
                        reinterpret_cast<const QRgb*>(image.constScanLine(y))))
            return false;
    return true;
}

TEST(LabRender, PngIsTheWindowsSurface)
{
    // The picture must equal the surface the model code itself painted, pixel for pixel. Here the
    // clock and the temperature again differ from the defaults, and the Reference has to be given
    // the same numbers as the command line.
    for (const char* model : {"brownian", "diffusion", "crystal1", "crystal2"}) {
        const int ticks = std::string(model) == "crystal2" ? 3 : 40;
        const fs::path png = TempDir() / (std::string(model) + ".png");
        const Result r = Lab({"render", model, "--ticks", std::to_string(ticks), "--temperature",
                              "5", "--clock", "step:99:1234567", "--out", png.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "");
        Reference ref(model, 99, 1234567, 5);
        for (int t = 0; t < ticks; ++t)
            ref.Tick();
        EXPECT_TRUE(SamePixels(QImage(QString::fromStdString(png.string())), *ref.surface))
            << model;
    }
}

TEST(LabRender, FramesAndGifOfThePrintedFrames)
{
    const fs::path dir = TempDir() / "frames";
    // Frames left from an earlier run would appear in the listing below.
    fs::remove_all(dir);
    const fs::path gif = TempDir() / "walk.gif";
    const Result r =
        Lab({"render", "diffusion", "--ticks", "7", "--every", "3", "--frames", dir.string(),
             "--gif", gif.string(), "--temperature", "9", "--clock", "step:0:1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Every third tick and the last one: 0, 3, 6 and 7. The number in a name is the tick, not the
    // position in the series, and its zeros keep the names in time order when sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000000.png", "frame-000003.png",
                                               "frame-000006.png", "frame-000007.png"}));

    const auto decoded = labtest::DecodeGif(gif.string());
    ASSERT_EQ(decoded.Frames.size(), 4u);
    // No --delay was given, so this is the default, 3 hundredths of a second.
    EXPECT_EQ(decoded.Delays[0], 3);
    Reference ref("diffusion", 0, 1, 9);
    int frame = 0;
    // Walks through all the ticks but stops to compare only at the printed ones. Tick 0 is
    // compared before the first step. `frame` counts printed frames, so it moves on only after the
    // `continue`; the four frames asserted above keep it in range.
    for (int t = 0; t <= 7; ++t) {
        if (t > 0)
            ref.Tick();
        if (t % 3 != 0 && t != 7)
            continue;
        const auto& bits = decoded.Frames[frame++];
        EXPECT_TRUE(std::equal(bits.begin(), bits.end(), ref.surface->Bits()))
            << "GIF frame at tick " << t;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", t);
        EXPECT_TRUE(SamePixels(QImage(QString::fromStdString((dir / name).string())), *ref.surface))
            << name;
    }
}

// ---------------------------------------------------------------- bench, plot

TEST(LabBench, ARowPerModel)
{
    const Result r = Lab({"bench", "brownian", "crystal1", "diffusion", "--ticks", "3", "--repeat",
                          "1", "--warmup", "10", "--draw"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // Headings, three models in the order they were asked for and a closing note: five lines. The
    // warm-up of 10 ticks comes first, so the three measured ticks are 11 to 13.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[4], "(ticks 11 to 13 of one run after a warm-up of 10 ticks; one repetition)");
    EXPECT_NE(lines[0].find("step+draw"), std::string::npos);
    const char* models[] = {"brownian", "crystal1", "diffusion"};
    // The columns are parted by spaces. A field that is missing or not a number leaves its
    // variable at 0, and the checks below then fail.
    for (int i = 0; i < 3; ++i) {
        std::istringstream row(lines[1 + i]);
        std::string name;
        double ticks = 0, step = 0, draw = 0;
        row >> name >> ticks >> step >> draw;
        EXPECT_EQ(name, models[i]);
        EXPECT_EQ(ticks, 3);
        EXPECT_GT(step, 0);
        EXPECT_GT(draw, 0);
    }
    // With no model named, all four are measured, which makes six lines. The three repetitions of
    // one tick follow each other in the same run, so the note speaks of ticks 1 to 3.
    const Result all = Lab({"bench", "--ticks", "1", "--repeat", "3", "--warmup", "0"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(Lines(all.out).size(), 6u) << all.out;
    EXPECT_EQ(Lines(all.out).back(),
              "(ticks 1 to 3 of one run after a warm-up of 0 ticks; the median of 3 repetitions)");
}

TEST(LabPlot, FromAFileAndFromStandardInput)
{
    const Result m =
        Lab({"measure", "brownian", "--ticks", "50", "--every", "10", "--temperature", "3"});
    ASSERT_EQ(m.exitCode, 0);
    const fs::path csv = TempDir() / "msd.csv";
    std::ofstream(csv) << m.out;
    const fs::path a = TempDir() / "a.png", b = TempDir() / "b.png";
    const Result fromFile = Lab({"plot", "--in", csv.string(), "--columns", "msd,msd_random_walk",
                                 "--out", a.string(), "--title", "MSD"});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.err, "");
    const Result fromStdin = Lab({"plot", "--in", "-", "--columns", "msd,msd_random_walk", "--out",
                                  b.string(), "--title", "MSD"},
                                 m.out);
    ASSERT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
    // The decoded pictures are compared, so the source of the table, file or standard input, must
    // make no difference to the chart. 1000 x 600 is the size of a plot.
    const QImage ia(QString::fromStdString(a.string())), ib(QString::fromStdString(b.string()));
    EXPECT_EQ(ia.size(), QSize(1000, 600));
    EXPECT_EQ(ia, ib);
}

// ---------------------------------------------------------------- safe outputs

bool OneLine(const std::string& err)
{
    // The count is tested first: for an empty text it is 0, and back(), which needs at least one
    // character, is not reached.
    return std::count(err.begin(), err.end(), '\n') == 1 && err.back() == '\n';
}

TEST(LabOutputs, FullStandardOutputIsAnError)
{
    // /dev/full can be opened, but writing to it fails as on a full disk. Long and short outputs
    // are both here because a short one may fit a buffer and fail only when that is flushed at the
    // end; the tool has to notice this as well and not return 0.
    for (const auto& args :
         {std::vector<std::string>{"run", "brownian", "--ticks", "1000", "--every", "1"},
          {"measure", "diffusion", "--ticks", "10"},
          {"run", "brownian", "--hash"},
          {"--help"},
          {"run", "--help"},
          {"bench", "brownian", "--ticks", "1", "--repeat", "1"}}) {
        const Result r = LabTo("/dev/full", args);
        EXPECT_EQ(r.exitCode, 1) << args[0] << " " << r.err;
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find("cannot write standard output: No space left on device"),
                  std::string::npos)
            << r.err;
    }
}

TEST(LabOutputs, FilesOnAFullDeviceAreErrors)
{
    // The name has no .png or .gif ending, yet the device is accepted as an output for both; the
    // failure comes from writing and so has code 1. Note that a device cannot be replaced by a
    // finished temporary as a plain file can.
    const Result png = Lab({"render", "brownian", "--out", "/dev/full"});
    EXPECT_EQ(png.exitCode, 1);
    EXPECT_EQ(png.err, "zorbelin-lab: cannot write /dev/full: No space left on device\n");
    const Result gif =
        Lab({"render", "brownian", "--ticks", "2", "--every", "1", "--gif", "/dev/full"});
    EXPECT_EQ(gif.exitCode, 1);
    EXPECT_EQ(gif.err, "zorbelin-lab: cannot write /dev/full: No space left on device\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "the device is written to, never replaced";
}

TEST(LabOutputs, OutNamesAFileWhateverEvery)
{
    const fs::path dir = TempDir() / "every";
    fs::create_directories(dir);
    const Result r = Lab({"render", "brownian", "--ticks", "20", "--every", "10", "--out",
                          (dir / "final.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // --every gives three printed frames, but --out without a slash still names one file, the
    // final picture. The listing after it also proves that the temporary is gone.
    EXPECT_TRUE(fs::is_regular_file(dir / "final.png"));
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"final.png"}) << "no temporary left";
    // A trailing slash asks for frames.
    const Result frames = Lab({"render", "brownian", "--ticks", "20", "--every", "10", "--out",
                               (dir / "f").string() + "/"});
    ASSERT_EQ(frames.exitCode, 0) << frames.err;
    EXPECT_EQ(Entries(dir / "f"), (std::vector<std::string>{"frame-000000.png", "frame-000010.png",
                                                            "frame-000020.png"}));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"f", "final.png"}));
}

// A tmpfs of a few kilobytes, where the machine lets us mount one.
class TinyFileSystem {
public:
    // Needs the right to mount, which an ordinary user lacks. A failure is not an error here: the
    // shell's message is dropped, Mounted() stays false, and the test skips itself.
    explicit TinyFileSystem(const fs::path& dir) : dir_(dir)
    {
        fs::create_directories(dir_);
        const std::string command =
            "mount -t tmpfs -o size=12k zorbelin-lab-test '" + dir_.string() + "' 2>/dev/null";
        mounted_ = std::system(command.c_str()) == 0;
    }
    // Runs also when an assertion leaves the test early, so the mount does not outlive it. A
    // failing umount is reported, since it would leave the folder occupied for later runs.
    ~TinyFileSystem()
    {
        if (mounted_) {
            EXPECT_EQ(std::system(("umount '" + dir_.string() + "'").c_str()), 0) << "left mounted";
        }
    }
    bool Mounted() const { return mounted_; }

private:
    fs::path dir_;
    bool mounted_ = false;
};

TEST(LabOutputs, FullFileSystemLeavesTheOldFile)
{
    const fs::path dir = TempDir() / "tiny";
    TinyFileSystem tiny(dir);
    if (!tiny.Mounted())
        GTEST_SKIP() << "no tmpfs may be mounted here; SafeFile's tests inject the failure instead";
    const std::string old = "the PNG of yesterday's lesson";
    // Written after the mount, so the old files lie on the small file system. With pages of 4
    // kilobytes, 12k is three pages and each old file takes one, so a single page is left for new
    // data.
    for (const char* name : {"t.png", "c.gif"})
        std::ofstream(dir / name, std::ios::binary) << old;
    const Result png =
        Lab({"render", "crystal2", "--ticks", "1", "--out", (dir / "t.png").string()});
    EXPECT_EQ(png.exitCode, 1);
    EXPECT_EQ(png.err, "zorbelin-lab: cannot write " + (dir / "t.png").string() +
                           ": No space left on device\n");
    const Result gif = Lab(
        {"render", "crystal2", "--ticks", "5", "--every", "1", "--gif", (dir / "c.gif").string()});
    EXPECT_EQ(gif.exitCode, 1);
    EXPECT_TRUE(OneLine(gif.err)) << gif.err;
    EXPECT_NE(gif.err.find("No space left on device"), std::string::npos) << gif.err;
    // The old contents are still whole, so the tool cannot have opened the target for writing
    // before the new file was complete.
    EXPECT_EQ(ReadFile(dir / "t.png"), old);
    EXPECT_EQ(ReadFile(dir / "c.gif"), old);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"c.gif", "t.png"})) << "no temporary left";
}

TEST(LabOutputs, SignalMidGifLeavesTheOldFile)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const fs::path dir = TempDir() / ("signal-" + std::to_string(signal));
        fs::create_directories(dir);
        const std::string old = "a good GIF from before";
        std::ofstream(dir / "g.gif", std::ios::binary) << old;
        // Far more ticks than can be drawn before the signal, so the tool is certain to be stopped
        // in the middle of the work. StartLab is used because Lab would wait for the end.
        const pid_t pid = StartLab({"render", "crystal2", "--ticks", "100000", "--every", "1",
                                    "--gif", (dir / "g.gif").string()});
        // Wait for the temporary to grow: the GIF is being written.
        bool writing = false;
        // At most 1200 * 25 ms, 30 seconds. Any file other than g.gif is taken as the temporary,
        // and 1000 bytes show that frames are being written to it.
        for (int i = 0; i < 1200 && !writing; ++i) {
            usleep(25000);
            for (const auto& e : fs::directory_iterator(dir))
                writing |= e.path().filename() != "g.gif" && fs::file_size(e.path()) > 1000;
        }
        ASSERT_TRUE(writing) << "no temporary appeared";
        ::kill(pid, signal);
        // Code 1 means that the tool caught the signal, tidied up and returned. Had the signal
        // killed it, Finish would give -1.
        const Result r = Finish(pid);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_EQ(ReadFile(dir / "g.gif"), old);
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"g.gif"}) << "no temporary left";
    }
}

TEST(LabOutputs, PlotRefusesWhatItCannotDraw)
{
    struct Case {
        const char* csv;
        const char* says;
    };
    // Each table is one that reads well enough to reach the drawing stage but cannot give an
    // honest line: no rows, values that are not finite, mixed separators, and many particles at
    // one tick. These are faults of the data, so the code is 1, not 2.
    for (const Case c : {Case{"tick,msd\n", "no rows"},
                         {"tick,msd\n0,0\n1,nan\n", "not a finite number"},
                         {"tick,msd\n0,0\n1,inf\n", "not a finite number"},
                         {"tick,msd\n0;0,5\n", "';'"},
                         {"tick,particle,x,y\n0,1,25,37\n0,2,657,107\n1,1,24,36\n1,2,656,108\n",
                          "a table of run, a row per particle"}}) {
        const fs::path png = TempDir() / "refused.png";
        // The column asked for must exist in the table, or the tool would complain about the name
        // and never come to the fault under test.
        const std::string column =
            std::string(c.csv).find("particle") != std::string::npos ? "y" : "msd";
        const Result r =
            Lab({"plot", "--in", "-", "--columns", column, "--out", png.string()}, c.csv);
        EXPECT_EQ(r.exitCode, 1) << c.csv;
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(png));
    }
    // A byte-order mark is no part of the first column's name.
    const Result bom =
        Lab({"plot", "--in", "-", "--columns", "msd", "--out", (TempDir() / "bom.png").string()},
            "\xEF\xBB\xBFtick,msd\n0,0\n1,2\n");
    EXPECT_EQ(bom.exitCode, 0) << bom.err;
}

// Whether the process has a handler for `signal` (its SigCgt mask).
bool Catches(pid_t pid, int signal)
{
    // The mask is written in hexadecimal with signal n at bit n - 1: SIGINT is 2 and gives 0x2,
    // SIGTERM is 15 and gives 0x4000. The conversion skips the tab after the colon. If the process
    // is gone there is no file to read, and the answer is false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST(LabOutputs, SignalsEndRunMeasureAndBenchWithAMessage)
{
    struct Case {
        std::vector<std::string> args;
        int signal;
        const char* says;
    };
    const Case cases[] = {
        {{"run", "crystal1", "--ticks", "100000000", "--every", "1"},
         SIGINT,
         "zorbelin-lab: interrupted; the output ends with the last whole frame\n"},
        {{"measure", "crystal2", "--ticks", "1000000", "--runs", "3"},
         SIGTERM,
         "zorbelin-lab: terminated; the output ends with the last whole frame\n"},
        {{"bench", "crystal2", "--ticks", "1000000"},
         SIGHUP,
         "zorbelin-lab: hung up; no figures were printed\n"},
    };
    for (const Case& c : cases) {
        const fs::path out = TempDir() / "interrupted.csv";
        const pid_t pid = StartLab(c.args, "", out.string());
        bool ready = false;
        // Up to 3000 * 10 ms, 30 seconds. A signal sent before the tool has set its handler would
        // simply kill it, so the mask is asked first. The size is asked only after that, when the
        // child must already have opened its output: file_size throws on a missing file.
        for (int i = 0; i < 3000 && !ready; ++i) {
            usleep(10000);
            // run: once a first part of the CSV is out.
            ready = Catches(pid, c.signal) && (c.args[0] != "run" || fs::file_size(out) > 0);
        }
        ASSERT_TRUE(ready) << c.args[0];
        ::kill(pid, c.signal);
        // The output went to interrupted.csv, so Finish must not read the usual file.
        const Result r = Finish(pid, false);
        EXPECT_EQ(r.exitCode, 1) << c.args[0];
        EXPECT_EQ(r.err, c.says);
        if (c.args[0] == "run") {
            // Eight particles a frame: the header and whole frames only.
            const std::string csv = ReadFile(out);
            ASSERT_FALSE(csv.empty());
            EXPECT_EQ(csv.back(), '\n');
            // The header is taken off before dividing: 17 lines are a header and two frames, 16 %
            // 8 = 0. A frame cut short by the signal would leave a remainder, and a row cut short
            // would lack the newline checked above.
            EXPECT_EQ((Lines(csv).size() - 1) % 8, 0u) << Lines(csv).back();
        }
    }
}

// What one thread and today's code print: the runs one by one, each value
// summed in long double in the order of the runs, divided once.
std::string EnsembleMean(const std::vector<std::string>& args, int seed, int runs)
{
    std::vector<std::vector<std::string>> tables;
    for (int k = 0; k < runs; ++k) {
        std::vector<std::string> one = args;
        // The same rule as in the tool: run k has the seed plus k.
        one.insert(one.end(), {"--seed", std::to_string(seed + k)});
        tables.push_back(Lines(Lab(one).out));
    }
    std::string text = tables[0][0] + "\n";
    for (std::size_t row = 1; row < tables[0].size(); ++row) {
        std::vector<long double> sums;
        std::string first;
        for (int k = 0; k < runs; ++k) {
            std::istringstream fields(tables[k][row]);
            std::string field;
            for (std::size_t c = 0; std::getline(fields, field, ','); ++c) {
                if (c == 0) {
                    first = field;
                    continue;
                }
                // Column 0 is the tick and is copied, not averaged, so column c is summed in
                // sums[c - 1]. The first run makes the sums grow by one for each column; later
                // runs find them there.
                if (sums.size() < c)
                    sums.push_back(0);
                // The printed text is the shortest that reads back as the same double, so parsing
                // it loses nothing. Floating-point sums depend on the order of adding, so the runs
                // must be added from first to last.
                sums[c - 1] += std::strtod(field.c_str(), nullptr);
            }
        }
        text += first;
        for (const long double sum : sums) {
            char buf[64];
            // The division is done in long double and rounded to double once, just before
            // printing. Rounding earlier could change the last digit, and the comparison is by
            // bytes.
            const auto end =
                std::to_chars(buf, buf + sizeof buf, static_cast<double>(sum / runs)).ptr;
            text += "," + std::string(buf, end);
        }
        text += "\n";
    }
    return text;
}

TEST(LabMeasure, RunsOnEveryCoreGiveTheOneThreadBytes)
{
    for (const auto& args :
         {std::vector<std::string>{"measure", "crystal1", "--ticks", "60", "--every", "20"},
          {"measure", "brownian", "--temperature", "7", "--ticks", "90", "--every", "30"}}) {
        std::vector<std::string> ensemble = args;
        ensemble.insert(ensemble.end(), {"--seed", "7", "--runs", "5"});
        const Result spread = Lab(ensemble);
        ASSERT_EQ(spread.exitCode, 0) << spread.err;
        // First the table with the default number of threads against the mean made by hand, then
        // against --threads 1. Threads may finish in any order, so equal bytes mean that the sums
        // do not follow that order.
        EXPECT_EQ(spread.out, EnsembleMean(args, 7, 5));
        ensemble.insert(ensemble.end(), {"--threads", "1"});
        EXPECT_EQ(Lab(ensemble).out, spread.out);
    }
    // EnsembleMean does not cover the distances table, so here the two thread counts are only
    // compared with each other.
    const std::vector<std::string> rdf{"measure", "crystal1", "--ticks", "30",
                                       "--rdf",   "--runs",   "4"};
    std::vector<std::string> one = rdf;
    one.insert(one.end(), {"--threads", "1"});
    EXPECT_EQ(Lab(rdf).out, Lab(one).out);
}

// ---------------------------------------------------------------- hash

std::uint64_t Fingerprint(const core::ParticleSpans& particles)
{
    // Takes the final state straight from the model code, so the tool's printed hash can be
    // checked without reading its CSV.
    core::RunHash hash;
    core::AddParticles(hash, particles);
    return hash.Value();
}

TEST(LabRun, HashOfTheFinalState)
{
    const Result r = Lab({"run", "crystal1", "--ticks", "12", "--temperature", "7", "--clock",
                          "step:1000:12345", "--hash"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Reference ref("crystal1", 1000, 12345, 7);
    for (int t = 0; t < 12; ++t)
        ref.Tick();
    const auto& s = *ref.crystalState;
    // The third span stays empty for a crystal; positions, velocities and accelerations are passed
    // in the order of the struct. The walk below passes its two position arrays only.
    const std::uint64_t h = Fingerprint({s.PosX, s.PosY, {}, s.VelX, s.VelY, s.AccX, s.AccY});
    char expected[40];
    // Sixteen digits with leading zeros, so the line has the same length for any value.
    std::snprintf(expected, sizeof expected, "fnv1a64 %016llx\n",
                  static_cast<unsigned long long>(h));
    EXPECT_EQ(r.out, expected);
    // Another tick, another hash; the walks hash their positions.
    EXPECT_NE(Lab({"run", "crystal1", "--ticks", "13", "--temperature", "7", "--clock",
                   "step:1000:12345", "--hash"})
                  .out,
              r.out);
    const Result walk = Lab({"run", "brownian", "--ticks", "3", "--hash"});
    // The command line gives neither clock nor temperature. Start 0, stride 1 and the
    // constructor's temperature of 1 are the defaults of run, so this line must change with them.
    Reference b("brownian", 0, 1);
    for (int t = 0; t < 3; ++t)
        b.Tick();
    std::snprintf(
        expected, sizeof expected, "fnv1a64 %016llx\n",
        static_cast<unsigned long long>(Fingerprint({b.walkState->PosX, b.walkState->PosY})));
    EXPECT_EQ(walk.out, expected);
}

TEST(LabRender, CaptionAndBorderAroundTheWindowsSurface)
{
    const fs::path png = TempDir() / "captioned.png";
    const fs::path gif = TempDir() / "captioned.gif";
    const Result r =
        Lab({"render", "crystal2", "--ticks", "2", "--every", "1", "--temperature", "4", "--clock",
             "step:0:1", "--caption", "--out", png.string(), "--gif", gif.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Reference ref("crystal2", 0, 1, 4);
    ref.Tick();
    ref.Tick();
    const QImage image =
        QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    // 840 x 540 and a 1-px border, a 24-px caption strip below.
    ASSERT_EQ(image.size(), QSize(842, 566));
    // The frame adds a pixel on each side: 840 + 2 = 842 across, 540 + 2 + 24 = 566 down. The
    // lower border is row 541 and the strip begins at 542. Four corners and a point on the upper
    // edge stand for the whole border.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(841, 0), QPoint(0, 541), QPoint(841, 541), QPoint(400, 0)})
        EXPECT_EQ(image.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    // Cut out from (1, 1), the inside must be the surface without a caption; the strip may not
    // cover any of it.
    EXPECT_TRUE(SamePixels(image.copy(1, 1, 840, 540), *ref.surface));
    // Counts black pixels in the strip only. The words are not checked, and the low limit leaves
    // room for other fonts.
    int ink = 0;
    for (int y = 542; y < 566; ++y)
        for (int x = 0; x < 842; ++x)
            ink += image.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(ink, 100) << "a caption is written";
    // The GIF carries the same pictures, in the program's palette.
    const auto decoded = labtest::DecodeGif(gif.string());
    ASSERT_EQ(decoded.Frames.size(), 3u);
    EXPECT_EQ(decoded.Width, 842);
    EXPECT_EQ(decoded.Height, 566);
}

TEST(LabPlot, XColumnLabelsAndRange)
{
    const std::string csv = "tick,x,y\n0,10,20\n1,12,19\n2,15,25\n";
    const fs::path png = TempDir() / "path.png";
    // The range applies to the column on the horizontal axis, here x and not tick: from 11 on, the
    // rows with x = 12 and 15 remain. Measured by tick, which ends at 2, nothing would be left and
    // the tool would fail.
    const Result r = Lab({"plot", "--in", "-", "--x", "x", "--columns", "y", "--label",
                          "particle 1", "--from", "11", "--out", png.string()},
                         csv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(QImage(QString::fromStdString(png.string())).size(), QSize(1000, 600));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    // The code again tells whose fault it is. A range from 2 to 1 is wrong whatever the table
    // holds and gives 2; a range from 3 is sensible but misses the data, which ends at tick 2, and
    // gives 1.
    for (const Case& c :
         {Case{{"--x", "z", "--columns", "y"}, 2, "--x z: not a column"},
          {{"--columns", "y", "--label", "a", "--label", "b"}, 2, "2 labels for 1 series"},
          {{"--columns", "y", "--from", "3"}, 1, "no rows with tick in the range"},
          {{"--columns", "y", "--from", "2", "--to", "1"}, 2, "the range is empty"}}) {
        std::vector<std::string> args{"plot", "--in", "-", "--out",
                                      (TempDir() / "no.png").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result bad = Lab(args, csv);
        EXPECT_EQ(bad.exitCode, c.exitCode) << c.says << bad.err;
        EXPECT_NE(bad.err.find(c.says), std::string::npos) << bad.err;
        EXPECT_FALSE(fs::exists(TempDir() / "no.png"));
    }
}

TEST(LabPlot, UnitsAxesAndLanguage)
{
    const std::string csv = "tick,msd_window,psi6,entropy\n0,0,0,0\n10,500,0.5,3\n20,900,0.7,4\n";
    const fs::path cs = TempDir() / "cs.png", en = TempDir() / "en.png", sk = TempDir() / "sk.png";
    const std::vector<std::string> two{"plot", "--in", "-", "--columns", "msd_window,psi6"};
    // Takes the list by value and returns the longer copy, so `two` remains the same for the next
    // call.
    auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
        args.insert(args.end(), more);
        return args;
    };
    ASSERT_EQ(Lab(with(two, {"--out", cs.string()}), csv).exitCode, 0);
    const Result english = Lab(with(two, {"--out", en.string(), "--lang", "en"}), csv);
    ASSERT_EQ(english.exitCode, 0) << english.err;
    EXPECT_NE(QImage(QString::fromStdString(cs.string())),
              QImage(QString::fromStdString(en.string())))
        << "Czech words by default, English with --lang en";
    ASSERT_EQ(Lab(with(two, {"--out", sk.string(), "--lang", "sk"}), csv).exitCode, 0);
    EXPECT_NE(QImage(QString::fromStdString(cs.string())),
              QImage(QString::fromStdString(sk.string())))
        << "Slovak words with --lang sk";
    // Writes over en.png, which is only possible because the comparison above is already done.
    EXPECT_EQ(Lab(with(two, {"--out", en.string(), "--log-y"}), csv).exitCode, 0);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Two units fit on one chart, as `two` shows with px² and a plain number. The third column
    // brings a third unit, and the message has to list them all.
    for (const Case& c : {Case{{"--columns", "msd_window,psi6,entropy"}, "3 units (px², none, k)"},
                          {{"--columns", "psi6", "--lang", "de"}, "--lang"}}) {
        std::vector<std::string> args{"plot", "--in", "-", "--out",
                                      (TempDir() / "no.png").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result bad = Lab(args, csv);
        EXPECT_EQ(bad.exitCode, 2) << bad.err;
        EXPECT_TRUE(bad.err.find(c.says) != std::string::npos && Lines(bad.err).size() == 1)
            << bad.err;
        // A refused plot may leave no picture behind, not even an empty one.
        EXPECT_FALSE(fs::exists(TempDir() / "no.png"));
    }
}

} // namespace
