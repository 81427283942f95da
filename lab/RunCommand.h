// zorbelin-lab run: the particles of every printed frame as CSV. Needs no Qt,
// so that a headless runner prints exactly what the lab prints.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

namespace zorbelin::lab {

class OutputBuffer;

// args are the words after "run".
int CommandRun(std::span<const std::string_view> args, std::FILE* stdOut);

// Data on standard output: a failed write is an error with its reason.
int FinishOutput(OutputBuffer& out);

} // namespace zorbelin::lab
