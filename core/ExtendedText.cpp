/*
 * Turns the bits of an extended value into decimal text with integer arithmetic alone. The exact
 * value becomes one big integer and a power of ten; its full digit string is rounded once to 21
 * digits, then laid out with or without an exponent.
 */
#include "ExtendedText.h"

#include <cstdint>
#include <vector>

namespace zorbelin::core {

namespace {

constexpr int kDigits = 21;

// A big unsigned integer, least significant 64-bit limb first.
using Limbs = std::vector<std::uint64_t>;

void MultiplySmall(Limbs& n, std::uint64_t factor)
{
    unsigned __int128 carry = 0;
    for (std::uint64_t& limb : n) {
        // Cannot overflow: (2^64-1)^2 plus a carry of at most 2^64-1 stays below 2^128.
        const unsigned __int128 p = static_cast<unsigned __int128>(limb) * factor + carry;
        limb = static_cast<std::uint64_t>(p);
        carry = p >> 64;
    }
    if (carry != 0)
        n.push_back(static_cast<std::uint64_t>(carry));
}

// Divides in place and returns the remainder.
std::uint64_t DivideSmall(Limbs& n, std::uint64_t divisor)
{
    unsigned __int128 rest = 0;
    for (std::size_t i = n.size(); i-- > 0;) {
        const unsigned __int128 cur = (rest << 64) | n[i];
        // rest is below divisor, so the quotient fits one limb.
        n[i] = static_cast<std::uint64_t>(cur / divisor);
        rest = cur % divisor;
    }
    // DecimalDigits loops until the vector is empty, so zero limbs at the top must go.
    while (!n.empty() && n.back() == 0)
        n.pop_back();
    return static_cast<std::uint64_t>(rest);
}

// All decimal digits of n, most significant first.
std::string DecimalDigits(Limbs n)
{
    constexpr std::uint64_t kChunk = 10000000000000000000u; // 10^19
    std::string reversed;
    while (!n.empty()) {
        std::uint64_t chunk = DivideSmall(n, kChunk);
        // Writes all 19 digits, as zeros inside the number count; the surplus at the top is
        // stripped below.
        for (int i = 0; i < 19; ++i) {
            reversed.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
        }
    }
    while (reversed.size() > 1 && reversed.back() == '0')
        reversed.pop_back();
    return {reversed.rbegin(), reversed.rend()};
}

std::string Exponent(int x)
{
    std::string text = x < 0 ? "e-" : "e+";
    const unsigned magnitude = x < 0 ? static_cast<unsigned>(-x) : static_cast<unsigned>(x);
    const std::string digits = std::to_string(magnitude);
    if (digits.size() < 2)
        text.push_back('0');
    return text + digits;
}

} // namespace

std::string ExtendedText(ExtendedBits bits)
{
    const bool negative = (bits.SignExponent & 0x8000) != 0;
    const int biased = bits.SignExponent & 0x7FFF;
    const std::string sign = negative ? "-" : "";
    // The shift drops the explicit integer bit; any fraction bit left means NaN.
    if (biased == 0x7FFF)
        return sign + ((bits.Significand << 1) == 0 ? "inf" : "nan");
    if (bits.Significand == 0)
        return sign + "0";

    // value = m * 2^e exactly; as an integer times a power of ten:
    // m * 2^e for e >= 0, or m * 5^-e * 10^e for e < 0.
    const int e = (biased == 0 ? 1 : biased) - 16383 - 63;
    Limbs n{bits.Significand};
    if (e >= 0) {
        // Each zero limb multiplies by 2^64: e = 130 gives two limbs and then a factor of 4.
        for (int i = 0; i < e / 64; ++i)
            n.insert(n.begin(), 0);
        const int shift = e % 64;
        if (shift != 0)
            MultiplySmall(n, std::uint64_t{1} << shift);
    } else {
        // The largest power of five that fits 64 bits. For 0.5, m = 2^63 and e = -64 give 5 *
        // 10^63, which has 64 digits, so x = 63 - 64 = -1.
        constexpr std::uint64_t kFivePow27 = 7450580596923828125u;
        int k = -e;
        for (; k >= 27; k -= 27)
            MultiplySmall(n, kFivePow27);
        std::uint64_t rest = 1;
        for (; k > 0; --k)
            rest *= 5;
        MultiplySmall(n, rest);
    }
    std::string digits = DecimalDigits(n);
    // The first digit's power of ten.
    int x = static_cast<int>(digits.size()) - 1 + (e < 0 ? e : 0);

    if (digits.size() > kDigits) {
        const char next = digits[kDigits];
        // A 5 is a tie only when nothing but zeros follows it, so the whole tail counts.
        bool more = false;
        for (std::size_t i = kDigits + 1; i < digits.size() && !more; ++i)
            more = digits[i] != '0';
        const bool odd = (digits[kDigits - 1] - '0') % 2 != 0;
        const bool up = next > '5' || (next == '5' && (more || odd));
        digits.resize(kDigits);
        if (up) {
            // A carry runs through nines; if all 21 are nines, the digits become 1 and 20 zeros
            // and x grows by one.
            int i = kDigits - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++x;
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = sign;
    // Tested after rounding, so a carry up to 10^21 takes the exponent form.
    if (x < -4 || x >= kDigits) {
        text += digits[0];
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        return text + Exponent(x);
    }
    if (x < 0)
        return text + "0." + std::string(static_cast<std::size_t>(-x - 1), '0') + digits;
    const auto whole = static_cast<std::size_t>(x + 1);
    // Puts back zeros dropped above: 100 has the single digit 1 and x = 2, so two are added.
    if (digits.size() <= whole)
        return text + digits + std::string(whole - digits.size(), '0');
    return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

} // namespace zorbelin::core
