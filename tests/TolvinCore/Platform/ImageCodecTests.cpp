/*
 * Decodes small fixture images and compares single pixels, encodes pixels to PNG and back, and
 * feeds the decoder input it must refuse. Lossy results are compared with a tolerance and PNG
 * results exactly. The oversized case is made by rewriting the header of a tiny valid PNG and
 * repairing its checksum, so that the claimed size is what stands out.
 */
#include "Platform/FileSystem.hpp"
#include "Platform/ImageCodec.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace tolvin;

namespace {

std::string imageFixture(const std::string& name)
{
    return FileSystem::readFile(std::string(TOLVIN_FIXTURES_DIR) + "/LLM/images/" + name);
}

std::array<int, 4> pixelAt(const RasterImage& image, uint32_t x, uint32_t y)
{
    // Rows follow one another without padding, four bytes to a pixel: (1, 1) in an image 4 wide
    // starts at (4 + 1) * 4 = 20. The cast makes the product 64 bits wide where size_t is.
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
    return { image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3] };
}

// Lossy formats land near, not on, the colour they were written with.
bool isNear(const std::array<int, 4>& actual, const std::array<int, 4>& expected)
{
    // Each channel may be off by 12, so 220 accepts 208 to 232.
    for (size_t i = 0; i < 4; ++i) {
        if (std::abs(actual[i] - expected[i]) > 12)
            return false;
    }
    return true;
}

// The CRC-32 that PNG chunks use, computed bit by bit with the reflected polynomial. Subtracting
// the low bit from 0 gives a mask of all ones or all zeros, which applies the polynomial only when
// that bit was set.
uint32_t crc32(std::string_view bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A valid PNG header (CRC included) that claims `width` x `height` pixels.
std::string pngClaimingSize(std::string png, uint32_t width, uint32_t height)
{
    const auto bigEndian = [](uint32_t value) {
        return std::string { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
    };
    // After the 8-byte signature come the chunk's length and type, 4 bytes each, so width and
    // height lie at 16 and 20.
    png.replace(16, 8, bigEndian(width) + bigEndian(height));
    // The CRC covers the type and the 13 data bytes, 12 up to 29, and is stored right behind them.
    // It must be computed after the new size is in place.
    png.replace(29, 4, bigEndian(crc32(std::string_view(png).substr(12, 17))));
    return png;
}

} // namespace

TEST(ImageCodecTest, DecodesTheFirstFrameOfEachFormat)
{
    struct Case {
        std::string file;
        uint32_t width, height;
        std::array<int, 4> pixel; // at (1, 1)
    };
    // The CMYK file must come out converted to RGB, and the animated ones must give their first
    // frame.
    const Case cases[] = {
        { "red-4x3.jpg", 4, 3, { 220, 20, 30, 255 } },
        { "red-cmyk-2x2.jpg", 2, 2, { 255, 0, 0, 255 } },
        { "two-frames-4x4.gif", 4, 4, { 255, 0, 0, 255 } },
        { "blue-3x2.webp", 3, 2, { 0, 0, 255, 255 } },
        { "animated-3x2.webp", 3, 2, { 0, 0, 255, 255 } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.file);
        const auto image = ImageCodec::decodeFirstFrame(imageFixture(testCase.file));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, testCase.width);
        EXPECT_EQ(image->height, testCase.height);
        EXPECT_TRUE(isNear(pixelAt(*image, 1, 1), testCase.pixel));
    }
    // The GIF's transparent index leaves the canvas clear.
    EXPECT_EQ(pixelAt(*ImageCodec::decodeFirstFrame(imageFixture("two-frames-4x4.gif")), 0, 0)[3], 0);
}

TEST(ImageCodecTest, PNGRoundTripsPixelsExactly)
{
    // The second pixel is fully transparent yet has a colour. It must come back unchanged, which
    // would fail if colours were multiplied by alpha on the way.
    const RasterImage image { 2, 1, { 1, 2, 3, 4, 250, 251, 252, 0 } };
    std::string png = "prefix";
    ASSERT_TRUE(ImageCodec::appendPNG(image, png));
    ASSERT_TRUE(png.starts_with("prefix\x89PNG"));
    // Skips the six bytes of "prefix", which appendPNG had to leave in front of its output.
    const auto decoded = ImageCodec::decodeFirstFrame(std::string_view(png).substr(6));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, image.rgba);

    std::string untouched = "x";
    // A 2 x 2 image needs 16 bytes and has 3. The mismatch is refused before the output string is
    // touched.
    EXPECT_FALSE(ImageCodec::appendPNG(RasterImage { 2, 2, { 1, 2, 3 } }, untouched));
    EXPECT_EQ(untouched, "x");
}

TEST(ImageCodecTest, RefusesCutShortCorruptUnknownAndOversizedImages)
{
    const std::string jpeg = imageFixture("red-4x3.jpg");
    std::string png;
    ASSERT_TRUE(ImageCodec::appendPNG(RasterImage { 1, 1, { 0, 0, 0, 255 } }, png));
    const std::string gif = imageFixture("two-frames-4x4.gif");
    const std::string webp = imageFixture("blue-3x2.webp");
    // At four bytes a pixel this would take 40,000,000,000 bytes.
    const std::string hugePNG = pngClaimingSize(png, 100000, 100000);

    const std::string refused[] = {
        jpeg.substr(0, jpeg.size() - 40),
        png.substr(0, png.size() - 20),
        gif.substr(0, 30),
        webp.substr(0, webp.size() - 8),
        "BM not an image we decode",
        "<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
        "",
        hugePNG,
    };
    for (const auto& bytes : refused)
        EXPECT_FALSE(ImageCodec::decodeFirstFrame(bytes)) << bytes.size() << " bytes";
}
