/*
 * Turns arbitrary bytes into a crystal simulation and runs up to 16 ticks of it, checking the
 * state after each half of a tick. One reader consumes the bytes in a fixed order: settings,
 * positions, motion if asked for, the control bytes of every tick, and last the clock's readings.
 * Moving one read therefore changes what the later bytes mean. The first failure ends the run with
 * a text naming its tick and stage.
 */
#include "CrystalStepHarness.h"

#include "core/Numeric.h"
#include "core/Random.h"
#include "model/Simulation.h"
#include "support/ModelInvariants.h"

#include <algorithm>

namespace zorbelin::fuzz {

using namespace core;
using namespace crystal;

namespace {

constexpr std::int64_t kFieldWidth = 840; // the crystal windows' Image1
constexpr std::int64_t kFieldHeight = 540;
constexpr int kMaxTicks = 16;

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Past the end this gives 0 and leaves pos_ alone, so an input of any length, even an empty
    // one, fills a whole setup.
    std::uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | (U8() << 8)); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint64_t U64()
    {
        std::uint64_t v = 0;
        for (int k = 0; k < 8; ++k)
            v |= static_cast<std::uint64_t>(U8()) << (8 * k);
        return v;
    }
    bool Exhausted() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The clock reads the input's remaining bytes, then a SplitMix64 sequence
// seeded from the whole input, so that jitter keeps varying.
class InputCounter final : public CounterSource {
public:
    InputCounter(ByteReader& reader, std::uint64_t seed) : reader_(reader), mix_(seed) {}
    std::optional<std::uint64_t> ReadHighResolution() override
    {
        // With 1 to 7 bytes left the reading is still taken from the input, its high bytes zero.
        return reader_.Exhausted() ? mix_.MillisecondsSinceStart() : reader_.U64();
    }
    std::uint64_t MillisecondsSinceStart() override { return mix_.MillisecondsSinceStart(); }

private:
    ByteReader& reader_;
    NoiseCounter mix_;
};

std::uint64_t Fnv1a(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 0x100000001B3ull;
    return h;
}

} // namespace

std::string RunCrystalSteps(const std::uint8_t* data, std::size_t size)
{
    InitArithmeticEnvironment();
    ByteReader in(data, size);
    const bool second = (in.U8() & 1) != 0;
    const model::ModelKind kind = second ? model::ModelKind::Crystal2 : model::ModelKind::Crystal1;
    const int modelCount = model::Info(kind).ParticleCount();
    // Mostly a few particles, which the fuzzer gets through fast; now and
    // then any count up to the model's own.
    const std::uint16_t count = in.U16();
    // Counts below C000 hex give 2 to 16, capped at the model's own number; the rest give 2 up to
    // that number. With a model of 180, C000 hex is 49152, 49152 % 179 is 106, and the run has 108
    // particles.
    const int particles =
        count < 0xC000 ? std::min(2 + count % 15, modelCount) : 2 + count % (modelCount - 1);
    const int halfStep = 1 + in.U8() % 15;
    const int latticeSetting = 1 + in.U8() % 5;
    const int ticks = 1 + in.U8() % kMaxTicks;
    const bool kinematics = in.U8() != 0;

    // The layout is drawn and then replaced by the input's; the generator's
    // state it leaves is reseeded before the first jitter.
    model::Simulation sim(kind, particles);
    NoiseCounter unused(0);
    Generator layout(unused);
    sim.Generate(halfStep, latticeSetting, kFieldWidth, kFieldHeight, layout);
    CrystalState& state = *sim.Crystal();
    const int n = state.Count();
    for (int i = 0; i < n; ++i) {
        // The remainder runs from 0 to MaxX - 1, so the 1 added puts x in 1..MaxX, and y likewise.
        state.PosX[i] = static_cast<std::int32_t>(1 + in.U16() % state.MaxX());
        state.PosY[i] = static_cast<std::int32_t>(1 + in.U16() % state.MaxY());
    }
    if (kinematics)
        for (int i = 0; i < n; ++i) {
            // Dividing by 64 gives steps of 1/64 from -512 up to just under 512, so each value is
            // finite.
            state.VelX[i] = in.I16() / 64.0L;
            state.VelY[i] = in.I16() / 64.0L;
            state.AccX[i] = in.I16() / 64.0L;
            state.AccY[i] = in.I16() / 64.0L;
        }
    // Read for all ticks before the clock exists, because the clock takes whatever bytes remain.
    std::uint8_t control[kMaxTicks], value[kMaxTicks];
    for (int t = 0; t < ticks; ++t) {
        control[t] = in.U8();
        value[t] = in.U8();
    }

    InputCounter counter(in, Fnv1a(data, size));
    Generator generator(counter);
    invariants::FieldCanvas canvas(kFieldWidth, kFieldHeight);

    // Captures the state by reference, so a message gives the settings at the moment of failure,
    // not those the run began with.
    auto where = [&](int tick, const char* stage) {
        return std::string(second ? "crystal 2" : "crystal 1") + ", " + std::to_string(n) +
               " particles, HalfStep " + std::to_string(state.Settings.HalfStep) +
               ", lattice constant " + std::to_string(state.LatticeConstant) + ", tick " +
               std::to_string(tick + 1) + ", " + stage + ": ";
    };
    for (int t = 0; t < ticks; ++t) {
        // Settings change only between ticks, as the scroll bars do.
        if (control[t] & 0x80)
            sim.SetTemperature(1 + value[t] % 15);
        // One value byte serves both settings: 73 hex is 115, and 115 % 15 + 1 makes the first 11,
        // while its high digit 7 gives 7 % 5 + 1 = 3 for the lattice.
        if (control[t] & 0x40)
            sim.SetLattice(1 + (value[t] >> 4) % 5);
        // Cleared each tick, so a flag found after the jitter step was raised in this tick.
        ClearArithmeticFlags();
        try {
            sim.DynamicsStep(canvas);
        } catch (const ArithmeticError& e) {
            return where(t, "dynamics step") + e.what();
        }
        if (auto broken = invariants::CheckCrystal(state); !broken.empty())
            return where(t, "after the dynamics step") + broken;
        sim.JitterStep(generator, canvas);
        if (ArithmeticErrorPending())
            return where(t, "jitter step") + "arithmetic error flag raised";
        if (auto broken = invariants::CheckCrystal(state); !broken.empty())
            return where(t, "after the jitter step") + broken;
        if (canvas.outside != 0)
            return where(t, "drawing") + "a disc drawn outside the field";
    }
    return {};
}

} // namespace zorbelin::fuzz
