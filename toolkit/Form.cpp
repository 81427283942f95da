#include "Form.h"

#include "Application.h"
#include "Controls.h"
#include "Fonts.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace zorbelin::toolkit {

namespace {
constexpr int kMainLeft = 101;
constexpr int kMainTop = 73;

// A single fixed border with the system menu and minimise, no maximise. The
// main form is the program's one taskbar entry; the others are dialogs owned
// by the form below them, which an EWMH window manager keeps above their
// owner, leaves off the taskbar and minimises with it.
Qt::WindowFlags WindowFlagsFor(bool mainForm)
{
    return (mainForm ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
           Qt::MSWindowsFixedSizeDialogHint;
}
} // namespace

TForm::TForm()
    : QWidget(nullptr, WindowFlagsFor(Application && !Application->MainForm()))
{
    setWindowTitle(Application ? QString::fromStdString(Application->Title) : QStringLiteral("Zorbelin"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(MakeFont(kWindowFace, 11, false));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    // Every form but the main one is only ever shown modally, over the form
    // that opened it.
    if (windowType() == Qt::Dialog)
        setWindowModality(Qt::WindowModal);
    hide();
}

TForm::~TForm() = default;

void TForm::SetModalResult(int value)
{
    modalResult_ = value;
    // The modal loop may be asleep in the dispatcher; let it look again.
    if (value != mrNone && modal_)
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
}

void TForm::SetTabOrder(const std::vector<QWidget*>& stops)
{
    tabStops_.assign(stops.begin(), stops.end());
    for (std::size_t i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops[i], stops[i + 1]);
}

TBitBtn* TForm::DefaultButton() const
{
    for (auto* button : findChildren<TBitBtn*>())
        if (button->Default())
            return button;
    return nullptr;
}

void TForm::PlaceForShowing()
{
    if (placed_)
        return;
    placed_ = true;
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (!main || main == this) {
        move(kMainLeft, kMainTop);
        return;
    }
    // Same outer size as the main form, so centring over it covers it.
    const QRect over = main->frameGeometry();
    const QSize mine = main->frameGeometry().size();
    const int left = std::max(0, over.left() + (over.width() - mine.width()) / 2);
    const int top = std::max(0, over.top() + (over.height() - mine.height()) / 2);
    move(left, top);
}

void TForm::FocusFirstTabStop()
{
    if (activatedOnce_) {
        // Hiding and the window manager's activation may move Qt's focus
        // elsewhere; the control the user left focused keeps it.
        if (lastFocus_ && lastFocus_->isEnabled())
            lastFocus_->setFocus(Qt::OtherFocusReason);
        return;
    }
    activatedOnce_ = true;
    for (const auto& stop : tabStops_)
        if (stop && stop->isEnabled()) {
            stop->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void TForm::ShowAsMain()
{
    PlaceForShowing();
    show();
    raise();
    activateWindow();
    FocusFirstTabStop();
}

int TForm::ShowModal()
{
    if (isVisible() || modal_)
        return mrNone;
    QWidget* previousActive = QApplication::activeWindow();
    // Qt drops the focus of a disabled window; remember it to give it back.
    struct Disabled {
        QPointer<TForm> form;
        QPointer<QWidget> focus;
    };
    std::vector<Disabled> disabled;
    if (Application)
        for (TForm* other : Application->Forms())
            if (other != this && other->isVisible() && other->isEnabled()) {
                disabled.push_back({other, other->focusWidget()});
                other->setEnabled(false);
            }

    modal_ = true;
    PlaceForShowing();
    if (OnShow && Application)
        Application->Dispatch(OnShow);
    SetOwner(Application ? Application->TopForm() : nullptr);
    if (Application)
        Application->PushShowing(this);
    show();
    raise();
    activateWindow();
    FocusFirstTabStop();
    modalResult_ = mrNone;

    while (modalResult_ == mrNone) {
        Application->HandleMessage();
        if (Application->Terminated())
            modalResult_ = mrCancel;
    }

    lastFocus_ = focusWidget();
    // The window system reports activation late: a window hidden a moment ago
    // (the simulation over this one) may still count as active.
    QWidget* active = QApplication::activeWindow();
    const bool wasActive = !active || active == this || !active->isVisible();
    hide();
    if (Application)
        Application->PopShowing(this);
    for (auto& entry : disabled)
        if (entry.form) {
            entry.form->setEnabled(true);
            if (entry.focus)
                entry.focus->setFocus(Qt::OtherFocusReason);
        }
    if (wasActive && previousActive && Application)
        Application->ActivateTopFormLater();
    modal_ = false;
    return modalResult_;
}

void TForm::SetOwner(TForm* owner)
{
    if (owner == this)
        owner = nullptr;
    // The native windows must exist for the window manager to learn of the
    // owner before this form is mapped.
    winId();
    if (owner)
        owner->winId();
    if (QWindow* window = windowHandle())
        window->setTransientParent(owner ? owner->windowHandle() : nullptr);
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
    hide();
}

void TForm::closeEvent(QCloseEvent* event)
{
    // The window decides for itself: Qt must not hide it behind our back.
    event->ignore();
    if (Application)
        Application->Dispatch([this] { Close(); });
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* focused = qobject_cast<TBitBtn*>(focusWidget());
        TBitBtn* target = focused ? focused : DefaultButton();
        if (target && target->isEnabled() && target->isVisible())
            target->Click();
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        event->accept(); // Esc does nothing anywhere.
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool TForm::focusNextPrevChild(bool next)
{
    std::vector<QWidget*> stops;
    for (const auto& stop : tabStops_)
        if (stop && stop->isEnabled() && stop->isVisible())
            stops.push_back(stop);
    if (stops.empty())
        return false;
    auto it = std::find(stops.begin(), stops.end(), focusWidget());
    std::ptrdiff_t index = it == stops.end() ? -1 : it - stops.begin();
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    index = next ? (index + 1) % n : (index <= 0 ? n - 1 : index - 1);
    stops[static_cast<std::size_t>(index)]->setFocus(next ? Qt::TabFocusReason
                                                          : Qt::BacktabFocusReason);
    return true;
}

} // namespace zorbelin::toolkit
