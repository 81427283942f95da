// An early brass microscope on its open mahogany case, photographed in
// black and white: a pillar with a focusing knob, an arm with the lens in a
// ring, a stage with a slide, a mirror in a fork; round boxes for the other
// lenses in the case, two tools on the table.
#include "Pictures.h"

#include "Paint.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

namespace zorbelin::assetgen {

namespace {

// The scene below is laid out in absolute pixels for this size. Changing either constant crops or
// extends the canvas but does not scale the drawing.
constexpr int kWidth = 267, kHeight = 340;

// Brightness runs from 0 to 255 and opacity from 0 to 1. Callers pass a base times a factor
// without limiting it, for example 138 * 1.85 = 255.3, and leave it to ClampByte to bring the
// product into range.
QColor Grey(double v, double alpha = 1.0)
{
    const int g = ClampByte(v);
    return QColor(g, g, g, ClampByte(alpha * 255));
}

// Polished brass across a cylinder lit from the upper left.
QLinearGradient MetalAcross(QPointF from, QPointF to, double base)
{
    // The stops put a narrow highlight at a quarter of the width, the deepest shade at 0.86 and a
    // slight lift at the far edge, like light reflected back. A base of 128 gives about 237 at the
    // highlight and 42 in the shade. The gradient lies in picture coordinates, so from and to must
    // be the sides of the shape being filled.
    QLinearGradient g(from, to);
    g.setColorAt(0.00, Grey(base * 0.50));
    g.setColorAt(0.13, Grey(base * 0.95));
    g.setColorAt(0.25, Grey(base * 1.85));
    g.setColorAt(0.32, Grey(base * 1.20));
    g.setColorAt(0.62, Grey(base * 0.62));
    g.setColorAt(0.86, Grey(base * 0.33));
    g.setColorAt(1.00, Grey(base * 0.55));
    return g;
}

// Upright cylinder from yTop to yBottom with a flat top seen from above.
void Cylinder(QPainter& p, double cx, double rx, double ry, double yTop, double yBottom,
              double base, bool cap = true)
{
    // yTop and yBottom are the centres of the end ellipses, so the shape reaches ry further up and
    // down. The outline follows the front half of both ellipses: the first arc bulges down at the
    // foot, the second runs back from right to left along the near edge of the top. The top face
    // is therefore not part of the body, and without a cap whatever was painted there before shows
    // through.
    QPainterPath body;
    body.moveTo(cx - rx, yTop);
    body.lineTo(cx - rx, yBottom);
    body.arcTo(QRectF(cx - rx, yBottom - ry, 2 * rx, 2 * ry), 180, 180);
    body.lineTo(cx + rx, yTop);
    body.arcTo(QRectF(cx - rx, yTop - ry, 2 * rx, 2 * ry), 0, -180);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(body, MetalAcross(QPointF(cx - rx, 0), QPointF(cx + rx, 0), base));
    if (cap) {
        // The bright spot sits up and to the left of the centre, to agree with the highlight
        // MetalAcross puts on the side. The pen and brush set here stay on the painter, so a
        // caller must set its own before its next shape.
        QRadialGradient top(QPointF(cx - rx * 0.3, yTop - ry * 0.3), rx * 1.2);
        top.setColorAt(0, Grey(base * 1.45));
        top.setColorAt(1, Grey(base * 0.85));
        p.setBrush(top);
        p.setPen(QPen(Grey(base * 0.45), 0.6));
        p.drawEllipse(QRectF(cx - rx, yTop - ry, 2 * rx, 2 * ry));
    }
}

// A milled edge: fine vertical lines over a cylinder's side.
void Milling(QPainter& p, double cx, double rx, double yTop, double yBottom, int lines)
{
    // Lines at equal angles round the front half are projected with a cosine, so they crowd
    // towards the sides as on a real cylinder. With rx 9 and 16 lines the first gap is about 0.5
    // pixels and the one beside the middle about 1.8. Starting at 1 and stopping before lines
    // leaves out the two silhouette edges.
    for (int k = 1; k < lines; ++k) {
        const double a = 3.14159 * k / lines;
        const double x = cx - rx * std::cos(a);
        // Opacity falls from 0.35 in the middle towards half of that at the sides, which keeps the
        // crowded strokes there from merging into a black band.
        const double shade = 0.5 + 0.5 * std::sin(a);
        p.setPen(QPen(Grey(40, 0.35 * shade), 0.6));
        p.drawLine(QPointF(x, yTop + 0.5), QPointF(x, yBottom - 0.5));
    }
}

// A horizontal rod lit from above.
void Rod(QPainter& p, QPointF a, QPointF b, double thickness, double base)
{
    const QPointF d = b - a;
    // The length is a divisor in the next step, so the two ends must differ.
    const double len = std::hypot(d.x(), d.y());
    // This is the rod's direction turned by a right angle and cut to half the thickness. For a rod
    // given from left to right it points down the screen, so a - n lies on the upper edge and the
    // light falls from above. Swapping the ends would light the rod from below.
    const QPointF n(-d.y() / len * thickness / 2, d.x() / len * thickness / 2);
    QPainterPath rod;
    rod.moveTo(a - n);
    rod.lineTo(b - n);
    rod.lineTo(b + n);
    rod.lineTo(a + n);
    rod.closeSubpath();
    QLinearGradient g(a - n, a + n);
    g.setColorAt(0.0, Grey(base * 0.8));
    g.setColorAt(0.25, Grey(base * 1.5));
    g.setColorAt(0.5, Grey(base * 1.0));
    g.setColorAt(0.85, Grey(base * 0.42));
    g.setColorAt(1.0, Grey(base * 0.55));
    p.setPen(Qt::NoPen);
    p.fillPath(rod, g);
}

// Wood with its grain along x, in texture coordinates.
QImage WoodTexture(int w, int h, std::uint32_t seed, double base, double contrast, double spacing)
{
    QImage tex(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(tex.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Long wavy growth lines, fine fibres and the broad ribbon figure
            // of mahogany.
            const double warp = 16.0 * Fbm(x / 130.0, y / 32.0, 4, seed) +
                                2.5 * Fbm(x / 18.0, y / 6.0, 2, seed + 3);
            // t grows by one for each spacing rows, so a spacing of 13 gives roughly nine growth
            // lines over 120 rows. The warp, at most 18.5 rows because the noise stays between 0
            // and 1, bends them out of straight.
            const double t = (y + warp) / spacing;
            double ring = 0.5 + 0.5 * std::sin(6.2832 * t);
            // The fourth power narrows the dark lines: a half-way value of 0.5 drops to 0.06 while
            // the peak stays at 1.
            ring = ring * ring * ring * ring;
            // A noise cell here is 45 pixels long but less than one pixel high, which draws the
            // noise out into thin streaks along the grain.
            const double fibre = Fbm(x / 45.0, y * 1.3, 3, seed + 7);
            const double figure = Fbm(x / 95.0, y / 22.0, 3, seed + 13);
            // Contrast scales the whole deviation from base. With base 112 and contrast 0.5 the
            // result lies between about 67, where line, fibre and figure all darken, and 143,
            // where none does.
            const double v =
                base * (1.0 + contrast * (0.2 - 0.35 * ring - 0.3 * fibre + 0.7 * (figure - 0.5)));
            line[x] = qRgb(ClampByte(v), ClampByte(v), ClampByte(v));
        }
    }
    return tex;
}

// Draws a texture (its whole rectangle) onto a four-cornered face.
void DrawOnQuad(QPainter& p, const QImage& tex, const QPolygonF& quad)
{
    QTransform t;
    // The corners run top left, top right, bottom right, bottom left. The quad must list its four
    // points in the same order, or the texture comes out mirrored or twisted.
    const QPolygonF rect({QPointF(0, 0), QPointF(tex.width(), 0),
                          QPointF(tex.width(), tex.height()), QPointF(0, tex.height())});
    // When no perspective mapping exists for the quad, the face is left unpainted.
    if (!QTransform::quadToQuad(rect, quad, t))
        return;
    p.save();
    QPainterPath clip;
    clip.addPolygon(quad);
    clip.closeSubpath();
    // The clip has to be set before the transform, since the quad is in picture coordinates;
    // afterwards it would be read as texture coordinates. The restore at the end drops clip,
    // transform and render hint together.
    p.setClipPath(clip);
    p.setTransform(t, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPointF(0, 0), tex);
    p.restore();
}

// The gradient is in picture coordinates, not texture coordinates, so shading is laid over a face
// after DrawOnQuad has drawn it. A translucent black darkens the texture beneath and a translucent
// white lifts it.
void ShadeQuad(QPainter& p, const QPolygonF& quad, const QLinearGradient& g)
{
    QPainterPath path;
    path.addPolygon(quad);
    path.closeSubpath();
    p.fillPath(path, g);
}

// A small turned box with a lid, seen from above.
void RoundBox(QPainter& p, double cx, double cy, double rx, double ry, double height, double base)
{
    // cy is the centre of the base, and the top lies height above it. The cap is turned off
    // because the lid gets its own domed shading further down.
    Cylinder(p, cx, rx, ry, cy - height, cy, base, false);
    // The lid's rim and its slightly domed top.
    p.setPen(QPen(Grey(base * 0.35, 0.8), 0.7));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from the right. This sweep
    // goes from 190 to 350 degrees through the bottom, so the seam shows on the near side and
    // stops just short of the outline.
    p.drawArc(QRectF(cx - rx, cy - height * 0.45 - ry, 2 * rx, 2 * ry), 190 * 16, 160 * 16);
    QRadialGradient top(QPointF(cx - rx * 0.35, cy - height - ry * 0.4), rx * 1.1);
    top.setColorAt(0, Grey(base * 1.6));
    top.setColorAt(0.5, Grey(base * 1.05));
    top.setColorAt(1, Grey(base * 0.7));
    p.setBrush(top);
    p.setPen(QPen(Grey(base * 0.4), 0.7));
    p.drawEllipse(QRectF(cx - rx, cy - height - ry, 2 * rx, 2 * ry));
    p.setPen(QPen(Grey(base * 0.55, 0.6), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(cx - rx * 0.55, cy - height - ry * 0.55, 2 * rx * 0.55, 2 * ry * 0.55));
}

} // namespace

// Paints from back to front, so that later parts cover the hidden ends of earlier ones: backdrop,
// lid, case, tray, microscope, and last the tools on the table. Once the painter is closed, passes
// over the whole image turn the drawing into a print. Noise and grain use fixed seeds, so a rerun
// repeats them.
QImage PaintMicroscope()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);

