// zorbelin-lab run: the particles of every printed frame as CSV, or the run's
// fingerprint. Needs no Qt, so that a headless runner prints exactly what the
// lab prints.
#pragma once

#include "OutputBuffer.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace zorbelin::lab {

// args are the words after "run".
int CommandRun(std::span<const std::string_view> args, std::FILE* stdOut);

// A row of measure's table: the tick, then the values.
void WriteMeasureRow(OutputBuffer& out, std::uint64_t tick, std::span<const double> values);

// Data on standard output: a failed write is an error with its reason.
int Finish(OutputBuffer& out);

// Help and version texts go to standard output, checked like data.
int PrintText(const std::string& text, std::FILE* out);

} // namespace zorbelin::lab
