/*
 * Paints a chart into an image. LayOutChart has already decided each position, colour and text, so
 * DrawChart only carries the layout over to QPainter through the small helpers above it. The order
 * of painting matters: grid, tick marks, frame and labels first, then the clipped series, and the
 * legend last so that it covers the lines.
 */
#include "Chart.h"

#include "ChartFont.h"
#include "ChartLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace zorbelin::lab {

namespace {

QColor Color(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

QPen LinePen(const ChartLine& line)
{
    QPen pen(Color(line.Rgb), line.Width, Qt::SolidLine, line.RoundCap ? Qt::RoundCap : Qt::FlatCap,
             Qt::RoundJoin);
    if (!line.Dash.empty()) {
        // Qt counts a pattern in pen widths.
        QList<qreal> pattern;
        for (const double d : line.Dash)
            pattern << d / line.Width;
        pen.setDashPattern(pattern);
    }
    return pen;
}

void DrawLine(QPainter& p, const ChartLine& line)
{
    QPainterPath path;
    // Each piece starts with a move, so the gap between two pieces stays open while one drawPath
    // call strokes them all.
    for (const auto& piece : line.Pieces)
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const QPointF point(piece[i].X, piece[i].Y);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
    const QPen pen = LinePen(line);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // A single point leaves a path without length, so it is shown as a filled circle of radius 3
    // at the path's position.
    if (line.Dot) {
        p.setBrush(pen.color());
        p.drawEllipse(path.currentPosition(), 3, 3);
        p.setBrush(Qt::NoBrush);
    }
}

void DrawLabel(QPainter& p, const QFont& base, const ChartLabel& label)
{
    QFont font = base;
    font.setPixelSize(static_cast<int>(label.Size));
    font.setBold(label.Bold);
    const QString text =
        QString::fromUtf8(label.Text.data(), static_cast<qsizetype>(label.Text.size()));
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    // With a width of 40 the text starts 0, 20 or 40 to the left of its point. The shift is
    // applied after the rotation and so runs along the turned baseline.
    const double shift = label.Anchor == TextAnchor::Start    ? 0
                         : label.Anchor == TextAnchor::Middle ? -width / 2
                                                              : -width;
    // Saving and restoring keeps the moved and turned coordinates, the font and the pen from
    // reaching the next item.
    p.save();
    p.setFont(font);
    p.setPen(Color(label.Rgb));
    p.translate(label.At.X, label.At.Y);
    p.rotate(label.Rotate);
    p.drawText(QPointF(shift, 0), text);
    p.restore();
}

void DrawSegments(QPainter& p, const std::vector<ChartSegment>& segments)
{
    for (const ChartSegment& s : segments)
        p.drawLine(QPointF(s.From.X, s.From.Y), QPointF(s.To.X, s.To.Y));
}

} // namespace

QImage DrawChart(std::span<const ChartSeries> series, const ChartText& text)
{
    const ChartLayout layout = LayOutChart(series, text);
    QImage image(layout.Width, layout.Height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before painting.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font(QString::fromUtf8(kChartFontFamily.data(),
                                       static_cast<qsizetype>(kChartFontFamily.size())));

    // Flat ends, as the page's lines have.
    p.setPen(QPen(Color(kChartGrid), 1, Qt::SolidLine, Qt::FlatCap));
    DrawSegments(p, layout.Grid);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
    DrawSegments(p, layout.TickMarks);
    const ChartRect& plot = layout.Plot;
    p.drawRect(QRectF(plot.Left, plot.Top, plot.Width, plot.Height));
    for (const ChartLabel& label : layout.Labels)
        DrawLabel(p, font, label);

    // The extra pixel on each side keeps lines that run along the frame from being cut to half
    // their width.
    p.setClipRect(QRectF(plot.Left - 1, plot.Top - 1, plot.Width + 2, plot.Height + 2));
    for (const ChartLine& line : layout.Series)
        DrawLine(p, line);
    p.setClipping(false);

    if (layout.Key) {
        const ChartRect& box = layout.Key->Box;
        p.setPen(QPen(Color(kChartLegendBorder), 1));
        p.setBrush(QColor(255, 255, 255, kChartLegendAlpha));
        p.drawRect(QRectF(box.Left, box.Top, box.Width, box.Height));
        for (const ChartLine& sample : layout.Key->Samples)
            DrawLine(p, sample);
        for (const ChartLabel& name : layout.Key->Names)
            DrawLabel(p, font, name);
    }
    // Painting has to end before the image is returned, or it would be handed over with a painter
    // still active on it.
    p.end();
    return image;
}

} // namespace zorbelin::lab
