/*
 * Turns a drawing surface into PNG bytes or frames of an animated GIF, and composes the bordered
 * picture with its caption. For a GIF each 32-bit pixel becomes an index into a seven-colour
 * palette, so a colour outside it stops the frame with an exception. A GifWriter is used in order:
 * the constructor writes the header, AddFrame adds pictures, Close commits the file. giflib sends
 * its bytes through Output; an error caught there waits in pending_ until Fail or Close rethrows
 * it.
 */
#include "ImageOutput.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zorbelin::lab {

using core::colors::Black;
using core::colors::Blue;
using core::colors::Green;
using core::colors::Maroon;
using core::colors::Navy;
using core::colors::Red;
using core::colors::White;

namespace {
// The position here is the GIF colour index: White 0, Black 1, up to Blue 6. PaletteIndex and the
// GIF's colour map both read this table, and index 7 has to stay free for transparency.
constexpr core::Color kPalette[kPaletteSize] = {White, Black, Red, Maroon, Green, Navy, Blue};
}

// Encodes into memory, so a failing encoder throws before WritePng has touched the target.
std::string PngBytes(const core::PixelSurface& surface)
{
    // A read-only view of the surface's own pixels, no copy.
    const QImage image(reinterpret_cast<const uchar*>(surface.Bits()), surface.Width(),
                       surface.Height(), surface.Width() * 4, QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("the PNG encoder failed");
    return bytes.toStdString();
}

void WritePng(const core::PixelSurface& surface, const std::string& path)
{
    WriteFileAtomically(path, PngBytes(surface));
}

// The loops take their bounds from field and do not check out: a field of 833 x 505 needs an out
// of 835 x 531.
void DrawCaptioned(const core::PixelSurface& field, const std::string& caption,
                   core::PixelSurface& out)
{
    std::uint32_t* bits = out.Bits();
    std::fill(bits, bits + static_cast<std::size_t>(out.Width()) * out.Height(), White.Rgb32());
    const std::uint32_t black = Black.Rgb32();
    for (int y = 0; y < field.Height() + 2 * kBorder; ++y)
        for (int x = 0; x < field.Width() + 2 * kBorder; ++x) {
            // At width 833, x = 0 and x = 834 are border, and x = 1 to 833 take field columns 0 to
            // 832.
            const bool edge = x < kBorder || y < kBorder || x >= field.Width() + kBorder ||
                              y >= field.Height() + kBorder;
            bits[static_cast<std::size_t>(y) * out.Width() + x] =
                edge ? black
                     : field.Bits()[static_cast<std::size_t>(y - kBorder) * field.Width() + x -
                                    kBorder];
        }
    // Wraps out's own pixels, so the text lands in out without copying back.
    QImage image(reinterpret_cast<uchar*>(bits), out.Width(), out.Height(), out.Width() * 4,
                 QImage::Format_RGB32);
    QPainter p(&image);
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    // No antialiasing: every pixel stays black or white.
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0));
    p.drawText(QRect(6, field.Height() + 2 * kBorder, out.Width() - 12, kCaptionHeight),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(caption));
}

int PaletteIndex(std::uint32_t rgb32)
{
    for (int i = 0; i < kPaletteSize; ++i)
        if (kPalette[i].Rgb32() == rgb32)
            return i;
    throw std::logic_error("a colour outside the program's palette");
}

// index must be 0 to 6; the transparent index 7 has no entry.
std::uint32_t PaletteColor(int index) { return kPalette[index].Rgb32(); }

