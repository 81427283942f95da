// A top-level window of fixed client size with its own modal showing,
// closing and keyboard rules. It owns the controls and timers made with it
// as their owner.
#pragma once

#include "toolkit/Types.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace zorbelin::toolkit {

class TBitBtn;
class TComponent;
class TControl;
class TFormPeer;

class TForm {
public:
    static constexpr int kClientWidth = 857;
    static constexpr int kClientHeight = 604;

    TForm();
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int value);
    bool Modal() const { return modal_; }

    // Shows the form modally: the other forms are disabled until its
    // ModalResult becomes non-zero; returns that result.
    int ShowModal();
    // Modal: records Cancel. Main form: terminates. Otherwise hides.
    void Close();

    // The show event, run before the form becomes visible.
    std::function<void()> OnShow;

    bool Visible() const;
    bool Enabled() const;
    void Hide();
    // The control with the keyboard focus, if any.
    TControl* ActiveControl() const;
    // What a screen reader calls the window: a name a pupil knows it by.
    void SetAccessibleName(std::string_view name);

    // Tab stops in tab order; the first gets the focus at the first activation.
    void SetTabOrder(const std::vector<TControl*>& stops);
    const std::vector<TControl*>& TabStops() const { return tabStops_; }
    TBitBtn* DefaultButton() const;

    // The keyboard, from the backend: a key pressed while this form is the
    // active one. Tab and Shift+Tab move the focus round the tab stops, Enter
    // clicks the focused button or else the default one, Esc does nothing,
    // and the focused control takes the rest (TControl::KeyPressed). False if
    // the key means nothing here; a disabled form takes no key.
    bool KeyPressed(TKey key, bool shift);
    // The close box, from the backend: the form closes (Close) from a
    // handler, also under a modal form (the taskbar's close reaches the main
    // form, which ends the program).
    void CloseRequested();

    // Enter clicks the focused button, or else the default button.
    void EnterPressed();
    // Tab and Shift+Tab: the focus goes round the enabled, visible tab stops;
    // false if there is none.
    bool FocusNextTabStop(bool forward);
    // The controls and timers it owns, in creation order.
    const std::vector<TComponent*>& Components() const { return components_; }

    void ShowAsMain();

    TFormPeer& Peer() const { return *peer_; }

private:
    friend class TComponent;
    void Adopt(TComponent* component);
    void Forget(TComponent* component);

    void PlaceForShowing();
    void FocusFirstTabStop();

    std::unique_ptr<TFormPeer> peer_;
    std::vector<TComponent*> components_;
    std::vector<TControl*> tabStops_;
    TControl* lastFocus_ = nullptr;
    int modalResult_ = mrNone;
    bool modal_ = false;
    bool placed_ = false;
    bool activatedOnce_ = false;
};

} // namespace zorbelin::toolkit
