#include "Form.h"

#include "Application.h"
#include "Backend.h"
#include "Controls.h"

#include <algorithm>

namespace zorbelin::toolkit {

namespace {
constexpr int kMainLeft = 101;
constexpr int kMainTop = 73;
} // namespace

TForm::TForm()
    : peer_(RunningApplication().Backend().CreateForm(*this, !Application->MainForm(),
                                                      Application->Title))
{}

TForm::~TForm()
{
    tabStops_.clear();
    lastFocus_ = nullptr;
    // Controls go before the window that shows them.
    std::vector<TComponent*> owned;
    owned.swap(components_);
    for (TComponent* component : owned) {
        component->owner_ = nullptr;
        delete component;
    }
}

void TForm::Adopt(TComponent* component) { components_.push_back(component); }

void TForm::Forget(TComponent* component)
{
    std::erase(components_, component);
    std::erase(tabStops_, component);
    if (lastFocus_ == component)
        lastFocus_ = nullptr;
}

bool TForm::Visible() const { return peer_->Visible(); }
bool TForm::Enabled() const { return peer_->Enabled(); }
void TForm::Hide() { peer_->Hide(); }
TControl* TForm::ActiveControl() const { return peer_->FocusedControl(); }
void TForm::SetAccessibleName(std::string_view name) { peer_->SetAccessibleName(name); }

void TForm::SetModalResult(int value)
{
    modalResult_ = value;
    // The modal loop may be asleep waiting for events; let it look again.
    if (value != mrNone && modal_ && Application)
        Application->Backend().WakeUp();
}

void TForm::SetTabOrder(const std::vector<TControl*>& stops)
{
    tabStops_ = stops;
    peer_->TabOrderChanged();
}

TBitBtn* TForm::DefaultButton() const
{
    for (TComponent* component : components_)
        if (auto* button = dynamic_cast<TBitBtn*>(component); button && button->Default())
            return button;
    return nullptr;
}

bool TForm::KeyPressed(TKey key, bool shift)
{
    if (!Enabled())
        return false;
    switch (key) {
    case TKey::Tab: FocusNextTabStop(!shift); return true;
    case TKey::Enter: EnterPressed(); return true;
    case TKey::Escape: return true;
    default: break;
    }
    TControl* focused = ActiveControl();
    return focused && focused->KeyPressed(key);
}

void TForm::CloseRequested()
{
    if (Application)
        Application->Dispatch([this] { Close(); });
}

void TForm::EnterPressed()
{
    auto* focused = dynamic_cast<TBitBtn*>(ActiveControl());
    TBitBtn* target = focused ? focused : DefaultButton();
    if (target && target->Enabled() && target->Visible())
        target->Click();
}

bool TForm::FocusNextTabStop(bool forward)
{
    std::vector<TControl*> stops;
    for (TControl* stop : tabStops_)
        if (stop->Enabled() && stop->Visible())
            stops.push_back(stop);
    if (stops.empty())
        return false;
    auto it = std::find(stops.begin(), stops.end(), ActiveControl());
    std::ptrdiff_t index = it == stops.end() ? -1 : it - stops.begin();
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    index = forward ? (index + 1) % n : (index <= 0 ? n - 1 : index - 1);
    stops[static_cast<std::size_t>(index)]->SetFocus(forward ? TFocusReason::Tab
                                                             : TFocusReason::Backtab);
    return true;
}

void TForm::PlaceForShowing()
{
    if (placed_)
        return;
    placed_ = true;
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (!main || main == this) {
        peer_->MoveTo(kMainLeft, kMainTop);
        return;
    }
    // Before its first showing a form's frame is not known; it has the main
    // form's outer size, so centring over the main form covers it.
    const TBounds over = main->Peer().Frame();
    const TBounds mine = over;
    const int left = std::max(0, over.Left + (over.Width - mine.Width) / 2);
    const int top = std::max(0, over.Top + (over.Height - mine.Height) / 2);
    peer_->MoveTo(left, top);
}

void TForm::FocusFirstTabStop()
{
    if (activatedOnce_) {
        // Hiding and the window manager's activation may move the focus
        // elsewhere; the control the user left focused keeps it.
        if (lastFocus_ && lastFocus_->Enabled())
            lastFocus_->SetFocus();
        return;
    }
    activatedOnce_ = true;
    for (TControl* stop : tabStops_)
        if (stop->Enabled()) {
            stop->SetFocus();
            return;
        }
}

void TForm::ShowAsMain()
{
    PlaceForShowing();
    peer_->Show();
    FocusFirstTabStop();
}

// Modal showing, in this order:
//   1. the other visible forms are disabled;
//   2. the form is placed (first showing only) and its show event runs while
//      it is still hidden;
//   3. it is shown over the innermost showing form, which owns it;
//   4. events are dispatched until ModalResult is non-zero (Cancel once the
//      program terminates);
//   5. it is hidden, the forms disabled in 1 are enabled again, and the form
//      beneath is activated if this one had the activation.
int TForm::ShowModal()
{
    TApplication& app = RunningApplication();
    if (Visible() || modal_)
        return mrNone;
    const bool anyActive = app.Backend().AnyWindowActive();
    std::vector<TForm*> disabled;
    for (TForm* other : app.Forms())
        if (other != this && other->Visible() && other->Enabled()) {
            disabled.push_back(other);
            other->Peer().SetEnabled(false);
        }

    modal_ = true;
    PlaceForShowing();
    if (OnShow)
        app.Dispatch(OnShow);
    TForm* owner = app.TopForm();
    peer_->SetOwner(owner && owner != this ? &owner->Peer() : nullptr);
    app.PushShowing(this);
    peer_->Show();
    FocusFirstTabStop();
    modalResult_ = mrNone;

    while (modalResult_ == mrNone) {
        app.HandleMessage();
        if (app.Terminated())
            modalResult_ = mrCancel;
    }

    lastFocus_ = ActiveControl();
    const bool wasActive = peer_->HoldsActivation();
    peer_->Hide();
    app.PopShowing(this);
    for (TForm* form : disabled)
        form->Peer().SetEnabled(true);
    if (wasActive && anyActive)
        app.ActivateTopFormLater();
    modal_ = false;
    return modalResult_;
}

void TForm::Close()
{
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    Hide();
}

} // namespace zorbelin::toolkit
