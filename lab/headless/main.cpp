// zorbelin-lab-run: `zorbelin-lab run` alone, without Qt, for the platforms
// where only the models are built. It prints what the lab prints.
#include "LabErrors.h"
#include "LabOptions.h"
#include "RunCommand.h"

#include "core/Numeric.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    using namespace zorbelin::lab;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    zorbelin::core::InitArithmeticEnvironment();
    return WithLabErrors(stderr, [&] {
        if (args.empty() || args[0] != "run")
            throw UsageError(
                "zorbelin-lab-run: use run MODEL [options] (see zorbelin-lab run --help)");
        try {
            return CommandRun(std::span(args).subspan(1), stdout);
        } catch (const CLI::CallForHelp&) {
            return PrintText(CommandHelp("run"), stdout);
        }
    });
}
