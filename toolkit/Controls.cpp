#include "Controls.h"

#include "Application.h"
#include "Fonts.h"
#include "Form.h"
#include "Picture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QRegion>

#include <algorithm>

namespace zorbelin::toolkit {

namespace {

constexpr int kGlyphSize = 18;

QColor Q(core::Color c) { return QColor(c.r, c.g, c.b); }
QString U(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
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

} // namespace

QPalette KeepColoursWhenDisabled(QPalette palette)
{
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Disabled, r, palette.color(QPalette::Inactive, r));
    }
    return palette;
}

TBitBtn::TBitBtn(TForm* owner, std::string_view caption, TBounds bounds, FontSpec font,
                 TBitBtnKind kind)
    : QPushButton(U(caption), owner), owner_(owner), kind_(kind)
{
    setGeometry(R(bounds));
    setFont(MakeFont(font.Face, font.PixelHeight, font.Bold));
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    SetFontColor(font.Color);
    switch (kind) {
    case TBitBtnKind::bkOK:
        modalResult_ = mrOk;
        default_ = true;
        break;
    case TBitBtnKind::bkAbort:
        modalResult_ = mrAbort;
        break;
    case TBitBtnKind::bkCustom:
        break;
    }
    if (kind != TBitBtnKind::bkCustom) {
        setIcon(StockGlyph(kind));
        setIconSize(QSize(kGlyphSize, kGlyphSize));
    }
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TBitBtn::SetCaption(std::string_view caption) { setText(U(caption)); }

void TBitBtn::SetFontColor(std::optional<core::Color> color)
{
    fontColor_ = color;
    ApplyTextColor(this, QPalette::ButtonText, color);
}

namespace {

// The dotted focus rectangle of the toolkit the windows were designed for,
// whatever the style draws: the pupil sees where the keyboard is.
void DrawFocusFrame(QWidget* widget, QRect frame)
{
    QPainter painter(widget);
    painter.setPen(QPen(widget->palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

} // namespace

void TBitBtn::paintEvent(QPaintEvent*)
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
    if (hasFocus())
        DrawFocusFrame(this, rect().adjusted(4, 4, -4, -4));
}

void TBitBtn::Click()
{
    if (owner_)
        owner_->SetModalResult(modalResult_);
    if (OnClick && Application)
        Application->Dispatch(OnClick);
}

TLabel::TLabel(TForm* parent, std::string_view text, TPoint topLeft, FontSpec font)
    : QLabel(U(text), parent), color_(font.Color)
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

void TLabel::SetCaption(std::string_view text)
{
    setText(U(text));
    adjustSize();
    if (!readOutOf_.isEmpty())
        setAccessibleName(readOutOf_ + QStringLiteral(": ") + this->text());
}

std::string TLabel::Caption() const { return text().toStdString(); }

void TLabel::SetReadOutOf(std::string_view what)
{
    readOutOf_ = U(what);
    SetCaption(text().toStdString());
}

TScrollBar::TScrollBar(TForm* parent, TBounds bounds, int min, int max, int position)
    : QScrollBar(Qt::Horizontal, parent)
{
    setGeometry(R(bounds));
    setRange(min, max);
    setSingleStep(1);
    setPageStep(1);
    setValue(position);
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (OnChange && Application)
            Application->Dispatch(OnChange);
    });
}

void TScrollBar::keyPressEvent(QKeyEvent* event)
{
    // QScrollBar inverts its controls so that Page Down moves a vertical bar
    // down, which also sends a horizontal bar right on Left. Left goes back
    // and Right on, as on Windows; every other key as Qt has it.
    const bool left = event->key() == Qt::Key_Left, right = event->key() == Qt::Key_Right;
    if (orientation() == Qt::Horizontal && (left || right) &&
        event->modifiers() == Qt::NoModifier) {
        triggerAction(left ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

void TScrollBar::paintEvent(QPaintEvent* event)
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

// Forwards drawing to the surface and remembers which tiles of it changed, so
// that only those are repainted, once, after the running handler returns.
class TImage::SurfaceCanvas final : public core::Canvas {
public:
    static constexpr int kTile = 32;

    SurfaceCanvas(TImage& owner, core::PixelSurface& surface)
        : owner_(owner), surface_(surface), columns_((surface.Width() + kTile - 1) / kTile),
          rows_((surface.Height() + kTile - 1) / kTile),
          dirty_(static_cast<std::size_t>(columns_) * rows_, false)
    {
    }
    void SetPenColor(core::Color c) override { surface_.SetPenColor(c); }
    void SetPenStyle(core::PenStyle s) override { surface_.SetPenStyle(s); }
    void SetBrushColor(core::Color c) override { surface_.SetBrushColor(c); }
    void Ellipse(int x1, int y1, int x2, int y2) override
    {
        surface_.Ellipse(x1, y1, x2, y2);
        Mark(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    }
    void MoveTo(int x, int y) override
    {
        surface_.MoveTo(x, y);
        penX_ = x;
        penY_ = y;
    }
    void LineTo(int x, int y) override
    {
        surface_.LineTo(x, y);
        Mark(std::min(penX_, x), std::min(penY_, y), std::max(penX_, x) + 1, std::max(penY_, y) + 1);
        penX_ = x;
        penY_ = y;
    }

    // The changed tiles as one region, rows of runs; clears them.
    QRegion TakeDirty()
    {
        std::vector<QRect> rects;
        for (int row = 0; row < rows_; ++row) {
            int column = 0;
            while (column < columns_) {
                if (!dirty_[row * columns_ + column]) {
                    ++column;
                    continue;
                }
                const int start = column;
                while (column < columns_ && dirty_[row * columns_ + column])
                    dirty_[row * columns_ + column++] = false;
                rects.emplace_back(start * kTile, row * kTile, (column - start) * kTile, kTile);
            }
        }
        pending_ = false;
        QRegion region;
        region.setRects(rects.data(), static_cast<int>(rects.size()));
        return region;
    }

private:
    // [x1, x2) x [y1, y2) changed.
    void Mark(int x1, int y1, int x2, int y2)
    {
        const int c1 = std::clamp(x1 / kTile, 0, columns_ - 1);
        const int c2 = std::clamp((x2 - 1) / kTile, 0, columns_ - 1);
        const int r1 = std::clamp(y1 / kTile, 0, rows_ - 1);
        const int r2 = std::clamp((y2 - 1) / kTile, 0, rows_ - 1);
        if (x2 <= 0 || y2 <= 0 || x1 >= surface_.Width() || y1 >= surface_.Height())
            return;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                dirty_[r * columns_ + c] = true;
        if (!pending_) {
            pending_ = true;
            // Posted, so it runs after the handler that draws has returned.
            QMetaObject::invokeMethod(&owner_, [this] { owner_.update(TakeDirty()); },
                                      Qt::QueuedConnection);
        }
    }

    TImage& owner_;
    core::PixelSurface& surface_;
    int columns_, rows_;
    std::vector<bool> dirty_;
    bool pending_ = false;
    int penX_ = 0, penY_ = 0;
};

namespace {
QAccessibleInterface* AccessibleImage(const QString&, QObject* object)
{
    if (auto* image = qobject_cast<TImage*>(object))
        return new QAccessibleWidget(image, QAccessible::Graphic);
    return nullptr;
}
} // namespace

void InstallAccessibleImages()
{
    // Once per application object: Qt forgets its factories with it.
    QAccessible::removeFactory(AccessibleImage);
    QAccessible::installFactory(AccessibleImage);
}

TImage::TImage(TForm* parent, TBounds bounds) : QWidget(parent)
{
    setGeometry(R(bounds));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TImage::~TImage() = default;

void TImage::LoadPicture(std::string_view name)
{
    SetPicture(LoadJpegResource(QStringLiteral(":/pictures/") + U(name)));
}

void TImage::SetAccessibleName(std::string_view name) { setAccessibleName(U(name)); }

void TScrollBar::SetAccessibleName(std::string_view name) { setAccessibleName(U(name)); }

void TImage::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

core::Canvas& TImage::Canvas()
{
    if (!surface_) {
        surface_ = std::make_unique<core::PixelSurface>(width(), height());
        canvas_ = std::make_unique<SurfaceCanvas>(*this, *surface_);
        update();
    }
    return *canvas_;
}

QImage TImage::SurfaceImage() const
{
    if (!surface_)
        return {};
    return QImage(reinterpret_cast<const uchar*>(surface_->Bits()), surface_->Width(),
                  surface_->Height(), surface_->Width() * 4, QImage::Format_RGB32);
}

void TImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    if (surface_) {
        painter.drawImage(event->rect(), SurfaceImage(), event->rect());
    } else if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
    }
}

TTimer::TTimer(QObject* parent, int interval) : QObject(parent), interval_(interval)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer && Application)
            Application->Dispatch(OnTimer);
    });
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

void TTimer::Restart()
{
    timer_.stop();
    if (enabled_)
        timer_.start(std::max(interval_, kShortestInterval));
}

} // namespace zorbelin::toolkit
