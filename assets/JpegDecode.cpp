#include "JpegDecode.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>

namespace zorbelin::assets {

namespace {

struct ErrorManager {
    jpeg_error_mgr Base; // first, so that libjpeg's pointer is ours
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void FailWithMessage(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    manager->Base.format_message(cinfo, manager->Message);
    std::longjmp(manager->Jump, 1);
}

// The default handler would exit the process.
[[noreturn]] void OnError(j_common_ptr cinfo) { FailWithMessage(cinfo); }

// A warning means damaged data (a truncated stream is padded silently and only
// warned about), so it fails the decoding as an error does. Trace messages
// (positive levels) are ignored.
void OnMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        FailWithMessage(cinfo);
}

// Only trivially destructible locals live in this function, because a
// libjpeg failure longjmps back into it.
bool DecodeInto(const std::uint8_t* data, std::size_t size, RgbImage& image, std::string& error)
{
    jpeg_decompress_struct cinfo{}; // a null memory pool makes an early destroy safe
    ErrorManager manager;
    cinfo.err = jpeg_std_error(&manager.Base);
    manager.Base.error_exit = OnError;
    manager.Base.emit_message = OnMessage;
    manager.Message[0] = '\0';

    if (setjmp(manager.Jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = manager.Message[0] != '\0' ? manager.Message : "JPEG decoding failed";
        return false;
    }

    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);

    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&cinfo);
        error = "unsupported JPEG colour space (CMYK)";
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);

    const std::int64_t width = cinfo.output_width;
    const std::int64_t height = cinfo.output_height;
    if (cinfo.output_components != 3 || width <= 0 || height <= 0 ||
        width * height > kMaxJpegPixels) {
        jpeg_destroy_decompress(&cinfo);
        error = "JPEG picture of unsupported size or layout";
        return false;
    }

    try {
        image.Pixels.resize(static_cast<std::size_t>(width * height * 3));
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&cinfo);
        error = "out of memory for the JPEG picture";
        return false;
    }
    image.Width = static_cast<int>(width);
    image.Height = static_cast<int>(height);

    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.Pixels.data() + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

JpegDecodeResult DecodeJpeg(std::span<const std::uint8_t> bytes)
{
    JpegDecodeResult result;
    if (bytes.empty()) {
        result.Error = "no JPEG data";
        return result;
    }
    if (!DecodeInto(bytes.data(), bytes.size(), result.Image, result.Error)) {
        result.Image = RgbImage{};
        if (result.Error.empty())
            result.Error = "JPEG decoding failed";
    }
    return result;
}

JpegDecodeResult DecodeJpeg(const void* data, std::size_t size)
{
    return DecodeJpeg(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size));
}

} // namespace zorbelin::assets
