// 32-bit two's-complement arithmetic that wraps, as the models' integers are
// specified to, done in unsigned types so that the rest of the program keeps
// signed overflow as an error the sanitizers report.
#pragma once

#include <cstdint>

namespace zorbelin::core {

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// The low 32 bits of a 64-bit sum: a 64-bit increment stored into a 32-bit
// position.
constexpr std::int32_t WrapAddLow32(std::int32_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

} // namespace zorbelin::core
