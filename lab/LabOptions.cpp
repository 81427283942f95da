#include "LabOptions.h"

#include <algorithm>
#include <functional>

namespace zorbelin::lab {

namespace {

constexpr std::uint64_t kU64Max = UINT64_MAX;
constexpr std::string_view kU64MaxText = "18446744073709551615";

[[noreturn]] void Fail(const std::string& text) { throw UsageError("zorbelin-lab: " + text); }

std::string Str(std::string_view s) { return std::string(s); }

// Plain decimal digits only: no sign, no spaces, nothing after them.
std::optional<std::uint64_t> ParseUnsigned(std::string_view s, std::uint64_t max)
{
    if (s.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (digit > max || value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

struct Option {
    std::string_view Name;
    std::string_view Allowed; // completes "missing value; ..." messages
    std::function<void(std::string_view)> Apply;
    bool Flag = false;
};

std::uint64_t NumberOption(std::string_view name, std::string_view value, std::uint64_t min,
                           std::uint64_t max, std::string_view allowed)
{
    const auto v = ParseUnsigned(value, max);
    if (!v || *v < min)
        Fail(Str(name) + " " + Str(value) + ": " + Str(allowed));
    return *v;
}

void Walk(std::span<const std::string_view> args, std::string_view command,
          const std::vector<Option>& options,
          const std::function<void(std::string_view)>& positional)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') {
            positional(arg);
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const auto it = std::find_if(options.begin(), options.end(),
                                     [&](const Option& o) { return o.Name == name; });
        if (it == options.end())
            Fail(Str(name) + ": unknown option of " + Str(command) + "; see zorbelin-lab " +
                 Str(command) + " --help");
        if (it->Flag) {
            if (inlineValue)
                Fail(Str(name) + ": takes no value");
            it->Apply({});
            continue;
        }
        if (inlineValue) {
            it->Apply(*inlineValue);
        } else if (i + 1 < args.size()) {
            it->Apply(args[++i]);
        } else {
            Fail(Str(name) + ": missing value; " + Str(it->Allowed));
        }
    }
}

constexpr std::string_view kTicksAllowed =
    "the tick count is a whole number from 0 to 18446744073709551615";
constexpr std::string_view kSeedAllowed = "the seed is a whole number from 0 to 4294967295";
constexpr std::string_view kEveryAllowed =
    "K is a whole number from 0 (frame 0 and the final tick only) to 18446744073709551615";
constexpr std::string_view kClockAllowed =
    "use step:START:STRIDE or noise:SEED, each number from 0 to 18446744073709551615, or real";

std::string TemperatureAllowed(const ModelInfo& m)
{
    return Str(m.Name) + " allows a whole number from 1 to " + std::to_string(m.MaxTemperature);
}

// The run options, shared by run, measure and render; the model-dependent
// ones are checked once the model is known.
struct RunParser {
    RunSettings Settings;
    std::optional<std::string_view> Temperature;
    std::optional<std::string_view> Lattice;
    std::vector<std::string_view> Changes;
    std::optional<ModelKind> Model;

    void Add(std::vector<Option>& options)
    {
        options.push_back({"--temperature",
                           "a whole number from 1 to 10 (brownian, diffusion) or 1 to 15 "
                           "(crystal1, crystal2)",
                           [this](std::string_view v) { Temperature = v; }});
        options.push_back({"--temperature-at",
                           "TICK:T moves the temperature to T before tick TICK (1 or more)",
                           [this](std::string_view v) { Changes.push_back(v); }});
        options.push_back({"--lattice", "crystal2 allows a whole number from 1 to 5",
                           [this](std::string_view v) { Lattice = v; }});
        options.push_back({"--ticks", kTicksAllowed, [this](std::string_view v) {
                               Settings.Ticks = NumberOption("--ticks", v, 0, kU64Max, kTicksAllowed);
                           }});
        options.push_back({"--seed", kSeedAllowed, [this](std::string_view v) {
                               Settings.Seed = static_cast<std::uint32_t>(
                                   NumberOption("--seed", v, 0, UINT32_MAX, kSeedAllowed));
                           }});
        options.push_back({"--clock", kClockAllowed,
                           [this](std::string_view v) { Settings.Clock = ParseClock(v); }});
        options.push_back({"--every", kEveryAllowed, [this](std::string_view v) {
                               Settings.Every = NumberOption("--every", v, 0, kU64Max, kEveryAllowed);
                           }});
    }

    void Positional(std::string_view arg)
    {
        if (Model)
            Fail(Str(arg) + ": one MODEL only (" + Info(*Model).Name +
                 " is already given); use " + kModelList);
        const auto kind = ModelByName(arg);
        if (!kind)
            Fail(Str(arg) + ": unknown model; use " + kModelList);
        Model = kind;
    }

    RunSettings Finish(std::string_view command)
    {
        if (!Model)
            Fail(Str(command) + ": missing MODEL; use " + kModelList);
        Settings.Model = *Model;
        const ModelInfo& m = Info(*Model);
        if (Temperature)
            Settings.Temperature = static_cast<std::int32_t>(NumberOption(
                "--temperature", *Temperature, 1, static_cast<std::uint64_t>(m.MaxTemperature),
                TemperatureAllowed(m)));
        for (const std::string_view change : Changes) {
            const auto colon = change.find(':');
            const std::string allowed =
                "use TICK:T, TICK a tick from 1 to 18446744073709551615 and T a temperature from "
                "1 to " + std::to_string(m.MaxTemperature) + " for " + m.Name;
            const auto tick = colon == change.npos ? std::nullopt
                                                   : ParseUnsigned(change.substr(0, colon), kU64Max);
            const auto t = colon == change.npos
                               ? std::nullopt
                               : ParseUnsigned(change.substr(colon + 1),
                                               static_cast<std::uint64_t>(m.MaxTemperature));
            if (!tick || *tick == 0 || !t || *t == 0)
                Fail("--temperature-at " + Str(change) + ": " + allowed);
            Settings.Changes.push_back({*tick, static_cast<std::int32_t>(*t)});
        }
        std::stable_sort(Settings.Changes.begin(), Settings.Changes.end(),
                         [](const TemperatureChange& a, const TemperatureChange& b) {
                             return a.Tick < b.Tick;
                         });
        if (Lattice) {
            if (!m.HasLattice)
                Fail("--lattice: " + Str(m.Name) +
                     " has no lattice setting; only crystal2 takes --lattice (1 to 5)");
            Settings.Lattice = static_cast<std::int32_t>(
                NumberOption("--lattice", *Lattice, kMinLattice, kMaxLattice,
                             "crystal2 allows a whole number from 1 to 5"));
        }
        return Settings;
    }
};

} // namespace

bool WantsHelp(std::span<const std::string_view> args)
{
    return std::any_of(args.begin(), args.end(),
                       [](std::string_view a) { return a == "--help" || a == "-h"; });
}

ClockSetting ParseClock(std::string_view text)
{
    if (text == "real")
        return ClockSetting::Real();
    const auto bad = [&] { Fail("--clock " + Str(text) + ": " + Str(kClockAllowed)); };
    constexpr std::string_view noise = "noise:";
    if (text.substr(0, noise.size()) == noise) {
        const auto seed = ParseUnsigned(text.substr(noise.size()), kU64Max);
        if (!seed)
            bad();
        return ClockSetting::Noise(*seed);
    }
    constexpr std::string_view prefix = "step:";
    if (text.substr(0, prefix.size()) != prefix)
        bad();
    const std::string_view rest = text.substr(prefix.size());
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos)
        bad();
    const auto start = ParseUnsigned(rest.substr(0, colon), kU64Max);
    const auto stride = ParseUnsigned(rest.substr(colon + 1), kU64Max);
    if (!start || !stride)
        bad();
    return ClockSetting::Step(*start, *stride);
}

RunSettings ParseRun(std::span<const std::string_view> args, std::string_view command)
{
    RunParser parser;
    std::vector<Option> options;
    parser.Add(options);
    Walk(args, command, options, [&](std::string_view a) { parser.Positional(a); });
    return parser.Finish(command);
}

MeasureSettings ParseMeasure(std::span<const std::string_view> args)
{
    RunParser parser;
    MeasureSettings measure;
    constexpr std::string_view runsAllowed = "the run count is a whole number from 1 to 100000";
    std::vector<Option> options;
    parser.Add(options);
    options.push_back({"--runs", runsAllowed, [&](std::string_view v) {
                           measure.Runs = static_cast<int>(NumberOption("--runs", v, 1, 100000, runsAllowed));
                       }});
    Walk(args, "measure", options, [&](std::string_view a) { parser.Positional(a); });
    measure.Run = parser.Finish("measure");
    return measure;
}

int DefaultDelay(std::uint64_t every)
{
    if (every == 0)
        return 100;
    return static_cast<int>(std::clamp<std::uint64_t>(every, 2, 65535));
}

RenderSettings ParseRender(std::span<const std::string_view> args)
{
    RunParser parser;
    RenderSettings render;
    std::optional<int> delay;
    std::vector<Option> options;
    parser.Add(options);
    options.push_back({"--out", "a PNG file, or a directory for --every",
                       [&](std::string_view v) {
                           if (v.empty())
                               Fail("--out: an empty path; give a PNG file or a directory");
                           render.Out = Str(v);
                       }});
    options.push_back({"--gif", "a GIF file", [&](std::string_view v) {
                           if (v.empty())
                               Fail("--gif: an empty path; give a GIF file");
                           render.Gif = Str(v);
                       }});
    constexpr std::string_view delayAllowed =
        "the delay is a whole number of hundredths of a second from 1 to 65535";
    options.push_back({"--delay", delayAllowed, [&](std::string_view v) {
                           delay = static_cast<int>(NumberOption("--delay", v, 1, 65535, delayAllowed));
                       }});
    Walk(args, "render", options, [&](std::string_view a) { parser.Positional(a); });
    render.Run = parser.Finish("render");
    if (!render.Out && !render.Gif)
        Fail("render: missing --out FILE.png (or --out DIR/ with --every) or --gif FILE.gif");
    render.DelayCentiseconds = delay ? *delay : DefaultDelay(render.Run.Every);
    return render;
}

BenchSettings ParseBench(std::span<const std::string_view> args)
{
    BenchSettings bench;
    constexpr std::string_view ticksAllowed =
        "the tick count is a whole number from 1 to 4294967295";
    constexpr std::string_view repeatAllowed =
        "the repetition count is a whole number from 1 to 1000";
    std::vector<Option> options{
        {"--ticks", ticksAllowed,
         [&](std::string_view v) { bench.Ticks = NumberOption("--ticks", v, 1, UINT32_MAX, ticksAllowed); }},
        {"--repeat", repeatAllowed,
         [&](std::string_view v) {
             bench.Repeat = static_cast<int>(NumberOption("--repeat", v, 1, 1000, repeatAllowed));
         }},
        {"--draw", "", [&](std::string_view) { bench.Draw = true; }, true},
    };
    Walk(args, "bench", options, [&](std::string_view a) {
        const auto kind = ModelByName(a);
        if (!kind)
            Fail(Str(a) + ": unknown model; use " + kModelList);
        bench.Models.push_back(*kind);
    });
    if (bench.Models.empty())
        for (const ModelInfo& m : kModels)
            bench.Models.push_back(m.Kind);
    return bench;
}

PlotSettings ParsePlot(std::span<const std::string_view> args)
{
    PlotSettings plot;
    std::vector<Option> options{
        {"--in", "a CSV file, or - for standard input",
         [&](std::string_view v) {
             if (v.empty())
                 Fail("--in: an empty path; give a CSV file or - for standard input");
             if (v == "-" && std::find(plot.Inputs.begin(), plot.Inputs.end(), "-") != plot.Inputs.end())
                 Fail("--in -: standard input can be read once only");
             plot.Inputs.push_back(Str(v));
         }},
        {"--columns", "column names separated by commas, e.g. msd,msd_random_walk",
         [&](std::string_view v) {
             plot.Columns.clear();
             std::size_t from = 0;
             while (true) {
                 const auto comma = v.find(',', from);
                 const auto name = v.substr(from, comma == std::string_view::npos ? v.npos : comma - from);
                 if (name.empty())
                     Fail("--columns " + Str(v) +
                          ": column names separated by commas, none of them empty");
                 plot.Columns.push_back(Str(name));
                 if (comma == std::string_view::npos)
                     break;
                 from = comma + 1;
             }
         }},
        {"--out", "a PNG file",
         [&](std::string_view v) {
             if (v.empty())
                 Fail("--out: an empty path; give a PNG file");
             plot.Out = Str(v);
         }},
        {"--title", "any text", [&](std::string_view v) { plot.Title = Str(v); }},
    };
    Walk(args, "plot", options, [&](std::string_view a) {
        Fail(Str(a) + ": plot takes no MODEL or other word; use --in, --columns, --out, --title");
    });
    if (plot.Inputs.empty())
        Fail("plot: missing --in FILE.csv (or --in - for standard input)");
    if (plot.Columns.empty())
        Fail("plot: missing --columns a,b (columns of the CSV to draw against tick)");
    if (plot.Out.empty())
        Fail("plot: missing --out FILE.png");
    return plot;
}

namespace {

constexpr const char* kRunOptionsHelp = R"(Options of the run:
  --temperature T   ScrollBar1, the temperature: 1 to 10 for brownian and
                    diffusion, 1 to 15 for crystal1 and crystal2 (default 1)
  --temperature-at TICK:T
                    move ScrollBar1 to T just before tick TICK (1 or more), as a
                    user does while the model runs; may be given several times
                    (default: none)
  --lattice L       ScrollBar2 of crystal2, the lattice setting 1 to 5; the
                    lattice constant is (L + 2) * 20 + 60 pixels (default 2)
  --ticks N         timer ticks to run after the layout, 0 or more (default 0)
  --seed S          RandSeed before the layout, 0 to 4294967295 (default 0,
                    its state when the program starts)
  --clock C         what ReseedFromClock reads (default step:0:1):
                      step:START:STRIDE  the k-th reading (k = 0, 1, 2, ...) is
                                         START + k * STRIDE, wrapping in 64 bits;
                                         START and STRIDE 0 to 18446744073709551615
                      noise:SEED         random 64-bit readings drawn from SEED
                                         (0 to 18446744073709551615): a clock
                                         whose low bits are unpredictable, as
                                         the window's are meant to be, yet
                                         repeatable
                      real               the machine's own high-resolution counter,
                                         as in the window (runs then differ)
  --every K         print frame 0, every K-th tick and the final tick; 0 prints
                    frame 0 and the final tick only (default 0)

Frame 0 is the layout the window shows when it opens: RandSeed := S, the old
particles erased at (0, 0), a new layout generated and drawn. Each tick is the
window's Timer1Timer step.
)";

constexpr const char* kModelsHelp = R"(Models:
  brownian    10 green particles of 50 px in a random walk, field 833 x 505
  diffusion   500 particles of 15 px, red left and blue right of the divider
  crystal1    8 particles of 70 px under pair forces, field 840 x 540
  crystal2    180 particles of 15 px under pair forces, lattice setting
)";

