// The pictures the program embeds: every listed file is in the resources, and
// each picture decodes at the size its window's layout was made for.
#include "assets/JpegDecode.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using zorbelin::assets::DecodeJpeg;

// A resource that cannot be opened gives an empty array, just as an empty one does, so callers
// need only test isEmpty().
QByteArray ReadResource(const QString& name)
{
    QFile file(":/pictures/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct PictureCase {
    const char* name;
    int width;
    int height;
    bool blackAndWhite;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the file name for a
// parameter instead of the raw bytes of the struct.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class EmbeddedPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(EmbeddedPicture, DecodesAtItsExactSize)
{
    const PictureCase& c = GetParam();
    const QByteArray bytes = ReadResource(c.name);
    // Fatal, so that a missing picture is reported as not embedded and not as a decoding error.
    ASSERT_FALSE(bytes.isEmpty()) << c.name << " is not embedded";

    const auto result = DecodeJpeg(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    ASSERT_TRUE(result.Ok()) << c.name << ": " << result.Error;
    EXPECT_EQ(result.Image.Width, c.width);
    EXPECT_EQ(result.Image.Height, c.height);
    // Must stop the test on a mismatch, because the grey check below reads three bytes at every
    // step. Three bytes a pixel with no row padding: 267 x 340 gives 272340. The cast comes first
    // so that the whole product is computed in std::size_t.
    ASSERT_EQ(result.Image.Pixels.size(), static_cast<std::size_t>(c.width) * c.height * 3);

    if (c.blackAndWhite) {
        // A black-and-white photograph: every pixel grey.
        std::size_t coloured = 0;
        for (std::size_t i = 0; i < result.Image.Pixels.size(); i += 3) {
            const auto* px = &result.Image.Pixels[i];
            if (px[0] != px[1] || px[1] != px[2])
                ++coloured;
        }
        EXPECT_EQ(coloured, 0u) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, EmbeddedPicture,
                         testing::Values(PictureCase{"microscope.jpg", 267, 340, true},
                                         PictureCase{"brown.jpg", 300, 357, true},
                                         PictureCase{"glasses.jpg", 400, 173, false},
                                         PictureCase{"force.jpg", 370, 345, false},
                                         PictureCase{"stm.jpg", 236, 223, false}),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter's name, so the extension goes: "microscope.jpg" becomes
                             // "microscope". Two pictures differing only in extension would clash.
                             return QString(info.param.name).section('.', 0, 0).toStdString();
                         });

TEST(EmbeddedIcon, EverySizeLoadsSquare)
{
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(QString(":/pictures/icons/zorbelin-%1.png").arg(size));
        // Fatal, since the pixel reads below need a loaded image.
        ASSERT_FALSE(icon.isNull()) << size;
        EXPECT_EQ(icon.size(), QSize(size, size));
        // Transparent corners outside the rounded tile, opaque middle.
        EXPECT_LT(qAlpha(icon.pixel(0, 0)), 128) << size;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << size;
    }
    EXPECT_FALSE(ReadResource("icon.svg").isEmpty());
}

// The resources hold the five pictures, the icon's drawing and its seven
// sizes, and nothing else.
TEST(EmbeddedPictures, AreExactlyTheProgramsPictures)
{
    QSet<QString> expected = {"microscope.jpg", "brown.jpg", "glasses.jpg",
                              "force.jpg",      "stm.jpg",   "icon.svg"};
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        expected.insert(QString("icons/zorbelin-%1.png").arg(size));
    QSet<QString> embedded;
    // Cuts the root off each path, so ":/pictures/icons/zorbelin-16.png" becomes
    // "icons/zorbelin-16.png", the form used in the expected set. Comparing whole sets fails on a
    // missing file as well as on an extra one, so a new picture must be listed here too.
    for (QDirIterator it(":/pictures", QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        embedded.insert(it.next().mid(QString(":/pictures/").size()));
    EXPECT_EQ(embedded, expected);
}

} // namespace
