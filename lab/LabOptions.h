// The command lines of zorbelin-lab, parsed into settings. A bad argument is
// a UsageError whose message is the one line the tool prints (after its
// name), in the chosen language.
#pragma once

#include "CsvDialect.h"
#include "ModelKind.h"

#include "model/RunRecipe.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorbelin::lab {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message, std::string option = {},
                        std::string inForm = {})
        : std::runtime_error(message), option_(std::move(option)), inForm_(std::move(inForm))
    {}
    // The long option at fault ("--temperature"); empty when the fault is no
    // one option's (a missing command or model, a stray word).
    const std::string& Option() const noexcept { return option_; }
    // The same fault as a form shows it beside the setting's own field (the
    // browser lab's): in the setting's words, naming no option; empty when
    // no form offers the setting that way.
    const std::string& InForm() const noexcept { return inForm_; }

private:
    std::string option_;
    std::string inForm_;
};

using ClockSetting = model::RunClock;

// ScrollBar1 moved to Temperature just before tick Tick.
struct TemperatureChange {
    std::uint64_t Tick;
    std::int32_t Temperature;
    friend bool operator==(const TemperatureChange&, const TemperatureChange&) = default;
};

struct RunSettings {
    ModelKind Model = ModelKind::Brownian;
    std::int32_t Temperature = 1;
    std::vector<TemperatureChange> Changes; // in order of their ticks
    std::int32_t Lattice = kDefaultLattice;
    std::uint64_t Ticks = 0;
    std::uint32_t Seed = 0;
    ClockSetting Clock;
    std::uint64_t Every = 0;               // 0: frame 0 and the final tick only
    bool Hash = false;                     // run: one hash line of the final state instead of rows
    CsvDialect Csv = CsvDialect::Standard; // run and measure: the table's dialect
};

struct MeasureSettings {
    RunSettings Run;
    int Runs = 1; // runs with seeds S, S + 1, ... (and noise clocks N, N + 1, ...), averaged
    std::uint64_t Window = 100; // ticks of the crystals' msd_window
    bool Rdf = false;           // g(r) of the final frame instead of the frame rows
    bool ClockGiven = false;    // --clock named; else the noise clock of --seed
    unsigned Threads = 0;       // runs at once; 0: one per core
};

struct RenderSettings {
    RunSettings Run;
    std::optional<std::string> Out;    // a PNG, or a folder of frames when it ends in /
    std::optional<std::string> Frames; // a folder of frames
    std::optional<std::string> Gif;
    int DelayCentiseconds = 0; // between GIF frames
    bool Caption = false;      // tick, seconds, temperature (and lattice) on every picture
};

struct BenchSettings {
    std::vector<ModelKind> Models; // all four when none is named
    std::uint64_t Ticks = 100;     // timed, per repetition
    std::uint64_t Warmup = 1000;   // untimed first: a fresh layout's ticks are slower
    int Repeat = 5;
    bool Draw = false;
};

struct PlotSettings {
    std::vector<std::string> Inputs; // "-" for standard input
    std::vector<std::string> Columns;
    std::string Out;
    std::string Title;
    std::string X = "tick";          // the x column
    std::string XLabel, YLabel;      // empty: from the columns, with units
    std::vector<std::string> Labels; // legend names, one per series in order
    std::optional<double> From, To;  // the x range drawn
    bool LogY = false;               // y in powers of ten
    std::string Lang = "cs";         // the chart's own words; Czech by default
    bool Json = false;               // Out ends in .json: the chart's layout, not a PNG
};

// A whole command line: the command and its settings, or the text asked
// for (a help, the version).
struct CommandLine {
    std::string Command; // run, measure, render, bench or plot; empty with Text
    std::string Text;
    RunSettings Run;
    MeasureSettings Measure;
    RenderSettings Render;
    BenchSettings Bench;
    PlotSettings Plot;
};
// args are the words after the program name. Throws UsageError.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// The language of the messages: that of --lang (cs, en or sk) when the
// arguments give one the catalogs have, else English, the language of a
// terminal tool; chosen before parsing, so that a bad argument before
// --lang is told in its language too.
std::string_view MessageLanguage(std::span<const std::string_view> args);

// The tool's version line, for --version.
std::string VersionText();

// args are the words after the command name.
RunSettings ParseRun(std::span<const std::string_view> args, std::string_view command);
MeasureSettings ParseMeasure(std::span<const std::string_view> args);
RenderSettings ParseRender(std::span<const std::string_view> args);
BenchSettings ParseBench(std::span<const std::string_view> args);
PlotSettings ParsePlot(std::span<const std::string_view> args);

ClockSetting ParseClock(std::string_view text); // throws UsageError

// The GIF frame delay when --delay is not given: the window's pace of 100
// ticks per second, at least the 2 hundredths that viewers honour.
int DefaultDelay(std::uint64_t every);

// Help texts, each describing every option and its default; generated from
// the same definitions the parser uses.
std::string GeneralHelp();
std::string CommandHelp(std::string_view command); // empty for an unknown command

} // namespace zorbelin::lab
