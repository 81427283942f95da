// Start-up: the application object and the nine windows, created hidden in
// order.
#pragma once

#include "toolkit/Application.h"

#include <string>

namespace zorbelin::app {

// The model's arithmetic environment for the program's handlers: set up
// once, its flags cleared before each handler. Before Initialize.
void UseModelArithmetic(toolkit::TApplication& application);

struct LanguageChoice {
    std::string Error; // one line for the user; empty when the choice holds
};

// Reads "--lang <code>" or "--lang=<code>" and chooses that language
// (i18n::SetLanguage); Czech without it. The system's locale is never
// consulted: a Czech classroom on an English machine still gets Czech.
LanguageChoice LanguageFromArguments(int argc, char** argv);

// Sets the title and creates Form1 … Form9; Form1 becomes the main window.
void CreateForms(toolkit::TApplication& application);

} // namespace zorbelin::app
