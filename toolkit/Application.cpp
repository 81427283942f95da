#include "Application.h"

#include "Backend.h"
#include "ErrorBoxHook.h"
#include "Form.h"

#include "i18n/Tr.h"

#include <exception>
#include <stdexcept>

namespace zorbelin::toolkit {

TApplication* Application = nullptr;

namespace {
constexpr int kActivationTries = 5;
constexpr int kActivationRetryMs = 150;

std::function<void(const std::string&)>& ErrorBoxReplacement()
{
    static std::function<void(const std::string&)> show;
    return show;
}
} // namespace

void ReplaceErrorBox(std::function<void(const std::string&)> show)
{
    ErrorBoxReplacement() = std::move(show);
}

TApplication& RunningApplication()
{
    if (!Application)
        throw std::logic_error("the application object does not exist yet");
    return *Application;
}

TApplication::TApplication(int& argc, char** argv) : backend_(MakeBackend(argc, argv))
{
    Application = this;
    Title = "Zorbelin";
}

TApplication::~TApplication()
{
    forms_.clear();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    if (SetUpEnvironment)
        SetUpEnvironment();
    backend_->Initialize();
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
        form->Hide();
    forms_.clear();
    formOrder_.clear();
    mainForm_ = nullptr;
    showing_.clear();
    return 0;
}

void TApplication::HandleMessage() { backend_->ProcessEvents(); }

void TApplication::ActivateTopFormLater()
{
    if (activationPending_)
        return;
    activationPending_ = true;
    backend_->Post([this] { ActivateTopForm(kActivationTries); });
}

void TApplication::ActivateTopForm(int tries)
{
    activationPending_ = false;
    TForm* top = TopForm();
    if (!top || !top->Visible() || terminated_ || top->Peer().Active())
        return;
    top->Peer().Activate();
    // A window manager may still be busy with the windows just hidden and
    // drop the request; ask again until the program is active.
    if (tries > 1)
        backend_->PostDelayed(kActivationRetryMs, [this, tries] {
            if (!backend_->AnyWindowActive())
                ActivateTopForm(tries - 1);
        });
}

void TApplication::Terminate()
{
    backend_->Post([this] { terminated_ = true; });
}

void TApplication::Dispatch(const std::function<void()>& handler)
{
    try {
        if (BeforeHandler)
            BeforeHandler();
        handler();
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown error");
    }
}

void TApplication::ShowException(const std::string& message)
{
    // One box at a time: a step that keeps failing on every tick must not
    // pile boxes on top of each other.
    if (errorBoxOpen_ || errorBoxPending_) {
        ++errorsDropped_;
        return;
    }
    ++errorsShown_;
    // The box's texts are the program's own (the arithmetic errors, "Unknown
    // error"): English in the source language, as the Czech program shows
    // them, and through the catalogs in another.
    errorText_ = i18n::Tr(std::string_view(message));
    if (!errorText_.ends_with('.'))
        errorText_ += '.';
    // Shown once the failing handler has returned: a timer whose handler
    // were still waiting on the box would not tick again until it closed.
    errorBoxPending_ = true;
    backend_->Post([this] { RunErrorBox(); });
}

void TApplication::RunErrorBox()
{
    errorBoxPending_ = false;
    errorBoxOpen_ = true;
    if (ErrorBoxReplacement())
        ErrorBoxReplacement()(errorText_);
    else
        backend_->ShowErrorBox(Title, errorText_, TopForm());
    errorBoxOpen_ = false;
}

void TApplication::SetDesktopFileName(std::string_view name) { backend_->SetDesktopFileName(name); }

void TApplication::SetIcon(const TIcon& icon) { backend_->SetIcon(icon); }

} // namespace zorbelin::toolkit
