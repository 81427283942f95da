/*
 * Drives the program as a pupil would, by clicks, keys and close boxes, from the main menu through
 * an introduction to a simulation and back. After each move it checks which windows are visible
 * and enabled, where the focus is and which modal result is left. A modal showing returns only
 * when its window closes, so the actions are passed as lists of steps, and a later step works on
 * the window an earlier one opened. The steps of a list therefore have to close what they open.
 * The last tests replace the error box with a function and make handlers fail.
 */
#include "ProgramFixture.h"
#include "core/Numeric.h"
#include "toolkit/ErrorBoxHook.h"

#include <QApplication>

using namespace zorbelin;
using namespace zorbelin::toolkit;
using namespace testing_support;

namespace {

// Turns a braced list into a vector that EXPECT_EQ can take; bare braces with a comma would be
// split into two macro arguments. The comparison is ordered, with the menu before the windows over
// it.
std::vector<TForm*> Only(std::initializer_list<TForm*> forms) { return forms; }

TEST_F(ProgramTest, StartsWithOnlyTheMainMenuAndEndsWithKonec)
{
    const int code = RunProgram({
        [] {
            EXPECT_EQ(VisibleForms(), Only({Form1}));
            EXPECT_EQ(WidgetOf(Form1)->pos(), QPoint(101, 73));
            EXPECT_EQ(WidgetOf(Form1)->size(), QSize(857, 604));
            EXPECT_EQ(WidgetOf(Form1)->windowTitle(), QStringLiteral("Zorbelin"));
            EXPECT_EQ(Application->Title, "Zorbelin");
            EXPECT_EQ(Form1->ActiveControl(), Form1->BitBtn1);
            // Every window exists from the start, in creation order, hidden.
            ASSERT_EQ(Application->Forms().size(), 9u);
            // The size is asserted first because this index is read without a bounds check.
            EXPECT_EQ(Application->Forms()[8], Form9);
        },
        [] { Click(Form1->BitBtn5); },
    });
    EXPECT_EQ(code, 0);
}

TEST_F(ProgramTest, CloseBoxOfTheMainMenuEndsTheProgram)
{
    EXPECT_EQ(RunProgram({[] { CloseBox(Form1); }}), 0);
}

TEST_F(ProgramTest, EveryModelIsReachedThroughItsIntroductionAndReturnsToTheMenu)
{
    ShowMainMenu();
    for (const ModelRoad& road : ModelRoads()) {
        // Both ways of leaving are tried on the same window objects, so the second round also
        // shows that a window can be opened again after it was closed.
        for (bool useCloseBox : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (useCloseBox ? ", close box" : ", Menu"));
            RunSteps({
                [&] { Click(road.menuButton()); },
                [&] {
                    EXPECT_EQ(VisibleForms(), Only({Form1, road.intro()}));
                    // The window below is disabled but stays visible, which is what makes the
                    // showing modal.
                    EXPECT_FALSE(Form1->Enabled());
                    EXPECT_TRUE(road.intro()->Enabled());
                    EXPECT_EQ(road.intro()->ActiveControl(), road.intro()->BitBtn1);
                    Click(road.intro()->BitBtn1);
                },
                [&] {
                    EXPECT_TRUE(road.simulation()->Visible());
                    EXPECT_TRUE(road.simulation()->Enabled());
                    EXPECT_TRUE(road.intro()->Visible()) << "stays beneath, disabled";
                    EXPECT_FALSE(road.intro()->Enabled());
                    // The button gives its form mrOk before its handler runs, yet mrCancel is
                    // already there while the simulation is open.
                    EXPECT_EQ(road.intro()->ModalResult(), mrCancel);
                    if (useCloseBox)
                        CloseBox(road.simulation());
                    else
                        Click(road.simulation()->BitBtn3);
                },
            });
            // One action on the simulation ends two showings: the introduction beneath it goes
            // too, and the menu is enabled again.
            EXPECT_EQ(VisibleForms(), Only({Form1}));
            EXPECT_TRUE(Form1->Enabled());
            EXPECT_EQ(road.simulation()->ModalResult(), mrCancel);
        }
    }
}

