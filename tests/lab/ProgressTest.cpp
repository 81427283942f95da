#include "lab/Progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace zorbelin::lab;

namespace {

// What a progress report writes, read back from a memory stream.
class ProgressOutput {
public:
    ProgressOutput() : file_(open_memstream(&data_, &size_)) {}
    ~ProgressOutput()
    {
        std::fclose(file_);
        std::free(data_);
    }
    std::FILE* File() { return file_; }
    std::string Text()
    {
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

TEST(Progress, OnATerminalAfterTwoSecondsOnly)
{
    using namespace std::chrono_literals;
    auto now = Progress::Clock::time_point{};
    const auto clock = [&] { return now; };
    for (const bool terminal : {false, true}) {
        ProgressOutput out;
        {
            Progress progress(10000, out.File(), terminal, clock);
            now += 1s;
            progress.Tick(256);
            EXPECT_EQ(out.Text(), "") << "not within the first two seconds";
            now += 1500ms; // 2.5 s for 2560 ticks: 1024 ticks/s, 7440 left
            progress.Tick(2559);
            EXPECT_EQ(out.Text(), "") << "the clock is read every 256 ticks";
            progress.Tick(2560);
            const std::string line = "\rzorbelin-lab: tick 2560 / 10000, 1024 ticks/s, 7 s left   ";
            EXPECT_EQ(out.Text(), terminal ? line : "");
            now += 100ms;
            progress.Tick(2816);
            EXPECT_EQ(out.Text(), terminal ? line : "") << "twice a second at most";
        }
        // The line is cleared at the end; a file or a pipe got nothing.
        const std::string cleared = "\r" + std::string(78, ' ') + "\r";
        EXPECT_EQ(out.Text(),
                  terminal
                      ? "\rzorbelin-lab: tick 2560 / 10000, 1024 ticks/s, 7 s left   " + cleared
                      : "");
    }
}

} // namespace
