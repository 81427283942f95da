// The program's pictures, each painted at its exact size.
#pragma once

#include <QImage>

namespace zorbelin::assetgen {

QImage PaintMicroscope(); // 267 x 340, grey
QImage PaintPortrait();   // 300 x 357, grey
QImage PaintGlasses();    // 400 x 173
QImage PaintForceGraph(); // 370 x 345
QImage PaintLattice();    // 236 x 223
// The program icon at size x size, rendered from its one drawing, icon.svg.
QImage RenderIcon(const QString& svgPath, int size);

} // namespace zorbelin::assetgen
