// A portrait of an elderly gentleman (the botanist Robert Brown) in the
// manner of an old photograph: seated, three-quarter view turned to the
// left, light from the upper left, dark coat with a high collar, white
// neckcloth, a chair post behind, a mottled backdrop and an oval vignette.
#include "Pictures.h"

#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace zorbelin::assetgen {

namespace {

constexpr int kWidth = 300, kHeight = 357;

QColor Grey(double v, double alpha = 1.0)
{
    const int g = ClampByte(v);
    return QColor(g, g, g, ClampByte(alpha * 255));
}

// The figure is drawn in its own coordinates and placed by this transform.
const QTransform kFigure =
    QTransform::fromTranslate(152, 162).scale(1.28, 1.28).translate(-155, -150);

// Paints with `draw` (in figure coordinates) on a fresh layer, softens it
// (sigma in pixels) and lays it on `target`, optionally only inside `clip`.
void Layer(QImage& target, double sigma, const std::function<void(QPainter&)>& draw,
           const QPainterPath* clip = nullptr, double opacity = 1.0)
{
    QImage layer = NewLayer(target.width(), target.height());
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setWorldTransform(kFigure);
        draw(p);
    }
    Blur(layer, sigma);
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing);
    if (clip != nullptr)
        p.setClipPath(kFigure.map(*clip));
    p.setOpacity(opacity);
    p.drawImage(0, 0, layer);
}

struct Bump {
    double x, y, sx, sy, amp;
};

// Relief of the head in figure coordinates, in pixels towards the viewer.
// The face is turned to the left, so its front lies left of the skull's axis.
double HeadHeight(double x, double y)
{
    // Round skull above, a flatter front below the eyes.
    const double dx = (x - 160) / 42.0, dy = (y - 114) / 60.0;
    const double vertical = dy < 0 ? dy * dy : std::min(0.9, dy * dy * dy * dy * 1.2);
    double h = 40 * std::sqrt(std::max(0.0, 1 - dx * dx - vertical));
    static const Bump bumps[] = {
        // nose: ridge, tip, wings
        {134, 112, 2.6, 4.5, 5.5},
        {133, 120, 3.0, 5.0, 7.5},
        {131.5, 128, 3.4, 5.0, 9.5},
        {130, 135, 3.6, 3.2, 9.5},
        {136.5, 139, 3.0, 2.4, 3.5},
        {127, 139, 2.0, 2.0, 2.5},
        // brow ridge and frontal bosses
        {124, 106, 5, 2.8, 3.5},
        {138, 106, 5, 3.0, 3.0},
        {154, 106, 8, 3.0, 3.5},
        {132, 86, 9, 8, 2.5},
        {158, 84, 11, 9, 2.0},
        // eye sockets (hollow) and the eyeballs in them
        {153, 116.5, 7.5, 4.6, -7.0},
        {125, 116.5, 4.5, 4.2, -5.0},
        {153, 116.5, 4.2, 2.6, 3.5},
        {125.5, 116.8, 2.8, 2.2, 2.5},
        // cheekbones, the hollow below them, the cheek by the mouth
        {162, 128, 8, 6, 3.5},
        {124, 127, 4, 6, 2.0},
        {164, 145, 7, 7, -3.5},
        {148, 143, 5, 5, 2.5},
        {126, 146, 3, 5, 1.5},
        // mouth: lips, the line between them, the groove above the chin
        {138, 148.5, 6, 2.3, 2.0},
        {138, 155, 6, 2.0, 2.2},
        {138, 151.8, 8, 0.9, -1.8},
        {138, 159.5, 5, 1.6, -1.6},
        // chin, jowls, jaw
        {139, 165, 7, 5.5, 7.0},
        {154, 161, 8, 6, 4.0},
        {170, 154, 8, 8, 3.0},
        // temple hollow
        {178, 100, 6, 9, -3.0},
    };
    for (const Bump& b : bumps) {
        const double u = (x - b.x) / b.sx, v = (y - b.y) / b.sy;
        const double e = u * u + v * v;
        if (e < 16)
            h += b.amp * std::exp(-0.5 * e);
    }
    // The nasolabial fold: a groove from the nose wing past the mouth corner.
    for (double t = 0; t <= 1.0; t += 0.1) {
        const double fx = 142 + 13 * t, fy = 138 + 18 * t;
        const double e = ((x - fx) * (x - fx) + (y - fy) * (y - fy)) / (1.6 * 1.6);
        if (e < 16)
            h -= 0.55 * std::exp(-0.5 * e);
    }
    return h;
}

