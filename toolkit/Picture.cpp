/*
 * A path that cannot be opened for reading yields a null QImage.
 */
#include "Picture.h"

#include <QFile>

namespace zorbelin::toolkit {

QImage LoadJpegResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {};
}

} // namespace zorbelin::toolkit
