// Measurement CSVs read back and drawn as line charts with QPainter.
#pragma once

#include <QImage>

#include <istream>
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

// A header line, then rows of numbers; throws FileError naming `name` and the
// line at fault.
CsvTable ReadCsv(std::istream& in, const std::string& name);

inline constexpr int kChartWidth = 1000;
inline constexpr int kChartHeight = 600;

// One line of a chart: (tick, value) points in order; a value that is not
// finite breaks the line.
struct ChartSeries {
    std::string Label;
    std::vector<std::pair<double, double>> Points;
};

// The column's values against the tick column; both must exist.
ChartSeries SeriesOf(const CsvTable& table, const std::string& column, std::string label);

// Tick on x, the series on y, with axes, tick labels, axis labels and a
// legend. Needs a QGuiApplication for its fonts.
QImage DrawChart(std::span<const ChartSeries> series, std::string_view title,
                 std::string_view yLabel);

} // namespace zorbelin::lab
