// zorbelin-lab-run: `zorbelin-lab run` alone, without Qt, for the platforms
// where only the models are built. It prints what the lab prints.
#include "LabErrors.h"
#include "LabOptions.h"
#include "RunCommand.h"

#include "core/Numeric.h"
#include "i18n/Tr.h"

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
    zorbelin::i18n::SetLanguage(MessageLanguage(args));
    return WithLabErrors(
        stderr,
        [&] {
            if (args.empty() || args[0] != "run")
                throw UsageError(Say("použijte run MODEL [volby] (viz zorbelin-lab run --help)"));
            try {
                return CommandRun(std::span(args).subspan(1), stdout);
            } catch (const CLI::CallForHelp&) {
                return PrintText(CommandHelp("run"), stdout);
            }
        },
        "zorbelin-lab-run");
}
