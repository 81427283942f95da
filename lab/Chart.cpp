#include "Chart.h"

#include "ImageOutput.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zorbelin::lab {

int CsvTable::Column(std::string_view name) const
{
    for (std::size_t i = 0; i < Header.size(); ++i)
        if (Header[i] == name)
            return static_cast<int>(i);
    return -1;
}

namespace {

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    while (true) {
        const auto comma = line.find(',', from);
        fields.push_back(line.substr(from, comma == line.npos ? line.npos : comma - from));
        if (comma == line.npos)
            return fields;
        from = comma + 1;
    }
}

} // namespace

CsvTable ReadCsv(std::istream& in, const std::string& name)
{
    CsvTable table;
    std::string line;
    long lineNumber = 0;
    auto fail = [&](const std::string& what) {
        throw FileError(name + ":" + std::to_string(lineNumber) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.find(';') != std::string::npos)
            fail("fields separated by ';' (a spreadsheet's export with decimal commas?); "
                 "plot reads commas between fields and decimal points");
        const auto fields = SplitFields(line);
        if (table.Header.empty()) {
            for (const auto f : fields)
                table.Header.emplace_back(f);
            continue;
        }
        if (fields.size() != table.Header.size())
            fail("expected " + std::to_string(table.Header.size()) + " fields, found " +
                 std::to_string(fields.size()) +
                 (fields.size() > table.Header.size() ? " (decimal commas?)" : ""));
        std::vector<double> row;
        row.reserve(fields.size());
        for (const auto f : fields) {
            double v = 0;
            const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
            if (f.empty() || r.ec != std::errc() || r.ptr != f.data() + f.size())
                fail("not a number: '" + std::string(f) + "'");
            if (!std::isfinite(v))
                fail("not a finite number: '" + std::string(f) + "'");
            row.push_back(v);
        }
        table.Rows.push_back(std::move(row));
    }
    if (in.bad())
        throw FileError("cannot read " + name);
    if (table.Header.empty())
        throw FileError(name + ": empty, no header line");
    if (table.Rows.empty())
        throw FileError(name + ": a header and no rows, nothing to draw");
    return table;
}

