// A tick that fails: the error box shows, the ticks go on and the program
// continues.
#include "ProgramFixture.h"
#include "support/ModelInvariants.h"
#include "toolkit/ErrorBoxHook.h"

using namespace zorbelin;
using namespace zorbelin::toolkit;
using namespace testing_support;

namespace {

TEST_F(ProgramTest, AnArithmeticErrorInATickShowsTheBoxAndTheTicksGoOn)
{
    ShowMainMenu();
    // (That the program goes on under the open box is ErrorBoxTest's.)
    std::vector<std::string> shown;
    ReplaceErrorBox([&](const std::string& text) {
        shown.push_back(text);
        Pump(40);
    });
    RunSteps({
        [] { Click(Form1->BitBtn3); },
        [] { Click(Form6->BitBtn1); },
        [&] {
            // Out of the limits the step relies on: with HalfStep 0 the pair
            // force divides by zero and inf - inf is invalid.
            auto& model = const_cast<crystal::CrystalState&>(Unit7::Model());
            model.Settings.HalfStep = 0;
            Click(Form7->BitBtn2); // "Start"
            EXPECT_TRUE(PumpUntil([&] { return shown.size() >= 2; }))
                << "every failing tick reports, one box at a time";
            EXPECT_EQ(shown.empty() ? "" : shown[0], "Invalid floating point operation.");
            EXPECT_EQ(Form7->Running, 1) << "a failing tick does not stop the timer";
            EXPECT_TRUE(Form7->Timer1->Enabled());

            // "Generování" reads the temperature afresh: the ticks that follow
            // run clean and move the particles.
            Click(Form7->BitBtn1);
            // A tick already due when the click came may still fail: count
            // from when the events before the click are through.
            Pump(20);
            const std::size_t failures = shown.size();
            const auto x = Unit7::Model().PosX, y = Unit7::Model().PosY;
            EXPECT_TRUE(
                PumpUntil([&] { return Unit7::Model().PosX != x || Unit7::Model().PosY != y; }));
            Pump(50);
            EXPECT_EQ(shown.size(), failures);
            EXPECT_EQ(invariants::CheckCrystal(Unit7::Model()), "");
            Click(Form7->BitBtn2); // "Stop"
            Click(Form7->BitBtn3); // "Menu"
        },
    });
    // And the program goes on as before.
    EXPECT_EQ(VisibleForms(), std::vector<TForm*>{Form1});
    EXPECT_TRUE(Form1->Enabled());
    RunSteps({[] { Click(Form1->BitBtn1); }, [] { Click(Form2->BitBtn1); },
              [] {
                  EXPECT_EQ(Form3->Running, 0);
                  Click(Form3->BitBtn3);
              }});
    EXPECT_EQ(VisibleForms(), std::vector<TForm*>{Form1});
    EXPECT_FALSE(Application->ErrorBoxOpen());
    ReplaceErrorBox(nullptr);
}

} // namespace
