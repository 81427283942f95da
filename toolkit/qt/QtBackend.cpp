#include "QtBackend.h"

#include "QtAccess.h"
#include "QtControls.h"
#include "QtFonts.h"
#include "QtForm.h"
#include "toolkit/Form.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zorbelin::toolkit {

std::unique_ptr<TBackend> MakeBackend(int& argc, char** argv)
{
    return std::make_unique<qt::QtBackend>(argc, argv);
}

} // namespace zorbelin::toolkit

namespace zorbelin::toolkit::qt {

namespace {

QWidget* ParentWidget(TForm* parent) { return parent ? WidgetOf(*parent) : nullptr; }

// The factor by which the chosen scale must shrink for a window and its
// frame to fit the screen's work area (1 when it fits). The frame is the
// window manager's and does not scale.
double ShrinkToFit()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !OnRealScreen())
        return 1;
    const double ratio = screen->devicePixelRatio();
    const QSizeF area = QSizeF(screen->availableGeometry().size()) * ratio;
    const double frameWidth = kFrameAllowanceWidth, frameHeight = kFrameAllowanceHeight;
    const double fits = std::min((area.width() - frameWidth) / (TForm::kClientWidth * ratio),
                                 (area.height() - frameHeight) / (TForm::kClientHeight * ratio));
    return fits < 1 && fits > 0 ? fits : 1;
}

} // namespace

QtBackend::QtBackend(int& argc, char** argv)
    : qt_(std::make_unique<QApplication>(argc, argv)), context_(std::make_unique<QObject>())
{
    // A scale chosen larger than the screen (a projector set to 150 %) is
    // lowered until the windows fit, as the browser edition does: Qt fixes
    // the scale when it starts, so it starts again at the lower one. The
    // field is still drawn pixel for pixel, without smoothing.
    if (const double shrink = ShrinkToFit(); shrink < 1) {
        bool set = false;
        const double chosen = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
        // Rounded down to hundredths, so that the windows' pixel sizes fit.
        const double scale = std::floor((set && chosen > 0 ? chosen : 1) * shrink * 100) / 100;
        context_.reset();
        qt_.reset();
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'f', 2));
        qt_ = std::make_unique<QApplication>(argc, argv);
        context_ = std::make_unique<QObject>();
    }
    // Closing windows never ends the loop by itself: only Terminate does.
    QApplication::setQuitOnLastWindowClosed(false);
}

QtBackend::~QtBackend()
{
    context_.reset();
    qt_.reset();
}

void QtBackend::Initialize()
{
    InstallFontSubstitutions();
    QApplication::setPalette(KeepColoursWhenDisabled(QApplication::palette()));
    InstallAccessibleControls();
    InstallAccessibleForms();
}

void QtBackend::SetDesktopFileName(std::string_view name)
{
    QGuiApplication::setDesktopFileName(Utf8(name));
}

void QtBackend::SetIcon(const TIcon& icon)
{
    QIcon windowIcon;
    for (const auto& [size, name] : icon.Sizes)
        windowIcon.addFile(QStringLiteral(":/pictures/") + QString::fromStdString(name),
                           QSize(size, size));
    QApplication::setWindowIcon(windowIcon);
}

std::unique_ptr<TFormPeer> QtBackend::CreateForm(TForm& form, bool mainForm,
                                                 std::string_view caption)
{
    return std::make_unique<QtForm>(form, mainForm, caption);
}

std::unique_ptr<TButtonPeer> QtBackend::CreateButton(TBitBtn& button, TForm* parent,
                                                     std::string_view caption, TBounds bounds,
                                                     const FontSpec& font, TBitBtnKind kind)
{
    return std::make_unique<QtButton>(button, ParentWidget(parent), caption, bounds, font, kind);
}

std::unique_ptr<TLabelPeer> QtBackend::CreateLabel(TLabel&, TForm* parent, std::string_view caption,
                                                   TPoint topLeft, const FontSpec& font)
{
    return std::make_unique<QtLabel>(ParentWidget(parent), caption, topLeft, font);
}

std::unique_ptr<TScrollBarPeer> QtBackend::CreateScrollBar(TScrollBar& bar, TForm* parent,
                                                           TBounds bounds, int min, int max,
                                                           int position)
{
    return std::make_unique<QtScrollBar>(bar, ParentWidget(parent), bounds, min, max, position);
}

std::unique_ptr<TImagePeer> QtBackend::CreateImage(TImage& image, TForm* parent, TBounds bounds)
{
    return std::make_unique<QtImage>(image, ParentWidget(parent), bounds);
}

std::unique_ptr<TTimerPeer> QtBackend::CreateTimer(TTimer& timer)
{
    return std::make_unique<QtTimer>(timer);
}

void QtBackend::ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::EventLoopExec);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtBackend::WakeUp()
{
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void QtBackend::Post(std::function<void()> call)
{
    QMetaObject::invokeMethod(context_.get(), std::move(call), Qt::QueuedConnection);
}

void QtBackend::PostDelayed(int milliseconds, std::function<void()> call)
{
    QTimer::singleShot(milliseconds, context_.get(), std::move(call));
}

bool QtBackend::AnyWindowActive() const { return QApplication::activeWindow() != nullptr; }

void QtBackend::ShowErrorBox(std::string_view title, std::string_view text, TForm* over)
{
    // Over the program's active window; a plain OK, no stock picture.
    QWidget* owner = QApplication::activeWindow();
    if (!dynamic_cast<QtForm*>(owner))
        owner = over ? WidgetOf(*over) : nullptr;
    QMessageBox box(QMessageBox::Critical, Utf8(title), Utf8(text), QMessageBox::NoButton, owner);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace zorbelin::toolkit::qt
