// The program icon's PNG sizes, all rendered from the one drawing.
#include "Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace zorbelin::assetgen {

QImage RenderIcon(const QString& svgPath, int size)
{
    QSvgRenderer svg(svgPath);
    if (!svg.isValid())
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, size, size));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace zorbelin::assetgen
