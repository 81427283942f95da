// Ticks done, rate and time left of a long run, on a terminal only.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace zorbelin::lab {

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    // Reports to `out` when `terminal` (stderr is a terminal), once the run
    // has taken two seconds, at most twice a second; `now` is the clock.
    Progress(std::uint64_t total, std::FILE* out, bool terminal,
             std::function<Clock::time_point()> now = Clock::now);
    // Clears the line, so the prompt that follows starts clean.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // After tick `tick`; looks at the clock every 256 ticks only.
    void Tick(std::uint64_t tick);

private:
    std::uint64_t total_;
    std::FILE* out_;
    bool shown_;
    bool printed_ = false;
    std::function<Clock::time_point()> now_;
    Clock::time_point start_;
    Clock::time_point last_;
};

} // namespace zorbelin::lab
