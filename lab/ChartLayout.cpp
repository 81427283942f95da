/*
 * Computes where everything in a chart goes, in pixels, without painting. LayOutChart works in an
 * order that cannot be changed freely: the value ranges give the axes, the axes give the tick
 * labels, the widths of these give the margins, and only then is the plot rectangle known. The
 * mappings px and pyOn rest on that rectangle and place ticks, titles and series. The legend comes
 * last, since it looks for the corner where the finished lines are least in the way.
 */
#include "ChartLayout.h"

#include "ChartFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace zorbelin::lab {

namespace {

// `point` is the language's decimal separator: a comma in Czech and Slovak.
std::string Number(double v, double step, char point)
{
    // Snap to the step's grid so that 0.1 + 0.2 reads 0.3.
    if (std::fabs(v) < step * 1e-9)
        v = 0;
    char text[32];
    // Twelve digits drop the rounding error of a computed tick: 0.30000000000000004 prints as 0.3,
    // or as 0,3 once the separator is swapped.
    std::snprintf(text, sizeof text, "%.12g", v);
    std::string number = text;
    std::replace(number.begin(), number.end(), '.', point);
    return number;
}

// 10 with its exponent in superscript digits.
std::string PowerOfTen(double exponent)
{
    static constexpr const char* kSuperscript[] = {"⁰", "¹", "²", "³", "⁴",
                                                   "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string label = "10";
    // -3 gives 10⁻³. The digits are strings, not characters, because each takes several bytes in
    // UTF-8.
    for (const char c : std::to_string(std::lround(exponent)))
        label += c == '-' ? "⁻" : kSuperscript[c - '0'];
    return label;
}

// y as the axis shows it: its logarithm on a logarithmic axis (not finite
// for y <= 0, which breaks the line).
double Shown(double y, bool log)
{
    if (!log)
        return y;
    return y > 0 ? std::log10(y) : std::numeric_limits<double>::quiet_NaN();
}

// The number of steps, so loops run to k <= Ticks and visit one tick more. Rounding is needed
// because 0.3 / 0.1 comes out just below 3 and would be cut to 2.
int Ticks(const ChartAxis& axis)
{
    return static_cast<int>(std::lround((axis.High - axis.Low) / axis.Step));
}

// The centre of the pixel a coordinate falls in: thin lines stay sharp.
double OnPixel(double v) { return std::floor(v + 1e-9) + 0.5; }

// The distance from the top of a text line down to its baseline, for labels that are placed by
// their top.
double Ascent(double size) { return kChartFont.Ascent * size / kChartFont.UnitsPerEm; }

// The patterns are in line widths and are returned in pixels: dashed at width 2 gives 8 on, 4 off.
// Solid gives an empty pattern.
std::vector<double> DashOf(Dash dash, double width)
{
    std::vector<double> pattern;
    switch (dash) {
    case Dash::Solid: break;
    case Dash::Dashed: pattern = {4, 2}; break;
    case Dash::Dotted: pattern = {1, 2}; break;
    case Dash::DashDot: pattern = {4, 2, 1, 2}; break;
    case Dash::DashDotDot: pattern = {4, 2, 1, 2, 1, 2}; break;
    }
    for (double& d : pattern)
        d *= width;
    return pattern;
}

// A text centred across `middle` of its line, turned by `rotate` degrees
// about the point on that line.
ChartLabel Centred(std::string text, double x, double middle, double size, double rotate = 0)
{
    // down is the way from the line's middle to the baseline, and it turns with the text. At -90
    // degrees the sine is -1 and the cosine 0, so the baseline moves to the right of x by that
    // amount.
    const double down = BaselineFor(0, size);
    const double r = rotate * std::numbers::pi / 180;
    return {std::move(text),
            {x - std::sin(r) * down, middle + std::cos(r) * down},
            TextAnchor::Middle,
            size,
            false,
            0,
            rotate};
}

} // namespace

ChartLayout LayOutChart(std::span<const ChartSeries> series, const ChartText& text)
{
    ChartLayout layout;
    const double size = layout.FontSize;
    const bool twoAxes = !text.YLabelRight.empty();
    // A path shows positions in a field, so a logarithmic scale is ignored for it.
    const bool log = text.LogY && !text.Path;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double xLow = kInf, xHigh = -kInf;
    double yLow[2] = {kInf, kInf}, yHigh[2] = {-kInf, -kInf};
    for (const auto& s : series) {
        const int a = twoAxes ? s.Axis : 0;
        for (const auto& [x, value] : s.Points) {
            const double y = Shown(value, log);
            // Points that cannot be drawn do not widen the range either, such as those with y <= 0
            // on a logarithmic axis.
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            xLow = std::min(xLow, x);
            xHigh = std::max(xHigh, x);
            yLow[a] = std::min(yLow[a], y);
            yHigh[a] = std::max(yHigh[a], y);
        }
    }
    // Without a drawable point the infinities would reach the axis arithmetic, so the range
    // becomes 0 to 0.
    if (!std::isfinite(xLow))
        xLow = xHigh = 0;
    ChartAxis ay[2];
    for (int a = 0; a < 2; ++a) {
        if (!std::isfinite(yLow[a]))
            yLow[a] = yHigh[a] = 0;
        // The range is already in logarithms here: 20 to 3000 is about 1.3 to 3.48 and gives an
        // axis from 1 to 4. If the values are all 1000, low and high are both 3, and the + 1 still
        // leaves one power of ten.
        if (log) {
            // Whole powers of ten.
            ay[a] = {std::floor(yLow[a]), std::max(std::ceil(yHigh[a]), std::floor(yLow[a]) + 1),
                     1};
            continue;
        }
        // Headroom: the highest line stays clear of the frame and the legend.
        if (yHigh[a] > yLow[a] && !text.Path)
            yHigh[a] += 0.08 * (yHigh[a] - yLow[a]);
        // With the headroom, values from 0 to 100 go in as 0 to 108.
        ay[a] = MakeAxis(yLow[a], yHigh[a], 8, false);
    }
    ChartAxis ax = MakeAxis(xLow, xHigh, 10, text.TimeAxis);
    if (text.Path) {
        // One step for both axes, so that a pixel is a pixel either way.
        const double step = std::max(ax.Step, ay[0].Step);
        // The ends move outwards to multiples of the common step: 3 to 47 with step 10 becomes 0
        // to 50.
        ax = {std::floor(xLow / step) * step, std::ceil(xHigh / step) * step, step};
        ay[0] = {std::floor(yLow[0] / step) * step, std::ceil(yHigh[0] / step) * step, step};
        // If all x are 20 and the step is 10, both ends land on 20. The axis is widened to 30,
        // because px divides by its length.
        if (!(ax.Low < ax.High))
            ax.High = ax.Low + step;
        if (!(ay[0].Low < ay[0].High))
            ay[0].High = ay[0].Low + step;
    }

    const char point = text.Lang == Language::English ? '.' : ',';
    const auto yLabel = [&](int a, double y) {
        return log ? PowerOfTen(y) : Number(y, ay[a].Step, point);
    };
    const std::string seconds(Words(text.Lang).Seconds);
    // 100 ticks make a second, so tick 250 is labelled 2.5.
    const auto secondsLabel = [&](double x) {
        return Number(x / 100, ax.Step / 100, point) + " " + seconds;
    };
    // Room for the widest y labels on either side, and for half the widest
    // x label past the right end: no label leaves the picture.
    double labelWidth[2] = {0, 0};
    // All labels are measured, since the widest need not be the last: "-0.5" is wider than "1".
    for (int a = 0; a < (twoAxes ? 2 : 1); ++a)
        for (int k = 0; k <= Ticks(ay[a]); ++k)
            labelWidth[a] =
                std::max(labelWidth[a], TextWidth(yLabel(a, ay[a].Low + k * ay[a].Step), size));
    double xLabelWidth = 0;
    for (int k = 0; k <= Ticks(ax); ++k) {
        const double x = ax.Low + k * ax.Step;
        xLabelWidth = std::max(xLabelWidth, TextWidth(Number(x, ax.Step, point), size));
        if (text.TimeAxis)
            xLabelWidth = std::max(xLabelWidth, TextWidth(secondsLabel(x), size));
    }
    // A title is centred at y = 25 and needs the larger margin; below the plot, a time axis needs
    // room for its second row of labels.
    const int top = text.Title.empty() ? 20 : 50;
    const int below = text.TimeAxis ? 82 : 64;
    // The 56 pixels hold the gap of 8 beside the tick labels and the turned axis title, centred 18
    // from the picture's edge.
    const int left = static_cast<int>(std::ceil(labelWidth[0])) + 56;
    const int right = std::max(twoAxes ? static_cast<int>(std::ceil(labelWidth[1])) + 56 : 30,
                               static_cast<int>(std::ceil(xLabelWidth / 2)) + 8);
    int plotLeft = left, plotWidth = layout.Width - left - right;
    int plotHeight = layout.Height - top - below;
    if (text.Path) {
        // Equal scales: the field's shape, centred in the room there is.
        const double scale =
            std::min(plotWidth / (ax.High - ax.Low), plotHeight / (ay[0].High - ay[0].Low));
        const int width = static_cast<int>(std::lround((ax.High - ax.Low) * scale));
        plotHeight = static_cast<int>(std::lround((ay[0].High - ay[0].Low) * scale));
        plotLeft += (plotWidth - width) / 2;
        plotWidth = width;
    }
    // Edges lie on pixel centres, so the frame is sharp: a left of 100 and a width of 500 give
    // 100.5 to 599.5.
    const ChartRect plot{plotLeft + 0.5, top + 0.5, plotWidth - 1.0, plotHeight - 1.0};
    layout.Plot = plot;
    const auto px = [&](double x) {
        return plot.Left + (x - ax.Low) / (ax.High - ax.Low) * plot.Width;
    };
    // Expects y in the axis's own units; on a logarithmic axis a raw value must go through Shown
    // first, as py does.
    const auto pyOn = [&](int a, double y) {
        const double f = (y - ay[a].Low) / (ay[a].High - ay[a].Low);
        // The field's y points down, as the window shows it.
        return text.Path ? plot.Top + f * plot.Height : plot.Bottom() - f * plot.Height;
    };

    if (!text.Title.empty()) {
        ChartLabel title = Centred(text.Title, layout.Width / 2.0, 25, layout.TitleSize);
        title.Bold = true;
        layout.Labels.push_back(std::move(title));
    }
    for (int k = 0; k <= Ticks(ax); ++k) {
        // Multiplying by k instead of adding the step again and again keeps rounding errors from
        // piling up. The same formula was used to measure the labels.
        const double x = ax.Low + k * ax.Step;
        const double X = OnPixel(px(x));
        layout.XTicks.push_back(X);
        layout.Grid.push_back({{X, plot.Top}, {X, plot.Bottom()}});
        layout.TickMarks.push_back({{X, plot.Bottom()}, {X, plot.Bottom() + 5}});
        layout.Labels.push_back({Number(x, ax.Step, point),
                                 {X, plot.Bottom() + 7 + Ascent(size)},
                                 TextAnchor::Middle,
                                 size});
        if (text.TimeAxis)
            // The same instant in seconds, at the window's 100 ticks per second.
            layout.Labels.push_back({secondsLabel(x),
                                     {X, plot.Bottom() + 26 + Ascent(size)},
                                     TextAnchor::Middle,
                                     size,
                                     false,
                                     kChartSeconds});
    }
    for (int a = 0; a < (twoAxes ? 2 : 1); ++a)
        for (int k = 0; k <= Ticks(ay[a]); ++k) {
            const double y = ay[a].Low + k * ay[a].Step;
            const double Y = OnPixel(pyOn(a, y));
            layout.YTicks[a].push_back(Y);
            // Only the left axis draws grid lines; the ticks of the right one may fall at other
            // heights and would add a second grid.
            if (a == 0) {
                layout.Grid.push_back({{plot.Left, Y}, {plot.Right(), Y}});
                layout.TickMarks.push_back({{plot.Left - 5, Y}, {plot.Left, Y}});
                layout.Labels.push_back(
                    {yLabel(a, y), {plot.Left - 8, BaselineFor(Y, size)}, TextAnchor::End, size});
            } else {
                layout.TickMarks.push_back({{plot.Right(), Y}, {plot.Right() + 5, Y}});
                layout.Labels.push_back({yLabel(a, y),
                                         {plot.Right() + 8, BaselineFor(Y, size)},
                                         TextAnchor::Start,
                                         size});
            }
        }

    // Axis titles.
    layout.Labels.push_back(
        Centred(text.XLabel, plot.Left + plot.Width / 2, layout.Height - 15, size));
    const double middle = (top + layout.Height - below) / 2;
    layout.Labels.push_back(Centred(text.YLabel, 18, middle, size, -90));
    if (twoAxes)
        layout.Labels.push_back(Centred(text.YLabelRight, layout.Width - 18, middle, size, 90));

    // The series; a value that is not finite breaks its line.
    const auto py = [&](const ChartSeries& s, double y) {
        return pyOn(twoAxes ? s.Axis : 0, Shown(y, log));
    };
    // Used for both the series and the legend's samples, so that the two look alike.
    const auto styled = [&](std::size_t s) {
        const SeriesStyle style = StyleOf(series, s);
        ChartLine line;
        line.Rgb = style.Rgb;
        line.Width = style.Width;
        line.Dash = DashOf(style.Line, style.Width);
        return line;
    };
    // A point that cannot be drawn closes the piece, and the next good one opens a new one: the
    // values 1, 2, NaN, 3, 4 give two pieces of two points.
    for (std::size_t s = 0; s < series.size(); ++s) {
        ChartLine line = styled(s);
        bool open = false;
        int drawn = 0;
        for (const auto& [x, y] : series[s].Points) {
            const double Y = py(series[s], y);
            if (!std::isfinite(x) || !std::isfinite(Y)) {
                open = false;
                continue;
            }
            if (!open)
                line.Pieces.emplace_back();
            line.Pieces.back().push_back({px(x), Y});
            open = true;
            ++drawn;
        }
        // A lone point has no length to stroke, so the painter is told to set a dot.
        line.Dot = drawn == 1;
        // A series without any drawable point still gets its entry, so that the index stays the
        // same in all three lists.
        layout.Series.push_back(std::move(line));
        layout.SeriesLabels.push_back(series[s].Label);
        layout.SeriesTheory.push_back(series[s].Dashed);
    }

    // Nothing to name, no legend.
    if (std::all_of(series.begin(), series.end(),
                    [](const ChartSeries& s) { return s.Label.empty(); }))
        return layout;
    // The legend goes in the corner of the plot where it hides the least of
    // the lines, top left when it hides nothing there.
    std::vector<std::string> names;
    double legendWidth = 0;
    for (const auto& s : series) {
        names.push_back(s.Label + (twoAxes && s.Axis == 1
                                       ? " " + std::string(Words(text.Lang).RightAxis)
                                       : std::string()));
        // Measured with the right-axis note, as that is part of the printed name.
        legendWidth = std::max(legendWidth, TextWidth(names.back(), size));
    }
    constexpr int kRow = 24;
    // The 62 pixels are the 52 in front of the name, which hold the line sample, and 10 behind it.
    // Two names give a height of 2 * 24 + 10 = 58.
    const int width = static_cast<int>(std::ceil(legendWidth)) + 62;
    const int height = static_cast<int>(names.size()) * kRow + 10;
    const int l = plotLeft, t = top, r = plotLeft + plotWidth - 1, b = top + plotHeight - 1;
    // Top left, top right, bottom right, bottom left, each 12 pixels inside the plot. The order
    // decides ties.
    const int corners[][2] = {{l + 12, t + 12},
                              {r - 12 - width, t + 12},
                              {r - 12 - width, b - 12 - height},
                              {l + 12, b - 12 - height}};
    // Counts the sample points of all lines that fall inside the box placed at this corner. The
    // samples are at most 3 pixels apart: a stretch of 10 pixels gets 4 steps of 2.5. Points where
    // two stretches meet count twice, which does little harm as the counts are only compared with
    // each other.
    const auto hidden = [&](const int* corner) {
        int n = 0;
        for (const ChartLine& line : layout.Series)
            for (const auto& piece : line.Pieces)
                for (std::size_t i = 1; i < piece.size(); ++i) {
                    const ChartPoint a = piece[i - 1], c = piece[i];
                    const int steps = 1 + static_cast<int>(std::hypot(c.X - a.X, c.Y - a.Y) / 3);
                    for (int k = 0; k <= steps; ++k) {
                        const double f = static_cast<double>(k) / steps;
                        const long x = std::lround(a.X + (c.X - a.X) * f);
                        const long y = std::lround(a.Y + (c.Y - a.Y) * f);
                        n += x >= corner[0] && x < corner[0] + width && y >= corner[1] &&
                             y < corner[1] + height;
                    }
                }
        return n;
    };
    const int* best = corners[0];
    int fewest = hidden(best);
    for (const auto& corner : corners)
        if (const int n = hidden(corner); n < fewest) {
            fewest = n;
            best = corner;
        }
    ChartLayout::Legend legend;
    legend.Box = {best[0] + 0.5, best[1] + 0.5, static_cast<double>(width),
                  static_cast<double>(height)};
    for (std::size_t s = 0; s < names.size(); ++s) {
        // The middle of the row: with the box at 12, the first name is centred at 12 + 5 + 12 = 29
        // and the second at 53.
        const double y = best[1] + 5 + static_cast<double>(s) * kRow + kRow / 2.0;
        ChartLine sample = styled(s);
        sample.RoundCap = false;
        // A stroke 36 pixels long at the row's middle; the name starts 8 pixels after its end.
        sample.Pieces = {{{best[0] + 8.0, y}, {best[0] + 44.0, y}}};
        legend.Samples.push_back(std::move(sample));
        legend.Names.push_back(
            {names[s], {best[0] + 52.0, BaselineFor(y, size)}, TextAnchor::Start, size});
    }
    layout.Key = std::move(legend);
    return layout;
}

} // namespace zorbelin::lab
