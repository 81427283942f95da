/*
 * Carries out the lab's command line: measures a model over one or many runs, renders its frames
 * to PNG and GIF, times it, or plots CSV tables. RunLab sets up arithmetic and the message
 * language, then Dispatch parses the arguments and hands the settings to one command. The commands
 * return an exit code and report trouble by throwing, which WithLabErrors wraps. Runs go through
 * RunPrintedFrames, which calls back for printed frames and, where asked, while ticks pass.
 * Ensembles give every run its own canvas and runner and join the results through EnsembleMeans.
 */
#include "Commands.h"

#include "Bench.h"
#include "Chart.h"
#include "ChartJson.h"
#include "Ensemble.h"
#include "ImageOutput.h"
#include "LabErrors.h"
#include "LabOptions.h"
#include "MeasureTable.h"
#include "Measurements.h"
#include "ModelRunner.h"
#include "OutputBuffer.h"
#include "Progress.h"
#include "RunCommand.h"
#include "Say.h"

#include "core/Numeric.h"
#include "core/PixelSurface.h"
#include "i18n/Tr.h"

#include <QBuffer>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

namespace zorbelin::lab {

namespace {

// A run of an ensemble gives up once an earlier one has failed.
struct Abandoned {};

// Uses the ensemble path even for a single run. The callback for printed frames is empty because
// only the state at the end counts: each run returns one frame, holding its radial distribution
// after the last tick.
int CommandRdf(const MeasureSettings& settings, OutputBuffer& out, Progress& progress)
{
    EnsembleMeans g(settings.Runs);
    RunEnsemble(
        settings.Runs, EnsembleThreads(settings.Runs, settings.Threads),
        [&](int r, auto stopped) {
            core::NullCanvas canvas;
            const RunSettings run = NthRun(settings.Run, r);
            ModelRunner runner(run, canvas);
            RunPrintedFrames(
                runner, run, [](std::uint64_t) {},
                [&](std::uint64_t) {
                    // The callback returns nothing, so an exception is the way out of
                    // RunPrintedFrames in the middle of a run.
                    if (stopped())
                        throw Abandoned{};
                },
                &progress);
            const FrameView f = runner.Frame();
            return MeasuredFrames{
                {run.Ticks},
                {RadialDistribution(f.X, f.Y, static_cast<double>(f.FieldWidth * f.FieldHeight),
                                    kRdfShells)}};
        },
        [&](int r, MeasuredFrames&& frames) { g.Add(r, std::move(frames)); });
    // Each run added a single frame, so the means have one row and front() is the whole result.
    WriteRdfTable(out, g.Means().Values.front());
    return Finish(out);
}

int CommandMeasure(const MeasureSettings& settings, std::FILE* stdOut, std::FILE* err)
{
    // Only a warning: the run goes on. It is flushed at once so that it is seen before a long
    // measurement rather than after it.
    if (settings.Run.Clock.Source == ClockSetting::Kind::Step) {
        Message(err, "zorbelin-lab: " +
                         Say("varování: s hodinami step: se procházky skoro nehýbou; vynechte "
                             "--clock pro hodiny noise, které se hýbou jako v okně"));
        std::fflush(err);
    }
    const InterruptGuard interrupts(kWholeFrames);
    // The total covers all runs, 8000 for 8 runs of 1000 ticks, since the runs report to one
    // shared Progress. The cast makes the product 64 bits wide.
    Progress progress(settings.Run.Ticks * static_cast<std::uint64_t>(settings.Runs), stderr,
                      Progress::StandardErrorIsTerminal(), settings.Runs);
    OutputBuffer out(stdOut, settings.Run.Csv);
    if (settings.Rdf)
        return CommandRdf(settings, out, progress);
    // A temporary measurer supplies the header, so it is written before a model runs and serves
    // both branches below. The --rdf table has left by now, as it is written by its own function.
    out.Header(FrameMeasurer(settings.Run, settings.Window).Header());
    // A single run writes its rows as the frames come instead of keeping them to the end. The
    // check after each frame stops the run as soon as the output fails, for instance when a pipe
    // has closed.
    if (settings.Runs == 1) {
        FrameRecorder recorder(settings.Run, settings.Window);
        core::NullCanvas canvas;
        ModelRunner runner(settings.Run, canvas);
        RunPrintedFrames(
            runner, settings.Run,
            [&](std::uint64_t tick) {
                recorder.Frame(tick, runner.Frame());
                WriteMeasureRows(out, recorder.Take());
                if (out.Failed())
                    ThrowWriteError(Say("standardní výstup"), out.Error());
            },
            [&](std::uint64_t tick) { recorder.Observe(tick, runner.Frame()); }, &progress);
        return Finish(out);
    }
    // Every run prints the same frames; summed frame by frame, in the order
    // of the runs.
    EnsembleMeans means(settings.Runs);
    // Recorder, canvas and runner are made inside the callback, so runs on different threads share
    // none of them. The rows are written only after the ensemble is done, because a mean needs
    // every run.
    RunEnsemble(
        settings.Runs, EnsembleThreads(settings.Runs, settings.Threads),
        [&](int r, auto stopped) {
            const RunSettings run = NthRun(settings.Run, r);
            FrameRecorder recorder(run, settings.Window);
            core::NullCanvas canvas;
            ModelRunner runner(run, canvas);
            RunPrintedFrames(
                runner, run, [&](std::uint64_t tick) { recorder.Frame(tick, runner.Frame()); },
                [&](std::uint64_t tick) {
                    if (stopped())
                        throw Abandoned{};
                    recorder.Observe(tick, runner.Frame());
                },
                &progress);
            return recorder.Take();
        },
        [&](int r, MeasuredFrames&& frames) { means.Add(r, std::move(frames)); });
    WriteMeasureRows(out, means.Means());
    return Finish(out);
}

std::string FrameName(std::uint64_t tick)
{
    // Room for the longest name: 6 characters, up to 20 digits, 4 more and the terminator make 31.
    // Tick 1500 gives frame-001500.png; the padding keeps names in tick order up to tick 999999,
    // and larger ticks keep all their digits.
    char name[48];
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(tick));
    return name;
}

// Text needs fonts, and fonts need a GUI application; no display is needed.
std::unique_ptr<QGuiApplication> EnsureGuiApplication()
{
    // Null means that an application already exists and belongs to someone else. Otherwise the
    // caller owns the new one and must keep it while it draws text.
    if (QGuiApplication::instance())
        return nullptr;
    // Qt's notes about the session (no runtime directory and the like)
    // say nothing about the output; only its errors are passed on.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "zorbelin-lab: %s\n", qPrintable(text));
    });
    // Set before the application is constructed, since Qt chooses its platform there. A value from
    // the environment is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // must outlive this function.
    static int argc = 1;
    static char name[] = "zorbelin-lab";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

