/*
 * Carries out the parts of start-up that main calls in turn: the language is chosen from the
 * command line, the arithmetic hooks are put on the application object, and the windows are
 * created. The language has to be settled before the windows, because a form such as Form1
 * translates its captions while it is being constructed.
 */
#include "Program.h"

#include "Unit1.h"
#include "core/Numeric.h"
#include "crystal/ui/Unit7.h"
#include "crystal/ui/Unit9.h"
#include "i18n/Tr.h"
#include "intro/Unit2.h"
#include "intro/Unit4.h"
#include "intro/Unit6.h"
#include "intro/Unit8.h"
#include "walk/ui/Unit3.h"
#include "walk/ui/Unit5.h"

#include <string>
#include <string_view>

namespace zorbelin::app {

void UseModelArithmetic(toolkit::TApplication& application)
{
    application.SetUpEnvironment = core::InitArithmeticEnvironment;
    application.BeforeHandler = core::ClearArithmeticFlags;
}

namespace {

std::string LanguageList()
{
    std::string list;
    // The first code gets no separator: a and b give "a, b".
    for (std::string_view code : i18n::Languages())
        list += (list.empty() ? "" : ", ") + std::string(code);
    return list;
}

} // namespace

LanguageChoice LanguageFromArguments(int argc, char** argv)
{
    constexpr std::string_view kOption = "--lang";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string_view code;
        if (argument == kOption) {
            if (i + 1 >= argc)
                return {"--lang needs a language: " + LanguageList()};
            code = argv[++i];
        } else if (argument.starts_with(kOption) && argument[kOption.size()] == '=') {
            // A bare --lang was taken above, so there is a character after the prefix to test;
            // --lang=en leaves en.
            code = argument.substr(kOption.size() + 1);
        } else {
            continue;
        }
        // Applied at once, so the last of several options holds; the first unknown code ends the
        // scan.
        if (!i18n::SetLanguage(code))
            return {"unknown language \"" + std::string(code) + "\"; choose one of " +
                    LanguageList()};
    }
    return {};
}

void CreateForms(toolkit::TApplication& application)
{
    application.Title = "Zorbelin";
    application.SetDesktopFileName("io.github.zorbelin.Zorbelin");
    toolkit::TIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.Sizes.emplace_back(size, "icons/zorbelin-" + std::to_string(size) + ".png");
    application.SetIcon(icon);
    // The menu's click handlers dereference these pointers untested, so the windows must exist
    // before the event loop runs.
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.CreateForm(Form3);
    application.CreateForm(Form4);
    application.CreateForm(Form5);
    application.CreateForm(Form6);
    application.CreateForm(Form7);
    application.CreateForm(Form8);
    application.CreateForm(Form9);
}

} // namespace zorbelin::app
