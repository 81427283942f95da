/*
 * Drives the progress reporter with a clock that moves when a test changes a variable, and with a
 * stream held in memory, so its output can be compared character for character. The reporter
 * writes while ticks are counted and once more when it is destroyed, so each test keeps it in an
 * inner scope that closes before its output does. Tick counts are chosen around multiples of 256,
 * where the clock is read.
 */
#include "lab/Progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace zorbelin::lab;

namespace {

// What a progress report writes, read back from a memory stream.
class ProgressOutput {
public:
    // The stream keeps the addresses of data_ and size_, so both are declared before file_;
    // declared after it, their initialisers would run once the stream was already open.
    ProgressOutput() : file_(open_memstream(&data_, &size_)) {}
    ~ProgressOutput()
    {
        // Closing flushes into the buffer and may still move it, so the free has to come second.
        std::fclose(file_);
        std::free(data_);
    }
    std::FILE* File() { return file_; }
    std::string Text()
    {
        // data_ and size_ are up to date only after a flush.
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

void Advance(Progress& progress, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        progress.Advance();
}

TEST(Progress, OnATerminalAfterOneSecondOnly)
{
    using namespace std::chrono_literals;
    auto now = Progress::Clock::time_point{};
    const auto clock = [&] { return now; };
    for (const bool terminal : {false, true}) {
        now = {};
        ProgressOutput out;
        {
            Progress progress(10000, out.File(), terminal, 1, clock);
            now += 900ms;
            // 2559 is 10 x 256 - 1: the clock has been read nine times, each at 0.9 s, and the
            // next tick reads it again.
            Advance(progress, 2559);
            EXPECT_EQ(out.Text(), "") << "not within the first second";
            now += 1600ms; // 2.5 s for 2560 ticks: 1024 ticks/s, 7440 left
            Advance(progress, 1);
            const std::string line = "\rzorbelin-lab: tick 2560 / 10000, 1024 ticks/s, 7 s left   ";
            EXPECT_EQ(out.Text(), terminal ? line : "");
            now += 100ms;
            // This reaches tick 2816 = 11 x 256, so the clock is read, but 0.1 s after the last
            // line.
            Advance(progress, 256);
            EXPECT_EQ(out.Text(), terminal ? line : "") << "twice a second at most";
            now += 5s;
            Advance(progress, 255);
            EXPECT_EQ(out.Text(), terminal ? line : "") << "the clock is read every 256 ticks";
        }
        // The line is cleared at the end; a file or a pipe got nothing.
        const std::string cleared = "\r" + std::string(78, ' ') + "\r";
        EXPECT_EQ(out.Text(),
                  terminal
                      ? "\rzorbelin-lab: tick 2560 / 10000, 1024 ticks/s, 7 s left   " + cleared
                      : "");
    }
}

TEST(Progress, CountsTheTicksOfEveryRunOnEveryThread)
{
    using namespace std::chrono_literals;
    // Atomic because both threads read it through the clock.
    std::atomic<std::int64_t> ms{0};
    const auto clock = [&] {
        return Progress::Clock::time_point{} + std::chrono::milliseconds(ms.load());
    };
    ProgressOutput out;
    {
        Progress progress(4096, out.File(), true, 4, clock);
        ms = 2000;
        std::thread a([&] { Advance(progress, 1920); });
        std::thread b([&] { Advance(progress, 1920); });
        a.join();
        b.join();
        ms = 4000;
        // The threads made 3840 = 15 x 256 ticks, so the last of these, 4096, reads the clock:
        // 4096 ticks in 4 s are 1024 a second.
        Advance(progress, 256);
        const std::string text = out.Text();
        const std::string last =
            "\rzorbelin-lab: 4096 / 4096 ticks of 4 runs, 1024 ticks/s, 0 s left   ";
        // Just the tail is compared; what the threads printed before it is left open.
        ASSERT_GE(text.size(), last.size()) << text;
        EXPECT_EQ(text.substr(text.size() - last.size()), last);
    }
}

} // namespace