    // Studio backdrop, lighter behind the instrument, and the table.
    for (int y = 0; y < kHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            double v;
            if (y < 252) {
                // The light pool is centred at (150, 110) with a value of 182 and falls off with
                // the square of the distance. The top left corner, for instance, comes to about
                // 110 before the noise adds or takes up to 5.
                const double dx = (x - 150.0) / 170.0, dy = (y - 110.0) / 220.0;
                v = 182 - 70 * (dx * dx + dy * dy) + 10 * (Fbm(x / 50.0, y / 50.0, 3, 3) - 0.5);
            } else {
                // t runs from 0 at the table's far edge to almost 1 at the bottom row, so the
                // table brightens from 96 to about 132 towards the viewer. The noise is stretched
                // along x to give faint horizontal streaks.
                const double t = (y - 252.0) / (kHeight - 252.0);
                v = 96 + 36 * t + 8 * (Fbm(x / 80.0, y / 6.0, 3, 5) - 0.5);
            }
            line[x] = qRgb(ClampByte(v), ClampByte(v), ClampByte(v));
        }
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Case geometry: the open box, its lid standing up behind.
    const QPointF backL(40, 224), backR(227, 224), frontL(22, 266), frontR(245, 266);
    // The front face is a plain rectangle, sharing its left and right edges with frontL and
    // frontR. The lid narrows from 187 pixels at the hinges to 177 at the top, which makes it seem
    // to lean away.
    const QPointF bottomL(22, 306), bottomR(245, 306);
    const QPointF lidTopL(45, 112), lidTopR(222, 112);

