// The zorbelin-lab command line: dispatch to run, measure, render, bench
// and plot. Separate from main so tests can call it.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

namespace zorbelin::lab {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the model's arithmetic, or a file
inline constexpr int kExitUsage = 2;   // a bad argument

// args are the words after the program name. Data goes to out, messages to
// err; a bad argument writes nothing to out.
int RunLab(std::span<const std::string_view> args, std::FILE* out, std::FILE* err);

} // namespace zorbelin::lab