std::string CaptionText(const RunSettings& run, std::uint64_t tick, std::int32_t temperature)
{
    char seconds[32];
    // A hundred ticks make a second: tick 1234 gives 12.34.
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(tick) / 100.0);
    // A decimal comma in Czech and Slovak, as their charts write it.
    if (i18n::Language() != "en")
        std::replace(std::begin(seconds), std::end(seconds), '.', ',');
    // The words of --lang, English by default, as the messages.
    std::string s = Say("tik {1}   t = {2} s   teplota {3}",
                        {std::to_string(tick), seconds, std::to_string(temperature)});
    if (Info(run.Model).HasLattice())
        s += "   " + Say("mřížka {1}", {std::to_string(run.Lattice)});
    return s;
}

// The temperature in effect after `tick`.
std::int32_t TemperatureAt(const RunSettings& run, std::uint64_t tick)
{
    // The last entry of the list that has begun wins, so the changes must stand in tick order.
    // With 300 at the start, 500 from tick 100 and 50 from tick 200, tick 150 gives 500 and tick
    // 200 already 50.
    std::int32_t t = run.Temperature;
    for (const TemperatureChange& c : run.Changes)
        if (c.Tick <= tick)
            t = c.Temperature;
    return t;
}

int CommandRender(const RenderSettings& settings)
{
    const RunSettings& run = settings.Run;
    const ModelInfo& m = Info(run.Model);
    core::PixelSurface surface(m.FieldWidth, m.FieldHeight);
    // The runner draws straight into the surface, so the surface holds the latest frame whenever
    // the callback below runs.
    ModelRunner runner(run, surface);
    InterruptGuard interrupts;
    std::unique_ptr<QGuiApplication> app;
    std::optional<core::PixelSurface> captioned;
    if (settings.Caption) {
        app = EnsureGuiApplication();
        captioned.emplace(m.FieldWidth + 2 * kBorder, m.FieldHeight + 2 * kBorder + kCaptionHeight);
    }
    // Returns a reference to the field itself or to the one captioned picture, which the next call
    // draws over. A caller must therefore be done with a picture before it asks for another.
    auto picture = [&](std::uint64_t tick) -> const core::PixelSurface& {
        if (!captioned)
            return surface;
        DrawCaptioned(surface, CaptionText(run, tick, TemperatureAt(run, tick)), *captioned);
        return *captioned;
    };
    // The GIF writer is given one size for the whole animation, so this must match what picture
    // returns, caption and borders included.
    const int width = captioned ? captioned->Width() : m.FieldWidth;
    const int height = captioned ? captioned->Height() : m.FieldHeight;

    std::unique_ptr<AtomicFolder> frames;
    if (settings.Frames)
        frames = std::make_unique<AtomicFolder>(*settings.Frames);
    std::unique_ptr<GifWriter> gif;
    if (settings.Gif)
        gif = std::make_unique<GifWriter>(*settings.Gif, width, height, settings.DelayCentiseconds);
    // With a single final picture as the only output, the frames are passed over without drawing
    // captions; the model still runs to the last tick.
    RunPrintedFrames(runner, run, [&](std::uint64_t tick) {
        if (!frames && !gif)
            return;
        const core::PixelSurface& shown = picture(tick);
        if (frames)
            frames->Add(FrameName(tick), PngBytes(shown));
        if (gif)
            gif->AddFrame(shown);
    });
    // Every output is complete before any replaces its target.
    std::string png;
    // The run is over, so the surface shows the last tick. The picture is encoded into memory
    // here, before the GIF and the folder are finished, and written after them.
    if (settings.Out)
        png = PngBytes(picture(run.Ticks));
    if (gif)
        gif->Close();
    if (frames)
        frames->Commit();
    if (settings.Out)
        WriteFileAtomically(*settings.Out, png);
    return kExitOk;
}

