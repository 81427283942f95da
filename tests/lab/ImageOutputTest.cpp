/*
 * Draws known shapes on a surface, writes them as PNG or GIF, reads the files back with other
 * decoders (Qt and giflib) and compares pixel by pixel. The palette test comes first because a GIF
 * can only give back colours that have an index of their own. An output path in a folder that does
 * not exist must end in FileError for both formats.
 */
#include "lab/ImageOutput.h"
#include "GifDecode.h"
#include "ScratchDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace zorbelin;
using namespace zorbelin::lab;
namespace fs = std::filesystem;

namespace {

using labtest::TempDir;

// A surface with every colour of the program on it.
void Paint(core::PixelSurface& s, int shift)
{
    const core::Color colors[] = {core::colors::Black, core::colors::Red,  core::colors::Maroon,
                                  core::colors::Green, core::colors::Navy, core::colors::Blue};
    s.SetPenColor(core::colors::Black);
    // The sixth disc ends at x = 35 + 150 = 185, so the row fits the 201-pixel surface, also when
    // shifted by 3.
    for (int i = 0; i < 6; ++i) {
        s.SetBrushColor(colors[i]);
        s.Ellipse(10 + 30 * i + shift, 10, 35 + 30 * i + shift, 35);
    }
    s.SetPenColor(core::colors::Green);
    s.SetPenStyle(core::PenStyle::Dashed);
    s.MoveTo(5, 40);
    s.LineTo(5, 90);
}

TEST(Palette, TheProgramsSevenColoursAndNothingElse)
{
    std::set<int> indexes;
    for (const core::Color c :
         {core::colors::White, core::colors::Black, core::colors::Red, core::colors::Maroon,
          core::colors::Green, core::colors::Navy, core::colors::Blue}) {
        const int i = PaletteIndex(c.Rgb32());
        EXPECT_EQ(PaletteColor(i), c.Rgb32());
        // A colour that shared the transparent index would vanish when the frames are composed.
        EXPECT_NE(i, kTransparentIndex);
        indexes.insert(i);
    }
    EXPECT_EQ(indexes.size(), 7u);
    // Grey is not among the seven: it must throw, not turn into the nearest colour.
    EXPECT_THROW(PaletteIndex(0xFF808080u), std::logic_error);
}

TEST(Png, DecodesToTheSurfacesPixels)
{
    core::PixelSurface surface(201, 97);
    Paint(surface, 0);
    const std::string path = (TempDir() / "surface.png").string();
    WritePng(surface, path);
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    // In this format a pixel reads as 0xFFRRGGBB, which is how the surface holds it.
    image = image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), 201);
    ASSERT_EQ(image.height(), 97);
    for (int y = 0; y < 97; ++y)
        for (int x = 0; x < 201; ++x)
            ASSERT_EQ(image.pixel(x, y), surface.Pixel(x, y)) << x << "," << y;
    EXPECT_THROW(WritePng(surface, (TempDir() / "missing" / "x.png").string()), FileError);
}

TEST(Gif, FramesComposeBackToEachSurface)
{
    const std::string path = (TempDir() / "frames.gif").string();
    std::vector<std::vector<std::uint32_t>> expected;
    core::PixelSurface surface(240, 100);
    {
        GifWriter gif(path, 240, 100, 7);
        // Copies the pixels at the moment of writing, since the same surface is painted over for
        // the next frame.
        auto add = [&] {
            gif.AddFrame(surface);
            expected.emplace_back(surface.Bits(), surface.Bits() + 240 * 100);
        };
        add(); // all white
        Paint(surface, 0);
        add();
        // A frame with no changed pixel must still be a frame with its delay, or the counts below
        // differ.
        add(); // unchanged
        surface.SetPenColor(core::colors::White);
        surface.SetBrushColor(core::colors::White);
        surface.Ellipse(10, 10, 35, 35); // erase one disc
        Paint(surface, 3);
        add();
        // The file has to be finished before DecodeGif opens it.
        gif.Close();
    }
    const labtest::DecodedGif gif = labtest::DecodeGif(path);
    EXPECT_EQ(gif.Width, 240);
    EXPECT_EQ(gif.Height, 100);
    EXPECT_TRUE(gif.Loops);
    // Stops here on a mismatch, because the loop indexes the decoded frames by the expected count.
    ASSERT_EQ(gif.Frames.size(), expected.size());
    for (std::size_t f = 0; f < expected.size(); ++f) {
        EXPECT_EQ(gif.Delays[f], 7);
        EXPECT_TRUE(gif.Frames[f] == expected[f]) << "frame " << f;
    }
}

TEST(Gif, UnwritablePathIsAFileError)
{
    EXPECT_THROW(GifWriter((TempDir() / "missing" / "x.gif").string(), 10, 10, 5), FileError);
}

} // namespace
