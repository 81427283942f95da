#include "Program.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Before the toolkit starts: a wrong language is said at once, with or
    // without a display.
    const auto language = zorbelin::app::LanguageFromArguments(argc, argv);
    if (!language.Error.empty()) {
        std::fprintf(stderr, "zorbelin: %s\n", language.Error.c_str());
        return 2;
    }
    zorbelin::toolkit::TApplication application(argc, argv);
    zorbelin::app::UseModelArithmetic(application);
    application.Initialize();
    zorbelin::app::CreateForms(application);
    return application.Run();
}
