// Only in build-web/zorbelin-test.html, for the browser tests: the seed and
// the clock set from outside, and ticks of the simulation window on top run
// on demand, which the program itself never allows.
#include "core/Numeric.h"
#include "core/Random.h"
#include "core/ui/SimulationForm.h"
#include "crystal/ui/Unit7.h"
#include "crystal/ui/Unit9.h"
#include "model/RunRecipe.h"
#include "toolkit/Application.h"
#include "toolkit/web/WebTestHook.h"
#include "walk/ui/Unit3.h"
#include "walk/ui/Unit5.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>

namespace {

using namespace zorbelin;

std::unique_ptr<core::CounterSource>& TestClock()
{
    static std::unique_ptr<core::CounterSource> clock;
    return clock;
}

frame::TSimulationForm* ShownSimulation()
{
    for (frame::TSimulationForm* form :
         {static_cast<frame::TSimulationForm*>(Form3), static_cast<frame::TSimulationForm*>(Form5),
          static_cast<frame::TSimulationForm*>(Form7), static_cast<frame::TSimulationForm*>(Form9)})
        if (form && form->Visible())
            return form;
    return nullptr;
}

enum { kTicks = 1, kFailingHandler = 2 };

// Runs the window's own tick handler; the page learns that it is done (and
// the field repainted) from Zb.testDone, set by a call posted after the
// repaint.
const bool installed = [] {
    toolkit::web::SetTestHook([](int kind, int value) {
        static int done = 0;
        if (kind == kTicks)
            if (frame::TSimulationForm* form = ShownSimulation())
                for (int tick = 0; tick < value; ++tick)
                    form->Timer1Timer();
        // A handler that fails as a failing step does: the error box.
        if (kind == kFailingHandler)
            toolkit::Application->Dispatch(
                [] { throw core::ArithmeticError("Invalid floating point operation"); });
        toolkit::Application->Backend().Post([] { EM_ASM({ Zb.testDone = $0; }, ++done); });
    });
    return true;
}();

} // namespace

// The step clock (kind 0: START, STRIDE) or the noise clock (kind 1: SEED),
// 64-bit values in halves; RandSeed := seed.
extern "C" EMSCRIPTEN_KEEPALIVE void ZbTestClock(std::uint32_t seed, int kind, std::uint32_t aHigh,
                                                 std::uint32_t aLow, std::uint32_t bHigh,
                                                 std::uint32_t bLow)
{
    const std::uint64_t a = (std::uint64_t{aHigh} << 32) | aLow;
    const std::uint64_t b = (std::uint64_t{bHigh} << 32) | bLow;
    TestClock() =
        (kind == 0 ? model::RunClock::Step(a, b) : model::RunClock::Noise(a)).MakeCounter();
    core::ProgramGenerator().SetCounter(*TestClock());
    core::ProgramGenerator().RandSeed = seed;
}
