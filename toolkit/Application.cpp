#include "Application.h"

#include "Controls.h"
#include "Fonts.h"
#include "Form.h"
#include "core/Numeric.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

namespace zorbelin::toolkit {

TApplication* Application = nullptr;

namespace {
const QEvent::Type kQuitRequest = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr int kActivationTries = 5;
constexpr int kActivationRetryMs = 150;
const QEvent::Type kShowErrorBox = static_cast<QEvent::Type>(QEvent::registerEventType());
}

TApplication::TApplication(int& argc, char** argv)
    : qt_(std::make_unique<QApplication>(argc, argv))
{
    Application = this;
    Title = "Zorbelin";
    // Closing windows never ends the loop by itself: only Terminate does.
    QApplication::setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication()
{
    forms_.clear();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    core::InitArithmeticEnvironment();
    InstallFontSubstitutions();
    QApplication::setPalette(KeepColoursWhenDisabled(QApplication::palette()));
    InstallAccessibleImages();
}

void TApplication::Adopt(std::unique_ptr<TForm> form)
{
    if (!mainForm_)
        mainForm_ = form.get();
    formOrder_.push_back(form.get());
    forms_.push_back(std::move(form));
}

int TApplication::Run()
{
    if (mainForm_)
        mainForm_->ShowAsMain();
    while (!terminated_)
        HandleMessage();
    // Ending: hide everything first so no handler sees a half-destroyed form.
    for (TForm* form : formOrder_)
        form->hide();
    forms_.clear();
    formOrder_.clear();
    mainForm_ = nullptr;
    showing_.clear();
    return 0;
}

void TApplication::HandleMessage()
{
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::EventLoopExec);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::ActivateTopFormLater()
{
    if (activationPending_)
        return;
    activationPending_ = true;
    QMetaObject::invokeMethod(this, [this] { ActivateTopForm(kActivationTries); },
                              Qt::QueuedConnection);
}

void TApplication::ActivateTopForm(int tries)
{
    activationPending_ = false;
    TForm* top = TopForm();
    if (!top || !top->isVisible() || terminated_ || QApplication::activeWindow() == top)
        return;
    top->raise();
    top->activateWindow();
    // A window manager may still be busy with the windows just hidden and
    // drop the request; ask again until the program is active.
    if (tries > 1)
        QTimer::singleShot(kActivationRetryMs, this, [this, tries] {
            if (!QApplication::activeWindow())
                ActivateTopForm(tries - 1);
        });
}

void TApplication::Terminate()
{
    QCoreApplication::postEvent(this, new QEvent(kQuitRequest));
}

void TApplication::customEvent(QEvent* event)
{
    if (event->type() == kQuitRequest)
        terminated_ = true;
    else if (event->type() == kShowErrorBox)
        RunErrorBox();
}

void TApplication::Dispatch(const std::function<void()>& handler)
{
    try {
        core::ClearArithmeticFlags();
        handler();
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
}

void TApplication::ShowException(const QString& message)
{
    // One box at a time: a step that keeps failing on every tick must not
    // pile boxes on top of each other.
    if (errorBoxOpen_ || errorBoxPending_) {
        ++errorsDropped_;
        return;
    }
    ++errorsShown_;
    errorText_ = message;
    if (!errorText_.endsWith(QLatin1Char('.')))
        errorText_ += QLatin1Char('.');
    // Shown once the failing handler has returned: a timer whose handler
    // were still waiting on the box would not tick again until it closed.
    errorBoxPending_ = true;
    QCoreApplication::postEvent(this, new QEvent(kShowErrorBox));
}

void TApplication::RunErrorBox()
{
    errorBoxPending_ = false;
    errorBoxOpen_ = true;
    if (ErrorBoxOverride) {
        ErrorBoxOverride(errorText_);
    } else {
        // Over the program's active window; a plain OK, no stock picture.
        QWidget* over = QApplication::activeWindow();
        if (!qobject_cast<TForm*>(over))
            over = TopForm();
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title), errorText_, QMessageBox::NoButton, over);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    errorBoxOpen_ = false;
}

void TApplication::SetDesktopFileName(std::string_view name)
{
    QGuiApplication::setDesktopFileName(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

void TApplication::SetIcon(const TIcon& icon)
{
    QIcon windowIcon;
    for (const auto& [size, name] : icon.Sizes)
        windowIcon.addFile(QStringLiteral(":/pictures/") + QString::fromStdString(name),
                           QSize(size, size));
    QApplication::setWindowIcon(windowIcon);
}

} // namespace zorbelin::toolkit
