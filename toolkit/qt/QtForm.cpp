#include "QtForm.h"

#include "QtAccess.h"
#include "QtFonts.h"
#include "QtX11.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Fonts.h"
#include "toolkit/Form.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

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

constexpr int kHandOnTries = 5;
constexpr int kHandOnRetryMs = 150;
constexpr Qt::WindowStates kSizeChangingStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// The shown forms from the main form up to the innermost modal one: each
// is owned by the one before.
std::vector<QtForm*> ShownChain()
{
    std::vector<std::pair<int, QtForm*>> byDepth;
    if (!Application)
        return {};
    for (TForm* form : Application->Forms()) {
        auto* widget = dynamic_cast<QtForm*>(&form->Peer());
        if (!widget || !widget->isVisible())
            continue;
        int depth = 0;
        for (QWindow* w = widget->windowHandle(); w && w->transientParent();
             w = w->transientParent())
            ++depth;
        byDepth.emplace_back(depth, widget);
    }
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QtForm*> chain;
    for (const auto& entry : byDepth)
        chain.push_back(entry.second);
    return chain;
}

bool movingChain = false;

// The form's children as a screen reader walks them: the texts and pictures
// in the order they were made (a paragraph's later pieces left out: its
// first piece reads it whole), then the tab stops in tab order.
class AccessibleForm final : public QAccessibleWidget {
public:
    // A frame (the main menu) or a dialog (the others), modal while it is
    // shown modally.
    explicit AccessibleForm(QtForm* form)
        : QAccessibleWidget(form, form->windowType() == Qt::Dialog ? QAccessible::Dialog
                                                                   : QAccessible::Window)
    {}
    QRect rect() const override { return DevicePixels(QAccessibleWidget::rect(), widget()); }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = static_cast<QtForm*>(widget())->Form().Modal();
        return state;
    }

    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto children = Children();
        if (index < 0 || index >= int(children.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const auto children = Children();
        const auto found = std::find(children.begin(), children.end(), child->object());
        return found == children.end() ? -1 : int(found - children.begin());
    }

private:
    std::vector<QObject*> Children() const
    {
        auto* form = static_cast<QtForm*>(widget());
        std::vector<QObject*> reading, stops;
        for (TControl* stop : form->Form().TabStops())
            stops.push_back(WidgetOf(*stop));
        for (QObject* object : form->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isWindow())
                continue;
            if (auto* label = dynamic_cast<QtLabel*>(child);
                label && label->HiddenFromScreenReaders())
                continue;
            if (std::find(stops.begin(), stops.end(), child) == stops.end())
                reading.push_back(child);
        }
        reading.insert(reading.end(), stops.begin(), stops.end());
        return reading;
    }
};

QAccessibleInterface* AccessibleFormFactory(const QString&, QObject* object)
{
    if (auto* form = dynamic_cast<QtForm*>(object))
        return new AccessibleForm(form);
    return nullptr;
}

} // namespace

void InstallAccessibleForms()
{
    // Once per application object: Qt forgets its factories with it.
    QAccessible::removeFactory(AccessibleFormFactory);
    QAccessible::installFactory(AccessibleFormFactory);
}

