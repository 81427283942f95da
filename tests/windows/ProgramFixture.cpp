/*
 * Keeps one application object for the window tests and replaces it before each test, so that no
 * window outlives the test it was made for. StartApplication does the replacing, RunProgram drives
 * that object through its own event loop, and TearDown hides what a test left open. ModelRoads
 * gives tests one table for walking through all four models.
 */
#include "ProgramFixture.h"

#include <QApplication>

#include <memory>

using namespace zorbelin;
using namespace testing_support;

namespace {
std::unique_ptr<toolkit::TApplication> fresh;
int argcStore = 1;
char arg0[] = "window_tests";
char* argvStore[] = {arg0, nullptr};
} // namespace

void ProgramTest::SetUp()
{
    // Every test starts the program anew, as if it had just been launched;
    // only the models' module-level state and the generator carry over
    // when several tests share a process.
    StartApplication();
}

void StartApplication()
{
    // The old application has to go first: assigning straight from make_unique would build the
    // second while the first still lived, and Qt allows one application object at a time.
    fresh.reset();
    fresh = std::make_unique<toolkit::TApplication>(argcStore, argvStore);
    app::UseModelArithmetic(*fresh);
    fresh->Initialize();
    app::CreateForms(*fresh);
}

void ProgramTest::TearDown()
{
    for (toolkit::TForm* form : toolkit::Application->Forms())
        if (form->Visible() && !form->Modal())
            form->Hide();
}

void ProgramTest::ShowMainMenu() { Form1->ShowAsMain(); }

int ProgramTest::RunProgram(std::vector<Step> steps)
{
    // The name keeps the script alive during Run; its timers hold weak pointers, so a discarded
    // result would cancel every step.
    const auto script = ScheduleSteps(std::move(steps));
    return toolkit::Application->Run();
}

const std::vector<ModelRoad>& ModelRoads()
{
    // The table outlives each application, so it stores functions that read the form pointers when
    // called; stored pointers would dangle after the next StartApplication.
    static const std::vector<ModelRoad> roads = {
        {"Brownian motion", [] { return Form1->BitBtn1; }, [] { return Form2; },
         [] { return Form3; }},
        {"diffusion", [] { return Form1->BitBtn2; }, [] { return Form4; }, [] { return Form5; }},
        {"crystal 1", [] { return Form1->BitBtn3; }, [] { return Form6; }, [] { return Form7; }},
        {"crystal 2", [] { return Form1->BitBtn4; }, [] { return Form8; }, [] { return Form9; }},
    };
    return roads;
}

void EndApplication() { fresh.reset(); }

std::uint32_t GeneratorStateAtStart()
{
    // Read once, on the first call, so that call has to come before any test draws.
    static const std::uint32_t atStart = core::ProgramGenerator().RandSeed;
    return atStart;
}