TEST_F(ProgramTest, KonecAndTheCloseBoxOfAnIntroductionReturnToTheMenu)
{
    ShowMainMenu();
    for (const ModelRoad& road : ModelRoads()) {
        // The introduction is left without starting its model, first by its second button, then by
        // the close box.
        RunSteps({[&] { Click(road.menuButton()); }, [&] { Click(road.intro()->BitBtn2); }});
        EXPECT_EQ(VisibleForms(), Only({Form1})) << road.name;
        EXPECT_TRUE(Form1->Enabled());
        RunSteps({[&] { Click(road.menuButton()); }, [&] { CloseBox(road.intro()); }});
        EXPECT_EQ(VisibleForms(), Only({Form1})) << road.name;
        EXPECT_TRUE(Form1->Enabled());
    }
}

TEST_F(ProgramTest, ButtonModalResultReachesTheFormBeforeItsHandler)
{
    ShowMainMenu();
    // The value -1 remains if a handler never runs, so the checks below fail in that case too.
    int seenBySpustit = -1, seenByKonec = -1;
    auto spustit = Form2->BitBtn1->OnClick;
    Form2->BitBtn1->OnClick = [&] {
        // The result has to be read before Close, which replaces it with mrCancel.
        seenBySpustit = Form2->ModalResult();
        Form2->Close();
    };
    auto konec = Form2->BitBtn2->OnClick;
    Form2->BitBtn2->OnClick = [&] {
        seenByKonec = Form2->ModalResult();
        // The saved handler still runs after the recording, so the form closes in its usual way
        // and the step list can finish.
        konec();
    };
    RunSteps({[] { Click(Form1->BitBtn1); }, [] { Click(Form2->BitBtn1); }});
    RunSteps({[] { Click(Form1->BitBtn1); }, [] { Click(Form2->BitBtn2); }});
    // The replacements refer to local variables of this test, so the original handlers are put
    // back before those go away.
    Form2->BitBtn1->OnClick = spustit;
    Form2->BitBtn2->OnClick = konec;
    EXPECT_EQ(seenBySpustit, mrOk);
    EXPECT_EQ(seenByKonec, mrAbort);
    EXPECT_EQ(Form2->ModalResult(), mrCancel) << "Close overwrites it";
}

TEST_F(ProgramTest, EnterStartsTheSimulationAndEscDoesNothing)
{
    ShowMainMenu();
    RunSteps({
        [] { Click(Form1->BitBtn3); },
        [] {
            // Esc is tried in the introduction and again in the simulation; either window would be
            // gone in the following check if the key closed it.
            Press(Qt::Key_Escape);
            EXPECT_TRUE(Form6->Visible());
            Press(Qt::Key_Return);
        },
        [] {
            EXPECT_TRUE(Form7->Visible());
            Press(Qt::Key_Escape);
            EXPECT_TRUE(Form7->Visible());
            Click(Form7->BitBtn3);
        },
    });
    EXPECT_EQ(VisibleForms(), Only({Form1}));
}

// "Spustit" keeps the focus it had when the screen is opened again, whichever
// way the simulation was left, so Enter starts the simulation once more.
TEST_F(ProgramTest, EnterOnAReopenedIntroductionStartsTheSimulationAgain)
{
    ShowMainMenu();
    for (const ModelRoad& road : ModelRoads()) {
        // Way 0 starts by a click and leaves by Menu, way 1 starts by Enter and leaves by Menu,
        // way 2 starts by Enter and leaves by the close box.
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(std::string(road.name) + ", way " + std::to_string(way));
            RunSteps({
                [&] { Click(road.menuButton()); },
                [&] {
                    if (way == 0)
                        Click(road.intro()->BitBtn1);
                    else
                        Press(Qt::Key_Return);
                },
                [&] {
                    ASSERT_TRUE(road.simulation()->Visible());
                    if (way == 2)
                        CloseBox(road.simulation());
                    else
                        Click(road.simulation()->BitBtn3);
                },
            });
            ASSERT_EQ(VisibleForms(), Only({Form1}));
            // Kept outside the steps so that it can be checked after the windows have closed; it
            // stays false if the third step never runs.
            bool started = false;
            RunSteps({
                [&] { Click(road.menuButton()); },
                [&] {
                    EXPECT_EQ(road.intro()->ActiveControl(), road.intro()->BitBtn1);
                    Press(Qt::Key_Return);
                },
                [&] {
                    started = road.simulation()->Visible();
                    Click(road.simulation()->BitBtn3);
                },
            });
            EXPECT_TRUE(started) << "Enter went elsewhere than to Spustit";
            EXPECT_EQ(VisibleForms(), Only({Form1}));
        }
    }
}

