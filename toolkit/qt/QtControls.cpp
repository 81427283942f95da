#include "QtControls.h"

#include "QtFonts.h"
#include "QtForm.h"
#include "QtPicture.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include <utility>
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

// A control as a screen reader reads it (Qt's own interfaces report the
// unscaled place): a button by its caption with "press", a text line or
// paragraph as text, a scroll bar with its value, a picture by its name.
class AccessibleControl final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    AccessibleControl(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role)
    {
        if (role == QAccessible::Button)
            addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QRect rect() const override { return DevicePixels(QAccessibleWidget::rect(), widget()); }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind != QAccessible::Name || !text.isEmpty())
            return text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget()))
            return QString(button->text()).remove(QLatin1Char('&'));
        if (auto* label = qobject_cast<QLabel*>(widget()))
            return label->text();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (auto* button = qobject_cast<QPushButton*>(widget())) {
            state.pressed = button->isDown();
            state.defaultButton = button->isDefault();
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Button && widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && widget()->isEnabled())
            static_cast<QAbstractButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(name);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface && Slider())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return Slider()->value(); }
    void setCurrentValue(const QVariant& value) override { Slider()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return Slider()->maximum(); }
    QVariant minimumValue() const override { return Slider()->minimum(); }
    QVariant minimumStepSize() const override { return Slider()->singleStep(); }

private:
    QAbstractSlider* Slider() const { return qobject_cast<QAbstractSlider*>(widget()); }
};

QAccessibleInterface* AccessibleControls(const QString& className, QObject* object)
{
    // Qt may ask while the widget is still being built, as the Qt class it
    // is built on: its form tells that it is a control.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !dynamic_cast<QtForm*>(widget->parentWidget()))
        return nullptr;
    static const std::pair<QLatin1StringView, QAccessible::Role> kRoles[] = {
        {QLatin1StringView("QPushButton"), QAccessible::Button},
        {QLatin1StringView("QLabel"), QAccessible::StaticText},
        {QLatin1StringView("QScrollBar"), QAccessible::ScrollBar},
        {QLatin1StringView("QWidget"), QAccessible::Graphic}, // an image control
    };
    for (const auto& [name, role] : kRoles)
        if (className == name)
            return new AccessibleControl(widget, role);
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

QRect DevicePixels(const QRect& rect, const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1;
    if (!screen || ratio == 1)
        return rect;
    // A screen's top left corner is the same in both.
    const QPointF origin = screen->geometry().topLeft();
    const QPointF topLeft = origin + (QPointF(rect.topLeft()) - origin) * ratio;
    return {topLeft.toPoint(), (QSizeF(rect.size()) * ratio).toSize()};
}

void InstallAccessibleControls()
{
    // Once per application object: Qt forgets its factories with it.
    QAccessible::removeFactory(AccessibleControls);
    QAccessible::installFactory(AccessibleControls);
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
            // Many small tiles (a crystal's moving particles) go to the
            // screen as their bounding box: one transfer instead of hundreds.
            constexpr std::size_t kManyTiles = 32;
            if (rects.size() > kManyTiles) {
                QRect box;
                for (const QRect& r : rects)
                    box |= r;
                update(box);
                return;
            }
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
