// Where the x87's fpatan, fsin and fcos differ from the correctly rounded
// values, over the crystal angles: arctan(dx / dy) and its sine and cosine for
// every reduced offset 0 <= dx <= kMaxDx, 1 <= dy <= kMaxDy. Generated on
// x86-64 from the instructions themselves by tools/x87-trig.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorbelin::core::x87trig {

inline constexpr std::int32_t kMaxDx = 839;
inline constexpr std::int32_t kMaxDy = 539;

// One entry per offset with at least one difference, ascending by Key:
//   bits 31..22 dy, 21..12 dx (gcd(dx, dy) = 1),
//   bits 11..10 arctangent + 1, 9..8 sine + 1, 7..0 cosine (two's complement),
// each the x87 result minus the correctly rounded one, in units in the last
// place of the positive first-quadrant value.
inline constexpr std::uint32_t Key(std::int32_t dx, std::int32_t dy)
{
    return static_cast<std::uint32_t>(dy) << 10 | static_cast<std::uint32_t>(dx);
}
inline constexpr std::uint32_t KeyOf(std::uint32_t entry) { return entry >> 12; }
inline constexpr int ArcTanDelta(std::uint32_t entry)
{
    return static_cast<int>((entry >> 10) & 3) - 1;
}
inline constexpr int SinDelta(std::uint32_t entry)
{
    return static_cast<int>((entry >> 8) & 3) - 1;
}
inline constexpr int CosDelta(std::uint32_t entry)
{
    return static_cast<std::int8_t>(entry & 0xFF);
}

extern const std::uint32_t kExceptions[];
extern const std::size_t kExceptionCount;

} // namespace zorbelin::core::x87trig
