/*
 * Measures how many ticks per second each chosen model manages and prints the results as a table.
 * RunBench calls MedianRate once per model, and a second time on a real surface if drawing is
 * wanted; PrintBench then formats the rows. One Progress is shared by the runs, so its total must
 * match the number of calls to Ticks' loop body.
 */
#include "Bench.h"

#include "ModelRunner.h"
#include "Progress.h"
#include "SafeFile.h"

#include "core/PixelSurface.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace zorbelin::lab {

namespace {

// Takes a copy because it sorts. The list must not be empty. 1, 2, 3 gives 2; 1, 2, 3, 4 gives
// 2.5.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The interrupt check and the progress step are made on every tick, so they count towards the
// measured time.
void Ticks(ModelRunner& runner, std::uint64_t ticks, Progress& progress)
{
    for (std::uint64_t t = 0; t < ticks; ++t) {
        ThrowIfInterrupted();
        runner.Tick();
        progress.Advance();
    }
}

// One run: the layout, the warm-up untimed, then the repetitions one after
// the other, each timed on its own.
double MedianRate(ModelKind model, const BenchSettings& settings, bool draw, Progress& progress)
{
    RunSettings run;
    run.Model = model;
    const ModelInfo& m = Info(model);
    core::NullCanvas nothing;
    std::unique_ptr<core::PixelSurface> surface;
    if (draw)
        surface = std::make_unique<core::PixelSurface>(m.FieldWidth, m.FieldHeight);
    // The runner is given a reference to the canvas, so both canvases are declared before it and
    // outlive it.
    ModelRunner runner(run, draw ? static_cast<core::Canvas&>(*surface) : nothing);
    runner.Generate();
    Ticks(runner, settings.Warmup, progress);
    std::vector<double> rates;
    // The layout is not generated anew between repetitions: each one goes on from the state the
    // last one left.
    for (int r = 0; r < settings.Repeat; ++r) {
        const auto start = std::chrono::steady_clock::now();
        Ticks(runner, settings.Ticks, progress);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        // 1000 ticks in 0.5 s give 2000. A clock too coarse to see the run gives 0 instead of a
        // division by zero.
        rates.push_back(seconds.count() > 0 ? static_cast<double>(settings.Ticks) / seconds.count()
                                            : 0.0);
    }
    return Median(rates);
}

} // namespace

std::vector<BenchRow> RunBench(const BenchSettings& settings)
{
    // With a warm-up of 100, 1000 ticks and 3 repetitions a run has 3100 ticks; two models with
    // drawing make 12400.
    const std::uint64_t perRun =
        settings.Warmup + settings.Ticks * static_cast<std::uint64_t>(settings.Repeat);
    Progress progress(perRun * settings.Models.size() * (settings.Draw ? 2 : 1), stderr,
                      Progress::StandardErrorIsTerminal());
    std::vector<BenchRow> rows;
    for (const ModelKind model : settings.Models) {
        BenchRow row{model, MedianRate(model, settings, false, progress), std::nullopt};
        if (settings.Draw)
            row.StepDrawRate = MedianRate(model, settings, true, progress);
        rows.push_back(row);
    }
    return rows;
}

void PrintBench(OutputBuffer& out, const BenchSettings& settings, const std::vector<BenchRow>& rows)
{
    char line[160];
    std::snprintf(line, sizeof line, "%-10s %10s %16s%s\n", "model", "ticks", "step ticks/s",
                  settings.Draw ? "  step+draw ticks/s" : "");
    out.Text(line);
    for (const BenchRow& row : rows) {
        // n is the length written so far, where the optional drawing figure is appended. The
        // column widths repeat those of the heading.
        int n = std::snprintf(line, sizeof line, "%-10s %10llu %16.1f", Info(row.Model).Name,
                              static_cast<unsigned long long>(settings.Ticks), row.StepRate);
        if (row.StepDrawRate)
            n += std::snprintf(line + n, sizeof line - n, "  %18.1f", *row.StepDrawRate);
        out.Text(line);
        out.EndRow();
    }
    char footer[200];
    // With the numbers 100, 1000 and 3 this reads "ticks 101 to 3100". The temporary string behind
    // c_str() lives until the call has returned.
    std::snprintf(
        footer, sizeof footer, "(ticks %llu to %llu of one run after a warm-up of %llu ticks; %s)",
        static_cast<unsigned long long>(settings.Warmup + 1),
        static_cast<unsigned long long>(
            settings.Warmup + settings.Ticks * static_cast<std::uint64_t>(settings.Repeat)),
        static_cast<unsigned long long>(settings.Warmup),
        settings.Repeat == 1
            ? "one repetition"
            : ("the median of " + std::to_string(settings.Repeat) + " repetitions").c_str());
    out.Text(footer);
    out.EndRow();
}

} // namespace zorbelin::lab
