#include "Commands.h"

#include "Bench.h"
#include "Chart.h"
#include "ImageOutput.h"
#include "LabOptions.h"
#include "Measurements.h"
#include "ModelRunner.h"
#include "OutputBuffer.h"
#include "RunCommand.h"

#include "core/Numeric.h"
#include "core/PixelSurface.h"

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace zorbelin::lab {

namespace {

void WriteMeasureRow(OutputBuffer& out, std::uint64_t tick, const std::vector<double>& values)
{
    out.Unsigned(tick);
    for (const double v : values) {
        out.Char(',');
        out.Double(v);
    }
    out.EndRow();
}

int CommandMeasure(std::span<const std::string_view> args, std::FILE* stdOut)
{
    const MeasureSettings settings = ParseMeasure(args);
    OutputBuffer out(stdOut);
    FrameMeasurer measurer(settings.Run);
    out.Text(measurer.Header());
    out.EndRow();
    core::NullCanvas canvas;
    if (settings.Runs == 1) {
        ModelRunner runner(settings.Run, canvas);
        RunPrintedFrames(runner, settings.Run, [&](std::uint64_t tick) {
            if (tick == 0)
                measurer.Start(runner.Frame());
            WriteMeasureRow(out, tick, measurer.Values(tick, runner.Frame()));
        });
        return out.Flush() ? kExitOk : kExitFailure;
    }
    // Every run prints the same frames; sum them frame by frame.
    std::vector<std::uint64_t> ticks;
    // Summed in extended precision so that a mean of decimal values reads
    // back short: 845.83, not 845.8300000000002.
    std::vector<std::vector<long double>> sums;
    for (int r = 0; r < settings.Runs; ++r) {
        RunSettings run = settings.Run;
        run.Seed = settings.Run.Seed + static_cast<std::uint32_t>(r);
        run.Clock.Seed = settings.Run.Clock.Seed + static_cast<std::uint64_t>(r);
        ModelRunner runner(run, canvas);
        std::size_t frame = 0;
        RunPrintedFrames(runner, run, [&](std::uint64_t tick) {
            if (tick == 0)
                measurer.Start(runner.Frame());
            const std::vector<double> values = measurer.Values(tick, runner.Frame());
            if (r == 0) {
                ticks.push_back(tick);
                sums.emplace_back(values.begin(), values.end());
            } else {
                for (std::size_t c = 0; c < values.size(); ++c)
                    sums[frame][c] += values[c];
            }
            ++frame;
        });
    }
    for (std::size_t f = 0; f < ticks.size(); ++f) {
        std::vector<double> means;
        for (const long double sum : sums[f])
            means.push_back(static_cast<double>(sum / settings.Runs));
        WriteMeasureRow(out, ticks[f], means);
    }
    return out.Flush() ? kExitOk : kExitFailure;
}

std::string FramePath(const std::filesystem::path& dir, std::uint64_t tick)
{
    char name[48];
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(tick));
    return (dir / name).string();
}

int CommandRender(std::span<const std::string_view> args)
{
    const RenderSettings settings = ParseRender(args);
    const RunSettings& run = settings.Run;
    const ModelInfo& m = Info(run.Model);
    core::PixelSurface surface(m.FieldWidth, m.FieldHeight);
    ModelRunner runner(run, surface);

    const bool frames = settings.Out && (run.Every > 0 || settings.Out->back() == '/');
    if (frames) {
        std::error_code ec;
        std::filesystem::create_directories(*settings.Out, ec);
        if (ec)
            throw FileError("cannot make the directory " + *settings.Out + ": " + ec.message());
    }
    std::unique_ptr<GifWriter> gif;
    if (settings.Gif)
        gif = std::make_unique<GifWriter>(*settings.Gif, m.FieldWidth, m.FieldHeight,
                                          settings.DelayCentiseconds);
    RunPrintedFrames(runner, run, [&](std::uint64_t tick) {
        if (frames)
            WritePng(surface, FramePath(*settings.Out, tick));
        if (gif)
            gif->AddFrame(surface);
    });
    if (settings.Out && !frames)
        WritePng(surface, *settings.Out);
    if (gif)
        gif->Close();
    return kExitOk;
}

int CommandBench(std::span<const std::string_view> args, std::FILE* stdOut)
{
    const BenchSettings settings = ParseBench(args);
    const auto rows = RunBench(settings);
    OutputBuffer out(stdOut);
    PrintBench(out, settings, rows);
    return out.Flush() ? kExitOk : kExitFailure;
}

int CommandPlot(std::span<const std::string_view> args)
{
    const PlotSettings settings = ParsePlot(args);
    std::vector<ChartSeries> series;
    for (const std::string& in : settings.Inputs) {
        const std::string inName = in == "-" ? "standard input" : in;
        CsvTable table;
        if (in == "-") {
            table = ReadCsv(std::cin, inName);
        } else {
            std::ifstream file(in);
            if (!file)
                throw FileError("cannot read " + in);
            table = ReadCsv(file, inName);
        }
        std::string have;
        for (const auto& h : table.Header)
            have += (have.empty() ? "" : ", ") + h;
        for (const auto& c : settings.Columns)
            if (table.Column(c) < 0)
                throw UsageError("zorbelin-lab: --columns " + c + ": not a column of " + inName +
                                 "; it has " + have);
        if (table.Column("tick") < 0)
            throw FileError(inName + " has no tick column; plot draws the CSVs of measure");
        // With several inputs the legend tells them apart by file name.
        const std::string suffix =
            settings.Inputs.size() > 1
                ? " (" + (in == "-" ? inName : std::filesystem::path(in).stem().string()) + ")"
                : "";
        for (const auto& c : settings.Columns)
            series.push_back(SeriesOf(table, c, c + suffix));
    }
    std::string yLabel;
    for (const auto& c : settings.Columns)
        yLabel += (yLabel.empty() ? "" : ", ") + c;

    // Text needs fonts, and fonts need a GUI application; no display is needed.
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        // Qt's notes about the session (no runtime directory and the like)
        // say nothing about the chart; only its errors are passed on.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "zorbelin-lab: %s\n", qPrintable(text));
        });
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "zorbelin-lab";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    const QImage chart = DrawChart(series, settings.Title, yLabel);
    if (!chart.save(QString::fromStdString(settings.Out), "PNG"))
        throw FileError("cannot write " + settings.Out);
    return kExitOk;
}

} // namespace

