// The zorbelin-lab command line: dispatch to run, measure, render, bench
// and plot. Separate from main so tests can call it.
#pragma once

#include "LabErrors.h"

#include <cstdio>
#include <span>
#include <string_view>

namespace zorbelin::lab {

// args are the words after the program name. Data goes to out, messages to
// err; a bad argument writes nothing to out.
int RunLab(std::span<const std::string_view> args, std::FILE* out, std::FILE* err);

} // namespace zorbelin::lab
