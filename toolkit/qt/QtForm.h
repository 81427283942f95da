// A form on the screen: a top-level Qt widget of fixed size that reports the
// close box and the form layer's keys (TForm::CloseRequested, KeyPressed).
#pragma once

#include "toolkit/Backend.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QKeyEvent;

namespace zorbelin::toolkit::qt {

// The key the form layer decides about, if the event is one.
std::optional<TKey> ToolkitKey(const QKeyEvent& event);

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
    void MoveTo(int left, int top) override { move(left, top); }
    void SetOwner(TFormPeer* owner) override;
    bool Active() const override;
    bool HoldsActivation() const override;
    TControl* FocusedControl() const override;
    void Activate() override;
    void TabOrderChanged() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    TForm& form_;
    // Qt drops the focus of a disabled window; it is given back on enabling.
    QPointer<QWidget> focusWhenDisabled_;
};

} // namespace zorbelin::toolkit::qt
