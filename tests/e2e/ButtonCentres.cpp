// Prints where the scripts that drive the real program (the window-manager
// tests, scripts/screenshots.sh, scripts/leak-check.sh) click: the centre of
// every button and scroll bar of the nine windows in client coordinates, one
// "Form.Control x y" line each, read from the windows themselves so that no
// script keeps a copy of their layout.
#include "app/Program.h"
#include "app/Unit1.h"
#include "crystal/ui/Unit7.h"
#include "crystal/ui/Unit9.h"
#include "intro/Unit2.h"
#include "intro/Unit4.h"
#include "intro/Unit6.h"
#include "intro/Unit8.h"
#include "toolkit/Application.h"
#include "walk/ui/Unit3.h"
#include "walk/ui/Unit5.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zorbelin;
using namespace zorbelin::toolkit;

namespace {

struct Entry {
    std::string name;
    const TControl* control;
};

void Print(const Entry& entry)
{
    const TBounds b = entry.control->Bounds();
    std::printf("%s %d %d\n", entry.name.c_str(), b.Left + b.Width / 2, b.Top + b.Height / 2);
}

void AddIntro(std::vector<Entry>& out, const std::string& form, const intro::TIntroForm* f)
{
    out.push_back({form + ".BitBtn1", f->BitBtn1});
    out.push_back({form + ".BitBtn2", f->BitBtn2});
}

void AddSimulation(std::vector<Entry>& out, const std::string& form,
                   const frame::TSimulationForm* f)
{
    out.push_back({form + ".BitBtn1", f->BitBtn1});
    out.push_back({form + ".BitBtn2", f->BitBtn2});
    out.push_back({form + ".BitBtn3", f->BitBtn3});
    out.push_back({form + ".ScrollBar1", f->ScrollBar1});
}

} // namespace

int main(int argc, char** argv)
{
    // The windows are made, never shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // In another language some buttons are wider: --lang as the program takes it.
    if (const auto language = app::LanguageFromArguments(argc, argv); !language.Error.empty()) {
        std::fprintf(stderr, "zorbelin-buttons: %s\n", language.Error.c_str());
        return 2;
    }
    TApplication application(argc, argv);
    application.Initialize();
    app::CreateForms(application);

    std::vector<Entry> entries = {
        {"Form1.BitBtn1", Form1->BitBtn1}, {"Form1.BitBtn2", Form1->BitBtn2},
        {"Form1.BitBtn3", Form1->BitBtn3}, {"Form1.BitBtn4", Form1->BitBtn4},
        {"Form1.BitBtn5", Form1->BitBtn5},
    };
    AddIntro(entries, "Form2", Form2);
    AddIntro(entries, "Form4", Form4);
    AddIntro(entries, "Form6", Form6);
    AddIntro(entries, "Form8", Form8);
    AddSimulation(entries, "Form3", Form3);
    AddSimulation(entries, "Form5", Form5);
    AddSimulation(entries, "Form7", Form7);
    AddSimulation(entries, "Form9", Form9);
    entries.push_back({"Form9.ScrollBar2", Form9->ScrollBar2});
    for (const Entry& entry : entries)
        Print(entry);
    return 0;
}
