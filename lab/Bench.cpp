#include "Bench.h"

#include "ModelRunner.h"

#include "core/PixelSurface.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace zorbelin::lab {

namespace {

double TicksPerSecond(ModelKind model, std::uint64_t ticks, bool draw)
{
    RunSettings run;
    run.Model = model;
    const ModelInfo& m = Info(model);
    core::NullCanvas nothing;
    std::unique_ptr<core::PixelSurface> surface;
    if (draw)
        surface = std::make_unique<core::PixelSurface>(m.FieldWidth, m.FieldHeight);
    ModelRunner runner(run, draw ? static_cast<core::Canvas&>(*surface) : nothing);
    runner.Generate();
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t t = 0; t < ticks; ++t)
        runner.Tick();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return seconds.count() > 0 ? static_cast<double>(ticks) / seconds.count() : 0.0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double MedianRate(ModelKind model, const BenchSettings& settings, bool draw)
{
    std::vector<double> rates;
    for (int r = 0; r < settings.Repeat; ++r)
        rates.push_back(TicksPerSecond(model, settings.Ticks, draw));
    return Median(rates);
}

} // namespace

std::vector<BenchRow> RunBench(const BenchSettings& settings)
{
    std::vector<BenchRow> rows;
    for (const ModelKind model : settings.Models) {
        BenchRow row{model, MedianRate(model, settings, false), std::nullopt};
        if (settings.Draw)
            row.StepDrawRate = MedianRate(model, settings, true);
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
        int n = std::snprintf(line, sizeof line, "%-10s %10llu %16.1f", Info(row.Model).Name,
                              static_cast<unsigned long long>(settings.Ticks), row.StepRate);
        if (row.StepDrawRate)
            n += std::snprintf(line + n, sizeof line - n, "  %18.1f", *row.StepDrawRate);
        out.Text(line);
        out.EndRow();
    }
    char footer[96];
    std::snprintf(footer, sizeof footer, "(median of %d repetitions)", settings.Repeat);
    out.Text(footer);
    out.EndRow();
}

} // namespace zorbelin::lab
