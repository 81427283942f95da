/*
 * Collects formatted text and passes it on to a file or a string. Numbers are written with a point
 * first and adapted to the dialect afterwards. Flush empties the buffer in either case and
 * remembers the first failure, which callers learn from its result or from Failed and Error.
 */
#include "OutputBuffer.h"

#include "DecimalText.h"

#include "core/ExtendedText.h"
#include <cerrno>

#include <charconv>

namespace zorbelin::lab {

void OutputBuffer::Start()
{
    text_.reserve(kFlushAt + 4096);
    if (dialect_ == CsvDialect::Czech)
        text_.append(kUtf8Bom);
}

void OutputBuffer::Decimal(std::size_t from)
{
    // Starts at the number just appended, so points in earlier text stay as they are.
    if (dialect_ == CsvDialect::Czech)
        for (std::size_t i = from; i < text_.size(); ++i)
            if (text_[i] == '.')
                text_[i] = ',';
}

void OutputBuffer::Header(std::string_view names)
{
    for (const char c : names)
        c == ',' ? Separator() : Char(c);
    EndRow();
}

void OutputBuffer::Integer(std::int64_t value)
{
    // The longest 64-bit value takes 20 characters, sign included.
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

void OutputBuffer::Extended(core::Extended value)
{
    const std::size_t from = text_.size();
    text_ += core::ExtendedText(value);
    Decimal(from);
}

void OutputBuffer::Double(double value)
{
    const std::size_t from = text_.size();
    text_ += ShortestText(value);
    Decimal(from);
}

bool OutputBuffer::Flush()
{
    if (sink_) {
        sink_->append(text_);
        text_.clear();
        return true;
    }
    // After a failure later text is discarded, so error_ keeps the first cause.
    if (!text_.empty() && !failed_) {
        // Cleared so that a stale errno is not reported; EIO stands in when the library sets none.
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
