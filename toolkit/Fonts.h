// Font faces the windows ask for, and their stand-ins on this system.
#pragma once

#include <QColor>
#include <QFont>

namespace zorbelin::toolkit {

inline constexpr const char* kWindowFace = "MS Sans Serif";
inline constexpr const char* kMicrosoftSansSerif = "Microsoft Sans Serif";
inline constexpr const char* kTahoma = "Tahoma";

// Maps the faces above to fonts with Czech letters that are installed here.
void InstallFontSubstitutions();

// A font of the given face whose character height (em) is pixelHeight pixels.
QFont MakeFont(const char* face, int pixelHeight, bool bold);

} // namespace zorbelin::toolkit
