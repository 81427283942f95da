// zorbelin-lab draws what the windows draw: the same seed, clock and
// settings give the window's own drawing surface pixel for pixel.
#include "ModelRunner.h"
#include "ProgramFixture.h"
#include "core/PixelSurface.h"

using namespace zorbelin;
using namespace testing_support;

namespace {

TEST_F(ProgramTest, TheLabRendersExactlyWhatTheWindowShows)
{
    ShowMainMenu();
    const lab::ModelKind kinds[] = {lab::ModelKind::Brownian, lab::ModelKind::Diffusion,
                                    lab::ModelKind::Crystal1, lab::ModelKind::Crystal2};
    constexpr int kTicks = 40;
    // The index pairs each road with the kind at the same place in kinds, so both lists must keep
    // the same order and a new road needs its kind added here.
    for (std::size_t k = 0; k < ModelRoads().size(); ++k) {
        const ModelRoad& road = ModelRoads()[k];
        SCOPED_TRACE(road.name);
        core::SteppedCounter windowClock(5, 37);
        core::Generator& generator = core::ProgramGenerator();
        generator.SetCounter(windowClock);
        generator.RandSeed = 1234;
        std::vector<std::uint32_t> shown;
        // Set before the window opens and equal to settings.Temperature below; the last step puts
        // it back to 1.
        road.simulation()->ScrollBar1->SetPosition(6);
        RunSteps({[&] { Click(road.menuButton()); }, [&] { Click(road.intro()->BitBtn1); },
                  [&] {
                      frame::TSimulationForm* form = road.simulation();
                      // Calling the handler directly gives exactly 40 steps, however fast the
                      // machine is; Start is never clicked.
                      for (int tick = 0; tick < kTicks; ++tick)
                          form->Timer1Timer();
                      const core::PixelSurface* s = form->Image1->Surface();
                      // The pixels are copied before the scroll bar is moved and the window
                      // closed, so later drawing cannot change what is compared.
                      shown.assign(s->Bits(), s->Bits() + s->Width() * s->Height());
                      form->ScrollBar1->SetPosition(1);
                      Click(form->BitBtn3);
                  }});
        // Static, so it outlives the loop body, which windowClock does not; the generator is
        // switched over before windowClock goes out of scope.
        static core::SystemCounter real;
        generator.SetCounter(real);

        lab::RunSettings settings;
        settings.Model = kinds[k];
        settings.Temperature = 6;
        settings.Ticks = kTicks;
        settings.Seed = 1234;
        settings.Clock = lab::ClockSetting::Step(5, 37);
        const lab::ModelInfo& info = lab::Info(settings.Model);
        core::PixelSurface surface(info.FieldWidth, info.FieldHeight);
        lab::ModelRunner runner(settings, surface);
        lab::RunPrintedFrames(runner, settings, [](std::uint64_t) {});
        // std::equal gets only the start of the second range, so unequal sizes must stop the test
        // first.
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(surface.Width() * surface.Height()));
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), surface.Bits()));
    }
}

} // namespace
