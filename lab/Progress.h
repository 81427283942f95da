// Ticks done, rate and time left of a long command, on a terminal only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>

namespace zorbelin::lab {

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    // Reports to `out` when `terminal` (stderr is a terminal), once the work
    // has taken a second, at most twice a second; `total` counts the ticks
    // of every run, `runs` of them; `now` is the clock.
    Progress(std::uint64_t total, std::FILE* out, bool terminal, int runs = 1,
             std::function<Clock::time_point()> now = Clock::now);
    // On standard error when it is a terminal.
    static bool StandardErrorIsTerminal();
    // Clears the line, so the prompt that follows starts clean.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // One more tick done, by any thread; looks at the clock every 256 ticks.
    void Advance();

private:
    void Report(std::uint64_t done);

    std::uint64_t total_;
    std::FILE* out_;
    bool shown_;
    int runs_;
    bool printed_ = false;
    std::function<Clock::time_point()> now_;
    Clock::time_point start_;
    Clock::time_point last_;
    std::atomic<std::uint64_t> done_{0};
    std::mutex lock_;
};

} // namespace zorbelin::lab
