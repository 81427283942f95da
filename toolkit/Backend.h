// What a backend gives the form layer: a peer for each form, control and
// timer that puts it on the screen, and the event loop's primitives. The
// layer's own rules (modal showing, handlers and the error box, the keys and
// the close box, the image's repaint) are written once over these;
// toolkit/qt/ is the Qt Widgets backend, toolkit/web/ the browser's. The
// program links exactly one backend, which defines MakeBackend.
//
// Writing a backend:
//  - Implement the peers below and TBackend, and define MakeBackend.
//  - Report what the user does and decide nothing about it: a click
//    (TBitBtn::Click), a scroll bar's new position (TScrollBar::Change, also
//    when SetPosition moved it), a timer's tick (TTimer::Tick), the close box
//    (TForm::CloseRequested), and the keys of TKey pressed in the active
//    window (TForm::KeyPressed; what it returns false for the backend's own
//    control may use). A backend whose controls already take some keys
//    natively (a button its Space) may leave those to them, as long as they
//    do what TForm::KeyPressed would.
//  - Run nothing of the program's but through those calls: they run the
//    handlers inside TApplication::Dispatch, which shows a failing one's
//    error in the error box.
//  - The error box (ShowErrorBox) is modal and closes on its button and on
//    the keys of ClosesErrorBox.
//  - Nothing of the backend reaches the windows: only toolkit/ includes it,
//    which the layer check (QtOnlyInBackend) enforces.
#pragma once

#include "toolkit/Types.h"

#include <functional>
#include <memory>
#include <string_view>

namespace zorbelin::toolkit {

class TBitBtn;
class TControl;
class TForm;
class TImage;
class TLabel;
class TScrollBar;
class TTimer;

// A top-level window of the program.
class TFormPeer {
public:
    virtual ~TFormPeer() = default;

    virtual bool Visible() const = 0;
    virtual bool Enabled() const = 0;
    // A disabled window refuses input but keeps its look; enabled again, the
    // control that had its focus gets it back.
    virtual void SetEnabled(bool enabled) = 0;
    // Shows the window in front and activates it.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The outer rectangle, title bar and border included, on the screen.
    virtual TBounds Frame() const = 0;
    // Moves the outer rectangle's top-left corner.
    virtual void MoveTo(int left, int top) = 0;
    // Tells the window system which window this one belongs to (none: null).
    virtual void SetOwner(TFormPeer* owner) = 0;
    // Whether this window is the program's active window.
    virtual bool Active() const = 0;
    // Whether this window has the activation, or no visible window of the
    // program has it (a window system may report a hidden one as active a
    // little while).
    virtual bool HoldsActivation() const = 0;
    // The control with the window's keyboard focus, if any is one.
    virtual TControl* FocusedControl() const = 0;
    // Brings the window to the front and asks for the activation.
    virtual void Activate() = 0;
    // The tab stops are the form's (TForm::TabStops); their order changed.
    virtual void TabOrderChanged() = 0;
    // What a screen reader calls the window (its caption stays as it is).
    virtual void SetAccessibleName(std::string_view name) = 0;
};

// Why a control gets the focus: the Tab key (forwards or backwards) or else.
enum class TFocusReason { Other, Tab, Backtab };

// What every control's peer does.
class TControlPeer {
public:
    virtual ~TControlPeer() = default;

    // Left, top, width and height in the window's client area.
    virtual TBounds Bounds() const = 0;
    virtual void MoveTo(int left, int top) = 0;
    // False also while its window is disabled (or hidden).
    virtual bool Enabled() const = 0;
    virtual bool Visible() const = 0;
    virtual void SetFocus(TFocusReason reason) = 0;
    // What a screen reader calls it.
    virtual void SetAccessibleName(std::string_view name) = 0;
};

class TButtonPeer : public TControlPeer {
public:
    virtual void SetCaption(std::string_view caption) = 0;
    virtual void SetFontColor(std::optional<TColor> color) = 0;
};

class TLabelPeer : public TControlPeer {
public:
    // Also sizes the label to the text.
    virtual void SetCaption(std::string_view caption) = 0;
    // How far the label's font advances over the text, in pixels.
    virtual int TextWidth(std::string_view text) const = 0;
    // The first piece of a paragraph: a screen reader reads the whole
    // paragraph here, as one text.
    virtual void ReadAsParagraph(std::string_view text) = 0;
    // A later piece of a paragraph: screen readers pass over it.
    virtual void HideFromScreenReaders() = 0;
};

class TScrollBarPeer : public TControlPeer {
public:
    virtual int Position() const = 0;
    // Moves the thumb; a change of position raises the control's change event.
    virtual void SetPosition(int position) = 0;
};

class TImagePeer : public TControlPeer {
public:
    // A picture built into the program, by name; none if missing or corrupt.
    virtual void LoadPicture(std::string_view name) = 0;
    // Paints the whole control again soon.
    virtual void Repaint() = 0;
    // Once the running handler has returned, repaints what the image's
    // TakeDirty gives.
    virtual void RepaintDirtyLater() = 0;
};

// A periodic timer that never queues ticks.
class TTimerPeer {
public:
    virtual ~TTimerPeer() = default;
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
};

class TBackend {
public:
    virtual ~TBackend() = default;

    // Fonts, the application-wide look and accessibility.
    virtual void Initialize() = 0;
    virtual void SetDesktopFileName(std::string_view name) = 0;
    virtual void SetIcon(const TIcon& icon) = 0;

    // Peers, hidden; each calls back into the object it serves (a click, a
    // change of position, a tick, the close box).
    virtual std::unique_ptr<TFormPeer> CreateForm(TForm& form, bool mainForm,
                                                  std::string_view caption) = 0;
    virtual std::unique_ptr<TButtonPeer> CreateButton(TBitBtn& button, TForm* parent,
                                                      std::string_view caption, TBounds bounds,
                                                      const FontSpec& font, TBitBtnKind kind) = 0;
    virtual std::unique_ptr<TLabelPeer> CreateLabel(TLabel& label, TForm* parent,
                                                    std::string_view caption, TPoint topLeft,
                                                    const FontSpec& font) = 0;
    virtual std::unique_ptr<TScrollBarPeer> CreateScrollBar(TScrollBar& bar, TForm* parent,
                                                            TBounds bounds, int min, int max,
                                                            int position) = 0;
    virtual std::unique_ptr<TImagePeer> CreateImage(TImage& image, TForm* parent,
                                                    TBounds bounds) = 0;
    virtual std::unique_ptr<TTimerPeer> CreateTimer(TTimer& timer) = 0;

    // Waits for at least one event and dispatches what is pending; never spins.
    virtual void ProcessEvents() = 0;
    // Makes a waiting ProcessEvents return.
    virtual void WakeUp() = 0;
    // Runs the call from the event loop, after what is already pending.
    virtual void Post(std::function<void()> call) = 0;
    virtual void PostDelayed(int milliseconds, std::function<void()> call) = 0;
    // Whether any window of the program has the activation.
    virtual bool AnyWindowActive() const = 0;
    // The modal error box with one OK button, over the program's active
    // form or else over `over`; returns when it is closed.
    virtual void ShowErrorBox(std::string_view title, std::string_view text, TForm* over) = 0;
};

// The keys that close the error box, as its one OK button: Enter, Space and
// Esc. A backend whose box is its own widget keys it with these.
constexpr bool ClosesErrorBox(TKey key)
{
    return key == TKey::Enter || key == TKey::Space || key == TKey::Escape;
}

// The backend the program is linked with.
std::unique_ptr<TBackend> MakeBackend(int& argc, char** argv);

} // namespace zorbelin::toolkit
