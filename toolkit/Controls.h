// The controls the windows are built from: push buttons with a kind, labels
// and static texts, horizontal scroll bars, image controls and timers.
#pragma once

#include "core/Canvas.h"
#include "core/PixelSurface.h"
#include "toolkit/Types.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorbelin::toolkit {

class TForm;

// Font settings of a text control; no colour means the system's window-text
// colour.
struct FontSpec {
    const char* Face;
    int PixelHeight;
    bool Bold;
    std::optional<core::Color> Color;
};

// A disabled window only refuses input: it is drawn as when enabled.
QPalette KeepColoursWhenDisabled(QPalette palette);

// Screen readers (AT-SPI through Qt) read an image control as a picture with
// its accessible name.
void InstallAccessibleImages();

enum class TBitBtnKind { bkCustom, bkOK, bkAbort };

class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    TBitBtn(TForm* owner, std::string_view caption, TBounds bounds, FontSpec font,
            TBitBtnKind kind = TBitBtnKind::bkCustom);

    TBitBtnKind Kind() const { return kind_; }
    int ModalResult() const { return modalResult_; }
    bool Default() const { return default_; }
    void SetCaption(std::string_view caption);
    void SetFontColor(std::optional<core::Color> color);
    std::optional<core::Color> FontColor() const { return fontColor_; }

    // Copies the button's ModalResult into its form, then runs OnClick.
    void Click();
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TForm* owner_;
    TBitBtnKind kind_;
    int modalResult_ = 0;
    bool default_ = false;
    std::optional<core::Color> fontColor_;
};

// A label or static text that sizes itself to its text.
class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(TForm* parent, std::string_view text, TPoint topLeft, FontSpec font);
    void SetCaption(std::string_view text);
    std::string Caption() const;
    std::optional<core::Color> FontColor() const { return color_; }
    // A read-out: a screen reader reads it as "what: caption".
    void SetReadOutOf(std::string_view what);

private:
    std::optional<core::Color> color_;
    QString readOutOf_;
};
using TStaticText = TLabel;

class TScrollBar : public QScrollBar {
    Q_OBJECT
public:
    TScrollBar(TForm* parent, TBounds bounds, int min, int max, int position);
    // What a screen reader calls it.
    void SetAccessibleName(std::string_view name);
    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
    // Raised at every change of position, also while the thumb is dragged.
    std::function<void()> OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Shows either a picture (unscaled, clipped, from the top-left corner) or a
// drawing surface that comes into being on the first drawing request.
class TImage : public QWidget {
    Q_OBJECT
public:
    TImage(TForm* parent, TBounds bounds);
    ~TImage() override;

    void SetPicture(const QImage& picture);
    // A picture built into the program, by name ("brown.jpg"); none if it
    // is missing or corrupt.
    void LoadPicture(std::string_view name);
    void SetAccessibleName(std::string_view name);
    int Width() const { return width(); }
    int Height() const { return height(); }
    const QImage& Picture() const { return picture_; }

    // The drawing interface over the surface; every drawing marks the control
    // for a repaint, which happens after the running handler returns.
    core::Canvas& Canvas();
    bool HasSurface() const { return surface_ != nullptr; }
    const core::PixelSurface* Surface() const { return surface_.get(); }
    // The surface as it would be painted now.
    QImage SurfaceImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class SurfaceCanvas;
    QImage picture_;
    std::unique_ptr<core::PixelSurface> surface_;
    std::unique_ptr<SurfaceCanvas> canvas_;
};

// A periodic timer that never queues ticks and never ticks faster than
// every 10 ms, whatever interval is asked for.
class TTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kShortestInterval = 10;

    explicit TTimer(QObject* parent, int interval = 1000);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    std::function<void()> OnTimer;

private:
    void Restart();
    QTimer timer_;
    bool enabled_ = false;
    int interval_;
};

} // namespace zorbelin::toolkit
