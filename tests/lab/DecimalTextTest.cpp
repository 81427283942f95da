// The browser's standard library has no floating-point to_chars: the lab's
// own digits must be exactly std::to_chars's, or the page's CSV is not the
// command line's. Built with the fallback forced, checked against the real
// thing.
#include "lab/DecimalText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace zorbelin::lab;

namespace {

std::string Reference(double v)
{
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Both notations and the tie between them, whole numbers beyond 2^53 (written
// with all their digits), the ends of the range, and the values next to
// powers of two, where the interval that reads back is lopsided.
std::vector<double> Values()
{
    std::vector<double> v = {0.1,
                             0.3,
                             845.83,
                             1e-3,
                             1e-4,
                             1e15,
                             1e16,
                             1e20,
                             1e21,
                             1e22,
                             1e23,
                             36028797018963968.0,
                             123456789012345680.0,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             2.0 / 3,
                             9.5367431640625e-07,
                             0.5,
                             100,
                             1234567};
    for (int e = -1074; e < 1024; e += 7) {
        const double p = std::ldexp(1.0, e);
        v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p)});
    }
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 20000; ++i) {
        const double any = std::bit_cast<double>(random());
        if (std::isfinite(any))
            v.push_back(any);
        // Means of whole numbers, as the tables hold.
        v.push_back(static_cast<double>(random() % 1000000) /
                    static_cast<double>(1 + random() % 997));
    }
    return v;
}

TEST(DecimalText, WritesWhatToCharsWrites)
{
    int wrong = 0;
    for (const double value : Values())
        for (const double v : {value, -value}) {
            const std::string expected = Reference(v);
            if (ShortestText(v) != expected && ++wrong <= 5)
                ADD_FAILURE() << ShortestText(v) << " for " << expected;
        }
    EXPECT_EQ(wrong, 0);
    for (const double v : {0.0, -0.0, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ShortestText(v), Reference(v));
}

TEST(DecimalText, ReadsWhatFromCharsReads)
{
    for (const double v : Values()) {
        const std::string text = Reference(v);
        const auto r = ReadDecimal(text);
        ASSERT_TRUE(r) << text;
        EXPECT_EQ(r->Value, v) << text;
        EXPECT_EQ(r->Length, text.size()) << text;
    }
    // from_chars stops where a number ends and takes no plus sign, leading
    // space or hexadecimal.
    struct Case {
        const char* Text;
        std::size_t Length; // 0: no number
    };
    for (const Case c : {Case{"12.5,3", 4}, Case{"1e5x", 3}, Case{"0x10", 1}, Case{"+1", 0},
                         Case{" 1", 0}, Case{"", 0}, Case{"-", 0}, Case{".5", 2}, Case{"-2", 2}}) {
        const auto r = ReadDecimal(c.Text);
        EXPECT_EQ(r ? r->Length : 0, c.Length) << c.Text;
    }
}

} // namespace
