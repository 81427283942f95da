// Drives the real windows offscreen: the application and the nine forms are
// made once per test process, and scripted steps run inside whatever modal
// loop is innermost, as a user's actions would.
#pragma once

#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <QTest>

#include <functional>
#include <vector>

namespace testing_support {

using Step = std::function<void()>;

// Runs the steps one by one, each from the event loop; a step that opens a
// modal window leaves the following steps to run inside that window's loop.
// Returns when all steps ran and the loops they opened have ended (or after
// timeoutMs, failing the test).
void RunSteps(std::vector<Step> steps, int timeoutMs = 20000);

// A mouse click on a button, as the user makes it.
void Click(QAbstractButton* button);
// A key pressed in the active window (to its focused control).
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The title-bar close box.
void CloseBox(QWidget* window);

// Forms being shown modally, in creation order.
std::vector<zorbelin::toolkit::TForm*> VisibleModal();

// Visible forms, in creation order.
std::vector<zorbelin::toolkit::TForm*> VisibleForms();

// Lets the event loop handle what is pending (paints, timers due) for a while.
void Pump(int milliseconds = 0);

} // namespace testing_support
