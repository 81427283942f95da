/*
 * Drives the program's nine windows with random or replayed mouse, keyboard and scroll bar actions
 * and checks after the actions that the windows, timers and models match a small rule model kept
 * beside them. A Session owns that model: a stack of open forms, running flags and one-shot
 * expectations for focus, scroll position and closing windows. A single-shot timer calls Turn,
 * which waits for the modal loops to settle, checks the rules, picks an action, updates the rule
 * model and then performs the action. That order matters, because performing may open a modal
 * window in which further turns run before it returns. Actions convert to text and back, and
 * Shrink replays shorter lists to cut a failing one down.
 */
#include "StressDriver.h"

#include "ProgramFixture.h"
#include "core/Numeric.h"
#include "core/Random.h"
#include "support/ModelInvariants.h"
#include "toolkit/ErrorBoxHook.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace zorbelin;
using namespace zorbelin::toolkit;
using frame::TSimulationForm;
using intro::TIntroForm;
using testing_support::WidgetOf;

namespace stress {

namespace {

// ---- The windows and their controls, by number as the program names them ----

TForm* FormAt(int n) { return Application->Forms()[static_cast<std::size_t>(n - 1)]; }
// Even numbers from 2 to 8 are introductions, and introduction n opens simulation n + 1, so 4
// leads to 5. Code below relies on this pairing when it computes n + 1 or Top() - 1.
bool IsIntro(int n) { return n == 2 || n == 4 || n == 6 || n == 8; }
bool IsSimulation(int n) { return n == 3 || n == 5 || n == 7 || n == 9; }
// The cast is unchecked, so n must be 3, 5, 7 or 9; callers test IsSimulation or walk kSimulations
// first.
TSimulationForm* Sim(int n) { return static_cast<TSimulationForm*>(FormAt(n)); }
int ButtonCount(int n) { return n == 1 ? 5 : IsIntro(n) ? 2 : 3; }
// Zero for the menu and the introductions, which makes loops over scroll bars skip those windows
// and makes Parse and Possible reject scroll actions on them.
int ScrollBarCount(int n) { return n == 9 ? 2 : IsSimulation(n) ? 1 : 0; }
constexpr int kSimulations[] = {3, 5, 7, 9};

// Buttons count from 1 and there is no range check, so b must lie between 1 and ButtonCount(n).
// For an introduction, anything but 1 yields BitBtn2.
TBitBtn* ButtonAt(int n, int b)
{
    if (n == 1) {
        TBitBtn* buttons[] = {Form1->BitBtn1, Form1->BitBtn2, Form1->BitBtn3, Form1->BitBtn4,
                              Form1->BitBtn5};
        return buttons[b - 1];
    }
    if (IsIntro(n)) {
        auto* form = static_cast<TIntroForm*>(FormAt(n));
        return b == 1 ? form->BitBtn1 : form->BitBtn2;
    }
    TSimulationForm* form = Sim(n);
    TBitBtn* buttons[] = {form->BitBtn1, form->BitBtn2, form->BitBtn3};
    return buttons[b - 1];
}

// Any s other than 1 yields the second bar of Form9, whatever n is, so callers must keep s within
// ScrollBarCount(n).
TScrollBar* ScrollBarAt(int n, int s) { return s == 1 ? Sim(n)->ScrollBar1 : Form9->ScrollBar2; }

// Tab order of each window.
std::vector<QWidget*> TabStops(int n)
{
    // The order here is what ExpectKey steps through for Tab and the arrow keys, so it has to
    // match the order in the windows. Form9 differs by having its second scroll bar between
    // BitBtn2 and BitBtn3.
    std::vector<TControl*> stops;
    if (n == 1)
        stops = {Form1->BitBtn1, Form1->BitBtn2, Form1->BitBtn3, Form1->BitBtn4, Form1->BitBtn5};
    else if (IsIntro(n))
        stops = {ButtonAt(n, 1), ButtonAt(n, 2)};
    else if (TSimulationForm* f = Sim(n); n == 9)
        stops = {f->ScrollBar1, f->BitBtn1, f->BitBtn2, Form9->ScrollBar2, f->BitBtn3};
    else
        stops = {f->ScrollBar1, f->BitBtn1, f->BitBtn2, f->BitBtn3};
    std::vector<QWidget*> widgets;
    for (TControl* stop : stops)
        widgets.push_back(WidgetOf(stop));
    return widgets;
}

// Used only to annotate text. Out-of-range buttons give "?" instead of reading past the tables,
// since an Action may hold any numbers when it is printed.
const char* ButtonName(int n, int b)
{
    static const char* menu[] = {"Brownův pohyb", "Difúze", "Gelvany 1", "Gelvany 2", "Konec"};
    static const char* intro[] = {"Spustit", "Konec"};
    static const char* simulation[] = {"Generování", "Start/Stop", "Menu"};
    if (b < 1 || b > ButtonCount(n))
        return "?";
    return n == 1 ? menu[b - 1] : IsIntro(n) ? intro[b - 1] : simulation[b - 1];
}

// Key and shift together identify an entry: Tab appears twice and differs by shift alone. Text
// looks up the name from the pair and Parse goes back from the name, so names must stay unique.
struct KeyName {
    int key;
    bool shift;
    const char* name;
};
// Generate picks entries by index: 0 to 4 are Tab, Shift+Tab, Space, Return and Escape. Inserting
// or moving an entry shifts those meanings and kFirstScrollKey as well.
const KeyName kKeys[] = {
    {Qt::Key_Tab, false, "Tab"},           {Qt::Key_Tab, true, "Shift+Tab"},
    {Qt::Key_Space, false, "Space"},       {Qt::Key_Return, false, "Return"},
    {Qt::Key_Escape, false, "Escape"},     {Qt::Key_Left, false, "Left"},
    {Qt::Key_Right, false, "Right"},       {Qt::Key_Home, false, "Home"},
    {Qt::Key_End, false, "End"},           {Qt::Key_PageUp, false, "PageUp"},
    {Qt::Key_PageDown, false, "PageDown"}, {Qt::Key_Up, false, "Up"},
    {Qt::Key_Down, false, "Down"},
};
constexpr int kFirstScrollKey = 5; // Left and those after it move a focused scroll bar

// ---- A model's settings and state, whichever window it belongs to ----

struct Thermal {
    std::int64_t temperature, stepRange, halfStep;
};

Thermal ThermalOf(int n)
{
    // The lambda is generic, so the settings of the models need to share field names but not a
    // type.
    auto of = [](const auto& s) { return Thermal{s.Temperature, s.StepRange, s.HalfStep}; };
    switch (n) {
    case 3: return of(Unit3::Model().Settings);
    case 5: return of(Unit5::Model().Settings);
    case 7: return of(Unit7::Model().Settings);
    default: return of(Unit9::Model().Settings);
    }
}

// Gives an empty string when the invariants hold, otherwise a description of the breach. Any
// number other than 3, 5 or 7 is taken as 9.
std::string CheckModel(int n)
{
    switch (n) {
    case 3: return invariants::CheckWalk(Unit3::Model());
    case 5: return invariants::CheckWalk(Unit5::Model());
    case 7: return invariants::CheckCrystal(Unit7::Model());
    default: return invariants::CheckCrystal(Unit9::Model());
    }
}

// Where a thumb is now, as the style lays it out.
QRect ThumbRect(const QScrollBar* bar)
{
    // The option is filled by hand because QScrollBar keeps initStyleOption protected. The fields
    // that affect the thumb's size and place must agree with the bar, or a drag would press beside
    // the thumb.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider,
                                        bar);
}

class Rng {
public:
    explicit Rng(std::uint64_t seed) : mix_(seed) {}
    std::uint64_t Next() { return mix_.Next(); }
    // Needs n above zero, as zero would divide by zero. The result runs from 0 to n - 1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: Between(1, 4) is 1 + Below(4), which gives 1 to 4. hi must not be
    // below lo.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

private:
    zorbelin::core::SplitMix64 mix_;
};

// Clicking a disabled window is something a pupil does; Qt says so each time.
QtMessageHandler previousHandler = nullptr;
// Drops messages holding one of three known phrases and passes the others to the handler that Run
// found installed, so real warnings still reach the output.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Nor do the offscreen platform's notes at each start-up matter here.
    if (message.contains(QStringLiteral("not accepted by receiving widget")) ||
        message.contains(QStringLiteral("This plugin does not support")) ||
        message.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Aborts the process with what it knows if the event loop stops turning (a
// handler that never returns cannot be caught from inside the loop).
class Watchdog {
public:
    // Longer than the 5 s and 10 s limits in Turn, which work while the loop still turns and can
    // therefore name the trouble first.
    static constexpr auto kLimit = std::chrono::seconds(90);

    Watchdog() : thread_([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            // The flag is set under the lock so that Watch cannot miss it between testing stop_
            // and starting to wait. The lock is released before the join, because Watch needs it
            // to leave its wait.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // Called from the thread of the event loop. Without an argument it just restarts the limit and
    // keeps the last description, so a later hang still names the action performed before it.
    void Touch(const std::string* doing = nullptr)
    {
        std::lock_guard lock(mutex_);
        last_ = std::chrono::steady_clock::now();
        if (doing)
            doing_ = *doing;
    }

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // Waiting releases the lock, so Touch can get in. An early or spurious wake-up does no
            // harm, because the elapsed time is compared afresh on each pass; with one pass a
            // second, a hang is noticed about a second after the limit at the latest.
            wake_.wait_for(lock, std::chrono::seconds(1));
            if (!stop_ && std::chrono::steady_clock::now() - last_ > kLimit) {
                std::fprintf(stderr,
                             "stress: the event loop has not turned for %lld s (a hang); last "
                             "action: %s\n",
                             static_cast<long long>(kLimit.count()), doing_.c_str());
                // Ends the process from this thread, since the thread that hangs cannot be made to
                // unwind.
                std::abort();
            }
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    std::string doing_ = "(none yet)";
    // Must stay the last member: members are initialised in order of declaration, and the thread
    // starts using the mutex, the flag and the times at once.
    std::thread thread_;
};

// Keys and waits belong to no window and keep form 0, which is not a valid argument for FormAt.
Action Act(Kind kind, int form = 0, int control = 0)
{
    Action a;
    a.kind = kind;
    a.form = form;
    a.control = control;
    return a;
}

// Module state outlives an application: a model shown once stays generated.
std::array<bool, 10> shownEver{};

// One stretch of actions, over as many program runs as it takes.
class Session {
public:
    // Either rng holds a generator and replay is null, or replay points to the list and rng is
    // empty. The list is not copied and must outlive the session.
    Session(std::optional<Rng> rng, long count, const std::vector<Action>* replay,
            const ExtraRule& extra)
        : rng_(rng), remaining_(count), replay_(replay), extra_(extra)
    {
        if (const char* path = std::getenv("ZORBELIN_STRESS_LOG"))
            log_.open(path, std::ios::app);
    }

    // Runs programs until a rule breaks or the actions are used up. The result is moved out at the
    // end, so a session is good for one call.
    Outcome Run()
    {
        QElapsedTimer clock;
        clock.start();
        previousHandler = qInstallMessageHandler(QuietHandler);
        // Set once per session, not per program run, so that the program's own random numbers
        // start from the same point in a random run and in its replay.
        core::ProgramGenerator().RandSeed = 0;
        bool first = true;
        // The first program runs even with no actions, so an empty list still tests start-up and
        // shutdown. Later ones start when an action ended the program while more were left.
        while (!out_.failure && (first || MoreActions())) {
            if (!first)
                ++out_.stats.restarts;
            first = false;
            RunProgram();
        }
        qInstallMessageHandler(previousHandler);
        out_.stats.seconds = clock.elapsed() / 1000.0;
        return std::move(out_);
    }

private:
    // ---- One run of the program, from start-up to the end of its loop ----

    void RunProgram()
    {
        StartApplication();
        // The rule model starts again with just the menu open. shownEver is left alone on purpose,
        // because it describes models and not windows.
        stack_ = {1};
        running_.fill(false);
        shownInApp_.fill(false);
        ending_ = false;
        endingClock_.invalidate();
        expectedHides_.clear();
        focusExpected_.reset();
        scrollExpected_.reset();
        waitingToSettle_ = false;

        // Error texts are collected instead of shown, and the next CheckRules reports them. The
        // hook holds this session, so it is taken out again once the loop has ended.
        ReplaceErrorBox([this](const std::string& text) { errors_.push_back(text); });
        for (int n : kSimulations) {
            TSimulationForm* form = Sim(n);
            // The handler is copied before it is replaced; the wrapper calls the copy, where
            // calling OnTimer would call itself without end.
            auto original = form->Timer1->OnTimer;
            form->Timer1->OnTimer = [this, n, form, original] {
                ++out_.stats.ticks[static_cast<std::size_t>(n)];
                if (!form->Visible())
                    ++out_.stats.hiddenTicks[static_cast<std::size_t>(n)];
                original();
            };
        }
        // Lives on this stack frame until after Run has returned, so it also sees the windows
        // close while the modal loops unwind. It must come after StartApplication, since the forms
        // have to exist.
        HideWatcher watcher(*this);
        for (int n = 2; n <= 9; ++n)
            WidgetOf(FormAt(n))->installEventFilter(&watcher);

        QTimer driver;
        // Single shot, so a new turn comes only when someone starts the timer again, with a delay
        // chosen each time. The timer also fires inside nested modal loops, which is how the
        // session goes on while a window opened by an action is still being shown.
        driver.setSingleShot(true);
        driver.setTimerType(Qt::PreciseTimer);
        QObject::connect(&driver, &QTimer::timeout, [this] { Turn(); });
        driver_ = &driver;
        driver.start(0);
        const int code = Application->Run(); // destroys the windows at its end
        driver_ = nullptr;
        ReplaceErrorBox(nullptr);

        // ending_ is set by Terminate and Fail before the loop is asked to stop, so a loop that
        // returns without it ended by itself.
        if (!out_.failure && !ending_)
            Fail("program end", "the program ended, which no rule asked for");
        if (out_.failure)
            return;
        if (code != 0)
            Fail("program end", "the event loop ended with " + std::to_string(code));
        else if (!expectedHides_.empty())
            Fail("showing result",
                 "Form" + std::to_string(expectedHides_.front()) + " never closed at the end");
    }

    class HideWatcher : public QObject {
    public:
        explicit HideWatcher(Session& s) : session_(s) {}
        // Reads the modal result at the moment the window hides, before it can be shown again.
        // Returning false lets the event go on to the window as usual.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                for (int n = 2; n <= 9; ++n)
                    if (watched == WidgetOf(FormAt(n)))
                        session_.OnHide(n, FormAt(n)->ModalResult());
            return false;
        }

    private:
        Session& session_;
    };

    // Windows must close in exactly the order Pop queued them. Leaving Form3 for the menu queues 3
    // and then 2, so a hide of Form2 first is a failure. After a failure, hides are ignored,
    // because the windows then close without the rules having asked for it.
    void OnHide(int n, int result)
    {
        if (out_.failure)
            return;
        if (expectedHides_.empty() || expectedHides_.front() != n) {
            Fail("visible windows",
                 "Form" + std::to_string(n) + " closed, which the rules keep open");
            return;
        }
        expectedHides_.pop_front();
        if (result != mrCancel)
            Fail("showing result", "the showing of Form" + std::to_string(n) + " ended with " +
                                       std::to_string(result) + ", not Cancel (2)");
    }

    // ---- The driver's turn: check what the last action left, do the next ----

    void Turn()
    {
        // The watchdog is not touched on this path, so it keeps counting from the last ordinary
        // turn in case the loop stops altogether.
        if (ending_) {
            // The loops unwind and Run returns; it must not take long.
            if (!endingClock_.isValid())
                endingClock_.start();
            if (endingClock_.elapsed() > 10000) {
                std::fprintf(stderr, "stress: the program did not end within 10 s of: %s\n",
                             lastText_.c_str());
                std::abort();
            }
            driver_->start(20);
            return;
        }
        watchdog_.Touch();
        // Opening and closing a window takes effect only when its modal loop starts or returns, so
        // the rules are not checked until then. The turn is retried every millisecond, and after 5
        // s the difference itself counts as a failure.
        if (!Settled()) {
            if (!waitingToSettle_) {
                waitingToSettle_ = true;
                settleClock_.start();
            } else if (settleClock_.elapsed() > 5000) {
                Fail("showings", "after 5 s the windows shown modally are " + ModalText() +
                                     ", the rules say " + StackText());
                return;
            }
            driver_->start(1);
            return;
        }
        // Cleared so that the next wait starts its own 5 s instead of continuing this one.
        waitingToSettle_ = false;
        if (auto broken = CheckRules()) {
            Fail(broken->first, broken->second);
            return;
        }
        std::optional<Action> action = NextAction();
        if (!action) {
            EndProgram();
            return;
        }
        Perform(*action);
    }

    // The modal loops have caught up with the last action.
    bool Settled() const
    {
        // A program that stopped without being told to never counts as settled, so no more actions
        // go to it and RunProgram can report the ending.
        if (Application->Terminated())
            return false;
        // Form1 is left out because it is on the stack for the whole run without being shown
        // modally.
        for (int n = 2; n <= 9; ++n)
            if (FormAt(n)->Modal() != InStack(n))
                return false;
        return true;
    }

    // Keeps the first failure, as later ones are often its consequences. The number stored is how
    // many actions had been performed, including the current one, and Shrink cuts the list there.
    // The application is then told to stop so that Run returns.
    void Fail(const std::string& rule, const std::string& detail)
    {
        if (!out_.failure)
            out_.failure = Failure{rule, detail, out_.performed.size()};
        if (!ending_ && Application && !Application->Terminated()) {
            ending_ = true;
            Application->Terminate();
        }
        ending_ = true;
    }

    // ---- The rules, after every action ----

    std::optional<std::pair<std::string, std::string>> CheckRules()
    {
        using R = std::optional<std::pair<std::string, std::string>>;
        if (!errors_.empty() || Application->ErrorsShown() != 0 ||
            Application->ErrorsDropped() != 0)
            return R({"error box", "shown with \"" + (errors_.empty() ? "?" : errors_[0]) + "\""});

        for (int n = 1; n <= 9; ++n) {
            TForm* f = FormAt(n);
            // Visible means on the stack, and enabled means on top of it. With Form1 > Form2 >
            // Form3, all three are visible and only Form3 is enabled.
            if (f->Visible() != InStack(n))
                return R({"visible windows",
                          "the rules show " + StackText() + ", on screen are " + VisibleText()});
            if (InStack(n) && f->Enabled() != (n == Top()))
                return R({"enabled windows", "Form" + std::to_string(n) +
                                                 (f->Enabled() ? " enabled" : " disabled") +
                                                 " with " + StackText() + " shown"});
        }
        // A result other than mrNone would end the showing, so the top window must not hold one
        // while it stays open.
        if (Top() != 1 && FormAt(Top())->ModalResult() != mrNone)
            return R({"showing result", "Form" + std::to_string(Top()) +
                                            " is shown with ModalResult " +
                                            std::to_string(FormAt(Top())->ModalResult())});
        // The introduction records Cancel when it opens its simulation, so it closes as soon as
        // the simulation does. That is why leaving a simulation pops two windows.
        if (IsSimulation(Top()) && FormAt(Top() - 1)->ModalResult() != mrCancel)
            return R({"showing result", "Form" + std::to_string(Top() - 1) +
                                            " beneath the simulation does not hold Cancel"});
        if (focusExpected_) {
            // focusWidget gives the child that has the focus within its window or would get it on
            // activation, so the check does not depend on which window the platform treats as
            // active.
            QWidget* now = WidgetOf(FormAt(focusExpected_->first))->focusWidget();
            if (now != focusExpected_->second)
                return R({"focus", "Form" + std::to_string(focusExpected_->first) +
                                       ": the focus is on " + Name(now) + ", the rules put it on " +
                                       Name(focusExpected_->second)});
        }
        if (scrollExpected_) {
            auto [n, s, value] = *scrollExpected_;
            if (ScrollBarAt(n, s)->Position() != value)
                return R({"scroll bar", "Form" + std::to_string(n) + ".ScrollBar" +
                                            std::to_string(s) + " at " +
                                            std::to_string(ScrollBarAt(n, s)->Position()) +
                                            ", expected " + std::to_string(value)});
        }
        int runningHidden = 0;
        for (int n : kSimulations) {
            const std::string form = "Form" + std::to_string(n);
            TSimulationForm* f = Sim(n);
            const bool running = running_[static_cast<std::size_t>(n)];
            // A window closed while running keeps Running and its caption, and
            // its timer stops at the first tick after closing.
            const bool timerAsRuled =
                f->Visible() ? f->Timer1->Enabled() == running : running || !f->Timer1->Enabled();
            // While visible, the timer must be on exactly when the model runs. While hidden,
            // running allows either state, since the stopping tick may not have come yet, but a
            // stopped model with its timer on is a breach.
            if ((f->Running == 1) != running || !timerAsRuled)
                return R({"running", form + ": Running " + std::to_string(f->Running) + ", timer " +
                                         (f->Timer1->Enabled() ? "on" : "off") +
                                         ", the rules say " + (running ? "running" : "stopped")});
            const QString caption = QString::fromUtf8(running ? "Stop" : "Start");
            const core::Color colour = running ? core::colors::Maroon : core::colors::Red;
            if (WidgetOf(f->BitBtn2)->text() != caption || f->BitBtn2->FontColor() != colour)
                return R({"start button", form + " reads \"" +
                                              WidgetOf(f->BitBtn2)->text().toStdString() +
                                              "\" while " + (running ? "running" : "stopped")});
            if (running && !f->Visible())
                ++runningHidden;
            // The model is checked once it has been generated in this process, even if its window
            // has not yet been opened in this program run. The scroll bar comparison below waits
            // for that opening.
            if (shownEver[static_cast<std::size_t>(n)])
                if (std::string broken = CheckModel(n); !broken.empty())
                    return R({"model state", form + ": " + broken});
            if (shownInApp_[static_cast<std::size_t>(n)]) {
                if (auto broken = CheckSettings(n, 1))
                    return broken;
                if (n == 9)
                    if (auto broken = CheckSettings(n, 2))
                        return broken;
            }
        }
        // Counts simulations closed while running and keeps the highest number seen at any one
        // check.
        out_.stats.mostRunningHidden = std::max(out_.stats.mostRunningHidden, runningHidden);
        // The caller's rule comes last, so it is asked only when the built-in rules hold. Like the
        // model checks, it answers with an empty string when satisfied.
        if (extra_)
            if (std::string broken = extra_(); !broken.empty())
                return R({"extra rule", broken});
        return std::nullopt;
    }

    // The model follows its scroll bar, and the read-out shows it.
    std::optional<std::pair<std::string, std::string>> CheckSettings(int n, int s)
    {
        using R = std::optional<std::pair<std::string, std::string>>;
        const TScrollBar* bar = ScrollBarAt(n, s);
        const std::string where = "Form" + std::to_string(n) + ".ScrollBar" + std::to_string(s);
        const int position = bar->Position();
        if (position < WidgetOf(bar)->minimum() || position > WidgetOf(bar)->maximum())
            return R(
                {"scroll bar", where + " at " + std::to_string(position) + ", out of its range"});
        if (s == 1) {
            const Thermal t = ThermalOf(n);
            // At position 10 the model must hold Temperature 10, StepRange 21 and HalfStep 10: an
            // odd range of values centred on zero once the half step is subtracted.
            if (t.temperature != position || t.stepRange != 2 * position + 1 ||
                t.halfStep != position)
                return R({"temperature", where + " at " + std::to_string(position) +
                                             ", Temperature " + std::to_string(t.temperature) +
                                             ", HalfStep " + std::to_string(t.halfStep)});
            if (Sim(n)->Label2->Caption() != std::to_string(position))
                return R({"temperature", where + " at " + std::to_string(position) +
                                             ", Label2 reads " + Sim(n)->Label2->Caption()});
            if (n == 7 || n == 9) {
                const auto& c = n == 7 ? Unit7::Model() : Unit9::Model();
                if (c.FieldWidth != 840 || c.FieldHeight != 540)
                    return R({"model state", "Form" + std::to_string(n) + " field " +
                                                 std::to_string(c.FieldWidth) + " x " +
                                                 std::to_string(c.FieldHeight)});
            }
        } else {
            const auto& c = Unit9::Model();
            // The constant grows by 20 for each position: 3 gives (3 + 2) * 20 + 60 = 160, and 4
            // gives 180.
            if (c.LatticeSetting != position || c.LatticeConstant != (position + 2) * 20 + 60 ||
                Form9->Label5->Caption() != std::to_string(position))
                return R({"lattice constant",
                          where + " at " + std::to_string(position) + ", LatticeSetting " +
                              std::to_string(c.LatticeSetting) + ", LatticeConstant " +
                              std::to_string(c.LatticeConstant) + ", Label5 " +
                              Form9->Label5->Caption()});
        }
        return std::nullopt;
    }

    // ---- Choosing the next action ----

    bool MoreActions() const { return replay_ ? replayNext_ < replay_->size() : remaining_ > 0; }

    // An empty result means there is nothing left and makes Turn close the program. In a replay,
    // impossible actions are skipped and counted, not treated as errors, because Shrink removes
    // actions that later ones may have needed to open their window.
    std::optional<Action> NextAction()
    {
        if (!replay_) {
            if (remaining_ <= 0)
                return std::nullopt;
            --remaining_;
            return Generate();
        }
        while (replayNext_ < replay_->size()) {
            const Action& a = (*replay_)[replayNext_++];
            if (Possible(a))
                return a;
            ++out_.stats.skipped;
        }
        return std::nullopt;
    }

    // What a pupil could do to this window now.
    bool Possible(const Action& a) const
    {
        // Keys and waits are answered before any FormAt call because they carry no form number.
        // Clicks on a visible but disabled window are allowed; they test that nothing happens.
        switch (a.kind) {
        case Kind::Key:
        case Kind::Wait: return true;
        // SetPosition bypasses the mouse and would work on a disabled window too, so this kind
        // needs the top window. Comparing the control with the bar count also keeps ScrollBarAt
        // within its range.
        case Kind::ScrollSet: return a.form == Top() && ScrollBarCount(a.form) >= a.control;
        case Kind::ScrollDrag:
        case Kind::ScrollClick:
            return FormAt(a.form)->Visible() && ScrollBarCount(a.form) >= a.control;
        default: return FormAt(a.form)->Visible();
        }
    }

    // Collects weighted options for the top window and draws one. Random numbers are also used for
    // options that are not chosen, so adding or reordering an option changes the actions an
    // existing seed leads to.
    Action Generate()
    {
        Rng& rng = *rng_;
        std::vector<std::pair<double, Action>> options;
        // Weights are relative and need no fixed sum. On the menu they add up to 28.9, so quitting
        // with weight 0.25 comes up in a little under 1 in 100 draws, which keeps program runs
        // long.
        auto add = [&](double weight, Action a) { options.emplace_back(weight, std::move(a)); };
        auto click = [](int n, int b) { return Act(Kind::Click, n, b); };
        auto key = [](int k) {
            Action a = Act(Kind::Key);
            a.key = kKeys[k].key;
            a.shift = kKeys[k].shift;
            return a;
        };
        const int top = Top();
        add(2, key(0));
        add(1, key(1));
        add(1.5, key(2));
        add(1.5, key(3));
        add(0.5, key(4));
        // There are 13 entries, so Below(8) + 5 gives indices 5 to 12, the keys that move a scroll
        // bar.
        add(IsSimulation(top) ? 3 : 0.5,
            key(kFirstScrollKey + rng.Below(static_cast<int>(std::size(kKeys)) - kFirstScrollKey)));
        add(0.15, Act(Kind::CloseBox, 1)); // the taskbar's close, from anywhere
        add(IsSimulation(top) ? 3 : 1.5, Act(Kind::Wait));
        if (top == 1) {
            for (int b = 1; b <= 4; ++b)
                add(5, click(1, b));
            add(0.25, click(1, 5));
        } else if (IsIntro(top)) {
            add(10, click(top, 1));
            add(3, click(top, 2));
            add(1.5, Act(Kind::CloseBox, top));
            add(1, click(1, rng.Between(1, 5))); // the menu beneath is disabled
        } else {
            const bool running = running_[static_cast<std::size_t>(top)];
            add(running ? 3 : 9, click(top, 2));
            add(3, click(top, 1));
            add(running ? 5 : 2, click(top, 3));
            add(1.5, Act(Kind::CloseBox, top));
            // The introduction and the menu beneath a simulation are visible but disabled, so
            // Expect predicts no effect for these clicks.
            add(1, click(top - 1, rng.Between(1, 2)));
            add(0.5, click(1, rng.Between(1, 5)));
            add(0.3, Act(Kind::CloseBox, top - 1));
            for (int s = 1; s <= ScrollBarCount(top); ++s) {
                const QScrollBar* bar = WidgetOf(ScrollBarAt(top, s));
                Action set = Act(Kind::ScrollSet, top, s);
                // One to six positions, up to two beyond either end of the range, so that clamping
                // is exercised as well.
                for (int k = rng.Between(1, 6); k > 0; --k)
                    set.values.push_back(rng.Between(bar->minimum() - 2, bar->maximum() + 2));
                add(1.5, set);
                Action drag = Act(Kind::ScrollDrag, top, s);
                // Drag points are x coordinates within the bar and may lie up to 10 pixels outside
                // it, as a hand overshooting the ends would.
                for (int k = rng.Between(1, 6); k > 0; --k)
                    drag.values.push_back(rng.Between(-10, bar->width() + 10));
                add(1.5, drag);
                Action hit = Act(Kind::ScrollClick, top, s);
                hit.values.push_back(rng.Below(bar->width()));
                add(1, hit);
            }
        }
        double total = 0;
        for (const auto& o : options)
            total += o.first;
        // The shift leaves 53 random bits, which a double holds exactly, and dividing by 2 to the
        // power 53 gives a value from 0 up to but not including 1. It is then scaled to the total
        // weight.
        double pick = static_cast<double>(rng.Next() >> 11) / 9007199254740992.0 * total;
        // Starts as the last option in case rounding in the subtractions leaves pick just past the
        // end.
        Action chosen = options.back().second;
        // With weights 2, 1 and 1.5, a pick of 2.5 is not below 2, becomes 0.5, and is below 1, so
        // the second option is taken.
        for (const auto& o : options) {
            if (pick < o.first) {
                chosen = o.second;
                break;
            }
            pick -= o.first;
        }
        // Mostly straight on; now and then the event loop gets time for ticks.
        const int r = rng.Below(100);
        // A wait is nothing but its pause, so it gets 10 to 50 ms. Other actions go on without a
        // pause 60 times in 100, with 1 to 4 ms 30 times and with 6 to 20 ms 10 times.
        if (chosen.kind == Kind::Wait)
            chosen.pauseMs = rng.Between(10, 50);
        else
            chosen.pauseMs = r < 60 ? 0 : r < 90 ? rng.Between(1, 4) : rng.Between(6, 20);
        return chosen;
    }

    // ---- Doing it, and what the rules say it does ----

    void Perform(const Action& a)
    {
        // Recorded before it is carried out, so a failure found in the middle of the action counts
        // it and the shortened list still contains it.
        out_.performed.push_back(a);
        ++out_.stats.actions;
        ++out_.stats.byKind[static_cast<std::size_t>(a.kind)];
        lastText_ = a.Text();
        watchdog_.Touch(&lastText_);
        // Flushed after each line so that the action being performed is already in the log if the
        // process aborts.
        if (log_)
            log_ << lastText_ << '\n' << std::flush;
        // Must come before Execute: it reads the focus and positions as they are now, and turns
        // nested in Execute check against the new expectations.
        Expect(a);
        // Scheduled first: the action may open a window whose modal loop
        // runs the next turns before the action returns.
        driver_->start(a.pauseMs);
        Execute(a);
    }

    void Execute(const Action& a)
    {
        using namespace testing_support;
        switch (a.kind) {
        case Kind::Click: Click(ButtonAt(a.form, a.control)); break;
        case Kind::CloseBox: CloseBox(FormAt(a.form)); break;
        case Kind::Key:
            Press(static_cast<Qt::Key>(a.key), a.shift ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        case Kind::ScrollSet:
            for (int v : a.values) {
                ScrollBarAt(a.form, a.control)->SetPosition(v);
                // Each position is checked as it is set, so a missed update in the middle is found
                // even if the last position is right again.
                if (!CheckFollows(a))
                    return;
            }
            break;
        case Kind::ScrollDrag: {
            QScrollBar* bar = WidgetOf(ScrollBarAt(a.form, a.control));
            // Delivering mouse events runs the program's handlers, so the bar may be gone
            // afterwards. The guard turns null in that case and no more events are sent to it.
            const QPointer<QScrollBar> guard(bar);
            const int y = bar->height() / 2;
            // Pressing on the centre of the thumb takes hold of it; pressing beside it would page
            // the bar instead of starting a drag.
            QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, ThumbRect(bar).center());
            int x = ThumbRect(bar).center().x();
            for (int v : a.values) {
                x = v;
                QTest::mouseMove(bar, QPoint(x, y));
                if (!guard || !CheckFollows(a))
                    break;
            }
            // The button is released even after a failed check, at the last point reached, so the
            // bar is not left in the middle of a drag.
            if (guard)
                QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            break;
        }
        case Kind::ScrollClick: {
            QScrollBar* bar = WidgetOf(ScrollBarAt(a.form, a.control));
            // at(0) needs a value; Generate adds exactly one and Parse refuses any other number.
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                              QPoint(a.values.at(0), bar->height() / 2));
            break;
        }
        case Kind::Wait: break;
        }
    }

    // While a scroll bar moves, every position passed reaches the model.
    bool CheckFollows(const Action& a)
    {
        if (a.form != Top() || !shownInApp_[static_cast<std::size_t>(a.form)])
            return true;
        if (auto broken = CheckSettings(a.form, a.control)) {
            Fail(broken->first, broken->second + " (while moving)");
            return false;
        }
        return true;
    }

    // Updates the rule model to what the action should cause, without touching the program. The
    // expectations of the previous action are dropped first, because they hold for one check only.
    void Expect(const Action& a)
    {
        focusExpected_.reset();
        scrollExpected_.reset();
        const int top = Top();
        switch (a.kind) {
        case Kind::Click:
            // A button on a window that is not on top is disabled along with its window, so the
            // click changes nothing in the rule model.
            if (a.form == top)
                ButtonEffect(a.form, a.control);
            break;
        case Kind::CloseBox:
            if (a.form == 1)
                Terminate();
            else if (a.form == top)
                Pop(IsIntro(a.form) ? 1 : 2);
            // An introduction beneath its simulation already holds Cancel.
            break;
        case Kind::Key: ExpectKey(a); break;
        case Kind::ScrollSet: {
            const QScrollBar* bar = WidgetOf(ScrollBarAt(a.form, a.control));
            // Only the last value counts, limited to the range: values 5 and then maximum + 2 must
            // end at the maximum.
            scrollExpected_ = {a.form, a.control,
                               std::clamp(a.values.back(), bar->minimum(), bar->maximum())};
            break;
        }
        case Kind::ScrollDrag:
        case Kind::ScrollClick:
            // For the top window no value is predicted, since where a drag or click lands depends
            // on the style's layout; CheckSettings still requires model and read-out to follow the
            // bar.
            if (a.form != top) // a disabled window ignores the mouse
                scrollExpected_ = {a.form, a.control, ScrollBarAt(a.form, a.control)->Position()};
            break;
        case Kind::Wait: break;
        }
    }

    // Finds which button or scroll bar has the focus, as the same key means different things on
    // each. button and bar stay 0 when the focus is elsewhere.
    void ExpectKey(const Action& a)
    {
        const int top = Top();
        QWidget* focus = WidgetOf(FormAt(top))->focusWidget();
        int button = 0;
        for (int b = 1; b <= ButtonCount(top); ++b)
            if (focus == WidgetOf(ButtonAt(top, b)))
                button = b;
        int bar = 0;
        for (int s = 1; s <= ScrollBarCount(top); ++s)
            if (focus == WidgetOf(ScrollBarAt(top, s)))
                bar = s;
        // By default a key leaves the focus where it is; moveFocus replaces this when the key
        // should move it.
        focusExpected_ = {top, focus};
        // Tab and Shift+Tab, and on a button the arrow keys too, move the
        // focus round the window's tab stops.
        auto moveFocus = [&](bool forward) {
            const std::vector<QWidget*> stops = TabStops(top);
            const auto n = static_cast<int>(stops.size());
            const auto it = std::find(stops.begin(), stops.end(), focus);
            const int i = it == stops.end() ? -1 : static_cast<int>(it - stops.begin());
            // Wraps at both ends: with five stops, forward from index 4 gives 5 % 5 = 0, and back
            // from 0 gives 4. A focus outside the list has index -1 and goes to the first stop
            // forward or the last one back.
            const int next = forward ? (i + 1) % n : (i <= 0 ? n - 1 : i - 1);
            focusExpected_ = {top, stops[static_cast<std::size_t>(next)]};
        };
        const bool arrow = a.key == Qt::Key_Left || a.key == Qt::Key_Right || a.key == Qt::Key_Up ||
                           a.key == Qt::Key_Down;
        // Handled before the switch so that arrow keys on a button move the focus and do not reach
        // the scroll bar cases.
        if (button != 0 && arrow) {
            moveFocus(a.key == Qt::Key_Right || a.key == Qt::Key_Down);
            return;
        }
        switch (a.key) {
        case Qt::Key_Tab: moveFocus(!a.shift); break;
        case Qt::Key_Return:
            // The focused button, else the default button ("Spustit").
            if (button != 0)
                ButtonEffect(top, button);
            else if (IsIntro(top))
                ButtonEffect(top, 1);
            break;
        case Qt::Key_Space:
            if (button != 0)
                ButtonEffect(top, button);
            break;
        case Qt::Key_Escape: break;
        default:
            // Home, End, the page keys and the arrows do nothing unless a scroll bar has the
            // focus.
            if (bar != 0) {
                const QScrollBar* sb = WidgetOf(ScrollBarAt(top, bar));
                int v = sb->value();
                switch (a.key) {
                // As on Windows: Page Up goes back a page, Page Down on.
                case Qt::Key_Left:
                case Qt::Key_Up:
                case Qt::Key_PageUp: v -= 1; break;
                case Qt::Key_Right:
                case Qt::Key_Down:
                case Qt::Key_PageDown: v += 1; break;
                case Qt::Key_Home: v = sb->minimum(); break;
                case Qt::Key_End: v = sb->maximum(); break;
                }
                // A step beyond an end must leave the bar at that end, so Right at the maximum
                // expects the maximum again.
                scrollExpected_ = {top, bar, std::clamp(v, sb->minimum(), sb->maximum())};
            }
        }
        // The old window is closed or covered now, and where the focus starts in the new one is
        // not predicted.
        if (Top() != top)
            focusExpected_.reset(); // the key opened or closed a window
    }

    // Applies a working button to the rule model. The first button of a simulation has no branch,
    // because a new layout changes neither the open windows nor the running flag; CheckModel
    // covers its result.
    void ButtonEffect(int n, int b)
    {
        if (n == 1) {
            if (b <= 4)
                Push(2 * b);
            else
                Terminate();
        } else if (IsIntro(n)) {
            if (b == 1) {
                // "Spustit": the introduction records Cancel, the simulation
                // opens stopped with a fresh layout.
                Push(n + 1);
                // A simulation closed while running keeps its flag until here, where opening it
                // again must show it stopped.
                running_[static_cast<std::size_t>(n + 1)] = false;
                shownInApp_[static_cast<std::size_t>(n + 1)] = true;
                shownEver[static_cast<std::size_t>(n + 1)] = true;
            } else {
                Pop(1);
            }
        } else if (b == 2) {
            running_[static_cast<std::size_t>(n)] = !running_[static_cast<std::size_t>(n)];
        } else if (b == 3) {
            Pop(2); // back to the main menu, through the introduction
        }
    }

    void Push(int n) { stack_.push_back(n); }
    // Takes up to count windows off the stack, never Form1, and queues their closings for OnHide
    // with the innermost first.
    void Pop(int count)
    {
        for (int k = 0; k < count && stack_.size() > 1; ++k) {
            expectedHides_.push_back(stack_.back());
            stack_.pop_back();
        }
    }
    // Every open showing ends with Cancel, innermost first; the program ends.
    void Terminate()
    {
        Pop(static_cast<int>(stack_.size()) - 1);
        ending_ = true;
    }

    // The rule model is told first, because closing the menu sets off the hides that OnHide
    // compares with the queue. No further turn is scheduled here, so the watchdog is what limits
    // the wait.
    void EndProgram()
    {
        Terminate();
        testing_support::CloseBox(Form1); // the taskbar's close
    }

    // ---- Words for reports ----

    int Top() const { return stack_.back(); }
    // The stack is at most three deep in the flow modelled here, menu, introduction and
    // simulation, so a linear search is enough.
    bool InStack(int n) const { return std::find(stack_.begin(), stack_.end(), n) != stack_.end(); }
    std::string StackText() const
    {
        std::string s;
        for (int n : stack_)
            s += (s.empty() ? "" : " > ") + std::string("Form") + std::to_string(n);
        return s;
    }
    std::string VisibleText() const
    {
        std::string s;
        for (int n = 1; n <= 9; ++n)
            if (FormAt(n)->Visible())
                s += (s.empty() ? "" : ", ") + std::string("Form") + std::to_string(n) +
                     (FormAt(n)->Enabled() ? "" : " (disabled)");
        return s.empty() ? "none" : s;
    }
    std::string ModalText() const
    {
        std::string s;
        for (int n = 2; n <= 9; ++n)
            if (FormAt(n)->Modal())
                s += (s.empty() ? "" : ", ") + std::string("Form") + std::to_string(n);
        return s.empty() ? "none" : s;
    }
    // Compares the widget with each known control in turn. Something that is none of them is given
    // by its class name, and a null focus reads "nothing".
    static std::string Name(QWidget* w)
    {
        if (!w)
            return "nothing";
        for (int n = 1; n <= 9; ++n) {
            for (int b = 1; b <= ButtonCount(n); ++b)
                if (w == WidgetOf(ButtonAt(n, b)))
                    return "Form" + std::to_string(n) + ".BitBtn" + std::to_string(b);
            for (int s = 1; s <= ScrollBarCount(n); ++s)
                if (w == WidgetOf(ScrollBarAt(n, s)))
                    return "Form" + std::to_string(n) + ".ScrollBar" + std::to_string(s);
        }
        return w->metaObject()->className();
    }

    std::optional<Rng> rng_;
    long remaining_;
    // Borrowed from the caller of Replay; null in a random run, which is how the two modes are
    // told apart.
    const std::vector<Action>* replay_;
    // Carries on across program restarts, so each action of the list is taken or skipped once.
    std::size_t replayNext_ = 0;
    ExtraRule extra_;
    std::ofstream log_;
    Watchdog watchdog_;
    Outcome out_;

    // Open windows according to the rules, menu first and the active one last. It is never empty,
    // which Top relies on.
    std::vector<int> stack_{1};
    std::array<bool, 10> running_{};
    // Like shownEver, but for the current program run: the scroll bars are new with each run,
    // while the models are not.
    std::array<bool, 10> shownInApp_{};
    bool ending_ = false;
    std::deque<int> expectedHides_;
    std::optional<std::pair<int, QWidget*>> focusExpected_;
    // Form number, scroll bar number and the position expected after the last action.
    std::optional<std::tuple<int, int, int>> scrollExpected_;
    std::vector<std::string> errors_;
    // Points to the timer local to RunProgram, so it is valid only while that program's loop runs.
    QTimer* driver_ = nullptr;
    bool waitingToSettle_ = false;
    QElapsedTimer settleClock_;
    QElapsedTimer endingClock_;
    std::string lastText_;
};

} // namespace

// ---- Actions as text ----

std::string Action::Text() const
{
    std::ostringstream o;
    const std::string where = "Form" + std::to_string(form);
    const std::string bar = where + ".ScrollBar" + std::to_string(control);
    auto list = [&] {
        for (int v : values)
            o << ' ' << v;
    };
    switch (kind) {
    case Kind::Click:
        o << where << ".BitBtn" << control << " click  # " << ButtonName(form, control);
        break;
    case Kind::CloseBox: o << where << " close box"; break;
    case Kind::Key: {
        const char* name = "?";
        // An unlisted combination keeps "?", which Parse then refuses.
        for (const KeyName& k : kKeys)
            if (k.key == key && k.shift == shift)
                name = k.name;
        o << "key " << name;
        break;
    }
    case Kind::ScrollSet:
        o << bar << " set";
        list();
        break;
    case Kind::ScrollDrag:
        o << bar << " drag";
        list();
        break;
    case Kind::ScrollClick:
        o << bar << " click at";
        list();
        break;
    case Kind::Wait: o << "wait"; break;
    }
    if (pauseMs > 0)
        o << " | pause " << pauseMs << " ms";
    return o.str();
}

// Gives an empty result for anything that is not a complete action on an existing control, blank
// and comment lines included, so callers can tell those from real actions.
std::optional<Action> Action::Parse(const std::string& line)
{
    std::string body = line, pause;
    // The pause is split off before the hash comment is removed, because Text writes it after the
    // button name. In "Form3.BitBtn2 click  # Start/Stop | pause 3 ms", cutting at the hash first
    // would lose the 3 ms.
    if (const auto bar = body.find('|'); bar != std::string::npos) {
        pause = body.substr(bar + 1);
        body.erase(bar);
    }
    if (const auto hash = body.find('#'); hash != std::string::npos)
        body.erase(hash);
    Action a;
    if (!pause.empty()) {
        std::istringstream p(pause);
        std::string word, unit;
        if (!(p >> word >> a.pauseMs >> unit) || word != "pause" || unit != "ms")
            return std::nullopt;
    }
    std::istringstream in(body);
    std::string first, verb;
    if (!(in >> first))
        return std::nullopt;
    if (first == "wait") {
        a.kind = Kind::Wait;
        return a;
    }
    if (first == "key") {
        std::string name;
        in >> name;
        for (const KeyName& k : kKeys)
            if (name == k.name) {
                a.kind = Kind::Key;
                a.key = k.key;
                a.shift = k.shift;
                return a;
            }
        return std::nullopt;
    }
    int form = 0, control = 0;
    char kindOfControl[16] = {};
    // "Form9.ScrollBar2" fills all three fields, while "Form4" alone fills one and leaves the kind
    // empty and the control 0, which is the shape of a close box. The width of 15 leaves room for
    // the terminating zero.
    if (std::sscanf(first.c_str(), "Form%d.%15[A-Za-z]%d", &form, kindOfControl, &control) < 1 ||
        form < 1 || form > 9)
        return std::nullopt;
    a.form = form;
    a.control = control;
    const std::string controlKind = kindOfControl;
    in >> verb;
    // The word "box" after it is not read.
    if (controlKind.empty() && verb == "close") {
        a.kind = Kind::CloseBox;
        return a;
    }
    if (controlKind == "BitBtn" && verb == "click" && control >= 1 &&
        control <= ButtonCount(form)) {
        a.kind = Kind::Click;
        return a;
    }
    if (controlKind != "ScrollBar" || control < 1 || control > ScrollBarCount(form))
        return std::nullopt;
    if (verb == "set")
        a.kind = Kind::ScrollSet;
    else if (verb == "drag")
        a.kind = Kind::ScrollDrag;
    else if (verb == "click") {
        // Takes the word "at" out of the way, which would otherwise stop the reading of numbers
        // below.
        std::string at;
        in >> at;
        a.kind = Kind::ScrollClick;
    } else
        return std::nullopt;
    for (int v; in >> v;)
        a.values.push_back(v);
    // Expect reads the last value of a set and Execute the first of a click, so lists without
    // values must not get through. A click is one point, so two values are refused as well.
    if (a.values.empty() || (a.kind == Kind::ScrollClick && a.values.size() != 1))
        return std::nullopt;
    return a;
}

// The two leading spaces do not matter to Parse, so a line copied from a listing can be replayed.
std::string Listing(const std::vector<Action>& actions)
{
    std::ostringstream o;
    for (std::size_t i = 0; i < actions.size(); ++i)
        o << "  " << actions[i].Text() << '\n';
    return o.str();
}

// ---- Entry points ----

Outcome RunRandom(std::uint64_t seed, long actions, const ExtraRule& extra)
{
    Session session(Rng(seed), actions, nullptr, extra);
    return session.Run();
}

Outcome Replay(const std::vector<Action>& actions, const ExtraRule& extra)
{
    Session session(std::nullopt, 0, &actions, extra);
    return session.Run();
}

// The result either still breaks the same rule on replay or, if the failure did not come back, is
// the full list. The time budget is looked at between replays and not during one, so the call can
// run over it, and the first one or two replays take place regardless.
std::vector<Action> Shrink(const std::vector<Action>& failing, const Failure& failure,
                           const ExtraRule& extra, double budgetSeconds)
{
    QElapsedTimer clock;
    clock.start();
    auto outOfTime = [&] { return clock.elapsed() > budgetSeconds * 1000; };
    auto fails = [&](const std::vector<Action>& candidate) {
        const Outcome o = Replay(candidate, extra);
        // Only the name of the rule has to match, since numbers in the detail may change as
        // actions are cut.
        return o.failure && o.failure->rule == failure.rule;
    };
    // Actions after the failing one cannot have caused it, so they go first. If the shortened list
    // does not fail, the full one is tried before giving up.
    std::vector<Action> current(
        failing.begin(), failing.begin() + static_cast<std::ptrdiff_t>(
                                               std::min(failure.afterAction, failing.size())));
    if (!fails(current)) {
        current = failing;
        if (!fails(current))
            return current; // does not come back on replay (timing): nothing to cut
    }
    // Delta debugging: try each of n pieces, then each complement.
    std::size_t n = 2;
    // Each round cuts the list into n pieces. Success with one piece starts again from halves;
    // success with a complement removes one piece and keeps the rest at the same fineness.
    while (current.size() >= 2 && !outOfTime()) {
        const std::size_t size = current.size();
        std::vector<std::vector<Action>> pieces;
        for (std::size_t i = 0; i < n; ++i) {
            // Integer division spreads the remainder: five actions in two pieces give 0 to 2 and 2
            // to 5, without a gap or an overlap.
            const std::size_t from = i * size / n, to = (i + 1) * size / n;
            if (from < to)
                pieces.emplace_back(current.begin() + static_cast<std::ptrdiff_t>(from),
                                    current.begin() + static_cast<std::ptrdiff_t>(to));
        }
        bool reduced = false;
        for (const auto& piece : pieces)
            if (!outOfTime() && fails(piece)) {
                current = piece;
                n = 2;
                reduced = true;
                break;
            }
        if (!reduced)
            for (std::size_t i = 0; i < pieces.size() && !outOfTime(); ++i) {
                std::vector<Action> complement;
                for (std::size_t j = 0; j < pieces.size(); ++j)
                    if (j != i)
                        complement.insert(complement.end(), pieces[j].begin(), pieces[j].end());
                if (fails(complement)) {
                    current = complement;
                    // One piece fewer with the others about as long as before, but at least two,
                    // as a single piece would be the whole list.
                    n = std::max<std::size_t>(n - 1, 2);
                    reduced = true;
                    break;
                }
            }
        if (!reduced) {
            // The pieces are single actions by now and none can go alone, so finer cuts are not
            // possible. Otherwise the number of pieces doubles, up to one per action.
            if (n >= size)
                break;
            n = std::min(size, 2 * n);
        }
    }
    // Then runs of two to four neighbours together: what one action opens the
    // next often closes, and neither goes alone.
    for (bool reduced = true; reduced && !outOfTime();) {
        reduced = false;
        for (std::size_t run = 2; run <= 4 && !reduced; ++run)
            for (std::size_t from = 0; from + run <= current.size() && !reduced && !outOfTime();
                 ++from) {
                // Keeps what lies before and after the run: with five actions, from 1 and run 2,
                // those at indices 0, 3 and 4 remain.
                std::vector<Action> candidate(current.begin(),
                                              current.begin() + static_cast<std::ptrdiff_t>(from));
                candidate.insert(candidate.end(),
                                 current.begin() + static_cast<std::ptrdiff_t>(from + run),
                                 current.end());
                if (fails(candidate)) {
                    current = std::move(candidate);
                    reduced = true;
                }
            }
    }
    return current;
}

} // namespace stress
