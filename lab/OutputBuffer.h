// Buffered text output for the CSV streams: numbers are formatted into one
// large buffer that goes to the file (or a string) in big writes.
#pragma once

#include "CsvDialect.h"

#include "core/Numeric.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace zorbelin::lab {

class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE* file, CsvDialect dialect = CsvDialect::Standard)
        : file_(file), dialect_(dialect)
    {
        Start();
    }
    // Collects the text in `sink` (a page builds its download so).
    explicit OutputBuffer(std::string& sink, CsvDialect dialect = CsvDialect::Standard)
        : sink_(&sink), dialect_(dialect)
    {
        Start();
    }
    ~OutputBuffer() { Flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void Text(std::string_view s) { text_.append(s); }
    void Char(char c) { text_.push_back(c); }
    // Between two fields of a row.
    void Separator() { text_.push_back(dialect_ == CsvDialect::Czech ? ';' : ','); }
    // A header line given with commas, in the dialect's separator.
    void Header(std::string_view names);
    void Integer(std::int64_t value);
    void Unsigned(std::uint64_t value);
    // As printf("%.21Lg") of the x87 value: enough digits to tell every
    // 80-bit value apart; the same text on every platform.
    // (Numbers with a decimal comma in the Czech dialect.)
    void Extended(core::Extended value);
    // The shortest decimal form that reads back as the same double.
    void Double(double value);
    void EndRow() { text_.push_back('\n'); }
    // Goes to the file in big writes, and only here: an interrupted run
    // leaves whole frames.
    void EndFrame()
    {
        if (text_.size() >= kFlushAt)
            Flush();
    }
    // False once a write has failed.
    bool Flush();
    bool Failed() const { return failed_; }
    int Error() const { return error_; } // errno of the failed write

private:
    void Start();
    void Decimal(std::size_t from); // the dialect's decimal mark from text_[from] on

    static constexpr std::size_t kFlushAt = 1 << 20;
    std::FILE* file_ = nullptr;
    std::string* sink_ = nullptr;
    CsvDialect dialect_;
    std::string text_;
    bool failed_ = false;
    int error_ = 0;
};

} // namespace zorbelin::lab