constexpr const char* kRunHelp = R"(Usage: zorbelin-lab run MODEL [options]

Runs a model without its window and prints the particles as CSV on standard
output: a header line, then one row per particle (1 to N, in order) of every
printed frame. Columns:
  tick          the tick the frame shows (0: the layout before any tick)
  particle      the particle's number, 1 to N
  x, y          top-left corner of the particle's bounding square, pixels
  species       diffusion only: 1 blue (started right of the divider), 0 red
  vx, vy        crystal1 and crystal2: velocity, pixels per time unit
  ax, ay        crystal1 and crystal2: acceleration, pixels per time unit^2
Velocities and accelerations are the model's 80-bit reals, printed with 21
significant digits (printf "%.21Lg").

)";

constexpr const char* kMeasureHelp = R"(Usage: zorbelin-lab measure MODEL [options]

Runs a model like run and prints one CSV row per printed frame with quantities
for a lesson. The first column is tick; the others depend on the model:

brownian
  msd_x            mean over the particles of (x - x0)^2, where x0 is the
                   particle's x in frame 0; pixels^2
  msd_y            the same for y; pixels^2
  msd              msd_x + msd_y, the mean squared displacement; pixels^2
  msd_random_walk  what a free random walk at this temperature gives after the
                   same ticks: 2 * ticks * h * (h + 1) / 3 with h = HalfStep
                   (the temperature); pixels^2. The walls push particles back,
                   so msd falls below it once particles reach them.