    // Shadows of the case on the table and of the lid on the backdrop.
    {
        // Shadows are drawn on a transparent layer of their own, because Blur works on a whole
        // image and would otherwise soften the backdrop as well.
        QImage shadow = NewLayer(kWidth, kHeight);
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        s.setPen(Qt::NoPen);
        s.setBrush(QColor(0, 0, 0, 150));
        s.drawPolygon(
            QPolygonF({QPointF(30, 300), QPointF(262, 300), QPointF(266, 318), QPointF(36, 316)}));
        s.setBrush(QColor(0, 0, 0, 70));
        s.drawPolygon(
            QPolygonF({QPointF(60, 105), QPointF(238, 105), QPointF(250, 240), QPointF(58, 240)}));
        // The layer's painter has to finish before Blur rewrites the pixels and before the layer
        // is drawn into the picture.
        s.end();
        Blur(shadow, 6);
        p.drawImage(0, 0, shadow);
    }

    // The lid: its inner face, a frame of wood round a dark cloth lining.
    const QImage lidWood = WoodTexture(200, 120, 21, 112, 0.5, 13);
    DrawOnQuad(p, lidWood, QPolygonF({lidTopL, lidTopR, backR, backL}));
    {
        // The gradient spans the lid's rows, 112 to 224, and deepens towards the hinges, where the
        // open case keeps light out.
        QLinearGradient g(QPointF(0, 112), QPointF(0, 224));
        g.setColorAt(0, Grey(0, 0.05));
        g.setColorAt(1, Grey(0, 0.35));
        ShadeQuad(p, QPolygonF({lidTopL, lidTopR, backR, backL}), g);
    }
    const QPolygonF lining(
        {QPointF(55, 122), QPointF(212, 122), QPointF(217, 218), QPointF(50, 218)});
    {
        QImage cloth(160, 100, QImage::Format_RGB32);
        for (int y = 0; y < cloth.height(); ++y)
            for (int x = 0; x < cloth.width(); ++x) {
                // The broad noise gives uneven patches and the fine noise, with cells smaller than
                // a pixel, the roughness of the weave. The value stays between 58 and 76, well
                // below the wood around it.
                const double v =
                    58 + 14 * Fbm(x / 18.0, y / 18.0, 4, 41) + 4 * ValueNoise(x * 1.7, y * 1.7, 43);
                cloth.setPixel(x, y, qRgb(ClampByte(v), ClampByte(v), ClampByte(v)));
            }
        DrawOnQuad(p, cloth, lining);
        QLinearGradient g(QPointF(0, 122), QPointF(0, 218));
        // A faint white veil at the top fades to nothing at 0.3, about row 151, and from there a
        // black veil builds up towards the hinges.
        g.setColorAt(0, Grey(255, 0.10));
        g.setColorAt(0.3, Grey(0, 0.0));
        g.setColorAt(1, Grey(0, 0.30));
        ShadeQuad(p, lining, g);
        p.setPen(QPen(Grey(30, 0.8), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(lining);
        p.setPen(QPen(Grey(190, 0.35), 0.8));
        p.drawLine(QPointF(50.5, 219), QPointF(217.5, 219));
    }
    // The lid's top edge.
    {
        QPolygonF edge({QPointF(45, 108), QPointF(222, 108), lidTopR, lidTopL});
        QLinearGradient g(QPointF(0, 108), QPointF(0, 112));
        g.setColorAt(0, Grey(170));
        g.setColorAt(1, Grey(120));
        ShadeQuad(p, edge, g);
        p.setPen(QPen(Grey(60, 0.6), 0.6));
        p.drawLine(QPointF(45, 112), QPointF(222, 112));
    }

    // Hinges at the back edge.
    for (double hx : {70.0, 197.0}) {
        // The rim of the case is painted later, from row 224 down, and covers the lower part of
        // these plates, so they look let in behind it.
        QLinearGradient g(QPointF(0, 219), QPointF(0, 228));
        g.setColorAt(0, Grey(200));
        g.setColorAt(0.4, Grey(150));
        g.setColorAt(1, Grey(70));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(hx - 9, 219, 18, 8), 2, 2);
    }

    // Front of the case.
    const QImage frontWood = WoodTexture(230, 44, 11, 105, 0.55, 11);
    const QPolygonF front({frontL, frontR, bottomR, bottomL});
    DrawOnQuad(p, frontWood, front);
    {
        QLinearGradient g(QPointF(22, 0), QPointF(245, 0));
        // The left end is lightened and the right end darkened, in keeping with light from the
        // upper left.
        g.setColorAt(0, Grey(255, 0.10));
        g.setColorAt(0.5, Grey(0, 0.05));
        g.setColorAt(1, Grey(0, 0.30));
        ShadeQuad(p, front, g);
        // Lock plate and keyhole.
        QRadialGradient lock(QPointF(131, 280), 8);
        lock.setColorAt(0, Grey(215));
        lock.setColorAt(1, Grey(120));
        p.setBrush(lock);
        p.setPen(QPen(Grey(55), 0.6));
        // The x of 133.5 is the middle of the front, half-way between 22 and 245. The gradient's
        // centre is a little up and left of it, which gives the plate its highlight.
        p.drawEllipse(QPointF(133.5, 282), 7, 8);
        p.setBrush(Grey(25));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(133.5, 280), 1.6, 1.6);
        p.drawPolygon(QPolygonF(
            {QPointF(132.6, 280), QPointF(134.4, 280), QPointF(135, 285.5), QPointF(132, 285.5)}));
        // Bottom moulding and the corner edges.
        p.setPen(QPen(Grey(30, 0.7), 1.0));
        // A dark line with a light one a pixel below it reads as a groove and a raised edge
        // catching the light.
        p.drawLine(QPointF(22, 300.5), QPointF(245, 300.5));
        p.setPen(QPen(Grey(190, 0.5), 0.8));
        p.drawLine(QPointF(22, 301.5), QPointF(245, 301.5));
        p.setPen(QPen(Grey(30, 0.8), 0.8));
        // The 0.3 pixel inset keeps most of the stroke on the face instead of spilling over its
        // outline.
        p.drawLine(QPointF(22.3, 266), QPointF(22.3, 306));
        p.drawLine(QPointF(244.7, 266), QPointF(244.7, 306));
    }

