#include "Controls.h"

#include "Application.h"
#include "Fonts.h"
#include "Form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

namespace zorbelin::toolkit {

namespace {

constexpr int kGlyphSize = 18;

QColor Q(core::Color c) { return QColor(c.r, c.g, c.b); }

void ApplyTextColor(QWidget* widget, QPalette::ColorRole role, std::optional<core::Color> color)
{
    QPalette palette = widget->palette();
    const QColor text = color ? Q(*color) : QApplication::palette().color(role);
    palette.setColor(QPalette::Active, role, text);
    palette.setColor(QPalette::Inactive, role, text);
    widget->setPalette(palette);
}

// The stock pictures: a green check mark for OK, a red diagonal cross for
// Abort. QIcon greys them itself for the disabled state.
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
    return QIcon(pixmap);
}

} // namespace

TBitBtn::TBitBtn(TForm* owner, const QString& caption, QRect bounds, FontSpec font,
                 TBitBtnKind kind)
    : QPushButton(caption, owner), owner_(owner), kind_(kind)
{
    setGeometry(bounds);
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

void TBitBtn::SetFontColor(std::optional<core::Color> color)
{
    fontColor_ = color;
    ApplyTextColor(this, QPalette::ButtonText, color);
}

void TBitBtn::Click()
{
    if (owner_)
        owner_->SetModalResult(modalResult_);
    if (OnClick && Application)
        Application->Dispatch(OnClick);
}

TLabel::TLabel(QWidget* parent, const QString& text, QPoint topLeft, FontSpec font)
    : QLabel(text, parent), color_(font.Color)
{
    setFont(MakeFont(font.Face, font.PixelHeight, font.Bold));
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    ApplyTextColor(this, QPalette::WindowText, font.Color);
    move(topLeft);
    adjustSize();
}

void TLabel::SetCaption(const QString& text)
{
    setText(text);
    adjustSize();
}

TScrollBar::TScrollBar(QWidget* parent, QRect bounds, int min, int max, int position)
    : QScrollBar(Qt::Horizontal, parent)
{
    setGeometry(bounds);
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

class TImage::SurfaceCanvas final : public core::Canvas {
public:
    SurfaceCanvas(TImage& owner, core::PixelSurface& surface) : owner_(owner), surface_(surface) {}
    void SetPenColor(core::Color c) override { surface_.SetPenColor(c); }
    void SetPenStyle(core::PenStyle s) override { surface_.SetPenStyle(s); }
    void SetBrushColor(core::Color c) override { surface_.SetBrushColor(c); }
    void Ellipse(int x1, int y1, int x2, int y2) override
    {
        surface_.Ellipse(x1, y1, x2, y2);
        MarkDirty();
    }
    void MoveTo(int x, int y) override { surface_.MoveTo(x, y); }
    void LineTo(int x, int y) override
    {
        surface_.LineTo(x, y);
        MarkDirty();
    }
    void Clean() { dirty_ = false; }

private:
    void MarkDirty()
    {
        // update() only schedules a paint; asking once per paint is enough.
        if (!dirty_) {
            dirty_ = true;
            owner_.update();
        }
    }
    TImage& owner_;
    core::PixelSurface& surface_;
    bool dirty_ = false;
};

TImage::TImage(QWidget* parent, QRect bounds) : QWidget(parent)
{
    setGeometry(bounds);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TImage::~TImage() = default;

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
        painter.drawImage(0, 0, SurfaceImage());
        canvas_->Clean();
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
