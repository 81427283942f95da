/*
 * Draws discs and lines on small in-memory surfaces and reads the pixels back. NonWhiteBox scans a
 * surface and gives the bounds of what differs from white, so a new or fully erased surface yields
 * the empty box. Colours, pen style and the current point are state of the surface, which the
 * drawing calls pick up.
 */
#include "core/PixelSurface.h"

#include <gtest/gtest.h>

using namespace zorbelin::core;

namespace {

constexpr std::uint32_t kWhite = colors::White.Rgb32();

struct Box {
    // An empty box: the first non-white pixel replaces all four values, and a maxX still at -1
    // means that none was found.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

Box NonWhiteBox(const PixelSurface& s)
{
    Box b;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) != kWhite) {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
    return b;
}

TEST(PixelSurface, StartsWhite)
{
    PixelSurface s(40, 30);
    EXPECT_EQ(NonWhiteBox(s).maxX, -1);
    EXPECT_EQ(s.Pixel(39, 29), kWhite);
}

TEST(PixelSurface, DiscCoversExactlyItsSquareInPenAndBrushColours)
{
    for (int size : {15, 50, 70}) {
        PixelSurface s(200, 200);
        s.SetPenColor(colors::Black);
        s.SetBrushColor(colors::Blue);
        // The right and bottom bounds are exclusive: size 15 from x = 20 passes 20 and 35 and
        // colours columns 20 to 34.
        s.Ellipse(20, 30, 20 + size, 30 + size);
        const Box b = NonWhiteBox(s);
        EXPECT_EQ(b.minX, 20) << size;
        EXPECT_EQ(b.minY, 30) << size;
        EXPECT_EQ(b.maxX, 20 + size - 1) << size;
        EXPECT_EQ(b.maxY, 30 + size - 1) << size;
        // Centre filled with the brush, edges outlined with the pen, nothing else.
        EXPECT_EQ(s.Pixel(20 + size / 2, 30 + size / 2), colors::Blue.Rgb32());
        EXPECT_EQ(s.Pixel(20, 30 + size / 2), colors::Black.Rgb32());
        EXPECT_EQ(s.Pixel(20 + size - 1, 30 + size / 2), colors::Black.Rgb32());
        EXPECT_EQ(s.Pixel(20, 30), kWhite) << "corners lie outside the disc";
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const std::uint32_t p = s.Pixel(x, y);
                // A smoothed outline would fail here, since its blended shades are none of the
                // three colours.
                ASSERT_TRUE(p == kWhite || p == colors::Black.Rgb32() || p == colors::Blue.Rgb32());
            }
    }
}

TEST(PixelSurface, DiscIsSymmetric)
{
    PixelSurface s(100, 100);
    s.SetPenColor(colors::Black);
    s.SetBrushColor(colors::Red);
    s.Ellipse(10, 10, 25, 25);
    for (int y = 10; y < 25; ++y)
        for (int x = 10; x < 25; ++x) {
            // The disc spans 10 to 24, so column x mirrors to 10 + 24 - x; 12 pairs with 22.
            ASSERT_EQ(s.Pixel(x, y), s.Pixel(34 - x, y));
            ASSERT_EQ(s.Pixel(x, y), s.Pixel(y, x));
        }
}

TEST(PixelSurface, EraseInWhiteRestoresTheField)
{
    PixelSurface s(100, 100);
    s.SetPenColor(colors::Black);
    s.SetBrushColor(colors::Green);
    s.Ellipse(5, 5, 55, 55);
    s.SetPenColor(colors::White);
    s.SetBrushColor(colors::White);
    // With the same bounds, outline and fill must land on the same pixels whatever the colours, or
    // a trace of the old disc stays behind.
    s.Ellipse(5, 5, 55, 55);
    EXPECT_EQ(NonWhiteBox(s).maxX, -1);
}

TEST(PixelSurface, DiscsAtTheEdgeAreClipped)
{
    PixelSurface s(30, 30);
    s.SetPenColor(colors::Black);
    s.SetBrushColor(colors::Blue);
    s.Ellipse(-10, -10, 5, 5);
    // Reaches to 34 on a surface that ends at 29, while the disc before it starts at -10; only the
    // parts inside may be drawn.
    s.Ellipse(20, 20, 35, 35);
    const Box b = NonWhiteBox(s);
    EXPECT_EQ(b.minX, 0);
    EXPECT_EQ(b.maxX, 29);
}

TEST(PixelSurface, LineLeavesOutItsEndPointAndDashes)
{
    PixelSurface s(10, 600);
    s.SetPenColor(colors::Green);
    s.SetPenStyle(PenStyle::Dashed);
    s.MoveTo(5, 5);
    s.LineTo(5, 500);
    EXPECT_EQ(s.Pixel(5, 4), kWhite);
    EXPECT_EQ(s.Pixel(5, 5), colors::Green.Rgb32());
    EXPECT_EQ(s.Pixel(5, 500), kWhite);
    int green = 0, gaps = 0;
    // Green and gaps add up to the 495 pixels from 5 to 499, so the loose limits below ask for a
    // mostly drawn line without fixing the dash pattern.
    for (int y = 5; y < 500; ++y)
        (s.Pixel(5, y) == colors::Green.Rgb32() ? green : gaps)++;
    EXPECT_GT(green, 300);
    EXPECT_GT(gaps, 50);
    for (int y = 0; y < 600; ++y)
        for (int x : {4, 6})
            ASSERT_EQ(s.Pixel(x, y), kWhite);

    // No pen style is set here, so this also checks that a new surface draws unbroken lines.
    PixelSurface solid(10, 20);
    solid.SetPenColor(colors::Black);
    solid.MoveTo(2, 3);
    solid.LineTo(2, 13);
    for (int y = 3; y < 13; ++y)
        EXPECT_EQ(solid.Pixel(2, y), colors::Black.Rgb32());
    EXPECT_EQ(solid.Pixel(2, 13), kWhite);
}

// A browser canvas takes R, G, B, A bytes; a line from (0, 0) to (2, 0)
// colours (0, 0) and (1, 0) only.
TEST(PixelSurface, CopiesARectangleAsRgbaBytes)
{
    PixelSurface s(3, 2);
    s.SetPenColor(Color{1, 2, 3});
    s.MoveTo(0, 0);
    s.LineTo(2, 0);
    std::uint8_t out[2 * 2 * 4];
    // The arguments are left, top, width and height. Column 0 is skipped, so just one of the two
    // coloured pixels is copied, and the rows follow each other without padding.
    s.CopyRgba(1, 0, 2, 2, out);
    const std::uint8_t want[] = {1,   2,   3,   255, 255, 255, 255, 255,
                                 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_TRUE(std::equal(std::begin(want), std::end(want), out));
}

} // namespace
