// The controls on the screen: Qt widgets as the peers of the toolkit's
// push buttons, labels, scroll bars and images, and the timer's peer.
#pragma once

#include "toolkit/Backend.h"

#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace zorbelin::toolkit::qt {

QString Utf8(std::string_view text);

// A disabled window only refuses input: it is drawn as when enabled.
QPalette KeepColoursWhenDisabled(QPalette palette);

// Screen readers (AT-SPI through Qt) read the controls by their roles and
// names (an image control as a picture with its accessible name), and a form
// as a frame or dialog with its name and modal state.
void InstallAccessibleControls();

// A screen rectangle in the screen's device pixels, where an AT-SPI screen
// reader expects it: Qt's rectangles are in scaled pixels.
QRect DevicePixels(const QRect& rect, const QWidget* widget);

// What every control's widget does as a peer.
template <class Widget, class Peer> class QtControl : public Widget, public Peer {
public:
    using Widget::Widget;

    TBounds Bounds() const override
    {
        const QRect r = this->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    void MoveTo(int left, int top) override { this->move(left, top); }
    bool Enabled() const override { return this->isEnabled(); }
    bool Visible() const override { return this->isVisible(); }
    void SetFocus(TFocusReason reason) override
    {
        this->setFocus(reason == TFocusReason::Tab       ? Qt::TabFocusReason
                       : reason == TFocusReason::Backtab ? Qt::BacktabFocusReason
                                                         : Qt::OtherFocusReason);
    }
    void SetAccessibleName(std::string_view name) override { this->setAccessibleName(Utf8(name)); }
};

class QtButton final : public QtControl<QPushButton, TButtonPeer> {
public:
    QtButton(TBitBtn& button, QWidget* parent, std::string_view caption, TBounds bounds,
             const FontSpec& font, TBitBtnKind kind);
    TBitBtn& Button() const { return button_; }

    void SetCaption(std::string_view caption) override { setText(Utf8(caption)); }
    void SetFontColor(std::optional<TColor> color) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBitBtn& button_;
};

class QtLabel final : public QtControl<QLabel, TLabelPeer> {
public:
    QtLabel(QWidget* parent, std::string_view caption, TPoint topLeft, const FontSpec& font);

    void SetCaption(std::string_view caption) override;
    int TextWidth(std::string_view text) const override;
    void ReadAsParagraph(std::string_view text) override { setAccessibleName(Utf8(text)); }
    void HideFromScreenReaders() override { hiddenFromScreenReaders_ = true; }
    bool HiddenFromScreenReaders() const { return hiddenFromScreenReaders_; }

private:
    bool hiddenFromScreenReaders_ = false;
};

class QtScrollBar final : public QtControl<QScrollBar, TScrollBarPeer> {
public:
    QtScrollBar(TScrollBar& bar, QWidget* parent, TBounds bounds, int min, int max, int position);

    int Position() const override { return value(); }
    void SetPosition(int position) override { setValue(position); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class QtImage final : public QtControl<QWidget, TImagePeer> {
public:
    QtImage(TImage& image, QWidget* parent, TBounds bounds);

    void LoadPicture(std::string_view name) override;
    void Repaint() override { update(); }
    void RepaintDirtyLater() override;
    const QImage& Picture() const { return picture_; }
    // The drawing surface as it would be painted now (null before the first
    // drawing).
    QImage SurfaceImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TImage& image_;
    QImage picture_;
};

class QtTimer final : public TTimerPeer {
public:
    explicit QtTimer(TTimer& timer);
    void Start(int intervalMs) override { timer_.start(intervalMs); }
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

} // namespace zorbelin::toolkit::qt