diffusion
  red_right        red discs whose centre column x + 7 lies right of the
                   divider column 423 (x + 7 > 423); a count
  blue_left        blue discs whose centre column lies on or left of it
                   (x + 7 <= 423); a count
  mixed_fraction   (red_right + blue_left) / 500, the share of discs across
  entropy          mixing entropy of the two halves in units of Boltzmann's
                   constant k: S = -sum over the halves of n (p ln p + q ln q),
                   n the discs in the half, p its share of red, q = 1 - p
  entropy_max      the same formula for a perfectly mixed layout with the same
                   numbers of red and blue discs: -500 (P ln P + Q ln Q), P the
                   share of red overall; in units of k
crystal1, crystal2
  kinetic          mean of (vx^2 + vy^2) / 2 over the particles, unit mass;
                   (pixels per time unit)^2
  gyration_radius  radius of gyration of the particle centres: the root of the
                   mean squared distance from their centroid; pixels
  nearest_neighbour  mean over the particles of the distance from its centre
                   to the nearest other centre; pixels
  at_wall          particles touching a wall: x = 1, x = FieldWidth - size,
                   y = 1 or y = FieldHeight - size; a count
Numbers are written in the shortest decimal form that reads back exactly.

  --runs R         repeat the run R times, with seeds S, S + 1, ..., S + R - 1
                   (and noise:N, noise:N + 1, ... for a noise clock), and print
                   the mean of every column over the runs (default 1). The
                   walks take their steps from the clock, so with a stepped
                   clock the runs differ only in their layouts.

)";

