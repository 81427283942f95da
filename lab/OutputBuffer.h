// Buffered text output for the CSV streams: numbers are formatted into one
// large buffer that goes to the file in big writes.
#pragma once

#include "core/Numeric.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace zorbelin::lab {

class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE* file) : file_(file) { text_.reserve(kFlushAt + 4096); }
    // Kept in memory, for Take.
    OutputBuffer() = default;
    ~OutputBuffer()
    {
        if (file_)
            Flush();
    }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void Text(std::string_view s) { text_.append(s); }
    void Char(char c) { text_.push_back(c); }
    void Integer(std::int64_t value);
    void Unsigned(std::uint64_t value);
    // As printf("%.21Lg") of the x87 value: enough digits to tell every
    // 80-bit value apart; the same text on every platform.
    void Extended(core::Extended value);
    // The shortest decimal form that reads back as the same double.
    void Double(double value);
    void EndRow() { text_.push_back('\n'); }
    // Goes to the file in big writes, and only here: an interrupted run
    // leaves whole frames.
    void EndFrame()
    {
        if (file_ && text_.size() >= kFlushAt)
            Flush();
    }
    // False once a write has failed.
    bool Flush();
    bool Failed() const { return failed_; }
    // The text so far, of a buffer kept in memory.
    std::string Take() { return std::move(text_); }
    int Error() const { return error_; } // errno of the failed write

private:
    static constexpr std::size_t kFlushAt = 1 << 20;
    std::FILE* file_ = nullptr;
    std::string text_;
    bool failed_ = false;
    int error_ = 0;
};

} // namespace zorbelin::lab
