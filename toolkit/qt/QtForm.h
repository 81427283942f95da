// A form on the screen: a top-level Qt widget of fixed size that reports the
// close box and the form layer's keys (TForm::CloseRequested, KeyPressed).
#pragma once

#include "toolkit/Backend.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QKeyEvent;

namespace zorbelin::toolkit::qt {

// Room kept on the screen for a window manager's title bar and borders
// before it has framed a window (device-independent pixels).
inline constexpr int kFrameAllowanceWidth = 12;
inline constexpr int kFrameAllowanceHeight = 40;

// Whether the windows go to a real screen whose work area they must fit
// (not the offscreen platform of the tests, whose screen is a stand-in).
bool OnRealScreen();

// The key the form layer decides about, if the event is one.
std::optional<TKey> ToolkitKey(const QKeyEvent& event);

// Screen readers read a form's texts and pictures first, each paragraph as
// one text, then its controls in tab order.
void InstallAccessibleForms();

class QtForm final : public QWidget, public TFormPeer {
public:
    QtForm(TForm& form, bool mainForm, std::string_view caption);

    TForm& Form() const { return form_; }

    bool Visible() const override { return isVisible(); }
    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override;
    void Show() override;
    void Hide() override { hide(); }
    TBounds Frame() const override;
    void MoveTo(int left, int top) override;
    void SetOwner(TFormPeer* owner) override;
    bool Active() const override;
    bool HoldsActivation() const override;
    TControl* FocusedControl() const override;
    void Activate() override;
    void TabOrderChanged() override;
    void SetAccessibleName(std::string_view name) override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The window manager's activation of a window below a modal one goes on
    // to the top of the chain, asked again a few times if it is dropped.
    void HandOnActivation(int tries);
    // Minimising or restoring one window of the chain does it to all.
    void MoveChain(bool minimise);
    // No full screen, no maximised state, no other size.
    void KeepFixedSize();

    TForm& form_;
    // Qt drops the focus of a disabled window; it is given back on enabling.
    QPointer<QWidget> focusWhenDisabled_;
};

} // namespace zorbelin::toolkit::qt
