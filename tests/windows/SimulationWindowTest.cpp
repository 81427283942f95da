/*
 * Tests the four simulation windows by the clicks a user would make. InsideSimulation goes from
 * the main menu through an introduction screen, runs a test's body in the simulation window and
 * leaves again. Positions and Pixels take snapshots, which the tests compare before and after an
 * action or a stretch of pumping to tell whether a model moved or redrew. ShowMainMenu has to run
 * first in each test, because the clicks start from that window. Model and generator state can
 * carry over between tests in one process, so a test that depends on it sets it, and some put
 * settings back.
 */
#include "ProgramFixture.h"
#include "core/Random.h"

#include <QApplication>

using namespace zorbelin;
using namespace zorbelin::toolkit;
using namespace testing_support;

namespace {

using frame::TSimulationForm;

// Opens a simulation window through its introduction screen, runs the body
// inside it, and leaves with "Menu".
void InsideSimulation(const ModelRoad& road, const std::function<void()>& body)
{
    // Capturing by reference is sound because RunSteps returns only after the steps have run or
    // its script has been dropped. Each click may open a modal window and not return until that
    // closes, so the next step runs inside the new window's loop.
    RunSteps({[&] { Click(road.menuButton()); }, [&] { Click(road.intro()->BitBtn1); },
              [&] {
                  body();
                  Click(road.simulation()->BitBtn3);
              }});
}

// Particle positions of whichever model a window shows.
std::vector<std::pair<int, int>> Positions(TSimulationForm* form)
{
    // Entries keep the model's own particle order, which lets a caller take back() as the particle
    // drawn last. A form other than Form3, Form5 or Form7 is read as Form9.
    std::vector<std::pair<int, int>> out;
    auto add = [&](const auto& x, const auto& y) {
        for (std::size_t i = 0; i < x.size(); ++i)
            out.emplace_back(x[i], y[i]);
    };
    if (form == Form3)
        add(Unit3::Model().PosX, Unit3::Model().PosY);
    else if (form == Form5)
        add(Unit5::Model().PosX, Unit5::Model().PosY);
    else if (form == Form7)
        add(Unit7::Model().PosX, Unit7::Model().PosY);
    else
        add(Unit9::Model().PosX, Unit9::Model().PosY);
    return out;
}

std::vector<std::uint32_t> Pixels(TSimulationForm* form)
{
    const core::PixelSurface* s = form->Image1->Surface();
    // Copies the whole surface, so later drawing can't alter a snapshot. The window must already
    // have a surface, which it has once shown.
    return {s->Bits(), s->Bits() + s->Width() * s->Height()};
}

TEST_F(ProgramTest, FirstShowingReadsTheSettingsAndPlacesAStoppedLayout)
{
    ShowMainMenu();
    struct Expect {
        int count, minX, maxX, minY, maxY;
    };
    // Rows follow the order of ModelRoads(), since k indexes both; a new road needs a row here at
    // the same place.
    const Expect expects[] = {{10, 25, 759, 25, 429},
                              {500, 25, 794, 25, 464},
                              {8, 25, 744, 25, 444},
                              {180, 25, 799, 25, 499}};
    for (std::size_t k = 0; k < ModelRoads().size(); ++k) {
        const ModelRoad& road = ModelRoads()[k];
        SCOPED_TRACE(road.name);
        InsideSimulation(road, [&] {
            TSimulationForm* form = road.simulation();
            EXPECT_EQ(form->Label2->Caption(), "1");
            EXPECT_EQ(WidgetOf(form->BitBtn2)->text(), QStringLiteral("Start"));
            EXPECT_EQ(form->BitBtn2->FontColor(), core::colors::Red);
            EXPECT_FALSE(form->Timer1->Enabled());
            EXPECT_EQ(form->Running, 0);
            const auto positions = Positions(form);
            // A failed ASSERT returns from this lambda only, so InsideSimulation still clicks
            // "Menu" and the windows close. It also guards expects against a wrong count before
            // back() is used below.
            ASSERT_EQ(static_cast<int>(positions.size()), expects[k].count);
            for (auto [x, y] : positions) {
                EXPECT_GE(x, expects[k].minX);
                EXPECT_LE(x, expects[k].maxX);
                EXPECT_GE(y, expects[k].minY);
                EXPECT_LE(y, expects[k].maxY);
            }
            ASSERT_TRUE(form->Image1->HasSurface());
            EXPECT_EQ(form->Image1->Surface()->Width(), WidgetOf(form->Image1)->width());
            // The last particle lies on top: the middle of its left edge is
            // its black outline.
            const int size = form == Form3 ? 50 : form == Form7 ? 70 : 15;
            // A position is the upper left corner of a particle's square. With size 15 the sampled
            // pixel is (x, y + 7), as the division drops the half; with size 50 it is (x, y + 25).
            auto [x, y] = positions.back();
            EXPECT_EQ(form->Image1->Surface()->Pixel(x, y + size / 2), core::colors::Black.Rgb32());
        });
    }
    // Setting 2 gives (2 + 2) * 20 + 60 = 140, by the formula the lattice test below checks.
    EXPECT_EQ(Unit9::Model().LatticeConstant, 140);
    EXPECT_EQ(Form9->Label5->Caption(), "2");
}

TEST_F(ProgramTest, StartStopTicksAndTheTemperatureTakesEffectAtTheNextTick)
{
    ShowMainMenu();
    for (const ModelRoad& road : ModelRoads()) {
        SCOPED_TRACE(road.name);
        InsideSimulation(road, [&] {
            TSimulationForm* form = road.simulation();
            // Both snapshots come before the scroll bar moves, so that the next checks can show
            // that a new temperature alone changes neither the model nor the picture.
            const auto before = Positions(form);
            const auto pixels = Pixels(form);
            form->ScrollBar1->SetPosition(4);
            EXPECT_EQ(form->Label2->Caption(), "4");
            Pump(30);
            EXPECT_EQ(Positions(form), before) << "a scroll bar alone moves nothing";
            EXPECT_EQ(Pixels(form), pixels) << "and redraws nothing";

            Click(form->BitBtn2);
            EXPECT_EQ(WidgetOf(form->BitBtn2)->text(), QStringLiteral("Stop"));
            EXPECT_EQ(form->BitBtn2->FontColor(), core::colors::Maroon);
            EXPECT_EQ(form->Running, 1);
            Pump(120);
            EXPECT_NE(Positions(form), before) << "ticks move the particles";

            Click(form->BitBtn1); // "Generování" while running
            // BitBtn1 must not end the run: the button still offers "Stop" and the timer stays on,
            // so the next click on BitBtn2 stops rather than starts.
            EXPECT_EQ(WidgetOf(form->BitBtn2)->text(), QStringLiteral("Stop"));
            EXPECT_TRUE(form->Timer1->Enabled());

            Click(form->BitBtn2);
            EXPECT_EQ(WidgetOf(form->BitBtn2)->text(), QStringLiteral("Start"));
            EXPECT_EQ(form->BitBtn2->FontColor(), core::colors::Red);
            // Taken after the stop, since ticks up to that click may still have moved particles.
            const auto stopped = Positions(form);
            Pump(50);
            EXPECT_EQ(Positions(form), stopped);
            form->ScrollBar1->SetPosition(1);
        });
    }
}

TEST_F(ProgramTest, AWindowClosedWhileRunningStopsTickingAndReopensStoppedWithItsTemperature)
{
    ShowMainMenu();
    const ModelRoad& brownian = ModelRoads()[0];
    const ModelRoad& crystal = ModelRoads()[3];
    // Left running by "Menu" and by the close box.
    InsideSimulation(brownian, [] {
        // The body ends with the timer on, so the "Menu" click that InsideSimulation adds is what
        // has to stop it.
        Form3->ScrollBar1->SetPosition(7);
        Click(Form3->BitBtn2);
    });
    // Spelled out instead of using InsideSimulation, which would click "Menu" after the body; this
    // window has to end through Close().
    RunSteps({[&] { Click(crystal.menuButton()); }, [&] { Click(crystal.intro()->BitBtn1); },
              [&] {
                  Form9->ScrollBar1->SetPosition(7);
                  Click(Form9->BitBtn2);
                  // Shows that the tables exist during the run, so the zero checked later means
                  // they were released and not that they were never built.
                  EXPECT_GT(Form9->Shown().Stepper()->TableBytes(), 0u);
                  Form9->Close();
              }});
    // Neither moves nor keeps its timer while the main menu is in front.
    Pump(30);
    // Read after a short pump, so events left over from closing are already handled and a change
    // in the next 150 ms could only come from a model still running.
    const auto a = Positions(Form3), b = Positions(Form9);
    const auto pixels = Pixels(Form9);
    Pump(150);
    EXPECT_EQ(Positions(Form3), a);
    EXPECT_EQ(Positions(Form9), b);
    EXPECT_EQ(Pixels(Form9), pixels);
    EXPECT_FALSE(Form3->Timer1->Enabled());
    EXPECT_FALSE(Form9->Timer1->Enabled());
    EXPECT_EQ(VisibleForms(), std::vector<TForm*>{Form1});
    // Nor its crystal's lookup tables.
    EXPECT_EQ(Form9->Shown().Stepper()->TableBytes(), 0u);

    InsideSimulation(brownian, [] {
        EXPECT_FALSE(Form3->Timer1->Enabled());
        EXPECT_EQ(WidgetOf(Form3->BitBtn2)->text(), QStringLiteral("Start"));
        EXPECT_EQ(Form3->Label2->Caption(), "7");
        EXPECT_EQ(Form3->ScrollBar1->Position(), 7);
        // Read after reopening, not compared with the positions from before, because a new showing
        // may place a new layout.
        const auto fresh = Positions(Form3);
        Pump(50);
        EXPECT_EQ(Positions(Form3), fresh);
        // Started again, it ticks as before.
        Click(Form3->BitBtn2);
        Pump(120);
        EXPECT_NE(Positions(Form3), fresh);
    });
}

TEST_F(ProgramTest, TheLatticeScrollBarChangesOnlyItsLabelAndTheLatticeConstant)
{
    ShowMainMenu();
    InsideSimulation(ModelRoads()[3], [] {
        const auto before = Positions(Form9);
        // Despite its name this holds HalfStep, the value the model derives in its settings; the
        // lattice bar must leave it alone.
        const auto temperature = Unit9::Model().Settings.HalfStep;
        // The three settings give lattice constants 120, 200 and 160, with jumps both up and down.
        for (int setting : {1, 5, 3}) {
            Form9->ScrollBar2->SetPosition(setting);
            EXPECT_EQ(Form9->Label5->Caption(), std::to_string(setting));
            EXPECT_EQ(Unit9::Model().LatticeConstant, (setting + 2) * 20 + 60);
        }
        EXPECT_EQ(Positions(Form9), before);
        EXPECT_EQ(Unit9::Model().Settings.HalfStep, temperature);
        EXPECT_EQ(Form9->Label2->Caption(), "1");
        // Back to 2, the setting behind the 140 that the first-showing test expects, as model
        // state carries over within a process.
        Form9->ScrollBar2->SetPosition(2);
    });
}

TEST_F(ProgramTest, TheDrawingSurfaceSurvivesHidingAndShowing)
{
    ShowMainMenu();
    std::vector<std::uint32_t> whenClosed;
    // The snapshot is taken in the body, before the "Menu" click hides the window, so the check
    // below compares the surface across the hiding.
    InsideSimulation(ModelRoads()[0], [&] { whenClosed = Pixels(Form3); });
    // The surface is kept while hidden; the next showing draws on it again,
    // so the old discs are erased and the new ones appear.
    EXPECT_EQ(Pixels(Form3), whenClosed);
    InsideSimulation(ModelRoads()[0], [&] {
        const core::PixelSurface* s = Form3->Image1->Surface();
        int green = 0;
        for (std::uint32_t p : Pixels(Form3))
            green += p == core::colors::Green.Rgb32();
        // A disc 50 pixels across covers about 1963 pixels, so ten come to some 19600; the limit
        // of 15000 leaves room for black outlines and some overlap.
        EXPECT_GT(green, 10 * 1500) << "ten discs of 50 pixels";
        EXPECT_EQ(s->Width(), 833);
        EXPECT_EQ(s->Height(), 505);
    });
}

TEST_F(ProgramTest, LayoutsBeforeAnyStepRepeatFromTheStartState)
{
    // Until a step reseeds it, the generator only counts draws: the first
    // Brownian layout after start is the one from RandSeed 0.
    ShowMainMenu();
    EXPECT_EQ(GeneratorStateAtStart(), 0u);
    // Earlier tests in the same process may have drawn numbers, so the seed is put back. This must
    // come before the window opens, because showing it draws the layout.
    core::ProgramGenerator().RandSeed = GeneratorStateAtStart();
    InsideSimulation(ModelRoads()[0], [] {
        EXPECT_EQ(Positions(Form3)[0], std::make_pair(25, 37));
        EXPECT_EQ(Positions(Form3)[1], std::make_pair(657, 107));
    });
}

} // namespace
