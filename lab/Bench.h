// Ticks per second of each model's step, with and without its drawing.
#pragma once

#include "LabOptions.h"
#include "OutputBuffer.h"

#include <optional>
#include <vector>

namespace zorbelin::lab {

struct BenchRow {
    ModelKind Model;
    double StepRate = 0;                // ticks per second, drawing on nothing
    std::optional<double> StepDrawRate; // ticks per second, drawing on the surface
};

// The median over the repetitions of each figure. Throws core::ArithmeticError.
std::vector<BenchRow> RunBench(const BenchSettings& settings);

void PrintBench(OutputBuffer& out, const BenchSettings& settings,
                const std::vector<BenchRow>& rows);

} // namespace zorbelin::lab
