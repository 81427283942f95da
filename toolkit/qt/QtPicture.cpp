#include "QtPicture.h"

#include "assets/JpegDecode.h"

#include <QFile>

namespace zorbelin::toolkit::qt {

QImage LoadJpegResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const assets::JpegDecodeResult decoded = assets::DecodeJpeg(bytes.constData(), bytes.size());
    if (!decoded.Ok())
        return {};
    const assets::RgbImage& rgb = decoded.Image;
    // copy(): the QImage must own its pixels once the decoder's buffer is gone.
    return QImage(rgb.Pixels.data(), rgb.Width, rgb.Height, rgb.Width * 3, QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace zorbelin::toolkit::qt
