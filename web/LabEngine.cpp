// The browser lab's engine: zorbelin-lab's settings, runs and table, without
// Qt, for the page's workers and its main thread. The page builds the
// command line's words from its form, so the limits and the messages are the
// command line's; the table is written by measure's own code (MeasureTable),
// so the CSV is the command line's byte for byte.
//
// Settings come as the words after `zorbelin-lab measure`, one a line.
// 64-bit ticks cross to JavaScript as doubles: exact below 2^53, far beyond
// what a page runs.
#include "ChartJson.h"
#include "ChartSpec.h"
#include "LabOptions.h"
#include "MeasureTable.h"
#include "Measurements.h"
#include "ModelRunner.h"
#include "OutputBuffer.h"

#include "core/Canvas.h"
#include "core/Numeric.h"
#include "core/PixelSurface.h"
#include "i18n/Tr.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace zorbelin;
using namespace zorbelin::lab;

struct Message {
    std::string Text;
    std::string Option; // the long option at fault, empty when none
    std::string InForm; // the fault told beside the setting's field, empty when none
};

Message& Last()
{
    static Message m;
    return m;
}

std::vector<std::string_view> Words(const std::string& text)
{
    std::vector<std::string_view> words;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        words.push_back(rest.substr(0, end));
        if (end == rest.npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return words;
}

// Runs f; false with the message set when it throws.
template <class F> bool Guarded(F f)
{
    Last() = {};
    try {
        f();
        return true;
    } catch (const UsageError& e) {
        Last() = {e.what(), e.Option(), e.InForm()};
    } catch (const TickArithmeticError& e) {
        Last() = {"zorbelin-lab: tick " + std::to_string(e.Tick) + ": " + e.what(), {}, {}};
    } catch (const std::exception& e) {
        Last() = {std::string("zorbelin-lab: ") + e.what(), {}, {}};
    }
    return false;
}

MeasureSettings Measure(const char* words)
{
    const std::string text = words;
    const auto args = Words(text);
    return ParseMeasure(args);
}

// One run of an ensemble, ticked in slices.
// With --rdf its one row is g(r) of the final frame, tagged with that tick.
struct Run {
    explicit Run(const RunSettings& settings, std::uint64_t window, bool rdf)
        : Settings(settings), Runner(settings, Canvas), Recorder(settings, window), Rdf(rdf)
    {
        Runner.Generate();
        if (!Rdf)
            Recorder.Frame(0, Runner.Frame());
        else if (Settings.Ticks == 0)
            Finish();
    }
    void Finish()
    {
        const FrameView f = Runner.Frame();
        Final = {{Tick},
                 {RadialDistribution(f.X, f.Y, static_cast<double>(f.FieldWidth * f.FieldHeight),
                                     kRdfShells)}};
    }
    RunSettings Settings;
    core::NullCanvas Canvas;
    ModelRunner Runner;
    FrameRecorder Recorder;
    bool Rdf;
    std::uint64_t Tick = 0;
    MeasuredFrames Final; // g(r), once the run has ended
};

std::map<int, std::unique_ptr<Run>>& Runs()
{
    static std::map<int, std::unique_ptr<Run>> runs;
    return runs;
}

// The rows handed out last: tick, then the values, row after row.
std::vector<double>& Handed()
{
    static std::vector<double> rows;
    return rows;
}

int HandOut(const MeasuredFrames& frames, std::size_t from)
{
    auto& rows = Handed();
    rows.clear();
    for (std::size_t f = from; f < frames.Ticks.size(); ++f) {
        rows.push_back(static_cast<double>(frames.Ticks[f]));
        rows.insert(rows.end(), frames.Values[f].begin(), frames.Values[f].end());
    }
    return static_cast<int>(frames.Ticks.size() - from);
}

struct Table {
    MeasureSettings Settings;
    std::string Header;
    EnsembleMeans Means;
    int Columns;
};
std::optional<Table>& TheTable()
{
    static std::optional<Table> table;
    return table;
}

// The field of the ensemble's first run, as render paints it.
struct Field {
    Field(const RunSettings& settings)
        : Surface(Info(settings.Model).FieldWidth, Info(settings.Model).FieldHeight),
          Runner(settings, Surface)
    {
        Runner.Generate();
    }
    core::PixelSurface Surface;
    ModelRunner Runner;
    std::uint64_t Tick = 0;
    std::vector<std::uint8_t> Rgba;
};
std::unique_ptr<Field>& TheField()
{
    static std::unique_ptr<Field> field;
    return field;
}

} // namespace

