// Font faces the windows ask for; each backend maps them to fonts with Czech
// letters that it has.
#pragma once

namespace zorbelin::toolkit {

inline constexpr const char* kWindowFace = "MS Sans Serif";
inline constexpr const char* kMicrosoftSansSerif = "Microsoft Sans Serif";
inline constexpr const char* kTahoma = "Tahoma";

} // namespace zorbelin::toolkit
