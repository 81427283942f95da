// How zorbelin-lab's commands fail: each error becomes one line on the error
// stream and an exit status.
#pragma once

#include "LabOptions.h"
#include "ModelRunner.h"
#include "SafeFile.h"
#include "Say.h"

#include "core/Numeric.h"
#include "i18n/Tr.h"

#include <cstdio>
#include <string>

namespace zorbelin::lab {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the model's arithmetic, or a file
inline constexpr int kExitUsage = 2;   // a bad argument

inline void Message(std::FILE* err, const std::string& text)
{
    std::fputs(text.c_str(), err);
    std::fputc('\n', err);
    std::fflush(err);
}

// Runs a command, turning its errors into a message and an exit status.
template <class Command>
int WithLabErrors(std::FILE* err, Command command, const std::string& program = "zorbelin-lab")
{
    try {
        return command();
    } catch (const UsageError& e) {
        Message(err, program + ": " + e.what());
        return kExitUsage;
    } catch (const TickArithmeticError& e) {
        Message(err, "zorbelin-lab: " + Say("tik {1}: ", {std::to_string(e.Tick)}) +
                         std::string(i18n::Tr(std::string_view(e.what()))));
        return kExitFailure;
    } catch (const core::ArithmeticError& e) {
        Message(err, "zorbelin-lab: " + std::string(i18n::Tr(std::string_view(e.what()))));
        return kExitFailure;
    } catch (const FileError& e) {
        Message(err, std::string("zorbelin-lab: ") + e.what());
        return kExitFailure;
    } catch (const Interrupted& e) {
        Message(err, std::string("zorbelin-lab: ") + e.what());
        return kExitFailure;
    }
}

} // namespace zorbelin::lab
