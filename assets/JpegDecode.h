// Decoding of the built-in JPEG pictures with libjpeg, free of Qt so that the
// image control and the tests share one decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zorbelin::assets {

// Pixels in rows from the top, three bytes (red, green, blue) each, no padding.
struct RgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

struct JpegDecodeResult {
    RgbImage Image;    // empty unless decoding succeeded
    std::string Error; // empty on success
    bool Ok() const { return Error.empty(); }
};

// Larger pictures are refused before any pixel memory is taken.
inline constexpr std::int64_t kMaxJpegPixels = std::int64_t{1} << 26;

// Decodes a complete baseline or progressive JPEG, greyscale or colour, to RGB.
// Never aborts the process: corrupt, truncated or unsupported data (anything
// libjpeg warns about included) gives an error text and an empty image.
JpegDecodeResult DecodeJpeg(std::span<const std::uint8_t> bytes);
JpegDecodeResult DecodeJpeg(const void* data, std::size_t size);

} // namespace zorbelin::assets