constexpr const char* kRenderHelp = R"(Usage: zorbelin-lab render MODEL [options] (--out PATH | --gif FILE.gif)

Runs a model like run and writes the window's drawing surface, pixel for pixel
what its field shows (833 x 505 or 840 x 540, white at first, every erase and
draw of the layout and of each tick).
  --out FILE.png    the surface after the final tick, as PNG
  --out DIR/        with --every K, or when PATH ends in /: one PNG per printed
                    frame, DIR/frame-TTTTTT.png with TTTTTT the tick (six or
                    more digits); the directory is made if missing
  --gif FILE.gif    an animated GIF of the printed frames, looping
  --delay CS        GIF frame delay in hundredths of a second, 1 to 65535
                    (default: K, the window's pace of 100 ticks per second, at
                    least 2; 100 without --every)
At least one of --out and --gif is needed; both may be given.

)";

constexpr const char* kBenchHelp = R"(Usage: zorbelin-lab bench [MODEL...] [options]

Times each model's tick (default: all four models) and prints a table with a
row per model: ticks per second of the step alone, and with --draw also of the
step drawing on the window's surface. Each figure is the median of the
repetitions. Runs at temperature 1, lattice setting 2, seed 0, clock step:0:1.
  --ticks N     ticks per repetition, 1 to 4294967295 (default 100)
  --repeat R    repetitions, 1 to 1000 (default 5)
  --draw        also time the step with its drawing (default: step only)
)";

