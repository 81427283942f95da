/*
 * Reads the system clocks for reseeding and holds the program's one generator, built on first use.
 */
#include "Random.h"

#include <ctime>

namespace zorbelin::core {

std::optional<std::uint64_t> SystemCounter::ReadHighResolution()
{
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return std::nullopt;
    // 2 s and 5 ns give 2000000005.
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

std::uint64_t SystemCounter::MillisecondsSinceStart()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
           static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

Generator& ProgramGenerator()
{
    // Static and declared before the generator, which keeps a pointer to it across calls.
    static SystemCounter counter;
    static Generator generator(counter);
    return generator;
}

} // namespace zorbelin::core
