/*
 * Turns a recipe into a repeatable run: the chosen clock becomes a counter, the generator is built
 * on that counter, and the simulation draws from the generator. Layout comes before the first
 * Tick, since it seeds the generator and places the particles.
 */
#include "RunRecipe.h"

namespace zorbelin::model {

std::unique_ptr<core::CounterSource> RunClock::MakeCounter() const
{
    switch (Source) {
    case Kind::Real: return std::make_unique<core::SystemCounter>();
    case Kind::Noise: return std::make_unique<core::NoiseCounter>(Seed);
    case Kind::Step: break;
    }
    return std::make_unique<core::SteppedCounter>(Start, Stride);
}

RecipeRun::RecipeRun(RunRecipe recipe, core::Canvas& canvas)
    : recipe_(std::move(recipe)), canvas_(&canvas), counter_(recipe_.Clock.MakeCounter()),
      generator_(*counter_), sim_(recipe_.Model)
{}

RecipeRun::~RecipeRun() = default;

void RecipeRun::Layout()
{
    generator_.RandSeed = recipe_.Seed;
    sim_.Layout(recipe_.Temperature, recipe_.Lattice, generator_, *canvas_);
    tick_ = 0;
    nextChange_ = 0;
}

void RecipeRun::Tick()
{
    ++tick_;
    const std::vector<SettingChange>& changes = recipe_.Changes;
    // Changes for one tick apply in list order, so the last temperature wins; the index never
    // moves back between ticks.
    for (; nextChange_ < changes.size() && changes[nextChange_].Tick <= tick_; ++nextChange_) {
        const SettingChange& c = changes[nextChange_];
        if (c.Tick != tick_)
            continue; // scheduled before the first tick: never reached
        sim_.SetTemperature(c.Temperature);
        if (c.Lattice)
            sim_.SetLattice(*c.Lattice);
    }
    try {
        sim_.Tick(generator_, *canvas_);
    } catch (const core::ArithmeticError& e) {
        // The tick was counted before the step, so this names the failing tick.
        throw TickArithmeticError(tick_, e);
    }
}

void RecipeRun::Play()
{
    Layout();
    while (tick_ < recipe_.Ticks)
        Tick();
}

} // namespace zorbelin::model
