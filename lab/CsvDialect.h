// How a CSV is written. Standard: commas between fields, decimal points.
// Czech: what a spreadsheet in a Czech locale opens right on a
// double-click: semicolons between fields, decimal commas, and a UTF-8
// byte-order mark first so that it is not read as Windows-1250.
#pragma once

#include <string_view>

namespace zorbelin::lab {

enum class CsvDialect { Standard, Czech };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

} // namespace zorbelin::lab