int CommandBench(const BenchSettings& settings, std::FILE* stdOut)
{
    const InterruptGuard interrupts(kNoFigures);
    // The figures are complete before the table is begun, so writing does not fall into the
    // timing.
    const auto rows = RunBench(settings);
    OutputBuffer out(stdOut);
    PrintBench(out, settings, rows);
    return Finish(out);
}

std::string Join(const std::vector<std::string>& words)
{
    std::string text;
    for (const auto& w : words)
        text += (text.empty() ? "" : ",") + w;
    return text;
}

std::string WithUnit(const std::string& text, const std::string& unit)
{
    // "msd" and "px²" give "msd (px²)"; without a unit no empty brackets are left behind.
    return unit.empty() ? text : text + " (" + unit + ")";
}

int CommandPlot(const PlotSettings& settings)
{
    // An end that is not given becomes infinite, so SeriesOf needs no separate case for it.
    const double from = settings.From.value_or(-std::numeric_limits<double>::infinity());
    const double to = settings.To.value_or(std::numeric_limits<double>::infinity());
    std::vector<ChartSeries> series;
    for (const std::string& in : settings.Inputs) {
        const std::string inName = in == "-" ? Say("standardní vstup") : in;
        CsvTable table;
        if (in == "-") {
            table = ReadCsv(std::cin, inName);
        } else {
            std::ifstream file(in);
            if (!file)
                throw FileError(Say("nelze číst {1}: {2}", {in, std::strerror(errno)}));
            table = ReadCsv(file, inName);
        }
        // run's table has a row per particle and tick: drawn as one line it
        // zigzags from particle to particle.
        if (const int particle = table.Column("particle"); particle >= 0)
            for (const auto& row : table.Rows)
                if (row[particle] != table.Rows.front()[particle])
                    throw FileError(
                        Say("{1}: tabulka příkazu run, řádek na částici; plot kreslí tabulky "
                            "příkazu measure, řádek na snímek. Ponechte řádky jedné částice, "
                            "např. awk -F, 'NR == 1 || $2 == 1'",
                            {inName}));
        std::string have;
        for (const auto& h : table.Header)
            have += (have.empty() ? "" : ", ") + h;
        // SeriesOf uses the column indices unchecked, so this test and the one for --x must come
        // before it.
        for (const auto& c : settings.Columns)
            if (table.Column(c) < 0)
                throw UsageError(
                    Say("{1} {2}: není sloupec {3}; ten má {4}", {"--columns", c, inName, have}),
                    "--columns");
        if (table.Column(settings.X) < 0)
            throw UsageError(
                Say("{1} {2}: není sloupec {3}; ten má {4}", {"--x", settings.X, inName, have}),
                "--x");
        // With several inputs the legend tells them apart by file name.
        const std::string suffix =
            settings.Inputs.size() > 1
                ? " (" + (in == "-" ? inName : std::filesystem::path(in).stem().string()) + ")"
                : "";
        // Each input adds one series per column, in the order of --columns, so series first + k
        // belongs to column k. The labels count over all inputs: with two columns, the third label
        // names the first column of the second input.
        const std::size_t first = series.size();
        for (const auto& c : settings.Columns) {
            const std::size_t index = series.size();
            const std::string label =
                index < settings.Labels.size() ? settings.Labels[index] : c + suffix;
            ChartSeries s = SeriesOf(table, c, label, settings.X, from, to);
            if (s.Points.empty())
                throw FileError(
                    Say("{1}: žádné řádky s {2} v rozsahu --from/--to", {inName, settings.X}));
            // A theory line is dashed in the colour of the line it predicts.
            const std::string measured = TheoryOf(c);
            // Looks for the measured line among the series this input already has. StyleOf follows
            // Color one step only, so a colour that is itself borrowed is passed on.
            for (std::size_t k = first; !measured.empty() && k < index; ++k)
                if (settings.Columns[k - first] == measured) {
                    s.Dashed = true;
                    s.Color = series[k].Color >= 0 ? series[k].Color : static_cast<int>(k);
                }
            // The measured column may come later, as in "entropy_max,entropy". Its series does not
            // exist yet, but its index is already known to be first + k. If the column is not
            // plotted at all, the theory line stays undashed and takes a colour of its own.
            if (!measured.empty() && !s.Dashed) {
                for (std::size_t k = 0; k < settings.Columns.size(); ++k)
                    if (settings.Columns[k] == measured) {
                        s.Dashed = true;
                        s.Color = static_cast<int>(first + k);
                    }
            }
            series.push_back(std::move(s));
        }
    }
    ChartText text;
    text.Lang = LanguageOf(settings.Lang);
    text.Title = settings.Title;
    text.TimeAxis = settings.X == "tick";
    text.LogY = settings.LogY;
    text.Path = settings.X == "x" && std::all_of(settings.Columns.begin(), settings.Columns.end(),
                                                 [](const std::string& c) { return c == "y"; });
    // A title from the user comes first, then the words for a tick axis, then the column's name
    // with its unit.
    text.XLabel = !settings.XLabel.empty() ? settings.XLabel
                  : text.TimeAxis          ? std::string(Words(text.Lang).TimeAxis)
                                  : WithUnit(settings.X, ColumnUnit(settings.X, text.Lang));
    // Each unit its own axis: the first on the left, a second on the right.
    std::vector<std::string> units;
    // Kept in order of first appearance, which decides left and right. Having no unit counts as
    // one unit, so such columns share an axis: msd, entropy and msd_random_walk give px² and k.
    for (const auto& c : settings.Columns)
        if (std::find(units.begin(), units.end(), ColumnUnit(c, text.Lang)) == units.end())
            units.push_back(ColumnUnit(c, text.Lang));
    if (units.size() > 2) {
        std::string shown;
        for (const auto& u : units)
            shown += (shown.empty() ? "" : ", ") + (u.empty() ? Say("žádná") : u);
        throw UsageError(Say("--columns {1}: {2} jednotky ({3}) v jednom grafu; graf má dvě osy "
                             "y, zbytek nakreslete do dalšího",
                             {Join(settings.Columns), std::to_string(units.size()), shown}),
                         "--columns");
    }
    // The series repeat the columns input by input, so the remainder finds the column: with two
    // columns, series 2 is column 0 again.
    for (std::size_t k = 0; k < series.size(); ++k)
        series[k].Axis =
            ColumnUnit(settings.Columns[k % settings.Columns.size()], text.Lang) == units[0] ? 0
                                                                                             : 1;
    // msd and entropy give "msd (px²)" on the left and "entropy (k)" on the right. With one unit
    // the right title stays empty, which means no right axis.
    for (int axis = 0; axis < static_cast<int>(units.size()); ++axis) {
        std::string names;
        for (const auto& c : settings.Columns)
            if (ColumnUnit(c, text.Lang) == units[axis])
                names += (names.empty() ? "" : ", ") + c;
        (axis == 0 ? text.YLabel : text.YLabelRight) = WithUnit(names, units[axis]);
    }
    // Replaces the left title only; the right one keeps its column names.
    if (!settings.YLabel.empty())
        text.YLabel = settings.YLabel;

    // Returns before the GUI application is made, since the description is written as text and
    // nothing is painted here.
    if (settings.Json) {
        WriteFileAtomically(settings.Out, ChartJson(series, text) + "\n");
        return kExitOk;
    }
    InterruptGuard interrupts;
    const auto app = EnsureGuiApplication();
    const QImage chart = DrawChart(series, text);
    // The PNG is encoded in memory first, so a failed encoding leaves the target file untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!chart.save(&buffer, "PNG"))
        throw FileError(Say("nelze zapsat {1}: kodér PNG selhal", {settings.Out}));
    WriteFileAtomically(
        settings.Out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return kExitOk;
}

int Dispatch(std::span<const std::string_view> args, std::FILE* out, std::FILE* err)
{
    const CommandLine line = ParseCommandLine(args);
    if (!line.Text.empty())
        return PrintText(line.Text, out);
    if (line.Command == "run")
        return CommandRun(line.Run, out);
    if (line.Command == "measure")
        return CommandMeasure(line.Measure, out, err);
    if (line.Command == "render")
        return CommandRender(line.Render);
    if (line.Command == "bench")
        return CommandBench(line.Bench, out);
    // Whatever is left goes to plot, so this relies on ParseCommandLine to refuse unknown
    // commands. A new command needs its test above.
    return CommandPlot(line.Plot);
}

} // namespace

int RunLab(std::span<const std::string_view> args, std::FILE* out, std::FILE* err)
{
    core::InitArithmeticEnvironment();
    // The language is taken from the raw arguments before they are parsed, so that errors in
    // parsing already come out in it.
    i18n::SetLanguage(MessageLanguage(args));
    return WithLabErrors(err, [&] { return Dispatch(args, out, err); });
}

} // namespace zorbelin::lab