int RunLab(std::span<const std::string_view> args, std::FILE* out, std::FILE* err)
{
    core::InitArithmeticEnvironment();
    constexpr const char* kCommands = "use run, measure, render, bench or plot (see zorbelin-lab --help)";
    return WithLabErrors(err, [&] {
        if (args.empty())
            throw UsageError(std::string("zorbelin-lab: missing command; ") + kCommands);
        const std::string_view command = args[0];
        if (command == "--help" || command == "-h" || command == "help") {
            const std::string text = GeneralHelp();
            std::fwrite(text.data(), 1, text.size(), out);
            std::fflush(out);
            return kExitOk;
        }
        const std::string help = CommandHelp(command);
        if (help.empty())
            throw UsageError("zorbelin-lab: " + std::string(command) + ": unknown command; " +
                             kCommands);
        const auto rest = args.subspan(1);
        if (WantsHelp(rest)) {
            std::fwrite(help.data(), 1, help.size(), out);
            std::fflush(out);
            return kExitOk;
        }
        if (command == "run")
            return CommandRun(rest, out);
        if (command == "measure")
            return CommandMeasure(rest, out);
        if (command == "render")
            return CommandRender(rest);
        if (command == "bench")
            return CommandBench(rest, out);
        return CommandPlot(rest);
    });
}

} // namespace zorbelin::lab
