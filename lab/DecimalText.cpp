#include "DecimalText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

// Set to 1 to try the fallback where the library has both forms.
#ifndef ZORBELIN_DECIMAL_FALLBACK
#define ZORBELIN_DECIMAL_FALLBACK 0
#endif

namespace zorbelin::lab {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && !ZORBELIN_DECIMAL_FALLBACK

std::string ShortestText(double value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::optional<ReadDouble> ReadDecimal(std::string_view text)
{
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc())
        return std::nullopt;
    return ReadDouble{v, static_cast<std::size_t>(r.ptr - text.data())};
}

#else

namespace {

// value's decimal digits (no leading zero) and the exponent of the first.
struct Digits {
    std::uint64_t Significand;
    int Count;
    int Exponent;
};

bool ReadsBack(double value, const Digits& d)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(d.Significand),
                  d.Exponent - d.Count + 1);
    return std::strtod(buf, nullptr) == value;
}

int CountDigits(std::uint64_t n)
{
    int count = 1;
    while (n >= 10)
        n /= 10, ++count;
    return count;
}

// The fewest digits that read back, the nearest to the value when several
// of that length do: as Ryu and std::to_chars choose.
Digits Shortest(double value)
{
    for (int count = 1; count <= 17; ++count) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.*e", count - 1, value);
        std::uint64_t significand = 0;
        const char* p = buf;
        for (; *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                significand = significand * 10 + static_cast<std::uint64_t>(*p - '0');
        const Digits nearest{significand, count, std::atoi(p + 1)};
        if (ReadsBack(value, nearest))
            return nearest;
        // Next to a power of two the interval that reads back is lopsided:
        // a neighbour of the nearest may read back where the nearest does not.
        for (const int step : {-1, 1}) {
            Digits other = nearest;
            other.Significand += static_cast<std::uint64_t>(step);
            const int digits = CountDigits(other.Significand);
            if (digits != count) { // 9.99 + 1 or 1.00 - 1: the exponent moves
                other.Exponent += digits - count;
                other.Count = digits;
            }
            if (other.Significand != 0 && ReadsBack(value, other)) {
                // Trailing zeros are not digits of the shortest form.
                while (other.Count > 1 && other.Significand % 10 == 0)
                    other.Significand /= 10, --other.Count;
                return other;
            }
        }
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.16e", value);
    std::uint64_t significand = 0;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            significand = significand * 10 + static_cast<std::uint64_t>(*p - '0');
    return {significand, 17, std::atoi(p + 1)};
}

} // namespace

std::string ShortestText(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value))
        return sign + "inf";
    if (value == 0)
        return sign + "0";
    Digits d = Shortest(std::fabs(value));
    while (d.Count > 1 && d.Significand % 10 == 0)
        d.Significand /= 10, --d.Count;
    const std::string digits = std::to_string(d.Significand);
    const int n = d.Count, x = d.Exponent;
    const std::string exponent = std::to_string(x < 0 ? -x : x);
    std::string scientific = digits.substr(0, 1);
    if (n > 1)
        scientific += "." + digits.substr(1);
    scientific += std::string(x < 0 ? "e-" : "e+") + (exponent.size() < 2 ? "0" : "") + exponent;
    std::string fixed;
    if (x >= n - 1) {
        // A whole number is written with its exact digits, as %.0f does.
        char buf[320];
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(value));
        fixed = buf;
    } else if (x >= 0)
        fixed = digits.substr(0, static_cast<std::size_t>(x + 1)) + "." +
                digits.substr(static_cast<std::size_t>(x + 1));
    else
        fixed = "0." + std::string(static_cast<std::size_t>(-x - 1), '0') + digits;
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::optional<ReadDouble> ReadDecimal(std::string_view text)
{
    // from_chars takes no leading space, no plus sign and no hexadecimal.
    std::size_t at = text.starts_with('-') ? 1 : 0;
    if (at >= text.size() ||
        !(std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.' ||
          text[at] == 'i' || text[at] == 'I' || text[at] == 'n' || text[at] == 'N'))
        return std::nullopt;
    std::string copy(text);
    if (const auto x = copy.find_first_of("xX"); x != std::string::npos)
        copy.resize(x);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str())
        return std::nullopt;
    return ReadDouble{v, static_cast<std::size_t>(end - copy.c_str())};
}

#endif

} // namespace zorbelin::lab