    // Top of the case: the rim round a fitted tray lined with cloth.
    const QImage rimWood = WoodTexture(230, 44, 17, 128, 0.45, 14);
    // The wood fills the whole top. The tray painted over it next leaves just the rim visible, 5
    // rows deep at the back and the front.
    DrawOnQuad(p, rimWood, QPolygonF({backL, backR, frontR, frontL}));
    const QPolygonF tray(
        {QPointF(47, 229), QPointF(220, 229), QPointF(236, 261), QPointF(31, 261)});
    {
        QImage cloth(200, 40, QImage::Format_RGB32);
        for (int y = 0; y < cloth.height(); ++y)
            for (int x = 0; x < cloth.width(); ++x) {
                const double v =
                    70 + 16 * Fbm(x / 14.0, y / 10.0, 4, 51) + 5 * ValueNoise(x * 1.9, y * 1.9, 53);
                cloth.setPixel(x, y, qRgb(ClampByte(v), ClampByte(v), ClampByte(v)));
            }
        DrawOnQuad(p, cloth, tray);
        // The back wall's inner face casts the tray's far edge into shade.
        QLinearGradient g(QPointF(0, 229), QPointF(0, 261));
        // The shade drops from 0.55 to 0.1 within the first quarter, about 8 rows, so it stays a
        // narrow band along the far wall.
        g.setColorAt(0, Grey(0, 0.55));
        g.setColorAt(0.25, Grey(0, 0.1));
        g.setColorAt(1, Grey(255, 0.05));
        ShadeQuad(p, tray, g);
        p.setPen(QPen(Grey(200, 0.6), 0.8));
        p.drawLine(QPointF(31, 261.5), QPointF(236, 261.5));
        p.setPen(QPen(Grey(200, 0.7), 1.0));
        // This bright line runs along the joint between the top and the front and marks the near
        // edge of the rim.
        p.drawLine(frontL + QPointF(0, -0.3), frontR + QPointF(0, -0.3));
    }

