// Writing the drawing surface out: PNG through QtGui, animated GIF through
// giflib with the program's fixed palette.
#pragma once

#include "LabErrors.h"

#include "core/PixelSurface.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct GifFileType;

namespace zorbelin::lab {


void WritePng(const core::PixelSurface& surface, const std::string& path);

// The program's seven colours; a GIF frame's index 7 is transparent.
inline constexpr int kPaletteSize = 7;
inline constexpr int kTransparentIndex = 7;
// The palette index of a pixel; throws std::logic_error for any other colour.
int PaletteIndex(std::uint32_t rgb32);
std::uint32_t PaletteColor(int index);

// Every frame after the first stores only the rectangle that changed, with
// unchanged pixels transparent, left in place for the next frame to build on.
class GifWriter {
public:
    GifWriter(const std::string& path, int width, int height, int delayCentiseconds);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    void AddFrame(const core::PixelSurface& surface);
    // Writes the trailer; the destructor closes without reporting.
    void Close();

private:
    void Fail(const char* what, int code);

    std::string path_;
    int width_;
    int height_;
    int delay_;
    GifFileType* gif_ = nullptr;
    std::vector<std::uint8_t> previous_;
    std::vector<std::uint8_t> line_;
    bool first_ = true;
};

} // namespace zorbelin::lab
