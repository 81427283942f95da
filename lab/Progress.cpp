#include "Progress.h"

namespace zorbelin::lab {

Progress::Progress(std::uint64_t total, std::FILE* out, bool terminal,
                   std::function<Clock::time_point()> now)
    : total_(total), out_(out), shown_(terminal), now_(std::move(now)), start_(now_()),
      last_(start_)
{}

Progress::~Progress()
{
    if (printed_) {
        std::fprintf(out_, "\r%*s\r", 78, "");
        std::fflush(out_);
    }
}

void Progress::Tick(std::uint64_t tick)
{
    if (!shown_ || (tick & 255) != 0)
        return;
    const Clock::time_point now = now_();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    if (elapsed < 2 || now - last_ < std::chrono::milliseconds(500))
        return;
    last_ = now;
    const double rate = static_cast<double>(tick) / elapsed;
    const double left = static_cast<double>(total_ - tick) / rate;
    std::fprintf(out_, "\rzorbelin-lab: tick %llu / %llu, %.0f ticks/s, %.0f s left   ",
                 static_cast<unsigned long long>(tick), static_cast<unsigned long long>(total_),
                 rate, left);
    std::fflush(out_);
    printed_ = true;
}

} // namespace zorbelin::lab
