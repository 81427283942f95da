// A chart as JSON for the page (web/lab/chart.js paints it as SVG or on a
// canvas): its layout (ChartLayout.h) with every position in pixels and
// every word in the chart's language, so that the page decides nothing.
#pragma once

#include "ChartSpec.h"

#include <span>
#include <string>

namespace zorbelin::lab {

// {"width", "height", "font": {"family", "size"}, "plot": {"left", "top",
// "width", "height"}, "xTicks": [x], "yTicks": [[y], [y]], "grid" and
// "tickMarks": [[x1, y1, x2, y2]], "gridColor", "labels": [text],
// "series": [line], "legend": null or {"box", "fill", "fillOpacity",
// "border", "samples": [line], "names": [text]}}; a text is {"text", "x",
// "y" (on the baseline), "anchor": "start"|"middle"|"end", "size", "bold",
// "color", "rotate" (degrees clockwise about x, y)}; a line is {"label",
// "theory", "color", "width", "dash": [on, off, ...], "roundCap", "dot",
// "pieces": [[x, y, x, y, ...]]}, drawn clipped to the plot widened by a
// pixel. Colours are "#rrggbb".
std::string ChartJson(std::span<const ChartSeries> series, const ChartText& text);

} // namespace zorbelin::lab
