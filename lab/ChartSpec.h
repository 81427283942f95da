// A chart described without a renderer: the table it is read from, its
// series with their styles, its axes with units, its texts in Czech or
// English. The command line draws it with QPainter (Chart.h); a page can
// draw the same description as SVG.
#pragma once

#include <cstdint>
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

// A header line, then at least one row of finite numbers; a UTF-8
// byte-order mark is skipped. Fields are separated by commas, or by
// semicolons with decimal commas (CsvDialect::Czech) when the header has a
// semicolon. Throws FileError naming `name` and the line at fault, and says
// so when the file mixes the two or seems to have decimal commas.
CsvTable ReadCsv(std::istream& in, const std::string& name);

inline constexpr int kChartWidth = 1000;
inline constexpr int kChartHeight = 600;

// One line of a chart: (x, value) points in order; a value that is not
// finite breaks the line.
struct ChartSeries {
    std::string Label;
    std::vector<std::pair<double, double>> Points;
    int Color = -1;      // the series whose colour it takes; -1: its own
    bool Dashed = false; // a theory line
    int Axis = 0;        // 0 the left y axis, 1 the right one
};

// The column's values against the x column (both must exist), the rows with
// x in [from, to].
ChartSeries SeriesOf(const CsvTable& table, const std::string& column, std::string label,
                     const std::string& x = "tick",
                     double from = -std::numeric_limits<double>::infinity(),
                     double to = std::numeric_limits<double>::infinity());

enum class Language { Czech, English, Slovak };
// "cs", "en", "sk", and back; Czech for an unknown code.
std::string_view CodeOf(Language language);
Language LanguageOf(std::string_view code);

// The chart's own words, from the catalogs (i18n/po); Czech is the
// program's language.
struct ChartWords {
    std::string_view TimeAxis;  // the x title of a tick axis
    std::string_view Seconds;   // the unit of its second scale
    std::string_view RightAxis; // after a legend name on the right axis
    std::string_view Discs, Particles, TimeUnit;
};
const ChartWords& Words(Language language);

// The unit of a measure column ("px²", "k", ...), empty when it has none.
std::string ColumnUnit(std::string_view column, Language language = Language::Czech);
// The measured column a theory column belongs to ("msd" for
// "msd_random_walk"), empty for any other column.
std::string TheoryOf(std::string_view column);

enum class Dash { Solid, Dashed, Dotted, DashDot, DashDotDot };
struct SeriesStyle {
    std::uint32_t Rgb; // 0xRRGGBB
    Dash Line;
    double Width; // pixels
};
// Colours a viewer with a colour-vision deficiency tells apart (Okabe and
// Ito's set), dark enough for a weak projector; each measured line also has
// its own dash pattern, so that greyscale keeps them apart. A theory line is
// dashed in the colour of its measured line.
SeriesStyle StyleOf(std::span<const ChartSeries> series, std::size_t s);
inline constexpr std::uint32_t kPalette[] = {0x0072B2, 0xD55E00, 0x000000,
                                             0x009E73, 0xAA4488, 0x56641A};

struct ChartText {
    std::string Title;
    std::string XLabel;
    std::string YLabel;
    bool TimeAxis = true;    // x is the tick: a second scale in seconds
    std::string YLabelRight; // the right axis's title; empty: no right axis
    bool LogY = false;       // y axes in powers of ten; values <= 0 break the line
    bool Path = false;       // x and y of the field: y down, equal scales
    Language Lang = Language::Czech;
};

// Tick marks from Low to High every Step.
struct ChartAxis {
    double Low, High, Step;
};
// About `target` steps of 1, 2 or 5 times a power of ten covering low..high;
// whole: steps of at least 1.
ChartAxis MakeAxis(double low, double high, int target, bool whole);

} // namespace zorbelin::lab
