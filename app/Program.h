// Start-up: the application object and the nine windows, created hidden in
// order.
#pragma once

#include "toolkit/Application.h"

namespace zorbelin::app {

// Sets the title and creates Form1 … Form9; Form1 becomes the main window.
void CreateForms(toolkit::TApplication& application);

} // namespace zorbelin::app