    // Round lens boxes in the tray.
    {
        QImage shadow = NewLayer(kWidth, kHeight);
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        s.setBrush(QColor(0, 0, 0, 160));
        s.setPen(Qt::NoPen);
        // The shadows lie to the right of what casts them: the box at 180 has its shadow at 184,
        // and the pillar at 100 has its at 110. They must be in the picture before the boxes and
        // the foot are drawn over them.
        s.drawEllipse(QPointF(184, 246), 14, 5);
        s.drawEllipse(QPointF(211, 248), 13, 5);
        s.drawEllipse(QPointF(164, 257), 13, 4.5);
        s.drawEllipse(QPointF(110, 249), 20, 6); // pillar foot
        s.end();
        Blur(shadow, 2.5);
        p.drawImage(0, 0, shadow);
    }
    RoundBox(p, 180, 245, 11, 4.2, 7, 112);
    RoundBox(p, 206, 248, 10, 3.9, 6, 140);
    RoundBox(p, 158, 257, 10.5, 4.0, 6.5, 96);

    // Shadow of the microscope on the lid lining.
    {
        QImage shadow = NewLayer(kWidth, kHeight);
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        s.setPen(Qt::NoPen);
        s.setBrush(QColor(0, 0, 0, 120));
        // The shapes below are given close to where the microscope itself stands, and this shift
        // of 10 right and 3 up turns them into its shadow.
        s.translate(10, -3);
        s.drawRect(QRectF(93, 58, 14, 178));
        s.drawRect(QRectF(100, 146, 70, 7));
        s.drawEllipse(QPointF(188, 152), 27, 9);
        s.drawRect(QRectF(100, 199, 80, 5));
        s.drawEllipse(QPointF(188, 205), 21, 17);
        s.end();
        Blur(shadow, 3);
        p.drawImage(0, 0, shadow);
    }

    // --- The microscope ---
    const double px = 100; // pillar axis
    // The instrument's parts are placed relative to px and ax. The two shadow layers above hold
    // the same positions as plain numbers, such as 188 for the mirror, and must be changed by hand
    // if either axis moves.
    const double ax = 188; // optical axis: lens, stage and mirror
    // Foot screwed into the tray.
    Cylinder(p, px, 18, 5.8, 239, 246, 118);
    // This narrower step ends at 239, where the foot's top face lies, so it seems to stand on it.
    // The pillar in turn ends at 232, the top of this step. It has no cap, as the finial later
    // covers its upper end.
    Cylinder(p, px, 11.5, 3.8, 232, 239, 130);
    // Pillar.
    Cylinder(p, px, 6.5, 2.1, 66, 232, 128, false);
    // Rack plate on the pillar's face, with its fine teeth.
    {
        QLinearGradient g(QPointF(px - 3.5, 0), QPointF(px + 3.5, 0));
        g.setColorAt(0, Grey(95));
        g.setColorAt(0.35, Grey(215));
        g.setColorAt(1, Grey(85));
        p.setBrush(g);
        p.setPen(QPen(Grey(45), 0.5));
        p.drawRect(QRectF(px - 3.5, 76, 7, 52));
        p.setPen(QPen(Grey(40, 0.55), 0.5));
        // The teeth run from 78 to 125.6, which is 29 strokes, and so stay inside the plate that
        // spans 76 to 128.
        for (double y = 78; y < 127; y += 1.7)
            p.drawLine(QPointF(px - 2.5, y), QPointF(px + 2.5, y));
    }
    // Collar of the stage arm, milled, and the collar of the mirror arm.
    Cylinder(p, px, 9, 3, 142, 156, 132);
    // The strokes are translucent and have to follow their cylinder, whose shading shows through
    // between them.
    Milling(p, px, 9, 144, 155, 16);
    Cylinder(p, px, 8.5, 2.8, 196, 207, 126);

