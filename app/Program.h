// Start-up: the application object and the nine windows, created hidden in
// order.
#pragma once

#include "toolkit/Application.h"

namespace zorbelin::app {

// The model's arithmetic environment for the program's handlers: set up
// once, its flags cleared before each handler. Before Initialize.
void UseModelArithmetic(toolkit::TApplication& application);

// Sets the title and creates Form1 … Form9; Form1 becomes the main window.
void CreateForms(toolkit::TApplication& application);

} // namespace zorbelin::app
