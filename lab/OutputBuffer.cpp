#include "OutputBuffer.h"

#include "DecimalText.h"

#include "core/ExtendedText.h"
#include <cerrno>

#include <charconv>

namespace zorbelin::lab {

void OutputBuffer::Integer(std::int64_t value)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    text_.append(buf, r.ptr);
}

void OutputBuffer::Unsigned(std::uint64_t value)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    text_.append(buf, r.ptr);
}

void OutputBuffer::Extended(core::Extended value) { text_ += core::ExtendedText(value); }

void OutputBuffer::Double(double value) { text_ += ShortestText(value); }

bool OutputBuffer::Flush()
{
    if (!file_)
        return true;
    if (!text_.empty() && !failed_) {
        errno = 0;
        if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) {
            failed_ = true;
            error_ = errno != 0 ? errno : EIO;
        }
    }
    text_.clear();
    if (!failed_) {
        errno = 0;
        if (std::fflush(file_) != 0) {
            failed_ = true;
            error_ = errno != 0 ? errno : EIO;
        }
    }
    return !failed_;
}

} // namespace zorbelin::lab