    // Mirror arm, fork and the mirror itself, turned up towards the light.
    Rod(p, QPointF(px + 8, 201.5), QPointF(ax - 4, 203), 5, 118);
    {
        // drawPath fills with the current brush, so without this the open curve of the fork would
        // be filled in.
        p.setBrush(Qt::NoBrush);
        QPainterPath fork;
        fork.moveTo(ax - 21, 203);
        // The ends sit at the height of the mirror's centre, 3 pixels outside its rim. With
        // control points at 227 the curve reaches down to 221, three quarters of the way from 203.
        fork.cubicTo(ax - 21, 227, ax + 21, 227, ax + 21, 203);
        p.setPen(QPen(Grey(80), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(fork);
        p.setPen(QPen(Grey(200, 0.85), 1.0, Qt::SolidLine, Qt::RoundCap));
        // The same curve drawn thin and light, a little up and left, makes the flat stroke look
        // like a round bar.
        p.drawPath(fork.translated(-0.7, -1.0));
        const QRectF rim(ax - 18, 188, 36, 30);
        // The thick back of the mirror cell shows below its rim.
        QLinearGradient back(QPointF(ax - 18, 0), QPointF(ax + 18, 0));
        back.setColorAt(0, Grey(80));
        back.setColorAt(0.3, Grey(170));
        back.setColorAt(1, Grey(45));
        p.setBrush(back);
        p.setPen(QPen(Grey(30), 0.6));
        // Shifted down by 3 and drawn before the rim, so that just a crescent of it remains
        // visible.
        p.drawEllipse(rim.translated(0, 3));
        // The gradient starts at 120 degrees, on the upper left, and runs once round the rim. Its
        // first and last stops are both 235, which avoids a visible seam.
        QConicalGradient ring(rim.center(), 120);
        ring.setColorAt(0.0, Grey(235));
        ring.setColorAt(0.3, Grey(120));
        ring.setColorAt(0.55, Grey(60));
        ring.setColorAt(0.8, Grey(150));
        ring.setColorAt(1.0, Grey(235));
        p.setBrush(ring);
        p.drawEllipse(rim);
        const QRectF glass = rim.adjusted(3.5, 3.0, -3.5, -3.0);
        QRadialGradient r(QPointF(glass.center().x() - 4, glass.center().y() - 4),
                          glass.width() * 0.7);
        r.setColorAt(0, Grey(250));
        r.setColorAt(0.45, Grey(205));
        r.setColorAt(1, Grey(95));
        p.setBrush(r);
        p.setPen(QPen(Grey(45), 0.6));
        p.drawEllipse(glass);
        for (double sx : {ax - 21.0, ax + 21.0}) {
            QRadialGradient screw(QPointF(sx - 0.8, 202.2), 3.2);
            screw.setColorAt(0, Grey(235));
            screw.setColorAt(1, Grey(85));
            p.setBrush(screw);
            p.setPen(QPen(Grey(35), 0.5));
            p.drawEllipse(QPointF(sx, 203), 2.8, 2.8);
        }
    }

    // Stage arm: a flat bar clamped to the collar; the stage a thick round
    // plate with a glass slide and two spring clips.
    {
        // The bar overlaps the collar by a pixel and ends at 170, inside the stage's left edge at
        // 161, so the stage drawn next hides the joint.
        QPolygonF bar({QPointF(px + 8, 146), QPointF(ax - 18, 147), QPointF(ax - 18, 153),
                       QPointF(px + 8, 153)});
        QLinearGradient g(QPointF(0, 146), QPointF(0, 153));
        g.setColorAt(0, Grey(215));
        g.setColorAt(0.3, Grey(160));
        g.setColorAt(1, Grey(70));
        p.setBrush(g);
        p.setPen(QPen(Grey(40), 0.5));
        p.drawPolygon(bar);

        const double cx = ax, cy = 150, rx = 27, ry = 7.5, edge = 4.5;
        QPainterPath side;
        // As in Cylinder, the outline follows the front halves of two ellipses, here 4.5 pixels
        // apart, which gives the plate its thickness. The top face is painted separately.
        side.moveTo(cx - rx, cy);
        side.lineTo(cx - rx, cy + edge);
        side.arcTo(QRectF(cx - rx, cy + edge - ry, 2 * rx, 2 * ry), 180, 180);
        side.lineTo(cx + rx, cy);
        side.arcTo(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry), 0, -180);
        p.setPen(Qt::NoPen);
        p.fillPath(side, MetalAcross(QPointF(cx - rx, 0), QPointF(cx + rx, 0), 118));
        QLinearGradient top(QPointF(cx - rx, cy - ry), QPointF(cx + rx * 0.6, cy + ry));
        top.setColorAt(0, Grey(225));
        top.setColorAt(0.55, Grey(165));
        top.setColorAt(1, Grey(110));
        p.setBrush(top);
        p.setPen(QPen(Grey(45), 0.6));
        p.drawEllipse(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry));
        p.setPen(QPen(Grey(250, 0.7), 0.7));
        p.setBrush(Qt::NoBrush);
        // From 100 to 210 degrees, the upper left part of the edge, set in by 0.8 so that the
        // highlight lies inside the dark outline.
        p.drawArc(QRectF(cx - rx + 0.8, cy - ry + 0.8, 2 * rx - 1.6, 2 * ry - 1.6), 100 * 16,
                  110 * 16);
        // The slide, longer than the stage is wide.
        const QPolygonF slide({QPointF(cx - 33, cy - 3.8), QPointF(cx + 31, cy - 4.6),
                               QPointF(cx + 33, cy + 1.2), QPointF(cx - 31, cy + 2.0)});
        // At this opacity the stage stays visible through the glass.
        p.setBrush(Grey(235, 0.55));
        p.setPen(QPen(Grey(252, 0.9), 0.6));
        p.drawPolygon(slide);
        p.setPen(QPen(Grey(60, 0.7), 0.5));
        // Points 3 and 2 are the near corners. Darkening that edge alone gives the slide some
        // thickness.
        p.drawLine(slide[3], slide[2]);
        p.setBrush(Grey(120, 0.55));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(cx + 1, cy - 1.3), 4.5, 1.5);
        p.setPen(QPen(Grey(55), 1.6, Qt::SolidLine, Qt::RoundCap));
        // The clips come after the slide because they press on it. The thin light strokes that
        // follow lie 0.7 higher and act as their highlights.
        p.drawLine(QPointF(cx - 24, cy + 1), QPointF(cx - 13, cy - 2.5));
        p.drawLine(QPointF(cx + 24, cy + 0.5), QPointF(cx + 13, cy - 3));
        p.setPen(QPen(Grey(215), 0.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(cx - 24, cy + 0.3), QPointF(cx - 13, cy - 3.2));
        p.drawLine(QPointF(cx + 24, cy - 0.2), QPointF(cx + 13, cy - 3.7));
    }

