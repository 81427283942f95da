// The program icon: particles as the models draw them, on a white tile.
// The same design as icon.svg (on a 256 grid); small sizes get thicker lines
// and larger discs so that they stay clear at 16 pixels.
#include "Pictures.h"

#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>

namespace zorbelin::assetgen {

namespace {

struct Disc {
    double x, y, r;
    QColor fill, light, dark;
};

const QColor kRed(255, 0, 0), kBlue(0, 0, 255);
const QColor kLightRed(255, 122, 122), kDarkRed(204, 0, 0);
const QColor kLightBlue(122, 122, 255), kDarkBlue(0, 0, 204);

} // namespace

QImage PaintIcon(int size)
{
    // Design grid units per pixel and the line widths in pixels.
    const double unit = size / 256.0;
    const bool tiny = size <= 24;
    const double outline = tiny ? 1.0 : std::max(1.2, 7 * unit);
    const double border = tiny ? 1.0 : std::max(1.2, 6 * unit);
    const double grow = tiny ? 0.94 : 1.0; // room for the one-pixel outlines

    const Disc discs[] = {
        {84, 84, 46, kRed, kLightRed, kDarkRed},
        {180, 92, 40, kBlue, kLightBlue, kDarkBlue},
        {100, 178, 40, kBlue, kLightBlue, kDarkBlue},
        {186, 186, 28, kRed, kLightRed, kDarkRed},
    };

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Tile, its border on whole pixels.
    const double inset = tiny ? 0.5 : std::round(8 * unit) + border / 2;
    const QRectF tile(inset, inset, size - 2 * inset, size - 2 * inset);
    QLinearGradient paper(tile.topLeft(), tile.bottomLeft());
    paper.setColorAt(0, QColor(255, 255, 255));
    paper.setColorAt(1, QColor(226, 232, 240));
    p.setBrush(paper);
    p.setPen(QPen(QColor(64, 64, 64), border));
    const double radius = tiny ? 3.0 : 44 * unit;
    p.drawRoundedRect(tile, radius, radius);

    for (const Disc& d : discs) {
        QRadialGradient shade(QPointF((d.x - d.r * 0.35) * unit, (d.y - d.r * 0.4) * unit),
                              d.r * 1.5 * unit);
        // Flat colour where a gradient would only blur a few pixels.
        shade.setColorAt(0, tiny ? d.fill : d.light);
        shade.setColorAt(1, tiny ? d.fill : d.dark);
        p.setBrush(shade);
        p.setPen(QPen(Qt::black, outline));
        p.drawEllipse(QPointF(d.x * unit, d.y * unit), d.r * grow * unit, d.r * grow * unit);
    }
    p.end();
    return image;
}

} // namespace zorbelin::assetgen
