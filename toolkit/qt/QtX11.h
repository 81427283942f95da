// What Qt does not tell an X11 window manager by itself. Does nothing on
// another platform (offscreen, Wayland).
#pragma once

#include <initializer_list>

class QWidget;

namespace zorbelin::toolkit::qt {

// Adds EWMH states (_NET_WM_STATE_…) to a top-level window that is not
// mapped: the window manager reads them when the window is mapped and drops
// them when it is withdrawn, and Qt merges its own states into them.
void AddInitialNetWmStates(QWidget* window, std::initializer_list<const char*> states);

// Whether the window manager reports the EWMH state on a mapped window.
bool HasNetWmState(QWidget* window, const char* state);

// Asks the window manager to drop an EWMH state from a mapped window.
void RemoveNetWmState(QWidget* window, const char* state);

} // namespace zorbelin::toolkit::qt