QtForm::QtForm(TForm& form, bool mainForm, std::string_view caption)
    : QWidget(nullptr, WindowFlagsFor(mainForm)), form_(form)
{
    setWindowTitle(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    setFixedSize(TForm::kClientWidth, TForm::kClientHeight);
    setFont(MakeFont(kWindowFace, 11, false));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    // The form layer keeps the modal chain itself (disabling the forms
    // below); Qt's own window modality would also swallow the main form's
    // close request, which ends the program.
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
    // Every form but the main one is only ever shown modally, over the form
    // that opened it: one taskbar entry for the program.
    if (windowType() == Qt::Dialog)
        AddInitialNetWmStates(this, {"_NET_WM_STATE_MODAL", "_NET_WM_STATE_SKIP_TASKBAR",
                                     "_NET_WM_STATE_SKIP_PAGER"});
    show();
    raise();
    activateWindow();
}

void QtForm::Activate()
{
    raise();
    activateWindow();
}

bool OnRealScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void QtForm::MoveTo(int left, int top)
{
    // On a screen smaller than the designed place (a projector at a large
    // scale) the whole window stays on the work area.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && OnRealScreen()) {
        const QRect area = screen->availableGeometry();
        left = std::max(area.left(),
                        std::min(left, area.right() + 1 - width() - kFrameAllowanceWidth));
        top = std::max(area.top(),
                       std::min(top, area.bottom() + 1 - height() - kFrameAllowanceHeight));
    }
    move(left, top);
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

void QtForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isEnabled())
        HandOnActivation(kHandOnTries);
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates was = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        if (windowState() & kSizeChangingStates)
            QTimer::singleShot(0, this, [this] { KeepFixedSize(); });
        const bool minimised = windowState() & Qt::WindowMinimized;
        if (minimised != bool(was & Qt::WindowMinimized))
            MoveChain(minimised);
    }
}

void QtForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (size() != minimumSize())
        QTimer::singleShot(0, this, [this] { KeepFixedSize(); });
}

void QtForm::KeepFixedSize()
{
    if (windowState() & kSizeChangingStates)
        setWindowState(windowState() & ~kSizeChangingStates);
    if (size() != minimumSize())
        resize(minimumSize());
    // Going full screen, some window managers lift the window's owners into
    // the "above" layer with it and leave them there when it comes back
    // (fluxbox), or restack a dialog below its owner or over the chain's top
    // (xfwm4): the chain goes back to one layer, stacked in order.
    const std::vector<QtForm*> chain = ShownChain();
    if (chain.empty())
        return;
    if (!HasNetWmState(chain.back(), "_NET_WM_STATE_ABOVE"))
        for (QtForm* form : chain)
            if (form != chain.back() && HasNetWmState(form, "_NET_WM_STATE_ABOVE"))
                RemoveNetWmState(form, "_NET_WM_STATE_ABOVE");
    for (QtForm* form : chain)
        form->raise();
}

void QtForm::HandOnActivation(int tries)
{
    QTimer::singleShot(tries == kHandOnTries ? 0 : kHandOnRetryMs, this, [this, tries] {
        if (!Application || !isActiveWindow() || isEnabled())
            return;
        TForm* top = Application->TopForm();
        if (!top || &top->Peer() == this || !top->Visible())
            return;
        // Minimising the top window, a window manager may hand the activation
        // down the chain before it takes the window off the screen (xfwm4);
        // its activation of the top window would then bring it back. The
        // program holds the keyboard: it moves it to the top window itself,
        // which the X server refuses once that window is off the screen.
        auto* topWindow = dynamic_cast<QtForm*>(&top->Peer());
        if (topWindow &&
            (topWindow->windowState() & Qt::WindowMinimized || !ViewableOnServer(topWindow)))
            return;
        if (topWindow) {
            topWindow->raise();
            if (FocusDirectly(topWindow)) {
                if (tries > 1)
                    HandOnActivation(tries - 1);
                return;
            }
        }
        top->Peer().Activate();
        if (tries > 1)
            HandOnActivation(tries - 1);
    });
}

void QtForm::MoveChain(bool minimise)
{
    if (movingChain)
        return;
    const std::vector<QtForm*> chain = ShownChain();
    if (std::find(chain.begin(), chain.end(), this) == chain.end())
        return;
    movingChain = true;
    // Restored from the bottom up, so that the top of the chain is mapped
    // last and stays on top.
    for (QtForm* form : chain)
        if (form != this && bool(form->windowState() & Qt::WindowMinimized) != minimise)
            form->setWindowState(minimise ? form->windowState() | Qt::WindowMinimized
                                          : form->windowState() & ~Qt::WindowMinimized);
    movingChain = false;
    if (!minimise && Application)
        Application->ActivateTopFormLater();
}

void QtForm::SetAccessibleName(std::string_view name) { setAccessibleName(Utf8(name)); }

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