GifWriter::GifWriter(const std::string& path, int width, int height, int delayCentiseconds)
    : path_(path), width_(width), height_(height), delay_(delayCentiseconds),
      previous_(static_cast<std::size_t>(width) * height), line_(static_cast<std::size_t>(width))
{
    file_ = std::make_unique<AtomicFile>(path);
    int error = 0;
    // giflib writes through Output, so every write is checked.
    gif_ = EGifOpen(this, &GifWriter::Output, &error);
    if (!gif_) {
        const char* reason = GifErrorString(error);
        throw FileError(CannotWrite(path, reason));
    }
    EGifSetGifVersion(gif_, true);
    // A GIF colour table has a power of two entries: seven colours and the transparent one make 8.
    GifColorType colors[8] = {};
    for (int i = 0; i < kPaletteSize; ++i)
        colors[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
    colors[kTransparentIndex] = {255, 255, 255};
    ColorMapObject* map = GifMakeMapObject(8, colors);
    const int put = EGifPutScreenDesc(gif_, width, height, 8, 0, map);
    // giflib has its own copy by now; ours is freed before the check because Fail throws.
    GifFreeMapObject(map);
    if (put != GIF_OK)
        Fail(gif_->Error);
    // Loop for ever (the Netscape application extension).
    static const GifByteType kApp[] = "NETSCAPE2.0";
    static const GifByteType kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, kApp) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
        Fail(gif_->Error);
}

// After the first failure nothing more is written, also not by the EGifCloseFile call in Fail or
// Close.
int GifWriter::Output(GifFileType* gif, const unsigned char* data, int size)
{
    auto* self = static_cast<GifWriter*>(gif->UserData);
    // giflib cannot pass an exception through; the error is kept and the
    // short count makes giflib fail.
    if (!self->pending_) {
        try {
            self->file_->Write(data, static_cast<std::size_t>(size));
            return size;
        } catch (...) {
            self->pending_ = std::current_exception();
        }
    }
    return 0;
}

// Closing may still call Output, which works because the members outlive this body. Without Commit
// the target stays as it was.
GifWriter::~GifWriter()
{
    if (gif_) {
        int error = 0;
        EGifCloseFile(gif_, &error);
    }
}

// Closes giflib itself because a throwing constructor gets no destructor call; gif_ is cleared so
// that nothing closes it twice. A kept write error is the real cause and goes before giflib's
// code.
void GifWriter::Fail(int code)
{
    const char* reason = GifErrorString(code);
    int closeError = 0;
    EGifCloseFile(gif_, &closeError);
    gif_ = nullptr;
    if (pending_)
        std::rethrow_exception(pending_);
    throw FileError(CannotWrite(path_, reason));
}

// surface must have the width and height given to the constructor.
void GifWriter::AddFrame(const core::PixelSurface& surface)
{
    ThrowIfInterrupted();
    const std::size_t count = previous_.size();
    std::vector<std::uint8_t> current(count);
    const std::uint32_t* bits = surface.Bits();
    for (std::size_t i = 0; i < count; ++i)
        current[i] = static_cast<std::uint8_t>(PaletteIndex(bits[i]));

    int left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
    if (!first_) {
        // Starts from an inside-out box that each changed pixel widens: changes at (10, 5) and
        // (12, 7) give left 10, right 12, top 5, bottom 7, so w = h = 3.
        left = width_, top = height_, right = -1, bottom = -1;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
                if (current[i] != previous_[i]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        if (right < 0) // nothing changed: one transparent pixel keeps the timing
            left = right = top = bottom = 0;
    }

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay_;
    gcb.TransparentColor = first_ ? NO_TRANSPARENT_COLOR : kTransparentIndex;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&gcb, extension);
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
            GIF_OK ||
        EGifPutImageDesc(gif_, left, top, w, h, false, nullptr) != GIF_OK)
        Fail(gif_->Error);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
            line_[x - left] = (!first_ && current[i] == previous_[i])
                                  ? static_cast<std::uint8_t>(kTransparentIndex)
                                  : current[i];
        }
        if (EGifPutLine(gif_, line_.data(), w) != GIF_OK)
            Fail(gif_->Error);
    }
    // Keeps the full picture, not the row with transparent pixels, so the next frame is compared
    // with what is on screen.
    previous_.swap(current);
    first_ = false;
}

// Does nothing once gif_ is null, so a second Close, or one after Fail, commits nothing.
void GifWriter::Close()
{
    if (!gif_)
        return;
    int error = 0;
    const int result = EGifCloseFile(gif_, &error);
    gif_ = nullptr;
    if (pending_)
        std::rethrow_exception(pending_);
    if (result != GIF_OK) {
        const char* reason = GifErrorString(error);
        throw FileError(CannotWrite(path_, reason));
    }
    file_->Commit();
}

} // namespace zorbelin::lab