TEST_F(ProgramTest, EnterOnAnotherFocusedButtonClicksThatButton)
{
    ShowMainMenu();
    RunSteps({
        [] { Click(Form1->BitBtn2); },
        [] {
            // The introduction opens with the focus on BitBtn1, so one Tab reaches BitBtn2. Enter
            // must then press that one and lead back to the menu, not into the simulation.
            Press(Qt::Key_Tab);
            EXPECT_EQ(Form4->ActiveControl(), Form4->BitBtn2);
            Press(Qt::Key_Return); // "Konec"
        },
    });
    EXPECT_EQ(VisibleForms(), Only({Form1}));
}

TEST_F(ProgramTest, TabCyclesThroughTheButtonsAndSpaceClicks)
{
    ShowMainMenu();
    EXPECT_EQ(Form1->ActiveControl(), Form1->BitBtn1);
    // The first button already has the focus, so the list starts with the second, and the fifth
    // Tab comes back round to the first.
    const std::vector<TBitBtn*> order{Form1->BitBtn2, Form1->BitBtn3, Form1->BitBtn4,
                                      Form1->BitBtn5, Form1->BitBtn1};
    for (TBitBtn* expected : order) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(Form1->ActiveControl(), expected);
    }
    // Going backwards from the first button wraps to the fifth. The two Tabs after it go from the
    // fifth to the first and on to the second, which Space then presses.
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Form1->ActiveControl(), Form1->BitBtn5);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab); // "Difúze"
    RunSteps({[] { Press(Qt::Key_Space); },
              [] {
                  EXPECT_TRUE(Form4->Visible());
                  Click(Form4->BitBtn2);
              }});
    EXPECT_EQ(Form1->ActiveControl(), Form1->BitBtn2) << "focus kept after the showing";
}

TEST_F(ProgramTest, TheDisabledWindowsBeneathIgnoreClicksAndKeys)
{
    ShowMainMenu();
    RunSteps({
        [] { Click(Form1->BitBtn1); },
        [] {
            // The menu is disabled while the introduction is open, so this click must not open the
            // diffusion introduction as well.
            Click(Form1->BitBtn2); // a second, quick click on the menu
            EXPECT_EQ(VisibleForms(), Only({Form1, Form2}));
            Click(Form2->BitBtn1);
        },
        [] {
            Click(Form2->BitBtn2);
            // The key goes straight to the introduction's own widget, although the simulation is
            // the window in front. Neither this nor the click above may close anything or change
            // the modal result.
            QTest::keyClick(WidgetOf(Form2), Qt::Key_Return);
            EXPECT_TRUE(Form3->Visible());
            EXPECT_EQ(Form2->ModalResult(), mrCancel);
            Click(Form3->BitBtn3);
        },
    });
    EXPECT_EQ(VisibleForms(), Only({Form1}));
}

TEST_F(ProgramTest, WindowsAreCentredOverTheMenuFirstAndLaterKeepTheirPlace)
{
    ShowMainMenu();
    RunSteps({[] { Click(Form1->BitBtn1); },
              [] {
                  // Centring a window over another of the same size gives the same top left
                  // corner, so equal positions are the expected result.
                  EXPECT_EQ(WidgetOf(Form2)->pos(), WidgetOf(Form1)->pos())
                      << "same size, so centring covers it";
                  WidgetOf(Form2)->move(300, 200);
                  Click(Form2->BitBtn2);
              }});
    // With the menu moved, the two outcomes can be told apart: a window centred again would stand
    // at (150, 90), one that keeps its place at (300, 200).
    WidgetOf(Form1)->move(150, 90);
    RunSteps({[] { Click(Form1->BitBtn1); },
              [] {
                  EXPECT_EQ(WidgetOf(Form2)->pos(), QPoint(300, 200));
                  Click(Form2->BitBtn2);
              }});
}

