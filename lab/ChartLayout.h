// Everything a chart's design decides, in pixels, before anything is
// painted: the plot rectangle, the ticks and their texts, where every text
// stands, the series' colours, widths, dash patterns and points, the
// legend's corner. QPainter (Chart.h) and the page (web/lab/chart.js, from
// ChartJson) only paint it, so that both draw the same chart.
#pragma once

#include "ChartSpec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorbelin::lab {

struct ChartPoint {
    double X, Y;
};
struct ChartRect {
    double Left, Top, Width, Height;
    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }
};

enum class TextAnchor { Start, Middle, End };
struct ChartLabel {
    std::string Text;
    ChartPoint At; // on the baseline; the anchor says which end
    TextAnchor Anchor = TextAnchor::Middle;
    double Size = 16; // pixels
    bool Bold = false;
    std::uint32_t Rgb = 0; // 0xRRGGBB
    double Rotate = 0;     // degrees clockwise about At
};

// A line of the plot or the legend: pieces of connected points (a value
// that is not finite breaks the line), `Dash` on-off lengths in pixels
// (empty: solid), ends round (flat in the legend).
struct ChartLine {
    std::uint32_t Rgb = 0;
    double Width = 1;
    std::vector<double> Dash;
    std::vector<std::vector<ChartPoint>> Pieces;
    bool RoundCap = true;
    bool Dot = false; // a single point, drawn as a disc of radius 3
};

struct ChartSegment {
    ChartPoint From, To;
};

struct ChartLayout {
    int Width = kChartWidth, Height = kChartHeight;
    double FontSize = 16, TitleSize = 20;
    ChartRect Plot;                      // the data's area and its outline, on pixel centres
    std::vector<ChartSegment> Grid;      // light lines across the plot
    std::vector<ChartSegment> TickMarks; // short black lines outside it
    std::vector<double> XTicks;          // where the x ticks stand
    std::vector<double> YTicks[2];       // where the y ticks stand, left and right
    std::vector<ChartLabel> Labels;      // title, tick texts, axis titles
    std::vector<ChartLine> Series;       // clipped to Plot widened by a pixel
    std::vector<std::string> SeriesLabels;
    std::vector<bool> SeriesTheory;
    struct Legend {
        ChartRect Box;
        std::vector<ChartLine> Samples; // one short line per series
        std::vector<ChartLabel> Names;
    };
    std::optional<Legend> Key; // none when no series has a name
};

inline constexpr std::uint32_t kChartGrid = 0xE1E1E1, kChartSeconds = 0x5A5A5A,
                               kChartLegendBorder = 0xA0A0A0;
inline constexpr int kChartLegendAlpha = 230; // the legend's white over the lines

ChartLayout LayOutChart(std::span<const ChartSeries> series, const ChartText& text);

} // namespace zorbelin::lab
