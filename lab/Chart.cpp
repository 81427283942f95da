#include "Chart.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorbelin::lab {

namespace {

QString Number(double v, double step)
{
    // Snap to the step's grid so that 0.1 + 0.2 reads 0.3.
    if (std::fabs(v) < step * 1e-9)
        v = 0;
    return QLocale::c().toString(v, 'g', 12);
}

QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QPen SeriesPen(std::span<const ChartSeries> series, std::size_t s)
{
    const SeriesStyle style = StyleOf(series, s);
    static constexpr Qt::PenStyle kLines[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine};
    return QPen(QColor::fromRgb(static_cast<QRgb>(style.Rgb)), style.Width,
                kLines[static_cast<int>(style.Line)], Qt::RoundCap, Qt::RoundJoin);
}

// y as the axis shows it: its logarithm on a logarithmic axis (not finite
// for y <= 0, which breaks the line).
double Shown(double y, bool log)
{
    if (!log)
        return y;
    return y > 0 ? std::log10(y) : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

QImage DrawChart(std::span<const ChartSeries> series, const ChartText& text)
{
    const std::string_view title = text.Title;
    const bool twoAxes = !text.YLabelRight.empty();
    const bool log = text.LogY && !text.Path;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double xLow = kInf, xHigh = -kInf;
    double yLow[2] = {kInf, kInf}, yHigh[2] = {-kInf, -kInf};
    for (const auto& s : series) {
        const int a = twoAxes ? s.Axis : 0;
        for (const auto& [x, value] : s.Points) {
            const double y = Shown(value, log);
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            xLow = std::min(xLow, x);
            xHigh = std::max(xHigh, x);
            yLow[a] = std::min(yLow[a], y);
            yHigh[a] = std::max(yHigh[a], y);
        }
    }
    if (!std::isfinite(xLow))
        xLow = xHigh = 0;
    ChartAxis ay[2];
    for (int a = 0; a < 2; ++a) {
        if (!std::isfinite(yLow[a]))
            yLow[a] = yHigh[a] = 0;
        if (log) {
            // Whole powers of ten.
            ay[a] = {std::floor(yLow[a]), std::max(std::ceil(yHigh[a]), std::floor(yLow[a]) + 1),
                     1};
            continue;
        }
        // Headroom: the highest line stays clear of the frame and the legend.
        if (yHigh[a] > yLow[a] && !text.Path)
            yHigh[a] += 0.08 * (yHigh[a] - yLow[a]);
        ay[a] = MakeAxis(yLow[a], yHigh[a], 8, false);
    }
    ChartAxis ax = MakeAxis(xLow, xHigh, 10, text.TimeAxis);
    if (text.Path) {
        // One step for both axes, so that a pixel is a pixel either way.
        const double step = std::max(ax.Step, ay[0].Step);
        ax = {std::floor(xLow / step) * step, std::ceil(xHigh / step) * step, step};
        ay[0] = {std::floor(yLow[0] / step) * step, std::ceil(yHigh[0] / step) * step, step};
        if (!(ax.Low < ax.High))
            ax.High = ax.Low + step;
        if (!(ay[0].Low < ay[0].High))
            ay[0].High = ay[0].Low + step;
    }

    QImage image(kChartWidth, kChartHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    p.setFont(font);
    const QFontMetrics fm(font);

    auto yLabel = [&](int a, double y) {
        if (!log)
            return Number(y, ay[a].Step);
        // 10 with its exponent in superscript digits.
        static const QString kSuperscript = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
        QString label = QStringLiteral("10");
        for (const QChar c : QString::number(std::lround(y)))
            label += c == '-' ? QStringLiteral("⁻") : QString(kSuperscript[c.digitValue()]);
        return label;
    };
    auto ticks = [](const ChartAxis& axis) {
        return static_cast<int>(std::lround((axis.High - axis.Low) / axis.Step));
    };
    // Room for the widest y labels on either side, and for half the widest
    // x label past the right end: no label leaves the picture.
    int labelWidth[2] = {0, 0};
    for (int a = 0; a < (twoAxes ? 2 : 1); ++a)
        for (int k = 0; k <= ticks(ay[a]); ++k)
            labelWidth[a] = std::max(labelWidth[a],
                                     fm.horizontalAdvance(yLabel(a, ay[a].Low + k * ay[a].Step)));
    int xLabelWidth = 0;
    for (int k = 0; k <= ticks(ax); ++k) {
        const double x = ax.Low + k * ax.Step;
        xLabelWidth = std::max(xLabelWidth, fm.horizontalAdvance(Number(x, ax.Step)));
        if (text.TimeAxis)
            xLabelWidth =
                std::max(xLabelWidth, fm.horizontalAdvance(Number(x / 100, ax.Step / 100) + " " +
                                                           Text(Words(text.Lang).Seconds)));
    }
    const int top = title.empty() ? 20 : 50;
    const int below = text.TimeAxis ? 82 : 64;
    const int left = labelWidth[0] + 56;
    const int right = std::max(twoAxes ? labelWidth[1] + 56 : 30, xLabelWidth / 2 + 8);
    QRect plot(left, top, kChartWidth - left - right, kChartHeight - top - below);
    if (text.Path) {
        // Equal scales: the field's shape, centred in the room there is.
        const double scale =
            std::min(plot.width() / (ax.High - ax.Low), plot.height() / (ay[0].High - ay[0].Low));
        const QSize size(static_cast<int>(std::lround((ax.High - ax.Low) * scale)),
                         static_cast<int>(std::lround((ay[0].High - ay[0].Low) * scale)));
        plot = QRect(QPoint(plot.left() + (plot.width() - size.width()) / 2, plot.top()), size);
    }
    auto px = [&](double x) {
        return plot.left() + (x - ax.Low) / (ax.High - ax.Low) * plot.width();
    };
    auto pyOn = [&](int a, double y) {
        const double f = (y - ay[a].Low) / (ay[a].High - ay[a].Low);
        // The field's y points down, as the window shows it.
        return text.Path ? plot.top() + f * plot.height() : plot.bottom() - f * plot.height();
    };

    if (!title.empty()) {
        QFont titleFont = font;
        titleFont.setPixelSize(20);
        titleFont.setBold(true);
        p.setFont(titleFont);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 10, kChartWidth, 30), Qt::AlignCenter, Text(title));
        p.setFont(font);
    }

    // Grid and tick labels.
    const QPen gridPen(QColor(225, 225, 225), 1);
    for (int k = 0; k <= ticks(ax); ++k) {
        const double x = ax.Low + k * ax.Step;
        const double X = px(x);
        p.setPen(gridPen);
        p.drawLine(QPointF(X, plot.top()), QPointF(X, plot.bottom()));
        p.setPen(Qt::black);
        p.drawLine(QPointF(X, plot.bottom()), QPointF(X, plot.bottom() + 5));
        const double half = xLabelWidth / 2.0 + 4;
        p.drawText(QRectF(X - half, plot.bottom() + 7, 2 * half, 20),
                   Qt::AlignHCenter | Qt::AlignTop, Number(x, ax.Step));
        if (text.TimeAxis) {
            // The same instant in seconds, at the window's 100 ticks per second.
            p.setPen(QColor(90, 90, 90));
            p.drawText(QRectF(X - half, plot.bottom() + 26, 2 * half, 20),
                       Qt::AlignHCenter | Qt::AlignTop,
                       Number(x / 100, ax.Step / 100) + " " + Text(Words(text.Lang).Seconds));
        }
    }
    for (int a = 0; a < (twoAxes ? 2 : 1); ++a)
        for (int k = 0; k <= ticks(ay[a]); ++k) {
            const double y = ay[a].Low + k * ay[a].Step;
            const double Y = pyOn(a, y);
            p.setPen(gridPen);
            if (a == 0)
                p.drawLine(QPointF(plot.left(), Y), QPointF(plot.right(), Y));
            p.setPen(Qt::black);
            if (a == 0) {
                p.drawLine(QPointF(plot.left() - 5, Y), QPointF(plot.left(), Y));
                p.drawText(QRectF(plot.left() - 8 - labelWidth[0], Y - 9, labelWidth[0], 18),
                           Qt::AlignRight | Qt::AlignVCenter, yLabel(a, y));
            } else {
                p.drawLine(QPointF(plot.right(), Y), QPointF(plot.right() + 5, Y));
                p.drawText(QRectF(plot.right() + 8, Y - 9, labelWidth[1], 18),
                           Qt::AlignLeft | Qt::AlignVCenter, yLabel(a, y));
            }
        }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    // Axis titles.
    p.setPen(Qt::black);
    p.drawText(QRect(plot.left(), kChartHeight - 26, plot.width(), 22), Qt::AlignCenter,
               Text(text.XLabel));
    const int middle = (top + kChartHeight - below) / 2;
    const int height = kChartHeight - top - below;
    p.save();
    p.translate(18, middle);
    p.rotate(-90);
    p.drawText(QRect(-height / 2, -11, height, 22), Qt::AlignCenter, Text(text.YLabel));
    p.restore();
    if (twoAxes) {
        p.save();
        p.translate(kChartWidth - 18, middle);
        p.rotate(90);
        p.drawText(QRect(-height / 2, -11, height, 22), Qt::AlignCenter, Text(text.YLabelRight));
        p.restore();
    }

    // The series, clipped to the plot; a value that is not finite breaks its line.
    auto py = [&](const ChartSeries& s, double y) {
        return pyOn(twoAxes ? s.Axis : 0, Shown(y, log));
    };
    p.setClipRect(plot.adjusted(-1, -1, 1, 1));
    for (std::size_t s = 0; s < series.size(); ++s) {
        QPainterPath path;
        bool open = false;
        int drawn = 0;
        for (const auto& [x, y] : series[s].Points) {
            if (!std::isfinite(x) || !std::isfinite(py(series[s], y))) {
                open = false;
                continue;
            }
            const QPointF point(px(x), py(series[s], y));
            if (open)
                path.lineTo(point);
            else
                path.moveTo(point);
            open = true;
            ++drawn;
        }
        const QPen pen = SeriesPen(series, s);
        p.setPen(pen);
        p.drawPath(path);
        if (drawn == 1) {
            p.setBrush(pen.color());
            p.drawEllipse(path.currentPosition(), 3, 3);
            p.setBrush(Qt::NoBrush);
        }
    }
    p.setClipping(false);

    // The legend goes in the corner of the plot where it hides the least of
    // the lines, top left when it hides nothing there.
    QStringList names;
    for (const auto& s : series)
        names << Text(s.Label) +
                     (twoAxes && s.Axis == 1 ? " " + Text(Words(text.Lang).RightAxis) : QString());
    int legendWidth = 0;
    for (const auto& n : names)
        legendWidth = std::max(legendWidth, fm.horizontalAdvance(n));
    const int rowHeight = 24;
    const QSize legendSize(legendWidth + 62, static_cast<int>(names.size()) * rowHeight + 10);
    const QRect corners[] = {
        QRect(QPoint(plot.left() + 12, plot.top() + 12), legendSize),
        QRect(QPoint(plot.right() - 12 - legendSize.width(), plot.top() + 12), legendSize),
        QRect(QPoint(plot.right() - 12 - legendSize.width(),
                     plot.bottom() - 12 - legendSize.height()),
              legendSize),
        QRect(QPoint(plot.left() + 12, plot.bottom() - 12 - legendSize.height()), legendSize),
    };
    auto hidden = [&](const QRect& r) {
        int n = 0;
        for (const auto& s : series)
            for (std::size_t i = 1; i < s.Points.size(); ++i) {
                const auto [x0, y0] = s.Points[i - 1];
                const auto [x1, y1] = s.Points[i];
                if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) ||
                    !std::isfinite(y1))
                    continue;
                const QPointF a(px(x0), py(s, y0)), b(px(x1), py(s, y1));
                if (!std::isfinite(a.y()) || !std::isfinite(b.y()))
                    continue;
                const int steps = 1 + static_cast<int>(QLineF(a, b).length() / 3);
                for (int k = 0; k <= steps; ++k)
                    n += r.contains((a + (b - a) * (static_cast<double>(k) / steps)).toPoint());
            }
        return n;
    };
    QRect legend = corners[0];
    int fewest = hidden(legend);
    for (const QRect& r : corners) {
        const int n = hidden(r);
        if (n < fewest) {
            fewest = n;
            legend = r;
        }
    }
    // Nothing to name, no legend.
    if (std::all_of(series.begin(), series.end(),
                    [](const ChartSeries& s) { return s.Label.empty(); })) {
        p.end();
        return image;
    }
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRect(legend);
    p.setBrush(Qt::NoBrush);
    for (int s = 0; s < names.size(); ++s) {
        const int y = legend.top() + 5 + s * rowHeight + rowHeight / 2;
        QPen pen = SeriesPen(series, s);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(legend.left() + 8, y, legend.left() + 44, y);
        p.setPen(Qt::black);
        p.drawText(QRect(legend.left() + 52, y - rowHeight / 2, legendWidth + 5, rowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, names[s]);
    }
    p.end();
    return image;
}

} // namespace zorbelin::lab
