// Measurement CSVs read back and drawn as line charts with QPainter.
#pragma once

#include <QImage>

#include <istream>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorbelin::lab {

struct CsvTable {
    std::vector<std::string> Header;
    std::vector<std::vector<double>> Rows; // one value per header column

    // The column's index, or -1.
    int Column(std::string_view name) const;
};

// A header line, then at least one row of finite numbers, fields separated
// by commas; a UTF-8 byte-order mark is skipped. Throws FileError naming
// `name` and the line at fault, and says so when the file uses ; or
// decimal commas.
CsvTable ReadCsv(std::istream& in, const std::string& name);

inline constexpr int kChartWidth = 1000;
inline constexpr int kChartHeight = 600;

// One line of a chart: (x, value) points in order; a value that is not
// finite breaks the line.
struct ChartSeries {
    std::string Label;
    std::vector<std::pair<double, double>> Points;
    int Color = -1;      // index into the chart's colours; -1: by position
    bool Dashed = false; // a theory line
};

// The column's values against the x column (both must exist), the rows with
// x in [from, to].
ChartSeries SeriesOf(const CsvTable& table, const std::string& column, std::string label,
                     const std::string& x = "tick",
                     double from = -std::numeric_limits<double>::infinity(),
                     double to = std::numeric_limits<double>::infinity());

// The unit of a measure column ("px²", "k", ...), empty when it has none.
std::string ColumnUnit(std::string_view column);
// The measured column a theory column belongs to ("msd" for
// "msd_random_walk"), empty for any other column.
std::string TheoryOf(std::string_view column);

struct ChartText {
    std::string Title;
    std::string XLabel;
    std::string YLabel;
    bool TimeAxis = true; // x is the tick: a second scale in seconds
};

// The series against x, with axes, tick labels, axis titles, headroom above
// the highest line and a legend. Needs a QGuiApplication for its fonts.
QImage DrawChart(std::span<const ChartSeries> series, const ChartText& text);

} // namespace zorbelin::lab