    // Focusing knob on the left of the pillar: a milled disc on a short axle.
    {
        // The axle reaches from 86, the knob's right side, to 95, a little way onto the pillar, so
        // no gap appears at either end.
        Rod(p, QPointF(px - 14, 102), QPointF(px - 5, 102), 3.2, 125);
        const QRectF knob(px - 21, 92, 7, 20);
        QLinearGradient g(knob.topLeft(), knob.bottomLeft());
        g.setColorAt(0, Grey(140));
        g.setColorAt(0.22, Grey(235));
        g.setColorAt(0.5, Grey(140));
        g.setColorAt(1, Grey(50));
        p.setBrush(g);
        p.setPen(QPen(Grey(35), 0.6));
        p.drawRoundedRect(knob, 2.5, 2.5);
        p.setPen(QPen(Grey(35, 0.5), 0.5));
        for (double y = 94; y < 111; y += 1.5)
            p.drawLine(QPointF(knob.left() + 0.8, y), QPointF(knob.right() - 0.8, y));
        QRadialGradient face(QPointF(knob.left() - 0.5, 99), 7);
        face.setColorAt(0, Grey(230));
        face.setColorAt(1, Grey(110));
        p.setBrush(face);
        p.setPen(QPen(Grey(55), 0.5));
        // The end face is a disc seen almost edge-on, hence the narrow ellipse centred on the
        // knob's left side.
        p.drawEllipse(QPointF(knob.left(), 102), 2.4, 9.5);
    }

