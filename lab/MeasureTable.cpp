/*
 * Turns measured frames into CSV rows, for one run or the mean of several. FrameRecorder collects
 * ticks and values until Take hands them over. EnsembleMeans queues such batches by run and
 * averages the front rows while no queue is empty. Of the writers, only WriteRdfTable prints its
 * own header.
 */
#include "MeasureTable.h"

#include <algorithm>

namespace zorbelin::lab {

void FrameRecorder::Frame(std::uint64_t tick, const FrameView& frame)
{
    // Tick 0 has to be measured after Start, which gives the measurer its first frame.
    if (tick == 0)
        measurer_.Start(frame);
    frames_.Ticks.push_back(tick);
    frames_.Values.push_back(measurer_.Values(tick, frame));
}

MeasuredFrames FrameRecorder::Take()
{
    MeasuredFrames taken = std::move(frames_);
    frames_ = {};
    return taken;
}

void EnsembleMeans::Add(int run, MeasuredFrames&& frames)
{
    auto& rows = pending_.at(static_cast<std::size_t>(run));
    for (std::size_t f = 0; f < frames.Ticks.size(); ++f)
        rows.push_back({frames.Ticks[f], std::move(frames.Values[f])});
    const auto runs = static_cast<int>(pending_.size());
    // Rows pair up by position, not by tick: with 3 rows from run 0 and 1 from run 1, one mean
    // comes out and two rows wait.
    while (
        std::all_of(pending_.begin(), pending_.end(), [](const auto& p) { return !p.empty(); })) {
        const Row& first = pending_.front().front();
        std::vector<core::Extended> sums(first.Values.size());
        for (auto& p : pending_)
            for (std::size_t c = 0; c < sums.size(); ++c)
                sums[c] += static_cast<core::Extended>(p.front().Values[c]);
        std::vector<double> means;
        means.reserve(sums.size());
        for (const core::Extended sum : sums)
            means.push_back(static_cast<double>(sum / static_cast<core::Extended>(runs)));
        // first refers into run 0's queue, so its tick is copied before the pops destroy the row.
        means_.Ticks.push_back(first.Tick);
        means_.Values.push_back(std::move(means));
        for (auto& p : pending_)
            p.pop_front();
    }
}

void WriteMeasureRow(OutputBuffer& out, std::uint64_t tick, const std::vector<double>& values)
{
    out.Unsigned(tick);
    for (const double v : values) {
        out.Separator();
        out.Double(v);
    }
    out.EndRow();
}

void WriteMeasureRows(OutputBuffer& out, const MeasuredFrames& frames)
{
    for (std::size_t f = 0; f < frames.Ticks.size(); ++f) {
        WriteMeasureRow(out, frames.Ticks[f], frames.Values[f]);
        out.EndFrame();
    }
}

void WriteRdfTable(OutputBuffer& out, const std::vector<double>& g)
{
    out.Header("r,g");
    for (std::size_t k = 0; k < g.size(); ++k) {
        // Shell k is listed at its middle: g[0] at 0.5, g[3] at 3.5.
        out.Double(static_cast<double>(k) + 0.5);
        out.Separator();
        out.Double(g[k]);
        out.EndRow();
    }
}

} // namespace zorbelin::lab
