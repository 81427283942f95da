// measure's table: one run's printed frames, the ensemble's means and their
// CSV text. The command line and the browser's lab both write it with this
// code, so that their tables are equal byte for byte.
#pragma once

#include "LabOptions.h"
#include "Measurements.h"
#include "ModelRunner.h"
#include "OutputBuffer.h"

#include "core/Numeric.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace zorbelin::lab {

// Rows of values, each with the tick it was measured after.
struct MeasuredFrames {
    std::vector<std::uint64_t> Ticks;
    std::vector<std::vector<double>> Values;
};

// One run's printed frames as they come: Frame(0) right after the layout,
// Observe after every tick, Frame after each printed one.
class FrameRecorder {
public:
    FrameRecorder(const RunSettings& run, std::uint64_t window) : measurer_(run, window) {}
    void Observe(std::uint64_t tick, const FrameView& frame) { measurer_.Observe(tick, frame); }
    void Frame(std::uint64_t tick, const FrameView& frame);
    // The frames recorded since the last Take.
    MeasuredFrames Take();

private:
    FrameMeasurer measurer_;
    MeasuredFrames frames_;
};

// The means over an ensemble's runs, row by row. A row is summed once every
// run has given it, in the order of the runs and in extended precision (a
// mean of decimal values then reads back short: 845.83, not
// 845.8300000000002), so the means are the same however the runs were
// spread over threads or workers, and however their rows came in.
class EnsembleMeans {
public:
    explicit EnsembleMeans(int runs) : pending_(static_cast<std::size_t>(runs)) {}
    // Run k's next rows, after those it gave before.
    void Add(int run, MeasuredFrames&& frames);
    // The rows every run has given so far.
    const MeasuredFrames& Means() const { return means_; }

private:
    struct Row {
        std::uint64_t Tick;
        std::vector<double> Values;
    };
    std::vector<std::deque<Row>> pending_; // by run: its rows not yet summed
    MeasuredFrames means_;
};

// One row of the table: the tick, then the values.
void WriteMeasureRow(OutputBuffer& out, std::uint64_t tick, const std::vector<double>& values);
// The rows after the header (FrameMeasurer::Header), one a frame.
void WriteMeasureRows(OutputBuffer& out, const MeasuredFrames& frames);
// --rdf's table of g(r) by shell, from its values in one row.
void WriteRdfTable(OutputBuffer& out, const std::vector<double>& g);

} // namespace zorbelin::lab
