// The fonts behind the faces the windows ask for (toolkit/Fonts.h).
#pragma once

#include <QFont>

namespace zorbelin::toolkit::qt {

// Maps the windows' faces to fonts with Czech letters that are installed here.
void InstallFontSubstitutions();

// A font of the given face whose character height (em) is pixelHeight pixels.
QFont MakeFont(const char* face, int pixelHeight, bool bold);

} // namespace zorbelin::toolkit::qt
