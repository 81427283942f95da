/*
 * Lets tests act on the windows from within the event loop, even while a modal window blocks the
 * code that opened it. ScheduleSteps queues the first step on a zero timer and Advance queues each
 * later one, so whichever loop is innermost picks it up. RunSteps and Pump turn the loop from
 * outside, adding short timers because HandleMessage may wait for an event.
 */
#include "WindowTestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace zorbelin::toolkit;

namespace testing_support {

void StepScript::Advance()
{
    // Reached one turn after the last step began, so two steps take three calls. That step may
    // still be waiting on a modal window, which is why RunSteps checks for those too.
    if (next >= steps.size()) {
        finished = true;
        return;
    }
    // The index moves on before the step runs, because a modal loop inside the step calls Advance
    // again and must find the following one.
    Step step = steps[next++];
    // Schedule the following step first: this one may not return until a
    // modal window it opens is closed.
    std::weak_ptr<StepScript> self = shared_from_this();
    QTimer::singleShot(0, [self] {
        if (auto script = self.lock())
            script->Advance();
    });
    step();
}

std::shared_ptr<StepScript> ScheduleSteps(std::vector<Step> steps)
{
    auto script = std::make_shared<StepScript>();
    script->steps = std::move(steps);
    std::weak_ptr<StepScript> self = script;
    QTimer::singleShot(0, [self] {
        if (auto s = self.lock())
            s->Advance();
    });
    return script;
}

void RunSteps(std::vector<Step> steps, int timeoutMs)
{
    const auto script = ScheduleSteps(std::move(steps));
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    while (!script->finished || !VisibleModal().empty()) {
        if (clock.elapsed() > timeoutMs) {
            timedOut = true;
            break;
        }
        QTimer::singleShot(5, [] {}); // keep the loop from sleeping forever
        Application->HandleMessage();
    }
    EXPECT_FALSE(timedOut) << "steps did not finish; step " << script->next << " of "
                           << script->steps.size();
}

std::vector<TForm*> VisibleModal()
{
    std::vector<TForm*> modal;
    for (TForm* form : Application->Forms())
        if (form->Modal())
            modal.push_back(form);
    return modal;
}

void Click(TBitBtn* button)
{
    QWidget* widget = WidgetOf(button);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The innermost modal window has the keyboard, or else the main menu.
    std::vector<TForm*> modal = VisibleModal();
    // The list is in creation order, not opening order, so its last entry is only a fallback; the
    // last enabled form is preferred.
    TForm* window = modal.empty() ? Application->MainForm() : modal.back();
    for (TForm* form : modal)
        if (form->Enabled())
            window = form;
    QWidget* widget = WidgetOf(window);
    QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
    QTest::keyClick(target, key, modifiers);
}

void CloseBox(TForm* window)
{
    // What the window manager sends for the close box and Alt+F4.
    QCloseEvent event;
    // Delivered before sendEvent returns, so the event can live on the stack.
    QApplication::sendEvent(WidgetOf(window), &event);
}

std::vector<TForm*> VisibleForms()
{
    std::vector<TForm*> visible;
    for (TForm* form : Application->Forms())
        if (form->Visible())
            visible.push_back(form);
    return visible;
}

void Pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // The body runs before the clock is checked, so Pump(0) still handles messages once.
    do {
        QTimer::singleShot(1, [] {});
        Application->HandleMessage();
    } while (clock.elapsed() < milliseconds);
}

bool PumpUntil(const std::function<bool()>& done, int limitMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMilliseconds)
        Pump(5);
    // Asked again, so a condition met during the last pump counts even past the limit; done must
    // therefore bear repeated calls.
    return done();
}

} // namespace testing_support