extern "C" {

// 1 when `zorbelin-lab measure` takes these words (and, given render words,
// `zorbelin-lab render` takes those); else 0 with LabMessage, LabOption and
// LabInForm.
EMSCRIPTEN_KEEPALIVE int LabCheck(const char* measureWords, const char* renderWords)
{
    return Guarded([&] {
        Measure(measureWords);
        if (renderWords && *renderWords) {
            const std::string text = renderWords;
            ParseRender(Words(text));
        }
    });
}
EMSCRIPTEN_KEEPALIVE const char* LabMessage() { return Last().Text.c_str(); }
// The messages' language: "cs", "en" or "sk" (the page's).
EMSCRIPTEN_KEEPALIVE void LabLanguage(const char* code) { i18n::SetLanguage(code); }
EMSCRIPTEN_KEEPALIVE const char* LabOption() { return Last().Option.c_str(); }
// The message as the form shows it beside the option's field (naming no
// option); empty when there is none.
EMSCRIPTEN_KEEPALIVE const char* LabInForm() { return Last().InForm.c_str(); }

// Starts run k of the ensemble (seed S + k, noise clock N + k) with its
// layout and frame 0; its handle, or -1.
EMSCRIPTEN_KEEPALIVE int LabRunBegin(const char* measureWords, int k)
{
    static int next = 0;
    int handle = -1;
    Guarded([&] {
        core::InitArithmeticEnvironment();
        const MeasureSettings settings = Measure(measureWords);
        auto run = std::make_unique<Run>(NthRun(settings.Run, k), settings.Window, settings.Rdf);
        handle = next++;
        Runs()[handle] = std::move(run);
    });
    return handle;
}

// Up to `ticks` more ticks of a run; the ticks it has run in all, or -1 on an
// arithmetic error (LabMessage).
EMSCRIPTEN_KEEPALIVE double LabRunAdvance(int handle, double ticks)
{
    Run& run = *Runs().at(handle);
    const bool ok = Guarded([&] {
        const RunSettings& s = run.Settings;
        const std::uint64_t before = run.Tick;
        for (double n = 0; n < ticks && run.Tick < s.Ticks; ++n) {
            ++run.Tick;
            run.Runner.Tick();
            if (run.Rdf)
                continue;
            run.Recorder.Observe(run.Tick, run.Runner.Frame());
            if (IsPrintedFrame(run.Tick, s.Ticks, s.Every))
                run.Recorder.Frame(run.Tick, run.Runner.Frame());
        }
        if (run.Rdf && run.Tick == s.Ticks && run.Tick != before)
            run.Finish();
    });
    return ok ? static_cast<double>(run.Tick) : -1;
}

// The run's rows since the last call, in LabRows; their count.
EMSCRIPTEN_KEEPALIVE int LabRunTake(int handle)
{
    Run& run = *Runs().at(handle);
    if (run.Rdf)
        return HandOut(std::exchange(run.Final, {}), 0);
    return HandOut(run.Recorder.Take(), 0);
}

EMSCRIPTEN_KEEPALIVE void LabRunEnd(int handle) { Runs().erase(handle); }

EMSCRIPTEN_KEEPALIVE const double* LabRows() { return Handed().data(); }

// The table of a measure: the ensemble's means, filled as the runs' rows
// come in. Returns the number of values a row has (the tick first), or 0.
EMSCRIPTEN_KEEPALIVE int LabTableBegin(const char* measureWords)
{
    int columns = 0;
    Guarded([&] {
        const MeasureSettings settings = Measure(measureWords);
        const std::string header =
            settings.Rdf ? "r,g"
                         : std::string(FrameMeasurer(settings.Run, settings.Window).Header());
        columns = settings.Rdf
                      ? 1 + kRdfShells
                      : static_cast<int>(std::count(header.begin(), header.end(), ',')) + 1;
        TheTable().emplace(Table{settings, header, EnsembleMeans(settings.Runs), columns});
    });
    return columns;
}

// Run k's next `count` rows, as LabRows hands them out.
EMSCRIPTEN_KEEPALIVE void LabTableAdd(int k, int count, const double* rows)
{
    Table& table = *TheTable();
    MeasuredFrames frames;
    for (int f = 0; f < count; ++f) {
        const double* row = rows + static_cast<std::ptrdiff_t>(f) * table.Columns;
        frames.Ticks.push_back(static_cast<std::uint64_t>(row[0]));
        frames.Values.emplace_back(row + 1, row + table.Columns);
    }
    table.Means.Add(k, std::move(frames));
}

// The table's complete rows from `from` on, in LabRows; their count.
EMSCRIPTEN_KEEPALIVE int LabTableRows(int from)
{
    return HandOut(TheTable()->Means.Means(), static_cast<std::size_t>(from));
}

EMSCRIPTEN_KEEPALIVE const char* LabTableHeader() { return TheTable()->Header.c_str(); }

// The table's complete rows as `zorbelin-lab measure` writes them (with
// --csv-dialect czech when `czech`).
EMSCRIPTEN_KEEPALIVE const char* LabTableCsv(int czech)
{
    static std::string text;
    const Table& table = *TheTable();
    text.clear();
    {
        OutputBuffer out(text, czech ? CsvDialect::Czech : CsvDialect::Standard);
        if (table.Settings.Rdf && !table.Means.Means().Values.empty()) {
            WriteRdfTable(out, table.Means.Means().Values.front());
        } else {
            out.Header(table.Header);
            if (!table.Settings.Rdf)
                WriteMeasureRows(out, table.Means.Means());
        }
    }
    return text.c_str();
}

// A chart of the table's columns in plot's layout (lab/ChartJson.h), for
// web/lab/chart.js. `request` is lines: the language ("cs", "en" or "sk"), the x
// title, the y title, then a line per series, its column and its legend name
// separated by a tab; a theory column (TheoryOf) is dashed in its measured
// column's colour. At most `most` points a line (0: all), evenly spread, the
// last always.
EMSCRIPTEN_KEEPALIVE const char* LabChart(const char* request, int most)
{
    static std::string json;
    const Table& table = *TheTable();
    const std::string text = request;
    const auto lines = Words(text);
    ChartText words;
    words.Lang = LanguageOf(lines.at(0));
    words.XLabel = std::string(lines.at(1));
    words.YLabel = std::string(lines.at(2));
    words.TimeAxis = !table.Settings.Rdf;
    const MeasuredFrames& means = table.Means.Means();
    const std::vector<std::string_view> header = [&] {
        std::vector<std::string_view> names;
        std::string_view rest = table.Header;
        for (auto comma = rest.find(',');; comma = rest.find(',')) {
            names.push_back(rest.substr(0, comma));
            if (comma == rest.npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        return names;
    }();
    std::vector<ChartSeries> series;
    std::vector<std::string> columns;
    for (std::size_t l = 3; l < lines.size(); ++l) {
        const auto tab = lines[l].find('\t');
        const std::string column(lines[l].substr(0, tab));
        ChartSeries one;
        one.Label = std::string(lines[l].substr(tab + 1));
        const auto at = std::find(header.begin(), header.end(), column) - header.begin();
        if (table.Settings.Rdf) {
            if (!means.Values.empty())
                for (std::size_t k = 0; k < means.Values.front().size(); ++k)
                    one.Points.emplace_back(static_cast<double>(k) + 0.5, means.Values.front()[k]);
        } else if (at > 0 && at < static_cast<std::ptrdiff_t>(header.size())) {
            const std::size_t rows = means.Ticks.size();
            const std::size_t step =
                most > 0 ? std::max<std::size_t>(1, (rows + static_cast<std::size_t>(most) - 1) /
                                                        static_cast<std::size_t>(most))
                         : 1;
            for (std::size_t f = 0; f < rows; ++f)
                if (f % step == 0 || f + 1 == rows)
                    one.Points.emplace_back(static_cast<double>(means.Ticks[f]),
                                            means.Values[f][static_cast<std::size_t>(at - 1)]);
        }
        const std::string measured = TheoryOf(column);
        const auto of = std::find(columns.begin(), columns.end(), measured);
        if (!measured.empty() && of != columns.end()) {
            one.Dashed = true;
            one.Color = static_cast<int>(of - columns.begin());
        }
        columns.push_back(column);
        series.push_back(std::move(one));
    }
    json = ChartJson(series, words);
    return json.c_str();
}

// The field of the ensemble's first run, as `zorbelin-lab render` paints it:
// started anew with the layout.
EMSCRIPTEN_KEEPALIVE int LabFieldBegin(const char* measureWords)
{
    return Guarded([&] {
        core::InitArithmeticEnvironment();
        const MeasureSettings settings = Measure(measureWords);
        TheField() = std::make_unique<Field>(settings.Run);
    });
}

// Ticks the field on to `tick` (at most `most` ticks at a time); its tick
// after, or -1 on an arithmetic error.
EMSCRIPTEN_KEEPALIVE double LabFieldAdvance(double tick, double most)
{
    Field& field = *TheField();
    const bool ok = Guarded([&] {
        for (double n = 0; n < most && static_cast<double>(field.Tick) < tick; ++n) {
            ++field.Tick;
            field.Runner.Tick();
        }
    });
    return ok ? static_cast<double>(field.Tick) : -1;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* LabFieldRgba()
{
    Field& field = *TheField();
    const core::PixelSurface& s = field.Surface;
    field.Rgba.resize(static_cast<std::size_t>(s.Width()) * s.Height() * 4);
    s.CopyRgba(0, 0, s.Width(), s.Height(), field.Rgba.data());
    return field.Rgba.data();
}
EMSCRIPTEN_KEEPALIVE int LabFieldWidth() { return TheField()->Surface.Width(); }
EMSCRIPTEN_KEEPALIVE int LabFieldHeight() { return TheField()->Surface.Height(); }

} // extern "C"
