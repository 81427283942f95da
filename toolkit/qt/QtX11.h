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

// Whether the X server shows the window: asked of the server itself, so that
// it counts what the window manager has done before its events reach Qt.
// True where there is no X server.
bool ViewableOnServer(QWidget* window);

// Gives the keyboard to a mapped window of the program that holds it, without
// asking the window manager (whose activation also brings a minimised window
// back); nothing if the window has gone from the screen meanwhile. False
// where there is no X server.
bool FocusDirectly(QWidget* window);

// Asks the window manager to drop an EWMH state from a mapped window.
void RemoveNetWmState(QWidget* window, const char* state);

} // namespace zorbelin::toolkit::qt
