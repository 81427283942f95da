// Drives the real windows offscreen: the application and the nine forms are
// made once per test process, and scripted steps run inside whatever modal
// loop is innermost, as a user's actions would.
#pragma once

#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/qt/QtAccess.h"

#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace testing_support {

using Step = std::function<void()>;

// Steps run one by one from the event loop, each scheduling the next before
// it runs, so that a step which opens a modal window leaves the rest to run
// inside that window's loop. Dropping the script stops what is left.
struct StepScript : std::enable_shared_from_this<StepScript> {
    std::vector<Step> steps;
    std::size_t next = 0;
    bool finished = false;
    void Advance();
};
std::shared_ptr<StepScript> ScheduleSteps(std::vector<Step> steps);

// Runs the steps one by one, each from the event loop; a step that opens a
// modal window leaves the following steps to run inside that window's loop.
// Returns when all steps ran and the loops they opened have ended (or after
// timeoutMs, failing the test).
void RunSteps(std::vector<Step> steps, int timeoutMs = 20000);

using zorbelin::toolkit::qt::WidgetOf;

// A mouse click on a button, as the user makes it.
void Click(zorbelin::toolkit::TBitBtn* button);
// A key pressed in the active window (to its focused control).
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The title-bar close box.
void CloseBox(zorbelin::toolkit::TForm* window);

// The controls of one kind a form owns, in creation order.
template <class T> std::vector<T*> ControlsOf(const zorbelin::toolkit::TForm* form)
{
    std::vector<T*> controls;
    for (zorbelin::toolkit::TComponent* component : form->Components())
        if (auto* control = dynamic_cast<T*>(component))
            controls.push_back(control);
    return controls;
}

// Forms being shown modally, in creation order.
std::vector<zorbelin::toolkit::TForm*> VisibleModal();

// Visible forms, in creation order.
std::vector<zorbelin::toolkit::TForm*> VisibleForms();

// Lets the event loop handle what is pending (paints, timers due) for a while.
void Pump(int milliseconds = 0);

// Pumps until done() holds or the limit has passed (a loaded machine may
// give a timer few turns); returns done().
bool PumpUntil(const std::function<bool()>& done, int limitMilliseconds = 10000);

} // namespace testing_support
