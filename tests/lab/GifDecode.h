// Decodes an animated GIF with giflib and composes its frames as a viewer
// does (frames left in place, transparent pixels showing the one before).
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zorbelin::labtest {

// Frames and Delays grow together, one entry for each image, so index f means the same frame in
// both. When the file cannot be opened or read, the result stays as built: zero sizes and no
// frames, which a caller sees as a failed size check.
struct DecodedGif {
    int Width = 0, Height = 0;
    std::vector<std::vector<std::uint32_t>> Frames; // 0xFFRRGGBB, composed
    std::vector<int> Delays;                        // hundredths of a second
    bool Loops = false;
};

// Reads the whole file into giflib's memory first, then paints image after image on one canvas and
// keeps a copy after each.
inline DecodedGif DecodeGif(const std::string& path)
{
    DecodedGif out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        return out;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return out;
    }
    out.Width = gif->SWidth;
    out.Height = gif->SHeight;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(out.Width) * out.Height,
                                      0xFF000000u);
    // giflib keeps an extension with the image it precedes.
    auto findLoop = [&](int count, const ExtensionBlock* blocks) {
        for (int e = 0; e < count; ++e)
            if (blocks[e].Function == APPLICATION_EXT_FUNC_CODE && blocks[e].ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(blocks[e].Bytes), 11) == "NETSCAPE2.0")
                out.Loops = true;
    };
    // Extensions after the last image belong to the file record, those before the first image to
    // that image, so the loop block is looked for in both.
    findLoop(gif->ExtensionBlockCount, gif->ExtensionBlocks);
    if (gif->ImageCount > 0)
        findLoop(gif->SavedImages[0].ExtensionBlockCount, gif->SavedImages[0].ExtensionBlocks);
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        GraphicsControlBlock gcb{};
        // A frame without a control block has no transparent colour; this value matches no palette
        // index, so all its pixels are painted.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, f, &gcb);
        // A frame's own colour map goes before the shared one.
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == gcb.TransparentColor)
                    continue;
                const GifColorType c = map->Colors[index];
                // An image may cover only part of the screen. With Left 10, Top 2 and a width of
                // 240, its pixel (3, 1) lands at (2 + 1) * 240 + 10 + 3 = 733.
                canvas[static_cast<std::size_t>(d.Top + y) * out.Width + d.Left + x] =
                    0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) |
                    c.Blue;
            }
        // Pushes a copy; the canvas itself goes on to the next image, whose skipped pixels must
        // show this one.
        out.Frames.push_back(canvas);
        out.Delays.push_back(gcb.DelayTime);
    }
    DGifCloseFile(gif, &error);
    return out;
}

} // namespace zorbelin::labtest
