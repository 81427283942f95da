// Pictures built into the program, decoded with libjpeg.
#pragma once

#include <QImage>
#include <QString>

namespace zorbelin::toolkit::qt {

// Decodes a JPEG from the program's resources; a null image if it is missing
// or corrupt.
QImage LoadJpegResource(const QString& path);

} // namespace zorbelin::toolkit::qt
