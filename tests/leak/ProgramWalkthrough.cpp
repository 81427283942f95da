// The program as its main() runs it, taken through all four models by clicks
// made from inside its own event loop, and ended with "Konec". Exits non-zero
// if a window is not where the navigation puts it or the error box was shown.
// In the asan build LeakSanitizer checks at exit that nothing leaked.
#include "app/Program.h"
#include "app/Unit1.h"
#include "crystal/ui/Unit7.h"
#include "crystal/ui/Unit9.h"
#include "intro/Unit2.h"
#include "intro/Unit4.h"
#include "intro/Unit6.h"
#include "intro/Unit8.h"
#include "toolkit/qt/QtAccess.h"
#include "walk/ui/Unit3.h"
#include "walk/ui/Unit5.h"

#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace zorbelin;

namespace {

struct Step {
    int delayMs; // how long the program runs before this step
    std::function<void()> action;
};

int problems = 0;

void Expect(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "walkthrough: %s\n", what);
        ++problems;
    }
}

void Click(toolkit::TBitBtn* button)
{
    QWidget* widget = toolkit::qt::WidgetOf(button);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Opens a model through its introduction, runs it, makes a new layout at the
// highest temperature and leaves it running hidden.
void AddModel(std::vector<Step>& steps, toolkit::TBitBtn* menuButton, intro::TIntroForm* intro,
              frame::TSimulationForm* simulation)
{
    steps.push_back({0, [=] { Click(menuButton); }});
    steps.push_back({0, [=] {
                         Expect(intro->Visible() && !Form1->Enabled(), "introduction not shown");
                         Click(intro->BitBtn1);
                     }});
    steps.push_back({0, [=] {
                         Expect(simulation->Visible(), "simulation not shown");
                         Click(simulation->BitBtn2);
                     }});
    steps.push_back({150, [=] {
                         simulation->ScrollBar1->SetPosition(simulation->ScrollBar1->Max());
                         Click(simulation->BitBtn1);
                     }});
    steps.push_back({150, [=] {
                         Expect(simulation->Running == 1, "simulation not running");
                         Click(simulation->BitBtn3);
                     }});
    steps.push_back({50, [=] {
                         Expect(!intro->Visible() && !simulation->Visible() && Form1->Enabled(),
                                "not back at the main menu");
                     }});
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    toolkit::TApplication application(argc, argv);
    app::UseModelArithmetic(application);
    application.Initialize();
    app::CreateForms(application);

    std::vector<Step> steps;
    AddModel(steps, Form1->BitBtn1, Form2, Form3);
    AddModel(steps, Form1->BitBtn2, Form4, Form5);
    AddModel(steps, Form1->BitBtn3, Form6, Form7);
    AddModel(steps, Form1->BitBtn4, Form8, Form9);
    // All four tick hidden for a while; reopening one stops it.
    AddModel(steps, Form1->BitBtn1, Form2, Form3);
    steps.push_back({300, [] { Click(Form1->BitBtn5); }}); // "Konec"

    auto next = std::make_shared<std::size_t>(0);
    auto advance = std::make_shared<std::function<void()>>();
    *advance = [next, advance, &steps] {
        if (*next >= steps.size())
            return;
        const Step& step = steps[(*next)++];
        // The next step is due first: this one may open a modal window.
        if (*next < steps.size())
            QTimer::singleShot(steps[*next].delayMs, *advance);
        step.action();
    };
    QTimer::singleShot(0, *advance);
    const int code = application.Run();
    *advance = nullptr;

    Expect(*next == steps.size(), "the program ended before the last step");
    Expect(application.ErrorsShown() == 0, "the error box was shown");
    std::printf("walkthrough: %zu steps through the four models, %d problems, exit code %d\n",
                steps.size(), problems, code);
    return problems == 0 ? code : 1;
}
