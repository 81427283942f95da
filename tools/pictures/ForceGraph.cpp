// The pair force against distance, from the crystal model's own evaluation,
// drawn like a textbook figure. Attraction is drawn upwards.
#include "Pictures.h"

#include "Paint.h"
#include "crystal/CrystalModel.h"
#include "crystal/Dynamics.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace zorbelin::assetgen {

namespace {

// Renders the curve of pair force against distance into a fixed-size image and returns it. A
// crystal state is prepared first, pair terms are taken from it, and each point of the curve is
// one evaluation of those terms. The lattice constant sets the horizontal scale and the force at
// twice that distance the vertical one, so the layout below holds whatever units the model uses.
constexpr int kWidth = 370, kHeight = 345;
constexpr double kAxisX = 28;     // vertical axis
constexpr double kAxisY = 150;    // horizontal axis
constexpr double kLatticePx = 56; // the lattice constant on the picture
constexpr double kPeakPx = 95;    // height of the attraction peak

// Takes a direction of any length except zero, because it is divided by its own norm. It leaves
// the painter with no pen and a black brush, so callers must set both again before they draw lines
// or open paths.
void Arrowhead(QPainter& p, QPointF tip, QPointF direction, double length, double halfWidth)
{
    const double n = std::hypot(direction.x(), direction.y());
    const QPointF d(direction.x() / n, direction.y() / n);
    const QPointF side(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - d * length + side * halfWidth);
    head.lineTo(tip - d * length * 0.78);
    head.lineTo(tip - d * length - side * halfWidth);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(head);
}

} // namespace

QImage PaintForceGraph()
{
    using namespace zorbelin::crystal;
    CrystalState state(kCrystal1);
    state.LatticeConstant = kCrystal1.FixedLatticeConstant;
    state.Settings.Apply(1);
    // The terms are built from the state, so the lattice constant and the settings have to be in
    // place before this line.
    const PairTerms terms = PairTerms::For(state);
    const auto lattice = static_cast<double>(state.LatticeConstant);

    // Force on a particle from a partner at distance dx along its row, taken
    // positive when it pulls the particle towards the partner.
    auto attraction = [&](std::int32_t dx) {
        return -static_cast<double>(EvaluatePair(terms, dx, 0, false).X);
    };
    // This force is the unit of height and must not be zero, since each sample is divided by it.
    // At twice the lattice constant the curve passes x = 28 + 112 = 140, y = 150 - 95 = 55.
    const double peak = attraction(static_cast<std::int32_t>(2 * lattice));
    const double pxPerUnit = kLatticePx / lattice;

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Axes, crisp two-pixel lines.
    QPen axisPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(axisPen);
    // The axis ends at y = 14, just where the notch of the arrowhead lies (4 + 0.78 * 13 = 14.14),
    // so no gap shows.
    p.drawLine(QPointF(kAxisX, kHeight - 6), QPointF(kAxisX, 14));
    p.drawLine(QPointF(kAxisX - 6, kAxisY), QPointF(kWidth - 14, kAxisY));
    Arrowhead(p, QPointF(kAxisX, 4), QPointF(0, -1), 13, 5);
    Arrowhead(p, QPointF(kWidth - 4, kAxisY), QPointF(1, 0), 13, 5);

    QPen tickPen(Qt::black, 1.5, Qt::SolidLine, Qt::FlatCap);
    p.setPen(tickPen);
    const double tickStep = kLatticePx / 2;
    for (double x = kAxisX + tickStep; x < kWidth - 24; x += tickStep)
        p.drawLine(QPointF(x, kAxisY - 4), QPointF(x, kAxisY + 4));
    for (double y = kAxisY - tickStep; y > 24; y -= tickStep)
        p.drawLine(QPointF(kAxisX - 4, y), QPointF(kAxisX + 4, y));
    for (double y = kAxisY + tickStep; y < kHeight - 8; y += tickStep)
        p.drawLine(QPointF(kAxisX - 4, y), QPointF(kAxisX + 4, y));

    QFont italic("DejaVu Sans");
    italic.setPixelSize(17);
    italic.setItalic(true);
    p.setFont(italic);
    p.setPen(Qt::black);
    p.drawText(QPointF(kAxisX + 10, 22), "F");
    p.drawText(QPointF(kWidth - 20, kAxisY + 22), "r");
    QFont plain("DejaVu Sans");
    plain.setPixelSize(14);
    p.setFont(plain);
    p.drawText(QPointF(kAxisX - 15, kAxisY + 17), "0");

    // The curve, sampled at the model's integer distances.
    QPainterPath curve;
    bool started = false;
    for (double x = kAxisX + 1; x <= kWidth - 16; x += 0.25) {
        // The point is placed from the rounded distance, not from x, so that it sits exactly where
        // the force was evaluated.
        const auto dx = static_cast<std::int32_t>(std::lround((x - kAxisX) / pxPerUnit));
        const double y = kAxisY - attraction(dx) / peak * kPeakPx;
        const QPointF point(kAxisX + dx * pxPerUnit, y);
        // Close in, the repulsion grows far beyond the picture. Samples below y = 385, a repulsion
        // of about 2.5 times the peak, are dropped; the 40 pixels of margin let the curve run out
        // through the bottom edge.
        if (y > kHeight + 40)
            continue;
        if (!started) {
            curve.moveTo(point);
            started = true;
        } else {
            curve.lineTo(point);
        }
    }
    // Arrowhead left a black brush, which would fill the open curve.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);

    // The lattice constant: where the force changes sign.
    const double crossing = kAxisX + lattice * pxPerUnit;
    const double arrowY = kAxisY - 13;
    p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::FlatCap));
    // The shaft runs from x = 36 to 76 and ends just inside the notches of the two heads, whose
    // tips are at 29 and 83.
    p.drawLine(QPointF(kAxisX + 8, arrowY), QPointF(crossing - 8, arrowY));
    Arrowhead(p, QPointF(kAxisX + 1, arrowY), QPointF(-1, 0), 10, 3.8);
    Arrowhead(p, QPointF(crossing - 1, arrowY), QPointF(1, 0), 10, 3.8);

    QFont bold("DejaVu Sans");
    bold.setPixelSize(22);
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(QColor(255, 0, 0));
    const QRectF label(kAxisX, arrowY - 32, crossing - kAxisX, 28);
    p.drawText(label, Qt::AlignHCenter | Qt::AlignBottom, "a");
    p.end();
    return image;
}

} // namespace zorbelin::assetgen