namespace {

double NiceStep(double range, int target)
{
    const double raw = range / target;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    return nice * magnitude;
}

struct Axis {
    double Low, High, Step;
};

Axis MakeAxis(double low, double high, int target, bool whole)
{
    if (!(low < high)) {
        const double pad = low == 0 ? 1 : std::fabs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    double step = NiceStep(high - low, target);
    if (whole)
        step = std::max(step, 1.0);
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

QString Number(double v, double step)
{
    // Snap to the step's grid so that 0.1 + 0.2 reads 0.3.
    if (std::fabs(v) < step * 1e-9)
        v = 0;
    return QLocale::c().toString(v, 'g', 12);
}

const QColor kSeriesColors[] = {QColor(0, 90, 200),   QColor(220, 60, 20), QColor(0, 140, 60),
                                QColor(150, 60, 170), QColor(200, 150, 0), QColor(0, 150, 160),
                                QColor(120, 120, 120)};

// Measured lines differ in style as well as colour, for greyscale
// projectors; theory lines are dashed.
constexpr Qt::PenStyle kSeriesStyles[] = {Qt::SolidLine, Qt::DashDotLine, Qt::DotLine,
                                          Qt::DashDotDotLine};

QColor SeriesColor(std::span<const ChartSeries> series, std::size_t s)
{
    const int index = series[s].Color >= 0 ? series[s].Color : static_cast<int>(s);
    return kSeriesColors[static_cast<std::size_t>(index) % std::size(kSeriesColors)];
}

QPen SeriesPen(std::span<const ChartSeries> series, std::size_t s)
{
    std::size_t measured = 0;
    for (std::size_t i = 0; i < s; ++i)
        measured += !series[i].Dashed;
    const Qt::PenStyle style =
        series[s].Dashed ? Qt::DashLine : kSeriesStyles[measured % std::size(kSeriesStyles)];
    QPen pen(SeriesColor(series, s), series[s].Dashed ? 2.5 : 3, style, Qt::RoundCap,
             Qt::RoundJoin);
    return pen;
}

} // namespace

ChartSeries SeriesOf(const CsvTable& table, const std::string& column, std::string label,
                     const std::string& xColumn, double from, double to)
{
    const int x = table.Column(xColumn);
    const int y = table.Column(column);
    ChartSeries series{std::move(label), {}};
    series.Points.reserve(table.Rows.size());
    for (const auto& row : table.Rows)
        if (row[x] >= from && row[x] <= to)
            series.Points.emplace_back(row[x], row[y]);
    return series;
}

std::string ColumnUnit(std::string_view column)
{
    struct Unit {
        std::string_view Prefix, Unit;
    };
    static constexpr Unit kUnits[] = {
        {"msd", "px²"},
        {"mobility", "px²"},
        {"entropy", "k"},
        {"kinetic", "(px/time unit)²"},
        {"gyration_radius", "px"},
        {"nearest_neighbour", "px"},
        {"x", "px"},
        {"y", "px"},
        {"r", "px"},
        {"vx", "px/time unit"},
        {"vy", "px/time unit"},
        {"red_right", "discs"},
        {"blue_left", "discs"},
        {"at_wall", "particles"},
    };
    for (const Unit& u : kUnits)
        if (column == u.Prefix ||
            (column.starts_with(u.Prefix) && column.size() > u.Prefix.size() &&
             column[u.Prefix.size()] == '_' && u.Prefix.size() > 1))
            return std::string(u.Unit);
    return {};
}

std::string TheoryOf(std::string_view column)
{
    if (column == "msd_random_walk")
        return "msd";
    if (column == "entropy_max")
        return "entropy";
    return {};
}

QImage DrawChart(std::span<const ChartSeries> series, const ChartText& text)
{
    const std::string_view title = text.Title;
    double xLow = std::numeric_limits<double>::infinity(), xHigh = -xLow;
    double yLow = xLow, yHigh = -xLow;
    for (const auto& s : series)
        for (const auto& [x, y] : s.Points) {
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            xLow = std::min(xLow, x);
            xHigh = std::max(xHigh, x);
            yLow = std::min(yLow, y);
            yHigh = std::max(yHigh, y);
        }
    if (!std::isfinite(xLow))
        xLow = xHigh = yLow = yHigh = 0;
    // Headroom: the highest line stays clear of the frame and the legend.
    if (yHigh > yLow)
        yHigh += 0.08 * (yHigh - yLow);
    const Axis ax = MakeAxis(xLow, xHigh, 10, text.TimeAxis);
    const Axis ay = MakeAxis(yLow, yHigh, 8, false);

    QImage image(kChartWidth, kChartHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    p.setFont(font);
    const QFontMetrics fm(font);

    // Room for the widest y label on the left.
    int labelWidth = 0;
    const int yTicks = static_cast<int>(std::lround((ay.High - ay.Low) / ay.Step));
    for (int k = 0; k <= yTicks; ++k)
        labelWidth =
            std::max(labelWidth, fm.horizontalAdvance(Number(ay.Low + k * ay.Step, ay.Step)));
    const int top = title.empty() ? 20 : 50;
    const int below = text.TimeAxis ? 82 : 64;
    const QRect plot(labelWidth + 56, top, kChartWidth - labelWidth - 56 - 30,
                     kChartHeight - top - below);
    auto px = [&](double x) {
        return plot.left() + (x - ax.Low) / (ax.High - ax.Low) * plot.width();
    };
    auto py = [&](double y) {
        return plot.bottom() - (y - ay.Low) / (ay.High - ay.Low) * plot.height();
    };

    if (!title.empty()) {
        QFont titleFont = font;
        titleFont.setPixelSize(20);
        titleFont.setBold(true);
        p.setFont(titleFont);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 10, kChartWidth, 30), Qt::AlignCenter,
                   QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
        p.setFont(font);
    }

    // Grid and tick labels.
    const QPen gridPen(QColor(225, 225, 225), 1);
    const int xTicks = static_cast<int>(std::lround((ax.High - ax.Low) / ax.Step));
    for (int k = 0; k <= xTicks; ++k) {
        const double x = ax.Low + k * ax.Step;
        const double X = px(x);
        p.setPen(gridPen);
        p.drawLine(QPointF(X, plot.top()), QPointF(X, plot.bottom()));
        p.setPen(Qt::black);
        p.drawLine(QPointF(X, plot.bottom()), QPointF(X, plot.bottom() + 5));
        p.drawText(QRectF(X - 60, plot.bottom() + 7, 120, 20), Qt::AlignHCenter | Qt::AlignTop,
                   Number(x, ax.Step));
        if (text.TimeAxis) {
            // The same instant in seconds, at the window's 100 ticks per second.
            p.setPen(QColor(90, 90, 90));
            p.drawText(QRectF(X - 60, plot.bottom() + 26, 120, 20), Qt::AlignHCenter | Qt::AlignTop,
                       Number(x / 100, ax.Step / 100) + " s");
        }
    }
    for (int k = 0; k <= yTicks; ++k) {
        const double y = ay.Low + k * ay.Step;
        const double Y = py(y);
        p.setPen(gridPen);
        p.drawLine(QPointF(plot.left(), Y), QPointF(plot.right(), Y));
        p.setPen(Qt::black);
        p.drawLine(QPointF(plot.left() - 5, Y), QPointF(plot.left(), Y));
        p.drawText(QRectF(plot.left() - 8 - labelWidth, Y - 9, labelWidth, 18),
                   Qt::AlignRight | Qt::AlignVCenter, Number(y, ay.Step));
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    // Axis titles.
    p.setPen(Qt::black);
    p.drawText(QRect(plot.left(), kChartHeight - 26, plot.width(), 22), Qt::AlignCenter,
               QString::fromStdString(text.XLabel));
    p.save();
    p.translate(18, plot.center().y());
    p.rotate(-90);
    p.drawText(QRect(-plot.height() / 2, -11, plot.height(), 22), Qt::AlignCenter,
               QString::fromStdString(text.YLabel));
    p.restore();

    // The series, clipped to the plot; a value that is not finite breaks its line.
    p.setClipRect(plot.adjusted(-1, -1, 1, 1));
    for (std::size_t s = 0; s < series.size(); ++s) {
        QPainterPath path;
        bool open = false;
        int drawn = 0;
        for (const auto& [x, y] : series[s].Points) {
            if (!std::isfinite(x) || !std::isfinite(y)) {
                open = false;
                continue;
            }
            const QPointF point(px(x), py(y));
            if (open)
                path.lineTo(point);
            else
                path.moveTo(point);
            open = true;
            ++drawn;
        }
        const QColor color = SeriesColor(series, s);
        p.setPen(SeriesPen(series, s));
        p.drawPath(path);
        if (drawn == 1) {
            p.setBrush(color);
            p.drawEllipse(path.currentPosition(), 3, 3);
            p.setBrush(Qt::NoBrush);
        }
    }
    p.setClipping(false);

    // The legend goes in the corner of the plot where it hides the least of
    // the lines, top left when it hides nothing there.
    QStringList names;
    for (const auto& s : series)
        names << QString::fromStdString(s.Label);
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
                const QPointF a(px(x0), py(y0)), b(px(x1), py(y1));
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
