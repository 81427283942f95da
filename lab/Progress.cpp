/*
 * Counts finished ticks from several threads and now and then rewrites one status line in place.
 * Advance is the hot path: it touches one atomic, and on every 256th tick tries for the lock under
 * which Report may print. The destructor wipes the line, so the threads must be done by then.
 */
#include "Progress.h"

#include "Say.h"

#include <unistd.h>

namespace zorbelin::lab {

namespace {

std::string Whole(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

} // namespace

// start_ calls now_ and last_ copies start_, which relies on the members being declared in that
// order.
Progress::Progress(std::uint64_t total, std::FILE* out, bool terminal, int runs,
                   std::function<Clock::time_point()> now)
    : total_(total), out_(out), shown_(terminal), runs_(runs), now_(std::move(now)), start_(now_()),
      last_(start_)
{}

bool Progress::StandardErrorIsTerminal() { return ::isatty(2) == 1; }

Progress::~Progress()
{
    if (printed_) {
        // Back to the line's start, 78 blanks over the text, and back again.
        std::fprintf(out_, "\r%*s\r", 78, "");
        std::fflush(out_);
    }
}

void Progress::Advance()
{
    // fetch_add returns the old value, so each caller gets its own number and one thread alone
    // sees 256. The count guards no other data, so relaxed order is enough.
    const std::uint64_t done = done_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (!shown_ || (done & 255) != 0)
        return;
    // Another thread already reporting: this tick's report can wait.
    const std::unique_lock guard(lock_, std::try_to_lock);
    if (guard.owns_lock())
        Report(done);
}

void Progress::Report(std::uint64_t done)
{
    const Clock::time_point now = now_();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // The first second is skipped, which also keeps the division below away from 0.
    if (elapsed < 1 || now - last_ < std::chrono::milliseconds(500))
        return;
    last_ = now;
    const double rate = static_cast<double>(done) / elapsed;
    // 512 of 1000 ticks in 2 s is 256 per second; the other 488 need 1.9 s, shown as 2.
    const double left = static_cast<double>(total_ - done) / rate;
    const auto d = static_cast<unsigned long long>(done);
    const auto t = static_cast<unsigned long long>(total_);
    if (runs_ > 1)
        std::fprintf(out_, "\rzorbelin-lab: %s   ",
                     Say("{1} / {2} tiků z {3} běhů, {4} tiků/s, zbývá {5} s",
                         {std::to_string(d), std::to_string(t), std::to_string(runs_), Whole(rate),
                          Whole(left)})
                         .c_str());
    else
        std::fprintf(out_, "\rzorbelin-lab: %s   ",
                     Say("tik {1} / {2}, {3} tiků/s, zbývá {4} s",
                         {std::to_string(d), std::to_string(t), Whole(rate), Whole(left)})
                         .c_str());
    std::fflush(out_);
    printed_ = true;
}

} // namespace zorbelin::lab
