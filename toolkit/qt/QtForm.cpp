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

std::optional<TKey> ToolkitKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return TKey::Enter;
    case Qt::Key_Tab: return TKey::Tab;
    case Qt::Key_Escape: return TKey::Escape;
    case Qt::Key_Space: return TKey::Space;
    case Qt::Key_Left: return TKey::Left;
    case Qt::Key_Right: return TKey::Right;
    case Qt::Key_Up: return TKey::Up;
    case Qt::Key_Down: return TKey::Down;
    case Qt::Key_PageUp: return TKey::PageUp;
    case Qt::Key_PageDown: return TKey::PageDown;
    case Qt::Key_Home: return TKey::Home;
    case Qt::Key_End: return TKey::End;
    default: return std::nullopt;
    }
}

void QtForm::closeEvent(QCloseEvent* event)
{
    // The form decides for itself: Qt must not hide it behind our back.
    event->ignore();
    form_.CloseRequested();
}

// Keys the focused widget leaves (a button keeps Space and its arrows) come
// here. Tab never does: Qt moves the focus with focusNextPrevChild.
void QtForm::keyPressEvent(QKeyEvent* event)
{
    const std::optional<TKey> key = ToolkitKey(*event);
    if (key && form_.KeyPressed(*key, (event->modifiers() & Qt::ShiftModifier) != 0)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool QtForm::focusNextPrevChild(bool next) { return form_.FocusNextTabStop(next); }

} // namespace zorbelin::toolkit::qt
