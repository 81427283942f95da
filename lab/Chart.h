// Charts drawn with QPainter from their description (ChartSpec.h).
#pragma once

#include "ChartSpec.h"

#include <QImage>

#include <span>

namespace zorbelin::lab {

// The series against x, with axes, tick labels, axis titles, headroom above
// the highest line and a legend. Needs a QGuiApplication for its fonts.
QImage DrawChart(std::span<const ChartSeries> series, const ChartText& text);

} // namespace zorbelin::lab
