// The program-wide pseudo-random generator and the counters it reseeds from.
#pragma once

#include <cstdint>
#include <optional>

namespace zorbelin::core {

// Where ReseedFromClock reads its count: a free-running high-resolution
// counter, with a millisecond tick count for when that read fails.
class CounterSource {
public:
    virtual ~CounterSource() = default;
    virtual std::optional<std::uint64_t> ReadHighResolution() = 0;
    virtual std::uint64_t MillisecondsSinceStart() = 0;
};

// The platform's monotonic nanosecond clock.
class SystemCounter final : public CounterSource {
public:
    std::optional<std::uint64_t> ReadHighResolution() override;
    std::uint64_t MillisecondsSinceStart() override;
};

// The k-th reading is start + k * stride, wrapping in 64 bits: repeatable runs.
class SteppedCounter final : public CounterSource {
public:
    SteppedCounter(std::uint64_t start, std::uint64_t stride) : next_(start), stride_(stride) {}
    std::optional<std::uint64_t> ReadHighResolution() override
    {
        const std::uint64_t value = next_;
        next_ += stride_;
        return value;
    }
    std::uint64_t MillisecondsSinceStart() override { return next_; }

private:
    std::uint64_t next_;
    std::uint64_t stride_;
};

// Steele, Lea and Flood's SplitMix64: a 64-bit sequence whose every bit
// looks random and that repeats for the same seed. Not the program's
// generator (that is Generator); for repeatable noise in tools and tests.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// Readings from SplitMix64: stands in for a real clock's jitter in repeatable
// runs.
class NoiseCounter final : public CounterSource {
public:
    explicit NoiseCounter(std::uint64_t seed) : mix_(seed) {}
    std::optional<std::uint64_t> ReadHighResolution() override { return mix_.Next(); }
    std::uint64_t MillisecondsSinceStart() override { return mix_.Next(); }

private:
    SplitMix64 mix_;
};

class Generator {
public:
    explicit Generator(CounterSource& counter) : counter_(&counter) {}

    // The whole state; arithmetic on it is modulo 2^32.
    std::uint32_t RandSeed = 0;

    // 0 <= result < n for n >= 1; n = 0 gives 0. Always advances the state.
    std::int32_t RandomBelow(std::int32_t n)
    {
        RandSeed = RandSeed * 134775813u + 1u;
        const std::uint64_t product =
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) * RandSeed;
        return static_cast<std::int32_t>(product >> 32);
    }

    void ReseedFromClock()
    {
        if (const auto count = counter_->ReadHighResolution())
            RandSeed = static_cast<std::uint32_t>(*count);
        else
            RandSeed = static_cast<std::uint32_t>(counter_->MillisecondsSinceStart());
    }

    void SetCounter(CounterSource& counter) { counter_ = &counter; }

private:
    CounterSource* counter_;
};

// The one generator every window of the program draws from.
Generator& ProgramGenerator();

} // namespace zorbelin::core
