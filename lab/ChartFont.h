// The chart's font measured without a font engine: DejaVu Sans's advance
// widths (generated, ChartFontWidths.cpp), so that the layout is the same
// wherever the chart is painted.
#pragma once

#include <cstdint>
#include <string_view>

namespace zorbelin::lab {

struct ChartFontRange {
    char32_t First, Last;
    const std::uint16_t* Widths; // Last - First + 1 advances in font units
};
struct ChartFontMetrics {
    int UnitsPerEm, Ascent, Descent;
    int Missing; // the advance taken for a letter outside the ranges
    ChartFontRange Ranges[6];
};
extern const ChartFontMetrics kChartFont;

inline constexpr std::string_view kChartFontFamily = "DejaVu Sans";

// The width of UTF-8 text at the pixel size, kerning left out (it narrows
// a label by a pixel or two at most).
double TextWidth(std::string_view utf8, double pixelSize);
// The baseline that centres a line of text vertically on `middle`.
double BaselineFor(double middle, double pixelSize);

} // namespace zorbelin::lab
