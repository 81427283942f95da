#include "QtForm.h"

#include "QtAccess.h"
#include "QtFonts.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Fonts.h"
#include "toolkit/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

namespace zorbelin::toolkit::qt {

namespace {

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

QtForm::QtForm(TForm& form, bool mainForm, std::string_view caption)
    : QWidget(nullptr, WindowFlagsFor(mainForm)), form_(form)
{
    setWindowTitle(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    setFixedSize(TForm::kClientWidth, TForm::kClientHeight);
    setFont(MakeFont(kWindowFace, 11, false));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    // Every form but the main one is only ever shown modally, over the form
    // that opened it.
    if (windowType() == Qt::Dialog)
        setWindowModality(Qt::WindowModal);
    hide();
}

void QtForm::SetEnabled(bool enabled)
{
    if (!enabled)
        focusWhenDisabled_ = focusWidget();
    setEnabled(enabled);
    if (enabled && focusWhenDisabled_)
        focusWhenDisabled_->setFocus(Qt::OtherFocusReason);
    if (enabled)
        focusWhenDisabled_ = nullptr;
}

void QtForm::Show()
{
    show();
    raise();
    activateWindow();
}

void QtForm::Activate()
{
    raise();
    activateWindow();
}

TBounds QtForm::Frame() const
{
    const QRect frame = frameGeometry();
    return {frame.left(), frame.top(), frame.width(), frame.height()};
}

void QtForm::SetOwner(TFormPeer* owner)
{
    auto* ownerWidget = dynamic_cast<QtForm*>(owner);
    // The native windows must exist for the window manager to learn of the
    // owner before this form is mapped.
    winId();
    if (ownerWidget)
        ownerWidget->winId();
    if (QWindow* window = windowHandle())
        window->setTransientParent(ownerWidget ? ownerWidget->windowHandle() : nullptr);
}

bool QtForm::Active() const { return QApplication::activeWindow() == this; }

bool QtForm::HoldsActivation() const
{
    // The window system reports activation late: a window hidden a moment ago
    // (the simulation over this one) may still count as active.
    QWidget* active = QApplication::activeWindow();
    return !active || active == this || !active->isVisible();
}

TControl* QtForm::FocusedControl() const { return ControlOf(form_, focusWidget()); }

void QtForm::TabOrderChanged()
{
    const std::vector<TControl*>& stops = form_.TabStops();
    for (std::size_t i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(WidgetOf(*stops[i]), WidgetOf(*stops[i + 1]));
}

void QtForm::closeEvent(QCloseEvent* event)
{
    // The window decides for itself: Qt must not hide it behind our back.
    event->ignore();
    if (Application)
        Application->Dispatch([this] { form_.Close(); });
}

void QtForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        form_.EnterPressed();
        event->accept();
        return;
    case Qt::Key_Escape: event->accept(); return;
    default: QWidget::keyPressEvent(event);
    }
}

bool QtForm::focusNextPrevChild(bool next) { return form_.FocusNextTabStop(next); }

} // namespace zorbelin::toolkit::qt
