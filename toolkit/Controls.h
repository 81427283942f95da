// The controls the windows are built from: push buttons with a kind, labels
// and static texts, horizontal scroll bars, image controls and timers. Each
// is made with the form that owns it (and destroys it) and is shown by a
// peer from the backend.
#pragma once

#include "core/Canvas.h"
#include "core/PixelSurface.h"
#include "toolkit/Backend.h"
#include "toolkit/Types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorbelin::toolkit {

class TForm;

// Something a form owns: it is destroyed with the form, or before it.
class TComponent {
public:
    explicit TComponent(TForm* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TForm* Owner() const { return owner_; }

private:
    friend class TForm;
    TForm* owner_;
};

// A control in a form's client area.
class TControl : public TComponent {
public:
    using TComponent::TComponent;

    TBounds Bounds() const { return Peer().Bounds(); }
    int Left() const { return Bounds().Left; }
    int Top() const { return Bounds().Top; }
    int Width() const { return Bounds().Width; }
    int Height() const { return Bounds().Height; }
    void MoveTo(int left, int top) { Peer().MoveTo(left, top); }
    // False also while its form is disabled (or hidden).
    bool Enabled() const { return Peer().Enabled(); }
    bool Visible() const { return Peer().Visible(); }
    void SetFocus(TFocusReason reason = TFocusReason::Other) { Peer().SetFocus(reason); }
    // What a screen reader calls it.
    void SetAccessibleName(std::string_view name) { Peer().SetAccessibleName(name); }
    // A key pressed while the control has the focus (TForm::KeyPressed);
    // false if it means nothing to the control.
    virtual bool KeyPressed(TKey key);

    virtual TControlPeer& Peer() const = 0;
};

class TBitBtn : public TControl {
public:
    TBitBtn(TForm* owner, std::string_view caption, TBounds bounds, FontSpec font,
            TBitBtnKind kind = TBitBtnKind::bkCustom);
    ~TBitBtn() override;

    TBitBtnKind Kind() const { return kind_; }
    int ModalResult() const { return modalResult_; }
    bool Default() const { return default_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption);
    void SetFontColor(std::optional<core::Color> color);
    std::optional<core::Color> FontColor() const { return fontColor_; }

    // Copies the button's ModalResult into its form, then runs OnClick.
    void Click();
    // Space clicks the button.
    bool KeyPressed(TKey key) override;
    std::function<void()> OnClick;

    TButtonPeer& Peer() const override { return *peer_; }

private:
    TBitBtnKind kind_;
    int modalResult_ = mrNone;
    bool default_ = false;
    std::string caption_;
    std::optional<core::Color> fontColor_;
    std::unique_ptr<TButtonPeer> peer_;
};

// A label or static text that sizes itself to its text.
class TLabel : public TControl {
public:
    TLabel(TForm* owner, std::string_view text, TPoint topLeft, FontSpec font);
    ~TLabel() override;

    void SetCaption(std::string_view text);
    const std::string& Caption() const { return caption_; }
    std::optional<core::Color> FontColor() const { return color_; }
    // A read-out: a screen reader reads it as "what: caption".
    void SetReadOutOf(std::string_view what);
    // How far the label's font advances over the text, in pixels.
    int TextWidth(std::string_view text) const { return peer_->TextWidth(text); }
    // A paragraph of several texts reads as one: its first piece reads the
    // whole paragraph, screen readers pass over the others.
    void ReadAsParagraph(std::string_view text) { peer_->ReadAsParagraph(text); }
    void HideFromScreenReaders() { peer_->HideFromScreenReaders(); }

    TLabelPeer& Peer() const override { return *peer_; }

private:
    std::string caption_;
    std::optional<core::Color> color_;
    std::string readOutOf_;
    std::unique_ptr<TLabelPeer> peer_;
};
using TStaticText = TLabel;

class TScrollBar : public TControl {
public:
    TScrollBar(TForm* owner, TBounds bounds, int min, int max, int position);
    ~TScrollBar() override;

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return peer_->Position(); }
    void SetPosition(int position) { peer_->SetPosition(position); }
    // Raised at every change of position, also while the thumb is dragged.
    std::function<void()> OnChange;
    // Raises OnChange (the backend, at each change of position).
    void Change();
    // Left, Up and Page Up go back one, Right, Down and Page Down on one (the
    // bar's single and page steps are both 1), Home and End to the ends.
    bool KeyPressed(TKey key) override;

    TScrollBarPeer& Peer() const override { return *peer_; }

private:
    int min_, max_;
    std::unique_ptr<TScrollBarPeer> peer_;
};

// Shows either a picture (unscaled, clipped, from the top-left corner) or a
// drawing surface that comes into being on the first drawing request.
class TImage : public TControl {
public:
    TImage(TForm* owner, TBounds bounds);
    ~TImage() override;

    // A picture built into the program, by name ("brown.jpg"); none if it
    // is missing or corrupt.
    void LoadPicture(std::string_view name);

    // The drawing interface over the surface; every drawing marks the control
    // for a repaint, which happens after the running handler returns.
    core::Canvas& Canvas();
    bool HasSurface() const { return surface_ != nullptr; }
    const core::PixelSurface* Surface() const { return surface_.get(); }
    // The parts of the surface drawn on since the last call, as rectangles
    // (rows of runs of tiles); forgets them.
    std::vector<TBounds> TakeDirty();

    TImagePeer& Peer() const override { return *peer_; }

private:
    class SurfaceCanvas;
    std::unique_ptr<TImagePeer> peer_;
    std::unique_ptr<core::PixelSurface> surface_;
    std::unique_ptr<SurfaceCanvas> canvas_;
};

// A periodic timer that never queues ticks and never ticks faster than
// every 10 ms, whatever interval is asked for.
class TTimer : public TComponent {
public:
    static constexpr int kShortestInterval = 10;

    explicit TTimer(TForm* owner, int interval = 1000);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    std::function<void()> OnTimer;
    // Raises OnTimer (the backend, at each tick).
    void Tick();

private:
    void Restart();
    bool enabled_ = false;
    int interval_;
    std::unique_ptr<TTimerPeer> peer_;
};

} // namespace zorbelin::toolkit
