#include "WindowTestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace zorbelin::toolkit;

namespace testing_support {

void RunSteps(std::vector<Step> steps, int timeoutMs)
{
    struct Runner {
        std::vector<Step> steps;
        std::size_t next = 0;
        bool finished = false;
    };
    auto runner = std::make_shared<Runner>();
    runner->steps = std::move(steps);
    auto advance = std::make_shared<std::function<void()>>();
    *advance = [runner, advance] {
        if (runner->next >= runner->steps.size()) {
            runner->finished = true;
            return;
        }
        Step step = runner->steps[runner->next++];
        // Schedule the following step first: this one may not return until a
        // modal window it opens is closed.
        QTimer::singleShot(0, *advance);
        step();
    };
    QTimer::singleShot(0, *advance);
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    while (!runner->finished || !VisibleModal().empty()) {
        if (clock.elapsed() > timeoutMs) {
            timedOut = true;
            break;
        }
        QTimer::singleShot(5, [] {}); // keep the loop from sleeping forever
        Application->HandleMessage();
    }
    *advance = nullptr;
    EXPECT_FALSE(timedOut) << "steps did not finish; step " << runner->next << " of "
                           << runner->steps.size();
}

std::vector<TForm*> VisibleModal()
{
    std::vector<TForm*> modal;
    for (TForm* form : Application->Forms())
        if (form->Modal())
            modal.push_back(form);
    return modal;
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The innermost modal window has the keyboard, or else the main menu.
    std::vector<TForm*> modal = VisibleModal();
    TForm* window = modal.empty() ? Application->MainForm() : modal.back();
    for (TForm* form : modal)
        if (form->isEnabled())
            window = form;
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

void CloseBox(QWidget* window)
{
    // What the window manager sends for the close box and Alt+F4.
    QCloseEvent event;
    QApplication::sendEvent(window, &event);
}

std::vector<TForm*> VisibleForms()
{
    std::vector<TForm*> visible;
    for (TForm* form : Application->Forms())
        if (form->isVisible())
            visible.push_back(form);
    return visible;
}

void Pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QTimer::singleShot(1, [] {});
        Application->HandleMessage();
    } while (clock.elapsed() < milliseconds);
}

} // namespace testing_support