// Shades the head inside `outline` (figure coordinates) by its relief, lit
// from the upper left and the front, with the shadows the relief casts.
void ShadeHead(QImage& image, const QPainterPath& outline)
{
    const QPainterPath onCanvas = kFigure.map(outline);
    const QTransform toFigure = kFigure.inverted();
    const QRect box = onCanvas.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    const double lx = -0.38, ly = -0.45, lz = 0.81; // towards the light
    const double ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    QImage skin = NewLayer(image.width(), image.height());
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(skin.scanLine(y));
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x) {
            const QPointF f = toFigure.map(QPointF(x + 0.5, y + 0.5));
            if (!outline.contains(f))
                continue;
            const double e = 0.5;
            const double hx =
                (HeadHeight(f.x() + e, f.y()) - HeadHeight(f.x() - e, f.y())) / (2 * e);
            const double hy =
                (HeadHeight(f.x(), f.y() + e) - HeadHeight(f.x(), f.y() - e)) / (2 * e);
            double nx = -hx, ny = -hy, nz = 1.0;
            const double nn = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nn;
            ny /= nn;
            nz /= nn;
            const double ndl = (nx * lx + ny * ly + nz * lz) / ln;
            // Wrapped diffuse light: skin lets light round its edges.
            double light = std::max(0.0, (ndl + 0.25) / 1.25);
            // Cast shadow: march towards the light over the relief.
            const double h0 = HeadHeight(f.x(), f.y());
            double shadow = 0;
            const double lxy = std::hypot(lx, ly);
            for (int k = 1; k <= 40; ++k) {
                const double t = 0.5 * k;
                const double over =
                    HeadHeight(f.x() + lx / lxy * t, f.y() + ly / lxy * t) - (h0 + lz / lxy * t);
                if (over > 0)
                    shadow = std::max(shadow, std::min(1.0, over / 1.5));
            }
            light *= 1 - 0.55 * shadow;
            // A soft sheen on forehead, nose and cheekbone.
            const double hxv = lx / ln, hyv = ly / ln, hzv = lz / ln + 1.0;
            const double hn = std::sqrt(hxv * hxv + hyv * hyv + hzv * hzv);
            const double specular =
                std::pow(std::max(0.0, (nx * hxv + ny * hyv + nz * hzv) / hn), 14);
            // Fill light from the front right keeps the shaded side readable.
            const double fx = 0.45, fy = -0.10, fz = 0.89;
            const double fill = std::max(0.0, nx * fx + ny * fy + nz * fz);
            // Old skin is not even: faint blotches.
            const double blotch = 1.0 + 0.07 * (Fbm(f.x() / 5.0, f.y() / 5.0, 3, 313) - 0.5);
            // Light thrown up by the white neckcloth onto the underside of the jaw.
            const double bounce = std::max(0.0, ny * 0.95 + nz * 0.3);
            const double v =
                (255 * (0.20 + 0.60 * light + 0.20 * fill + 0.22 * bounce) + 22 * specular) *
                blotch;
            line[x] = qRgb(ClampByte(v), ClampByte(v), ClampByte(v));
        }
    }
    Blur(skin, 0.45);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(onCanvas);
    p.drawImage(0, 0, skin);
}

