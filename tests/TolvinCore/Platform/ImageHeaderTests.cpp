/*
 * Builds headers of each supported image format in memory and checks the width, height and
 * orientation that ImageHeader reads from them. Further tests cover sizes turned upright by
 * orientation, input that is cut short or unknown, and reading from a file. Failure is an empty
 * result, not an exception.
 */
#include "Platform/ImageHeader.hpp"

#include "support/ImageBytes.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using namespace tolvin::testing;

TEST(ImageHeaderTest, ReadsEveryFormatsPixelSize)
{
    // A negative BMP height means rows stored from the top down; the size reported is still 50.
    const std::vector<std::pair<std::string, ImageHeader>> cases {
        { pngBytes(640, 480), { 640, 480, 1 } },
        { jpegBytes(4000, 3000), { 4000, 3000, 1 } },
        { gifBytes(320, 200), { 320, 200, 1 } },
        { bmpBytes(100, 50), { 100, 50, 1 } },
        { bmpBytes(100, -50), { 100, 50, 1 } },
        { webpLossyBytes(550, 368), { 550, 368, 1 } },
        { webpLosslessBytes(16383, 2), { 16383, 2, 1 } },
        { webpExtendedBytes(1200, 800, 1), { 1200, 800, 1 } },
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ImageHeader::read(cases[i].first), cases[i].second) << "case " << i;
}

TEST(ImageHeaderTest, ExifOrientationTurnsTheUprightSize)
{
    // Exif data can be in either byte order, and both must give the same orientation.
    for (bool isBigEndian : { true, false }) {
        const auto header = ImageHeader::read(jpegBytes(4000, 3000, 6, isBigEndian));
        ASSERT_TRUE(header);
        // Orientation 6 is a quarter turn, so the stored 4000 x 3000 stands upright as 3000 x
        // 4000.
        EXPECT_EQ(header->orientation, 6);
        EXPECT_EQ(header->uprightWidth(), 3000u);
        EXPECT_EQ(header->uprightHeight(), 4000u);
    }
    // Orientation 3 is a half turn and keeps the width at 40; 8 is a quarter turn, so the height
    // of 30 becomes the width.
    EXPECT_EQ(ImageHeader::read(jpegBytes(40, 30, 3))->uprightWidth(), 40u);
    EXPECT_EQ(ImageHeader::read(webpExtendedBytes(40, 30, 8))->uprightWidth(), 30u);
    // An orientation outside 1...8 counts as none.
    EXPECT_EQ(ImageHeader::read(jpegBytes(40, 30, 9))->orientation, 1);
}

TEST(ImageHeaderTest, TruncatedOrUnknownBytesGiveNothing)
{
    const std::string png = pngBytes(640, 480);
    const std::string jpeg = jpegBytes(640, 480, 6);
    // Nothing at all, the signature alone, and a cut after the width but before the height.
    for (size_t length : { size_t(0), size_t(8), size_t(20) })
        EXPECT_FALSE(ImageHeader::read(png.substr(0, length))) << length;
    // Cuts at 2, 9, 16 and so on, landing at different places within the segments.
    for (size_t length = 2; length < jpeg.size() - 5; length += 7)
        EXPECT_FALSE(ImageHeader::read(jpeg.substr(0, length))) << length;
    EXPECT_FALSE(ImageHeader::read("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    // A RIFF container that holds something other than WebP. The explicit length keeps the zero
    // bytes, which would otherwise end the text after "RIFF".
    EXPECT_FALSE(ImageHeader::read(std::string("RIFF\0\0\0\0WAVE", 12)));
}

TEST(ImageHeaderTest, ReadFileGivesNothingForMissingFiles)
{
    const TemporaryDirectory folder;
    const auto path = folder.path() / "a.gif";
    FileSystem::writeFileAtomically(path, gifBytes(3, 4));
    EXPECT_EQ(ImageHeader::readFile(path), (ImageHeader { 3, 4, 1 }));
    EXPECT_FALSE(ImageHeader::readFile(folder.path() / "missing.png"));
}

} // namespace
} // namespace tolvin
