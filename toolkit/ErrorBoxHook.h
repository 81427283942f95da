// For tests only, not for the program: the error box replaced by a call, so
// that a test sees the text and goes on without a modal box.
#pragma once

#include <functional>
#include <string>

namespace zorbelin::toolkit {

// Every later error box runs `show` with its text instead (null: the box).
void ReplaceErrorBox(std::function<void(const std::string&)> show);

} // namespace zorbelin::toolkit
