// The decoder: pixel layout of what it returns, and no crash, exit or
// half-image on damaged data.
#include "assets/JpegDecode.h"

#include <QByteArray>
#include <QFile>

#include <cstdio> // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

namespace {

using zorbelin::assets::DecodeJpeg;
using zorbelin::assets::JpegDecodeResult;

struct Rgb {
    int r, g, b;
};

// Encodes RGB pixels (rows from the top) at the highest quality, no chroma
// subsampling, so that flat areas come back nearly exact.
std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint8_t>& rgb,
                                 bool progressive = false)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // With a null buffer and zero size jpeg_mem_dest allocates the output itself, enlarges it as
    // needed and leaves it to the caller to free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and must come before the quality and sampling calls, whose
    // settings it would overwrite.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // The defaults store chroma at half resolution both ways; factors of 1 for all three
    // components keep one chroma sample for each pixel, so colours do not bleed across an edge.
    for (int c = 0; c < 3; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library advances next_scanline with each row written, which moves this pointer on
        // and ends the loop. The const_cast is there because JSAMPROW is a non-const pointer; the
        // compressor only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + cinfo.next_scanline * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor does not release the memory destination's buffer, so the bytes are
    // copied out first and the buffer is then freed with std::free, matching the library's malloc.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// 16 x 16 in four flat quadrants.
std::vector<std::uint8_t> Quadrants()
{
    const Rgb colours[4] = {{255, 0, 0}, {0, 0, 255}, {0, 160, 0}, {255, 255, 255}};
    std::vector<std::uint8_t> rgb(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Integer division picks the quadrant: x = 3, y = 12 gives 1 * 2 + 0 = 2, the green
            // one at the bottom left. Each quadrant is exactly one 8 x 8 JPEG block, so no colour
            // edge falls inside a block.
            const Rgb c = colours[(y / 8) * 2 + x / 8];
            std::uint8_t* p = &rgb[(y * 16 + x) * 3];
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
        }
    return rgb;
}

// Allows each channel to be off by 4, for the rounding of a lossy format. The index is not
// checked, so x and y must lie inside the decoded picture.
void ExpectNear(const JpegDecodeResult& result, int x, int y, Rgb expected)
{
    const std::uint8_t* p = &result.Image.Pixels[(y * result.Image.Width + x) * 3];
    EXPECT_NEAR(p[0], expected.r, 4) << "at " << x << "," << y;
    EXPECT_NEAR(p[1], expected.g, 4) << "at " << x << "," << y;
    EXPECT_NEAR(p[2], expected.b, 4) << "at " << x << "," << y;
}

TEST(JpegDecode, ReturnsRgbRowsFromTheTop)
{
    // Baseline and progressive files must give the same layout. The four colours differ by corner,
    // so flipped rows, swapped axes or red exchanged with blue would each fail at one of the
    // points.
    for (bool progressive : {false, true}) {
        const auto jpeg = Encode(16, 16, Quadrants(), progressive);
        const auto result = DecodeJpeg(jpeg);
        ASSERT_TRUE(result.Ok()) << result.Error;
        ASSERT_EQ(result.Image.Width, 16);
        ASSERT_EQ(result.Image.Height, 16);
        ExpectNear(result, 3, 3, {255, 0, 0});
        ExpectNear(result, 12, 3, {0, 0, 255});
        ExpectNear(result, 3, 12, {0, 160, 0});
        ExpectNear(result, 12, 12, {255, 255, 255});
    }
}

TEST(JpegDecode, OddWidthRowsAreTightlyPacked)
{
    // 13 columns: a padded or misaligned row would shift the stripes.
    const int w = 13, h = 7;
    std::vector<std::uint8_t> rgb(w * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgb[(y * w + x) * 3];
            // Rows 0 to 3 are dark and 4 to 6 light; rows 1 and 6 are compared below, on either
            // side of the edge. A packed row takes 39 bytes, which is not a multiple of 4, so
            // padding would show in the size of 273 as well.
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(y < 4 ? 40 : 220);
        }
    const auto result = DecodeJpeg(Encode(w, h, rgb));
    ASSERT_TRUE(result.Ok()) << result.Error;
    ASSERT_EQ(result.Image.Pixels.size(), static_cast<std::size_t>(w * h * 3));
    for (int x = 0; x < w; ++x) {
        ExpectNear(result, x, 1, {40, 40, 40});
        ExpectNear(result, x, 6, {220, 220, 220});
    }
}

QByteArray EmbeddedForce()
{
    QFile file(":/pictures/force.jpg");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Offset of the first byte after a marker, or -1.
int FindMarker(const std::vector<std::uint8_t>& data, std::uint8_t marker)
{
    // A plain byte search for the first match, which does not follow segment lengths. The result
    // is the index of the segment's length field, the base for the offsets used below.
    for (std::size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == marker)
            return static_cast<int>(i + 2);
    return -1;
}

TEST(JpegDecode, RejectsDamagedData)
{
    const auto good = Encode(16, 16, Quadrants());
    const QByteArray force = EmbeddedForce();
    ASSERT_FALSE(force.isEmpty());
    const std::vector<std::uint8_t> real(force.begin(), force.end());

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"not a JPEG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}});
    cases.push_back({"start marker only", {0xFF, 0xD8}});
    cases.push_back(
        {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 40)});
    cases.push_back({"truncated scan",
                     std::vector<std::uint8_t>(real.begin(), real.begin() + real.size() / 2)});
    {
        // An end-of-image marker in the middle of the entropy-coded data.
        auto bytes = real;
        const int scan = FindMarker(bytes, 0xDA);
        ASSERT_GT(scan, 0);
        // A third of the way from the scan header to the end: with the scan at 600 in 9600 bytes
        // this is 600 + 3000 = 3600.
        const std::size_t at = static_cast<std::size_t>(scan) + (bytes.size() - scan) / 3;
        bytes[at] = 0xFF;
        bytes[at + 1] = 0xD9;
        cases.push_back({"end marker inside the scan", bytes});
    }
    {
        // A frame that claims a picture of 65500 x 65500.
        auto bytes = good;
        const int frame = FindMarker(bytes, 0xC0);
        ASSERT_GT(frame, 0);
        // After the marker come a two-byte length and one byte of precision, so the height starts
        // at offset 3 and the width at 5, both high byte first. 0xFFDC is 65500. The encoded
        // sample is used because it is baseline and so has a 0xC0 frame.
        for (int k : {3, 5}) {
            bytes[frame + k] = 0xFF;
            bytes[frame + k + 1] = 0xDC;
        }
        cases.push_back({"huge dimensions", bytes});
    }
    {
        auto bytes = good;
        const int frame = FindMarker(bytes, 0xC0);
        ASSERT_GT(frame, 0);
        // Only the width is cleared; the height stays 16.
        bytes[frame + 5] = 0;
        bytes[frame + 6] = 0;
        cases.push_back({"zero width", bytes});
    }
    {
        // Every byte after the header replaced by noise.
        auto bytes = real;
        const int scan = FindMarker(bytes, 0xDA);
        std::uint32_t state = 12345;
        // A scan header for three components takes 12 bytes from its length field on: 2 for the
        // length, 1 for the count, 6 for the components and 3 for the spectral settings. Starting
        // after them keeps the header valid, so that only the coded data is bad.
        for (std::size_t i = static_cast<std::size_t>(scan) + 12; i < bytes.size(); ++i) {
            state = state * 1103515245u + 12345u;
            // The fixed seed gives the same noise on every run. The top byte is taken because the
            // low bits of such a generator repeat with short periods.
            bytes[i] = static_cast<std::uint8_t>(state >> 24);
        }
        cases.push_back({"noise for the scan", bytes});
    }

    // Each failure must come with a message and an image reset to zero size without pixels, so a
    // caller can never take a partly decoded picture for a whole one.
    for (const Case& c : cases) {
        const auto result = DecodeJpeg(c.bytes);
        EXPECT_FALSE(result.Ok()) << c.what;
        EXPECT_FALSE(result.Error.empty()) << c.what;
        EXPECT_EQ(result.Image.Width, 0) << c.what;
        EXPECT_EQ(result.Image.Height, 0) << c.what;
        EXPECT_TRUE(result.Image.Pixels.empty()) << c.what;
    }

    // Failures leave nothing behind: good data still decodes afterwards.
    EXPECT_TRUE(DecodeJpeg(real).Ok());
}

} // namespace