void Stroke(QPainter& p, const QPainterPath& path, double width, const QColor& colour)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void Fill(QPainter& p, const QPainterPath& path, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

QPainterPath Curve(std::initializer_list<QPointF> points)
{
    // Catmull-Rom through the points.
    const std::vector<QPointF> pt(points);
    QPainterPath path(pt.front());
    for (std::size_t i = 0; i + 1 < pt.size(); ++i) {
        const QPointF p0 = pt[i == 0 ? 0 : i - 1], p1 = pt[i], p2 = pt[i + 1];
        const QPointF p3 = pt[i + 2 < pt.size() ? i + 2 : i + 1];
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    return path;
}

QPainterPath Closed(std::initializer_list<QPointF> points)
{
    const std::vector<QPointF> pt(points);
    const std::size_t n = pt.size();
    QPainterPath path(pt[0]);
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF p0 = pt[(i + n - 1) % n], p1 = pt[i], p2 = pt[(i + 1) % n],
                      p3 = pt[(i + 2) % n];
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    path.closeSubpath();
    return path;
}

} // namespace

QImage PaintPortrait()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    Rng rng(0xB0A7A5);

    // Mottled studio backdrop, darkest round the figure and lighter behind
    // the shaded side of the head, fading out towards the oval's edge.
    for (int y = 0; y < kHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double dx = (x - 150.0) / 146.0, dy = (y - 172.0) / 182.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            double v = 128 + 70 * Smoothstep(0.45, 1.0, r);
            const double hx = (x - 215.0) / 70.0, hy = (y - 120.0) / 90.0;
            v += 32 * std::exp(-(hx * hx + hy * hy));
            v += 30 * (Fbm(x / 45.0, y / 45.0, 5, 901) - 0.5);
            v += 8 * (Fbm(x / 9.0, y / 9.0, 2, 907) - 0.5);
            line[x] = qRgb(ClampByte(v), ClampByte(v), ClampByte(v));
        }
    }

    // --- Chair post behind the far shoulder ---
    Layer(image, 0.5, [](QPainter& p) {
        p.translate(30, 0);
        QLinearGradient wood(QPointF(28, 0), QPointF(50, 0));
        wood.setColorAt(0, Grey(40));
        wood.setColorAt(0.3, Grey(120));
        wood.setColorAt(0.55, Grey(70));
        wood.setColorAt(1, Grey(28));
        p.setPen(Qt::NoPen);
        p.setBrush(wood);
        p.drawRect(QRectF(30, 196, 18, 170));
        p.drawEllipse(QPointF(39, 196), 12, 4);
        QRadialGradient knob(QPointF(35, 178), 12);
        knob.setColorAt(0, Grey(150));
        knob.setColorAt(0.6, Grey(65));
        knob.setColorAt(1, Grey(25));
        p.setBrush(knob);
        p.drawEllipse(QPointF(39, 183), 11, 12);
        p.drawEllipse(QRectF(31, 192, 16, 6));
        // The top rail running back from the post.
        QLinearGradient rail(QPointF(0, 200), QPointF(0, 214));
        rail.setColorAt(0, Grey(115));
        rail.setColorAt(0.5, Grey(60));
        rail.setColorAt(1, Grey(30));
        p.setBrush(rail);
        p.drawRect(QRectF(-60, 201, 92, 13));
    });

    // --- Body: the dark coat ---
    const QPainterPath coat = Closed({
        QPointF(10, 357),
        QPointF(30, 290),
        QPointF(52, 238),
        QPointF(78, 212),
        QPointF(110, 198),
        QPointF(140, 196),
        QPointF(185, 190),
        QPointF(222, 200),
        QPointF(252, 220),
        QPointF(272, 262),
        QPointF(288, 330),
        QPointF(295, 357),
    });
    Layer(image, 0.6, [&](QPainter& p) {
        QLinearGradient g(QPointF(40, 200), QPointF(280, 330));
        g.setColorAt(0, Grey(52));
        g.setColorAt(0.5, Grey(34));
        g.setColorAt(1, Grey(22));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(coat);
    });
    // Folds and the sheen of the cloth.
    Layer(
        image, 2.2,
        [&](QPainter& p) {
            Stroke(p,
                   Curve({QPointF(62, 236), QPointF(54, 270), QPointF(46, 320), QPointF(42, 357)}),
                   7, Grey(95, 0.55));
            Stroke(p, Curve({QPointF(85, 222), QPointF(80, 250), QPointF(78, 290)}), 4,
                   Grey(90, 0.45));
            Stroke(
                p,
                Curve({QPointF(232, 214), QPointF(252, 250), QPointF(262, 300), QPointF(270, 357)}),
                6, Grey(80, 0.45));
            Stroke(p, Curve({QPointF(205, 232), QPointF(222, 268), QPointF(236, 320)}), 3,
                   Grey(14, 0.7));
            Stroke(p, Curve({QPointF(60, 300), QPointF(80, 318), QPointF(96, 350)}), 3,
                   Grey(14, 0.7));
            Stroke(p, Curve({QPointF(244, 290), QPointF(252, 322), QPointF(258, 357)}), 2.5,
                   Grey(12, 0.7));
        },
        &coat);

    // Lapels: broad, turned back, their edges catching the light.
    const QPainterPath leftLapel = Closed({
        QPointF(96, 200),
        QPointF(116, 196),
        QPointF(124, 226),
        QPointF(132, 262),
        QPointF(138, 300),
        QPointF(122, 292),
        QPointF(102, 262),
        QPointF(84, 226),
    });
    const QPainterPath rightLapel = Closed({
        QPointF(178, 192),
        QPointF(204, 198),
        QPointF(214, 230),
        QPointF(198, 268),
        QPointF(170, 306),
        QPointF(166, 268),
        QPointF(172, 226),
    });
    // Waistcoat and shirt in the opening between the lapels.
    const QPainterPath opening = Closed({
        QPointF(118, 200),
        QPointF(176, 196),
        QPointF(172, 240),
        QPointF(166, 290),
        QPointF(150, 330),
        QPointF(136, 296),
        QPointF(126, 244),
    });
    Layer(image, 0.6, [&](QPainter& p) {
        QLinearGradient vest(QPointF(120, 200), QPointF(170, 320));
        vest.setColorAt(0, Grey(70));
        vest.setColorAt(1, Grey(38));
        Fill(p, opening, QColor(0, 0, 0, 0));
        p.setBrush(vest);
        p.setPen(Qt::NoPen);
        p.drawPath(opening);
        // The shirt frill below the neckcloth.
        const QPainterPath frill = Closed({QPointF(134, 200), QPointF(160, 198), QPointF(156, 224),
                                           QPointF(148, 248), QPointF(140, 226)});
        QLinearGradient shirt(QPointF(130, 200), QPointF(165, 260));
        shirt.setColorAt(0, Grey(232));
        shirt.setColorAt(1, Grey(165));
        p.setBrush(shirt);
        p.drawPath(frill);
        p.setPen(QPen(Grey(140, 0.8), 0.9));
        for (int k = 0; k < 4; ++k)
            p.drawPath(Curve({QPointF(139 + 4 * k, 206), QPointF(141 + 3 * k, 222),
                              QPointF(145 + 1.5 * k, 240)}));
        // Waistcoat buttons.
        for (int k = 0; k < 3; ++k) {
            const QPointF c(158 - 4 * k, 268 + 18 * k);
            QRadialGradient b(c - QPointF(0.8, 0.8), 3);
            b.setColorAt(0, Grey(150));
            b.setColorAt(1, Grey(20));
            p.setBrush(b);
            p.setPen(Qt::NoPen);
            p.drawEllipse(c, 2.6, 2.6);
        }
    });
    Layer(image, 0.7, [&](QPainter& p) {
        QLinearGradient g(QPointF(80, 200), QPointF(140, 300));
        g.setColorAt(0, Grey(70));
        g.setColorAt(1, Grey(36));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(leftLapel);
        QLinearGradient h(QPointF(210, 200), QPointF(170, 300));
        h.setColorAt(0, Grey(44));
        h.setColorAt(1, Grey(24));
        p.setBrush(h);
        p.drawPath(rightLapel);
        // Lit edges of the turned-back cloth.
        Stroke(p,
               Curve({QPointF(116, 198), QPointF(124, 226), QPointF(132, 262), QPointF(138, 300)}),
               1.3, Grey(125, 0.8));
        Stroke(p,
               Curve({QPointF(178, 194), QPointF(172, 226), QPointF(166, 268), QPointF(170, 306)}),
               1.0, Grey(95, 0.7));
        Stroke(p, Curve({QPointF(84, 226), QPointF(102, 262), QPointF(122, 292)}), 1.0,
               Grey(15, 0.8));
    });

    // High coat collar standing behind the neck.
    const QPainterPath collarBack = Closed({
        QPointF(102, 200),
        QPointF(103, 184),
        QPointF(111, 172),
        QPointF(120, 178),
        QPointF(121, 198),
    });
    const QPainterPath collarRight = Closed({
        QPointF(178, 196),
        QPointF(184, 170),
        QPointF(196, 154),
        QPointF(208, 158),
        QPointF(214, 182),
        QPointF(206, 202),
    });
    Layer(image, 0.6, [&](QPainter& p) {
        QLinearGradient g(QPointF(96, 0), QPointF(124, 0));
        g.setColorAt(0, Grey(105));
        g.setColorAt(1, Grey(55));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(collarBack);
        QLinearGradient h(QPointF(180, 0), QPointF(214, 0));
        h.setColorAt(0, Grey(28));
        h.setColorAt(0.6, Grey(48));
        h.setColorAt(1, Grey(30));
        p.setBrush(h);
        p.drawPath(collarRight);
        Stroke(p, Curve({QPointF(196, 155), QPointF(207, 159), QPointF(213, 180)}), 1.0,
               Grey(90, 0.7));
    });

    // --- Neckcloth: white linen wound high round the neck ---
    const QPainterPath neckcloth = Closed({
        QPointF(118, 176),
        QPointF(128, 164),
        QPointF(146, 170),
        QPointF(166, 164),
        QPointF(182, 156),
        QPointF(190, 166),
        QPointF(188, 184),
        QPointF(172, 196),
        QPointF(148, 201),
        QPointF(126, 197),
        QPointF(116, 188),
    });
    Layer(image, 0.6, [&](QPainter& p) {
        // A cylinder of linen: lit on the left, turning into shade on the right.
        QLinearGradient g(QPointF(116, 0), QPointF(190, 0));
        g.setColorAt(0, Grey(205));
        g.setColorAt(0.22, Grey(240));
        g.setColorAt(0.5, Grey(215));
        g.setColorAt(0.8, Grey(160));
        g.setColorAt(1, Grey(120));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(neckcloth);
    });
    Layer(
        image, 1.1,
        [&](QPainter& p) {
            // The turns of the wound cloth: a shaded crease under each lit roll.
            Stroke(p,
                   Curve({QPointF(117, 181), QPointF(134, 186), QPointF(156, 185),
                          QPointF(174, 180), QPointF(190, 172)}),
                   1.8, Grey(125, 0.65));
            Stroke(
                p,
                Curve({QPointF(119, 191), QPointF(140, 196), QPointF(162, 194), QPointF(182, 187)}),
                1.6, Grey(130, 0.6));
            Stroke(
                p,
                Curve({QPointF(121, 177), QPointF(136, 181), QPointF(156, 180), QPointF(172, 175)}),
                1.4, Grey(255, 0.75));
            Stroke(
                p,
                Curve({QPointF(121, 187), QPointF(140, 191), QPointF(160, 190), QPointF(178, 184)}),
                1.2, Grey(255, 0.6));
            // Shade under the chin and jaw.
            Fill(p,
                 Closed({QPointF(128, 166), QPointF(150, 172), QPointF(170, 166), QPointF(186, 158),
                         QPointF(184, 168), QPointF(160, 177), QPointF(138, 175)}),
                 Grey(105, 0.75));
            // The small knot in front, with its fold.
            Fill(p,
                 Closed({QPointF(140, 190), QPointF(150, 187), QPointF(157, 193), QPointF(151, 201),
                         QPointF(142, 199)}),
                 Grey(228, 0.95));
            Stroke(p, Curve({QPointF(141, 193), QPointF(149, 195), QPointF(156, 194)}), 1.0,
                   Grey(125, 0.8));
            Stroke(p, Curve({QPointF(150, 188), QPointF(151, 194), QPointF(149, 200)}), 0.8,
                   Grey(150, 0.6));
        },
        &neckcloth);

    // --- Head ---
    const QPainterPath head = Closed({
        QPointF(150, 64),
        QPointF(176, 70),
        QPointF(193, 88),
        QPointF(198, 112),
        QPointF(194, 136),
        QPointF(184, 152),
        QPointF(166, 166),
        QPointF(146, 172),
        QPointF(134, 168),
        QPointF(127, 158),
        QPointF(124, 146),
        QPointF(122, 130),
        QPointF(121, 116),
        QPointF(121, 100),
        QPointF(124, 84),
        QPointF(134, 70),
    });
    ShadeHead(image, head);
    // Lines the relief is too coarse for: nostril, mouth, wrinkles.
    Layer(
        image, 0.55,
        [&](QPainter& p) {
            SoftSpot(p, QPointF(133, 141.2), 2.3, 1.3, -10, Grey(25, 0.9));
            Stroke(p, Curve({QPointF(137.5, 135), QPointF(141, 138.5), QPointF(138.5, 141.8)}), 0.9,
                   Grey(70, 0.6));
            Stroke(p, Curve({QPointF(143, 138), QPointF(149, 145), QPointF(153, 153)}), 1.0,
                   Grey(95, 0.3));
            Stroke(p,
                   Curve({QPointF(128, 152), QPointF(134, 151.2), QPointF(141, 151.5),
                          QPointF(148, 152), QPointF(151.5, 153.2)}),
                   1.1, Grey(45, 0.85));
            Stroke(p,
                   Curve({QPointF(134, 93), QPointF(141, 91.5), QPointF(147, 92.5),
                          QPointF(154, 91.5)}),
                   0.7, Grey(100, 0.3));
            Stroke(p, Curve({QPointF(138, 98.5), QPointF(146, 97.5), QPointF(155, 98.5)}), 0.6,
                   Grey(100, 0.25));
            Stroke(p, Curve({QPointF(147, 123), QPointF(154, 125), QPointF(161, 123)}), 0.7,
                   Grey(90, 0.25));
            Stroke(p, Curve({QPointF(165, 115), QPointF(170, 116.5)}), 0.6, Grey(80, 0.45));
            Stroke(p, Curve({QPointF(165, 119), QPointF(169, 121.5)}), 0.6, Grey(80, 0.45));
            Stroke(p, Curve({QPointF(120, 122), QPointF(125, 123.5), QPointF(129.5, 122)}), 0.7,
                   Grey(95, 0.4));
        },
        &head);
    // Eyes and brows: crisp.
    Layer(image, 0.5, [&](QPainter& p) {
        // Near eye.
        const QPainterPath nearEye =
            Closed({QPointF(146, 117), QPointF(153, 114), QPointF(161, 116.5), QPointF(153, 119)});
        Fill(p, nearEye, Grey(205));
        p.save();
        p.setClipPath(nearEye);
        Fill(
            p,
            [] {
                QPainterPath c;
                c.addEllipse(QPointF(154.5, 116.3), 3.2, 3.2);
                return c;
            }(),
            Grey(55));
        Fill(
            p,
            [] {
                QPainterPath c;
                c.addEllipse(QPointF(154.5, 116.3), 1.5, 1.5);
                return c;
            }(),
            Grey(15));
        p.restore();
        SoftSpot(p, QPointF(153.5, 115.3), 0.9, 0.9, 0, Grey(255, 0.9));
        Stroke(p,
               Curve({QPointF(145, 117), QPointF(150, 113.5), QPointF(156, 113.8),
                      QPointF(162, 116.5)}),
               1.4, Grey(40));
        Stroke(p, Curve({QPointF(146, 111.5), QPointF(153, 109.5), QPointF(161, 111)}), 0.8,
               Grey(110, 0.7)); // lid fold
        // Far eye, foreshortened.
        const QPainterPath farEye = Closed(
            {QPointF(121, 117), QPointF(125, 115), QPointF(130, 116.5), QPointF(125, 118.5)});
        Fill(p, farEye, Grey(200));
        p.save();
        p.setClipPath(farEye);
        Fill(
            p,
            [] {
                QPainterPath c;
                c.addEllipse(QPointF(127.3, 116.7), 2.4, 2.4);
                return c;
            }(),
            Grey(40));
        p.restore();
        Stroke(p, Curve({QPointF(120.5, 117), QPointF(124, 114.5), QPointF(130.5, 116)}), 1.2,
               Grey(45));
        // Brows: grey and bushy.
        for (int k = 0; k < 14; ++k) {
            const double t = k / 13.0;
            const QPointF a(143 + 22 * t, 108.5 - 3 * std::sin(3.1416 * t) + 0.3 * (k % 2));
            Stroke(p, Curve({a, a + QPointF(3.5, -1.8 + 0.4 * (k % 3))}), 1.1,
                   Grey(k % 2 ? 150 : 95, 0.85));
        }
        for (int k = 0; k < 8; ++k) {
            const double t = k / 7.0;
            const QPointF a(119 + 11 * t, 109.5 - 2 * std::sin(3.1416 * t));
            Stroke(p, Curve({a, a + QPointF(2.5, -1.2)}), 1.0, Grey(k % 2 ? 150 : 100, 0.8));
        }
    });

    // --- Hair: grey, combed back round the skull, thin on the crown ---
    // Strands follow ellipses round the skull from the temple over the top
    // and down behind the ear; thickness grows from the crown to the sides.
    const QPointF skull(160, 113);
    const double skullRx = 39, skullRy = 49;
    auto thickness = [](double angle) { // angle in degrees, 0 = right, -90 = top
        return 0.5 + 7.5 * Smoothstep(-60, -5, angle) - 4.0 * Smoothstep(30, 55, angle);
    };
    // How far the hair reaches inwards over the side of the head, above and
    // round the ear.
    auto inner = [](double angle) {
        return 13.0 * Smoothstep(-60, -25, angle) * (1 - Smoothstep(15, 45, angle));
    };
    auto strand = [&](Rng& r, double angle0, double lift, int steps, double step) {
        QPainterPath path;
        double a = angle0 * 3.14159265 / 180;
        double rho = lift;
        for (int k = 0; k <= steps; ++k) {
            const QPointF pt(skull.x() + (skullRx + rho) * std::cos(a),
                             skull.y() + (skullRy + rho) * std::sin(a));
            if (k == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
            a += step / ((skullRx + skullRy) / 2 + rho);
            rho += r.Normal() * 0.35 - 0.05;
        }
        return path;
    };
    Layer(
        image, 1.6,
        [&](QPainter& p) {
            // The dense body of the hair at the side and back.
            Rng r(0x4A2);
            for (int k = 0; k < 320; ++k) {
                const double angle = -50 + 95 * r.Uniform();
                const double lift = -inner(angle) + (thickness(angle) + inner(angle)) * r.Uniform();
                if (lift > thickness(angle) - 1)
                    continue;
                Stroke(p, strand(r, angle, lift, 10, 1.2), 3.0, Grey(70 + 40 * r.Uniform(), 0.7));
            }
        },
        nullptr);
    Layer(image, 0.45, [&](QPainter& p) {
        Rng r(0x4A3);
        for (int k = 0; k < 650; ++k) {
            // Few strands over the bald crown, many at the side and back.
            const double u = r.Uniform();
            const double angle = u < 0.18 ? -118 + 70 * r.Uniform() : -55 + 100 * r.Uniform();
            const double t = thickness(angle), in = inner(angle) + 2;
            const double lift = -in + (t + in) * r.Uniform();
            // Lit from the upper left: the top of the hair is brightest.
            const double lightness =
                1.0 - Smoothstep(-80, 40, angle) * 0.5 - 0.3 * ((lift + in) / (t + in));
            const double v = 55 + 150 * lightness * (0.55 + 0.45 * r.Uniform());
            const double alpha = angle < -60 ? 0.25 : 0.6;
            Stroke(p, strand(r, angle, lift, 6 + static_cast<int>(10 * r.Uniform()), 1.5),
                   0.7 + 0.5 * r.Uniform(), Grey(v, alpha));
        }
        // Stray strands standing off the outline.
        for (int k = 0; k < 60; ++k) {
            const double angle = -70 + 110 * r.Uniform();
            Stroke(p,
                   strand(r, angle, thickness(angle) + 3 * r.Uniform(),
                          5 + static_cast<int>(6 * r.Uniform()), 1.4),
                   0.5, Grey(150 + 70 * r.Uniform(), 0.45));
        }
    });

    // --- Ear on the near side, in half shade ---
    const QPainterPath ear =
        Closed({QPointF(184, 112), QPointF(191, 108), QPointF(197, 114), QPointF(196, 128),
                QPointF(192, 142), QPointF(186, 144), QPointF(183, 134)});
    Layer(image, 1.5, [&](QPainter& p) { Fill(p, ear.translated(2.5, 1.5), Grey(30, 0.6)); });
    Layer(image, 0.5, [&](QPainter& p) {
        QRadialGradient g(QPointF(187, 116), 20);
        g.setColorAt(0, Grey(190));
        g.setColorAt(1, Grey(120));
        p.setPen(QPen(Grey(70, 0.8), 0.7));
        p.setBrush(g);
        p.drawPath(ear);
        // Rim, bowl and lobe.
        Stroke(
            p,
            Curve({QPointF(187, 112.5), QPointF(193, 114), QPointF(194, 126), QPointF(190, 138)}),
            1.2, Grey(95, 0.8));
        Stroke(p, Curve({QPointF(186, 112), QPointF(191.5, 110.5), QPointF(195.5, 115)}), 0.8,
               Grey(225, 0.8));
        SoftSpot(p, QPointF(188.5, 125), 2.6, 4.5, 0, Grey(60, 0.85));
        SoftSpot(p, QPointF(187.5, 139.5), 2.5, 2.2, 0, Grey(185, 0.8));
    });

    // Side-whisker in front of the ear, and the far temple brushed forward.
    Layer(image, 0.45, [&](QPainter& p) {
        Rng r(0x4A4);
        const QPainterPath whisker =
            Closed({QPointF(179, 106), QPointF(184, 108), QPointF(184.5, 126), QPointF(182, 142),
                    QPointF(179, 143), QPointF(178, 126)});
        p.setOpacity(0.25);
        Fill(p, whisker, Grey(110));
        p.setOpacity(1.0);
        for (int k = 0; k < 70; ++k) {
            const QPointF root(178.5 + 5.5 * r.Uniform(), 104 + 34 * r.Uniform());
            const QPointF tip = root + QPointF(-1.2 + r.Normal() * 0.6, 5 + 3 * r.Uniform());
            Stroke(p, Curve({root, (root + tip) / 2 + QPointF(-0.6, 0), tip}), 0.7,
                   Grey(80 + 90 * r.Uniform(), 0.5));
        }
        for (int k = 0; k < 45; ++k) {
            const QPointF root(124 + 10 * r.Uniform(), 76 + 16 * r.Uniform());
            const QPointF tip = root + QPointF(-5 + r.Normal(), 5 + r.Normal());
            Stroke(p, Curve({root, (root + tip) / 2 + QPointF(0.6, -0.6), tip}), 0.8,
                   Grey(170 + 70 * r.Uniform(), 0.55));
        }
    });

    // --- The photograph: oval mount, tone, grain ---
    Blur(image, 0.35);
    for (int y = 0; y < kHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            double v = qRed(line[x]) / 255.0;
            v = 0.06 + 0.88 * v;
            const double dx = (x - 150.0) / 148.0, dy = (y - 174.0) / 184.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double fade =
                Smoothstep(0.84, 1.0, r + 0.05 * (Fbm(x / 12.0, y / 12.0, 3, 55) - 0.5));
            const double paper = 0.90 + 0.03 * (Fbm(x / 30.0, y / 30.0, 3, 57) - 0.5);
            v = v * (1 - fade) + paper * fade;
            line[x] = qRgb(ClampByte(v * 255), ClampByte(v * 255), ClampByte(v * 255));
        }
    }
    AddGrain(image, 4.0, 0xB20A1, true);
    MakeGrey(image);
    return image;
}

} // namespace zorbelin::assetgen
