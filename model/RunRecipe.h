// One repeatable run of a model, as the lab, the browser's test page and the
// golden answers run it: RandSeed := Seed, the window's FormShow with the
// scroll bars at Temperature and Lattice, then the ticks of Timer1Timer, with
// the scroll bars moved as scheduled just before a tick.
#pragma once

#include "ModelTable.h"
#include "Simulation.h"

#include "core/Canvas.h"
#include "core/Numeric.h"
#include "core/Random.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zorbelin::model {

// What ReseedFromClock reads.
struct RunClock {
    enum class Kind {
        Step,  // Start + k * Stride for the k-th reading
        Real,  // the program's own counter
        Noise, // random 64-bit readings, repeatable from Seed
    };
    Kind Source = Kind::Step;
    std::uint64_t Start = 0;
    std::uint64_t Stride = 1;
    std::uint64_t Seed = 0;

    static constexpr RunClock Step(std::uint64_t start, std::uint64_t stride)
    {
        return {Kind::Step, start, stride, 0};
    }
    static constexpr RunClock Real() { return {Kind::Real, 0, 0, 0}; }
    static constexpr RunClock Noise(std::uint64_t seed) { return {Kind::Noise, 0, 0, seed}; }
    friend bool operator==(const RunClock&, const RunClock&) = default;

    std::unique_ptr<core::CounterSource> MakeCounter() const;
};

// ScrollBar1 moved to Temperature (and, given a Lattice, crystal 2's
// ScrollBar2 to it) just before tick Tick, 1 or later.
struct SettingChange {
    std::uint64_t Tick;
    std::int32_t Temperature;
    std::optional<std::int32_t> Lattice;
};

struct RunRecipe {
    ModelKind Model = ModelKind::Brownian;
    std::uint32_t Seed = 0;
    RunClock Clock;
    std::int32_t Temperature = kMinTemperature;
    std::int32_t Lattice = kDefaultLattice; // counts for crystal 2 only
    std::vector<SettingChange> Changes;     // in order of their ticks
    std::uint64_t Ticks = 0;
};

// A model's arithmetic error, with the tick it happened in.
class TickArithmeticError : public core::ArithmeticError {
public:
    TickArithmeticError(std::uint64_t tick, const core::ArithmeticError& error)
        : core::ArithmeticError(error), Tick(tick)
    {}
    std::uint64_t Tick;
};

// A Simulation with the recipe's clock and generator, drawing on the canvas
// it is given (which must outlive it).
class RecipeRun {
public:
    RecipeRun(RunRecipe recipe, core::Canvas& canvas);
    ~RecipeRun();
    RecipeRun(const RecipeRun&) = delete;
    RecipeRun& operator=(const RecipeRun&) = delete;

    // RandSeed := Seed, then FormShow: erase the particles where they are,
    // generate a layout from the scroll bars, draw it. Starts the ticks
    // afresh.
    void Layout();
    // The next tick: the changes scheduled for it, then Timer1Timer. Throws
    // TickArithmeticError. Ticks on past the recipe's count when asked to.
    void Tick();
    // Layout, then all the recipe's ticks.
    void Play();

    // The number of the last tick begun (0 after Layout).
    std::uint64_t TickNumber() const { return tick_; }
    const RunRecipe& Recipe() const { return recipe_; }
    Simulation& Sim() { return sim_; }
    const Simulation& Sim() const { return sim_; }
    core::Generator& RandomGenerator() { return generator_; }

private:
    RunRecipe recipe_;
    core::Canvas* canvas_;
    std::unique_ptr<core::CounterSource> counter_;
    core::Generator generator_;
    Simulation sim_;
    std::uint64_t tick_ = 0;
    std::size_t nextChange_ = 0;
};

} // namespace zorbelin::model
