// zorbelin-lab run: the particles of every printed frame as CSV, or the run's
// fingerprint. Needs no Qt, so that a headless runner prints exactly what the
// lab prints.
#pragma once

#include "OutputBuffer.h"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace zorbelin::lab {

// args are the words after "run".
int CommandRun(std::span<const std::string_view> args, std::FILE* stdOut);

// Data on standard output: a failed write is an error with its reason.
int Finish(OutputBuffer& out);

// Help and version texts go to standard output, checked like data.
int PrintText(const std::string& text, std::FILE* out);

} // namespace zorbelin::lab
