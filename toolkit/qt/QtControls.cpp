#include "QtControls.h"

#include "QtFonts.h"
#include "QtForm.h"
#include "QtPicture.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include <vector>

namespace zorbelin::toolkit::qt {

namespace {

constexpr int kGlyphSize = 18;

QColor Q(core::Color c) { return QColor(c.r, c.g, c.b); }
QRect R(TBounds b) { return QRect(b.Left, b.Top, b.Width, b.Height); }

void ApplyTextColor(QWidget* widget, QPalette::ColorRole role, std::optional<core::Color> color)
{
    QPalette palette = widget->palette();
    const QColor text = color ? Q(*color) : QApplication::palette().color(role);
    palette.setColor(QPalette::Active, role, text);
    palette.setColor(QPalette::Inactive, role, text);
    palette.setColor(QPalette::Disabled, role, text);
    widget->setPalette(palette);
}

// The stock pictures: a green check mark for OK, a red diagonal cross for
// Abort. No button is ever disabled on its own; a disabled window keeps its
// pictures as it keeps its colours.
QIcon StockGlyph(TBitBtnKind kind)
{
    QPixmap pixmap(kGlyphSize, kGlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == TBitBtnKind::bkOK) {
        QPainterPath check;
        check.moveTo(2.5, 9.5);
        check.lineTo(7, 14);
        check.lineTo(15.5, 3.5);
        p.setPen(QPen(QColor(0, 128, 0), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(check);
    } else if (kind == TBitBtnKind::bkAbort) {
        p.setPen(QPen(QColor(200, 0, 0), 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(14, 14));
        p.drawLine(QPointF(14, 4), QPointF(4, 14));
    }
    p.end();
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

// The dotted focus rectangle of the toolkit the windows were designed for,
// whatever the style draws: the pupil sees where the keyboard is.
void DrawFocusFrame(QWidget* widget, QRect frame)
{
    QPainter painter(widget);
    painter.setPen(QPen(widget->palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

QAccessibleInterface* AccessibleImages(const QString&, QObject* object)
{
    if (auto* image = dynamic_cast<QtImage*>(object))
        return new QAccessibleWidget(image, QAccessible::Graphic);
    return nullptr;
}

} // namespace

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QPalette KeepColoursWhenDisabled(QPalette palette)
{
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Disabled, r, palette.color(QPalette::Inactive, r));
    }
    return palette;
}

void InstallAccessibleImages()
{
    // Once per application object: Qt forgets its factories with it.
    QAccessible::removeFactory(AccessibleImages);
    QAccessible::installFactory(AccessibleImages);
}

QtButton::QtButton(TBitBtn& button, QWidget* parent, std::string_view caption, TBounds bounds,
                   const FontSpec& font, TBitBtnKind kind)
    : QtControl(Utf8(caption), parent), button_(button)
{
    setGeometry(R(bounds));
    setFont(MakeFont(font.Face, font.PixelHeight, font.Bold));
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    SetFontColor(font.Color);
    if (kind != TBitBtnKind::bkCustom) {
        setIcon(StockGlyph(kind));
        setIconSize(QSize(kGlyphSize, kGlyphSize));
    }
    connect(this, &QPushButton::clicked, this, [this] { button_.Click(); });
}

void QtButton::SetFontColor(std::optional<TColor> color)
{
    ApplyTextColor(this, QPalette::ButtonText, color);
}

void QtButton::paintEvent(QPaintEvent*)
{
    // Disabled with its window only: drawn as an enabled button.
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!testAttribute(Qt::WA_ForceDisabled)) {
        option.state |= QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(isActiveWindow() ? QPalette::Active
                                                             : QPalette::Inactive);
    }
    QStylePainter(this).drawControl(QStyle::CE_PushButton, option);
    if (!hasFocus())
        return;
    // Four pixels in, unless the caption (and its picture) reaches further:
    // then two pixels clear of it, but never onto the button's bevel.
    const QFontMetrics metrics(font());
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + 4;
    QRect caption(0, 0, metrics.horizontalAdvance(text()) + iconWidth, metrics.height());
    caption.moveCenter(rect().center());
    const QRect frame = (rect().adjusted(4, 4, -4, -4) | caption.adjusted(-3, -3, 3, 3)) &
                        rect().adjusted(2, 2, -2, -2);
    DrawFocusFrame(this, frame);
}

QtLabel::QtLabel(QWidget* parent, std::string_view caption, TPoint topLeft, const FontSpec& font)
    : QtControl(Utf8(caption), parent)
{
    setFont(MakeFont(font.Face, font.PixelHeight, font.Bold));
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    ApplyTextColor(this, QPalette::WindowText, font.Color);
    move(topLeft.X, topLeft.Y);
    adjustSize();
}

void QtLabel::SetCaption(std::string_view caption)
{
    setText(Utf8(caption));
    adjustSize();
}

int QtLabel::TextWidth(std::string_view text) const
{
    return QFontMetrics(font()).horizontalAdvance(Utf8(text));
}

QtScrollBar::QtScrollBar(TScrollBar& bar, QWidget* parent, TBounds bounds, int min, int max,
                         int position)
    : QtControl(Qt::Horizontal, parent)
{
    setGeometry(R(bounds));
    setRange(min, max);
    setSingleStep(1);
    setPageStep(1);
    setValue(position);
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this, [&bar] { bar.Change(); });
}

void QtScrollBar::keyPressEvent(QKeyEvent* event)
{
    // The form layer decides what the bar's keys do (TScrollBar::KeyPressed):
    // left to the form, which hands them back to the focused bar. Keys with
    // a modifier as Qt has them.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && ToolkitKey(*event)) {
        event->ignore();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

void QtScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    // A framed thumb, as a focused scroll bar shows on Windows.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    DrawFocusFrame(this, thumb.adjusted(2, 2, -2, -2));
}

QtImage::QtImage(TImage& image, QWidget* parent, TBounds bounds) : QtControl(parent), image_(image)
{
    setGeometry(R(bounds));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void QtImage::LoadPicture(std::string_view name)
{
    picture_ = LoadJpegResource(QStringLiteral(":/pictures/") + Utf8(name));
    update();
}

void QtImage::RepaintDirtyLater()
{
    // Posted, so it runs after the handler that draws has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            std::vector<QRect> rects;
            for (const TBounds& b : image_.TakeDirty())
                rects.push_back(R(b));
            QRegion region;
            region.setRects(rects.data(), static_cast<int>(rects.size()));
            update(region);
        },
        Qt::QueuedConnection);
}

QImage QtImage::SurfaceImage() const
{
    const core::PixelSurface* surface = image_.Surface();
    if (!surface)
        return {};
    return QImage(reinterpret_cast<const uchar*>(surface->Bits()), surface->Width(),
                  surface->Height(), surface->Width() * 4, QImage::Format_RGB32);
}

void QtImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    if (image_.HasSurface()) {
        painter.drawImage(event->rect(), SurfaceImage(), event->rect());
    } else if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
    }
}

QtTimer::QtTimer(TTimer& timer)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(false);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [&timer] { timer.Tick(); });
}

} // namespace zorbelin::toolkit::qt