    // Top finial and the arm carrying the lens.
    Cylinder(p, px, 8, 2.6, 58, 70, 138);
    {
        // The ball's lowest point, at 57, falls within the finial's top face, which spans about 55
        // to 61, so the ball appears to rest on it.
        QRadialGradient ball(QPointF(px - 2, 50), 6.5);
        ball.setColorAt(0, Grey(250));
        ball.setColorAt(0.45, Grey(155));
        ball.setColorAt(1, Grey(55));
        p.setBrush(ball);
        p.setPen(QPen(Grey(40), 0.5));
        p.drawEllipse(QPointF(px, 52), 5, 5);
    }
    // The arm ends at 176, past the lens ring's left edge at 173. The ring is drawn afterwards and
    // covers the end.
    Rod(p, QPointF(px + 7, 63), QPointF(ax - 12, 64), 7, 132);
    // Lens cell: a short thick ring, the lens glinting inside.
    {
        const double cx = ax, cy = 64;
        Cylinder(p, cx, 15, 6, cy - 3, cy + 4, 135, false);
        QConicalGradient ring(QPointF(cx, cy - 3), 135);
        ring.setColorAt(0.0, Grey(240));
        ring.setColorAt(0.3, Grey(130));
        ring.setColorAt(0.6, Grey(70));
        ring.setColorAt(0.85, Grey(170));
        ring.setColorAt(1.0, Grey(240));
        p.setBrush(ring);
        p.setPen(QPen(Grey(35), 0.6));
        // This ellipse matches the opening the uncapped cylinder left: both are centred 3 above
        // cy, with radii 15 and 6.
        p.drawEllipse(QRectF(cx - 15, cy - 9, 30, 12));
        QRadialGradient lens(QPointF(cx - 2.5, cy - 4.5), 7.5);
        lens.setColorAt(0, Grey(255));
        lens.setColorAt(0.3, Grey(175));
        lens.setColorAt(1, Grey(25));
        p.setBrush(lens);
        p.setPen(QPen(Grey(20), 0.6));
        p.drawEllipse(QRectF(cx - 7, cy - 6, 14, 6));
        p.setBrush(Grey(255));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(cx - 3, cy - 4.2), 1.6, 0.8);
    }

    // --- Two tools and a box on the table in front ---
    {
        QImage shadow = NewLayer(kWidth, kHeight);
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        // The tools are thin enough for their shadows to be thick strokes. The small blur that
        // follows keeps the shadows tight, as suits things lying on the table.
        s.setPen(QPen(QColor(0, 0, 0, 150), 4, Qt::SolidLine, Qt::RoundCap));
        s.drawLine(QPointF(30, 333), QPointF(121, 320));
        s.drawLine(QPointF(131, 331), QPointF(214, 322));
        s.setPen(Qt::NoPen);
        s.setBrush(QColor(0, 0, 0, 150));
        s.drawEllipse(QPointF(240, 328), 13, 5);
        s.end();
        Blur(shadow, 2);
        p.drawImage(0, 0, shadow);
    }
    // Dissecting needle in a turned handle.
    {
        const QPointF a(26, 329), b(70, 323), tip(118, 316);
        Rod(p, a, b, 5.2, 112);
        p.setPen(QPen(Grey(40, 0.7), 0.7));
        for (double t : {0.15, 0.5, 0.85}) {
            // Finds the point at fraction t along the handle; 0.5 gives (48, 326). The ring drawn
            // there reaches 2.6 to either side, half the handle's thickness of 5.2.
            const QPointF m = a + (b - a) * t;
            p.drawLine(m + QPointF(-0.4, -2.6), m + QPointF(0.4, 2.6));
        }
        // The step of (6, -0.8) continues the handle's slope, so handle, ferrule and needle look
        // like one straight tool.
        Rod(p, b, b + QPointF(6, -0.8), 3.4, 150); // ferrule
        p.setPen(QPen(Grey(175), 1.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(b + QPointF(6, -0.8), tip);
        p.setPen(QPen(Grey(240, 0.8), 0.4));
        p.drawLine(b + QPointF(6, -1.2), tip + QPointF(-10, 0.6));
    }
    // Forceps: two slender blades meeting at the tip.
    {
        const QPointF joint(134, 328), tipA(214, 318.5), tipB(213, 320.5);
        QPainterPath blades;
        blades.moveTo(joint);
        blades.cubicTo(QPointF(160, 322), QPointF(190, 314), tipA);
        // A second moveTo starts a separate curve, so both blades share one path and can be
        // stroked together, first dark and then with a light line on top.
        blades.moveTo(joint + QPointF(0, 1.5));
        blades.cubicTo(QPointF(165, 330), QPointF(195, 325), tipB);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Grey(60), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(blades);
        p.setPen(QPen(Grey(215), 0.8, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(blades.translated(-0.2, -0.6));
    }
    RoundBox(p, 238, 326, 12, 4.6, 7, 128);
    // The passes below write the pixels directly, so the painter must have let go of the image
    // first.
    p.end();

    // --- The photograph ---
    Blur(image, 0.4);
    for (int y = 0; y < kHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // Everything painted so far is neutral grey, so the red channel can stand for all
            // three.
            double v = qRed(line[x]) / 255.0;
            // An equal mix of an S-curve and the plain value: 0.25 drops to about 0.20, 0.75 rises
            // to about 0.80, and 0.5 stays put.
            v = v * v * (3 - 2 * v) * 0.5 + v * 0.5;            // a little more contrast
            v *= 0.93 + 0.1 * Fbm(x / 110.0, y / 110.0, 3, 77); // uneven development
            // Black ends up near 13 and white at no more than 249, which leaves the grain room to
            // move both ways.
            v = 0.05 + 0.90 * v;                                // paper white, print black
            line[x] = qRgb(ClampByte(v * 255), ClampByte(v * 255), ClampByte(v * 255));
        }
    }
    Vignette(image, 0.42, 0.35, 1.0);
    // Grain comes after the blur and the vignette so that it is neither smoothed nor darkened, and
    // its strength follows the final tones.
    AddGrain(image, 4.5, 0x3E7C0, true);
    // Monochrome grain moves the three channels alike, so they should already agree; this makes
    // sure of it whatever the earlier passes do.
    MakeGrey(image);
    return image;
}

} // namespace zorbelin::assetgen
