// Writing the drawing surface out: PNG through QtGui, animated GIF through
// giflib with the program's fixed palette.
#pragma once

#include "SafeFile.h"

#include "core/PixelSurface.h"

#include <memory>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

struct GifFileType;

namespace zorbelin::lab {

// The surface as PNG bytes.
std::string PngBytes(const core::PixelSurface& surface);
void WritePng(const core::PixelSurface& surface, const std::string& path);

// A picture with a caption: the field inside a thin black border, a
// caption strip below it. Needs a QGuiApplication for its fonts.
inline constexpr int kBorder = 1;
inline constexpr int kCaptionHeight = 24;
// Draws `field` into `out`, which is kBorder larger on every side and
// kCaptionHeight taller; text in black on white, no other colours, so that
// it fits the GIF palette.
void DrawCaptioned(const core::PixelSurface& field, const std::string& caption,
                   core::PixelSurface& out);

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
    // Writes the trailer and puts the file in place; without Close the
    // target is left as it was.
    void Close();

private:
    void Fail(int code);
    static int Output(GifFileType* gif, const unsigned char* data, int size);

    std::string path_;
    std::unique_ptr<AtomicFile> file_;
    int width_;
    int height_;
    int delay_;
    GifFileType* gif_ = nullptr;
    std::vector<std::uint8_t> previous_;
    std::vector<std::uint8_t> line_;
    bool first_ = true;
    std::exception_ptr pending_; // a write that failed inside giflib
};

} // namespace zorbelin::lab
