// The application object: title, the forms in creation order, the event
// loop, terminating, and the error box for a handler that fails.
#pragma once

#include "toolkit/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorbelin::toolkit {

class TBackend;
class TForm;

class TApplication {
public:
    // Starts the backend the program is linked with.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The program's own environment for its handlers, of which the form
    // layer knows nothing (the model's arithmetic): SetUp runs once in
    // Initialize, before the backend starts; BeforeHandler before every
    // handler Dispatch runs.
    std::function<void()> SetUpEnvironment;
    std::function<void()> BeforeHandler;

    // The program's environment, fonts and the application-wide look.
    void Initialize();

    std::string Title; // UTF-8

    // How the desktop knows the program: the name of its launcher (without
    // ".desktop") and its icon.
    void SetDesktopFileName(std::string_view name);
    void SetIcon(const TIcon& icon);

    // Creates a form hidden; the first created becomes the main form.
    template <class T> void CreateForm(T*& reference)
    {
        auto form = std::make_unique<T>();
        reference = form.get();
        Adopt(std::move(form));
    }

    TForm* MainForm() const { return mainForm_; }
    // The innermost form being shown modally, or else the main form.
    TForm* TopForm() const { return showing_.empty() ? mainForm_ : showing_.back(); }
    void PushShowing(TForm* form) { showing_.push_back(form); }
    // Activates the top form once the showings that end now have unwound:
    // asking the window manager to activate a window that hides a moment
    // later can leave the program with no active window at all.
    void ActivateTopFormLater();
    void PopShowing(TForm* form)
    {
        if (!showing_.empty() && showing_.back() == form)
            showing_.pop_back();
    }
    const std::vector<TForm*>& Forms() const { return formOrder_; }

    // Shows the main form and dispatches events until terminated; the
    // forms are destroyed afterwards without running any handler.
    int Run();

    // Posts a request to quit; the flag is set when the request arrives.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Runs a handler; an error escaping it ends the handler and is shown in
    // the error box from the next turn of the event loop, and the program goes
    // on. While the box is open further failures are counted, not shown.
    void Dispatch(const std::function<void()>& handler);
    void ShowException(const std::string& message);

    // Errors shown so far (and errors dropped because a box was already open).
    int ErrorsShown() const { return errorsShown_; }
    int ErrorsDropped() const { return errorsDropped_; }
    bool ErrorBoxOpen() const { return errorBoxOpen_ || errorBoxPending_; }

    // Waits for at least one event and dispatches what is pending; never spins.
    void HandleMessage();

    TBackend& Backend() const { return *backend_; }

private:
    void Adopt(std::unique_ptr<TForm> form);
    void RunErrorBox();
    void ActivateTopForm(int tries);

    // First in, last out: the forms and their peers go before the backend.
    std::unique_ptr<TBackend> backend_;
    std::vector<std::unique_ptr<TForm>> forms_;
    std::vector<TForm*> formOrder_;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> showing_;
    bool terminated_ = false;
    bool errorBoxOpen_ = false;
    bool errorBoxPending_ = false;
    bool activationPending_ = false;
    std::string errorText_;
    int errorsShown_ = 0;
    int errorsDropped_ = 0;
};

// The program's one application object.
extern TApplication* Application;

// The application object; throws std::logic_error if there is none yet.
TApplication& RunningApplication();

} // namespace zorbelin::toolkit