constexpr const char* kPlotHelp = R"(Usage: zorbelin-lab plot --in FILE.csv --columns a,b --out FILE.png [--title T]

Draws a CSV from measure as a line chart: tick on the x axis, the chosen
columns on the y axis, with a legend.
  --in FILE.csv    the CSV; - reads standard input (required). Give --in more
                   than once to draw the columns of several CSVs in one chart;
                   the legend then adds each file's name
  --columns a,b    the columns to draw, by their header names (required)
  --out FILE.png   the chart, 1000 x 600 pixels (required)
  --title T        a title above the chart (default: none)
)";

} // namespace

std::string CommandHelp(std::string_view command)
{
    if (command == "run")
        return std::string(kRunHelp) + kRunOptionsHelp + "\n" + kModelsHelp;
    if (command == "measure")
        return std::string(kMeasureHelp) + kRunOptionsHelp + "\n" + kModelsHelp;
    if (command == "render")
        return std::string(kRenderHelp) + kRunOptionsHelp + "\n" + kModelsHelp;
    if (command == "bench")
        return std::string(kBenchHelp) + "\n" + kModelsHelp;
    if (command == "plot")
        return kPlotHelp;
    return {};
}

std::string GeneralHelp()
{
    return std::string(R"(Usage: zorbelin-lab COMMAND [arguments]

Zorbelin's four models without their windows, for data, pictures and timing.
They run the very code of the program's windows.

Commands:
  run MODEL       particle positions (and velocities) as CSV
  measure MODEL   quantities for a lesson, one CSV row per frame
  render MODEL    the window's picture as PNG, PNG frames or an animated GIF
  bench [MODEL]   ticks per second of each model
  plot            a measurement CSV as a PNG line chart
Exit status: 0 done, 1 the model's arithmetic or a file failed, 2 a bad
argument. zorbelin-lab COMMAND --help describes one command.

)") + kModelsHelp +
           "\n" + kRunOptionsHelp + "\n" + kMeasureHelp + kRenderHelp + kBenchHelp +
           "\n" + kPlotHelp;
}

} // namespace zorbelin::lab
