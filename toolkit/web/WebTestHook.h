// For the browser tests' build only (web/ProgramTestHooks.cpp), not for the
// program: what the page posts with Zb.test(kind, value) runs hook(kind,
// value) on the program's own stack.
#pragma once

#include <functional>

namespace zorbelin::toolkit::web {

void SetTestHook(std::function<void(int, int)> hook);

} // namespace zorbelin::toolkit::web
