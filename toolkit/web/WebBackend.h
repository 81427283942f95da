// The form layer in a web page: forms and controls are positioned elements
// of the page (toolkit/web/page.js), the drawing field a canvas. The page
// only queues what the user does; everything runs on the program's one stack,
// which sleeps in ProcessEvents and lets the browser run meanwhile
// (Asyncify), so a modal showing stays a loop inside its handler.
#pragma once

#include "toolkit/Backend.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zorbelin::toolkit::web {

class WebForm;
class WebTimer;

class WebBackend : public TBackend {
public:
    WebBackend();
    ~WebBackend() override;

    void Initialize() override;
    void SetDesktopFileName(std::string_view) override {}
    void SetIcon(const TIcon&) override {}

    std::unique_ptr<TFormPeer> CreateForm(TForm& form, bool mainForm,
                                          std::string_view caption) override;
    std::unique_ptr<TButtonPeer> CreateButton(TBitBtn& button, TForm* parent,
                                              std::string_view caption, TBounds bounds,
                                              const FontSpec& font, TBitBtnKind kind) override;
    std::unique_ptr<TLabelPeer> CreateLabel(TLabel& label, TForm* parent, std::string_view caption,
                                            TPoint topLeft, const FontSpec& font) override;
    std::unique_ptr<TScrollBarPeer> CreateScrollBar(TScrollBar& bar, TForm* parent, TBounds bounds,
                                                    int min, int max, int position) override;
    std::unique_ptr<TImagePeer> CreateImage(TImage& image, TForm* parent, TBounds bounds) override;
    std::unique_ptr<TTimerPeer> CreateTimer(TTimer& timer) override;

    void ProcessEvents() override;
    void WakeUp() override { woken_ = true; }
    void Post(std::function<void()> call) override;
    void PostDelayed(int milliseconds, std::function<void()> call) override;
    bool AnyWindowActive() const override { return true; }
    void ShowErrorBox(std::string_view title, std::string_view text, TForm* over) override;

    // What the peers tell the backend.
    int Register(std::function<void(int, int)> handler);
    void Unregister(int id);
    void FormShown(WebForm* form);
    void FormHidden(WebForm* form);
    WebForm* TopForm() const;
    void TimerStarted(WebTimer* timer);
    void TimerStopped(WebTimer* timer);

private:
    struct Delayed {
        double Due;
        std::function<void()> Call;
    };

    bool DispatchPending();
    bool RunPosted();
    void DispatchKey(int key, int modifiers);
    double NextDue() const;

    std::map<int, std::function<void(int, int)>> handlers_;
    int nextId_ = 1;
    std::vector<WebForm*> shown_; // bottom to top
    std::vector<WebTimer*> timers_;
    std::vector<WebTimer*> ticking_;
    std::deque<std::function<void()>> posted_;
    std::vector<Delayed> delayed_;
    static constexpr double kLongestBusyMs = 8;
    double lastYield_ = 0;
    bool woken_ = false;
    int errorBoxes_ = 0;
    bool errorBoxClosed_ = false;
};

} // namespace zorbelin::toolkit::web