TEST_F(ProgramTest, TerminatingWithTwoModalWindowsOpenEndsEveryShowingWithCancel)
{
    int menuResult = -1;
    // The handler is replaced so that the return value of ShowModal can be caught. It is assigned
    // only once the showing has ended, so a value other than -1 also proves that the call came
    // back.
    Form1->BitBtn1->OnClick = [&] { menuResult = Form2->ShowModal(); };
    const int code = RunProgram({
        [] { Click(Form1->BitBtn1); },
        [] { Click(Form2->BitBtn1); },
        [] {
            ASSERT_TRUE(Form3->Visible());
            // The menu is disabled under two modal windows at this point, and closing it must
            // still end both showings and the program.
            CloseBox(Form1); // the taskbar's close reaches the main window
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(menuResult, mrCancel);
}

TEST_F(ProgramTest, AFailingHandlerShowsTheErrorBoxAndTheProgramGoesOn)
{
    ShowMainMenu();
    std::vector<std::string> shown;
    int ticksWhileOpen = 0;
    TTimer ticker(nullptr, 1);
    int ticks = 0;
    ticker.OnTimer = [&] { ++ticks; };
    ticker.SetEnabled(true);
    // The replacement stands in for the open box: it notes the text, then handles events for a
    // while and counts the ticks that arrive before it returns.
    ReplaceErrorBox([&](const std::string& text) {
        shown.push_back(text);
        const int before = ticks;
        Pump(100);
        ticksWhileOpen += ticks - before;
    });
    auto original = Form1->BitBtn1->OnClick;
    // Squaring 1e4000 gives 1e8000, beyond the largest extended value of about 1.19e4932. The
    // multiplication itself only raises the processor's overflow flag; CheckArithmetic is called
    // last, after it has taken place.
    Form1->BitBtn1->OnClick = [] {
        // Hidden from the optimiser, so that the overflow happens at run time.
        core::Extended big = 1e4000L;
        // Tells the compiler that the value in memory may have changed, so it cannot work out the
        // product beforehand. The second asm statement uses r, so the product cannot be dropped as
        // unused.
        asm volatile("" : "+m"(big));
        core::Extended r = big * big;
        asm volatile("" : : "m"(r));
        core::CheckArithmetic();
    };
    Click(Form1->BitBtn1);
    Pump(20); // the box opens once the handler has returned
    Form1->BitBtn1->OnClick = original;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Floating point overflow.");
    EXPECT_GT(ticksWhileOpen, 0) << "ticks go on while the box is open";
    // The program continues with the next event.
    RunSteps({[] { Click(Form1->BitBtn1); }, [] { Click(Form2->BitBtn2); }});
    EXPECT_EQ(VisibleForms(), Only({Form1}));
    // The replacement refers to local variables of this test, so it is taken out before they go
    // away.
    ReplaceErrorBox(nullptr);
}

TEST_F(ProgramTest, TicksThatKeepFailingOpenOneBoxAtATime)
{
    // Two windows' steps fail on every tick: while one box is open the other
    // window's failures must not pile more boxes on top of it.
    int boxes = 0, depth = 0, deepest = 0;
    TTimer first(nullptr, 1), second(nullptr, 1);
    first.OnTimer = [] { throw core::ArithmeticError(core::kDivisionByZeroText); };
    second.OnTimer = [] { throw core::ArithmeticError(core::kInvalidOperationText); };
    ReplaceErrorBox([&](const std::string& text) {
        ++boxes;
        // The depth rises on entry and falls only after the events have been handled, so a box
        // opened inside another would raise deepest to 2.
        deepest = std::max(deepest, ++depth);
        EXPECT_TRUE(text.ends_with('.'));
        // Both timers go on failing during this wait, which gives a second box every chance to
        // open.
        Pump(60);
        --depth;
    });
    first.SetEnabled(true);
    second.SetEnabled(true);
    Pump(200);
    // The timers are stopped before the checks, so that no new failure can open a box while the
    // results are read.
    first.SetEnabled(false);
    second.SetEnabled(false);
    // A second box must follow once the first has closed, so failures are held back only while a
    // box is open.
    EXPECT_GE(boxes, 2);
    EXPECT_EQ(deepest, 1);
    // Failures that arrive while a box is open are counted as dropped; they do not get a box of
    // their own afterwards.
    EXPECT_GT(Application->ErrorsDropped(), 0);
    EXPECT_FALSE(Application->ErrorBoxOpen());
    ReplaceErrorBox(nullptr);
}

} // namespace
