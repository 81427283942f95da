// Doubles to and from decimal text exactly as std::to_chars and
// std::from_chars do, also with a standard library that lacks their
// floating-point forms (the browser build's), so that the CSV the page
// writes is the command line's byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorbelin::lab {

// The shortest decimal form that reads back as the same double, in fixed or
// scientific notation, whichever is shorter (fixed on a tie).
std::string ShortestText(double value);

// The double a decimal number at the start of `text` stands for and the
// characters it takes, as std::from_chars reads it; nothing when none is there.
struct ReadDouble {
    double Value;
    std::size_t Length;
};
std::optional<ReadDouble> ReadDecimal(std::string_view text);

} // namespace zorbelin::lab
