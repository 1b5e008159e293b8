// Test helper: the first bytes of image files in each format ImageHeader reads, enough
// for the header and nothing more.
#pragma once

#include <cstdint>
#include <string>

namespace tolvin::testing {

// Takes the low `count` bytes of `value`, highest first, and drops whatever lies above them:
// bigEndian(13, 4) gives 00 00 00 0D. `count` may be at most 4, the width of the value.
inline std::string bigEndian(uint32_t value, int count)
{
    std::string bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string littleEndian(uint32_t value, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string pngBytes(uint32_t width, uint32_t height)
{
    // The chunk length 13 covers both sizes and the five bytes after them. Literals holding NUL
    // bytes need their explicit length, or the string would end at the first one.
    return std::string("\x89PNG\r\n\x1A\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(width, 4) + bigEndian(height, 4) + std::string("\x08\x06\x00\x00\x00", 5);
}

// A JPEG with an EXIF block stating `orientation` (0: no EXIF at all) before its frame.
inline std::string jpegBytes(uint32_t width, uint32_t height, int orientation = 0, bool isBigEndianTiff = true)
{
    std::string bytes("\xFF\xD8", 2);
    bytes += std::string("\xFF\xE0", 2) + bigEndian(16, 2) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    if (orientation > 0) {
        const auto number = [&](uint32_t value, int count) { return isBigEndianTiff ? bigEndian(value, count) : littleEndian(value, count); };
        std::string tiff = isBigEndianTiff ? "MM" : "II";
        tiff += number(42, 2) + number(8, 4);
        // Two entries, the orientation second, so a reader has to step over the first to find it.
        tiff += number(2, 2);
        tiff += number(0x010F, 2) + number(2, 2) + number(4, 4) + std::string("Abc\0", 4);
        // The two-byte value comes first in its four-byte field in either byte order, so the
        // padding follows it.
        tiff += number(0x0112, 2) + number(3, 2) + number(1, 4) + number(uint32_t(orientation), 2) + std::string(2, '\0');
        tiff += number(0, 4);
        const std::string exif = std::string("Exif\0\0", 6) + tiff;
        // The segment length counts its own two bytes: 44 bytes of EXIF give 46.
        bytes += std::string("\xFF\xE1", 2) + bigEndian(uint32_t(exif.size() + 2), 2) + exif;
    }
    // The second FF is a fill byte, which JPEG allows before a marker. Height precedes width here.
    bytes += std::string("\xFF\xFF\xC2", 3) + bigEndian(11, 2) + std::string("\x08", 1) + bigEndian(height, 2) + bigEndian(width, 2) + std::string("\x01\x01\x11\x00", 4);
    return bytes;
}

inline std::string gifBytes(uint32_t width, uint32_t height)
{
    return "GIF89a" + littleEndian(width, 2) + littleEndian(height, 2) + std::string(3, '\0');
}

inline std::string bmpBytes(uint32_t width, int32_t height)
{
    // A negative height keeps its two's complement bits through the cast: -2 becomes FE FF FF FF.
    return "BM" + std::string(12, '\0') + littleEndian(40, 4) + littleEndian(width, 4) + littleEndian(uint32_t(height), 4) + std::string(4, '\0');
}

inline std::string webpLossyBytes(uint32_t width, uint32_t height)
{
    const std::string frame = std::string("\x10\x02\x00\x9D\x01\x2A", 6) + littleEndian(width, 2) + littleEndian(height, 2);
    // The RIFF size is the 10-byte frame plus 12 for `WEBP`, the chunk name and the chunk size:
    // 22.
    return "RIFF" + littleEndian(uint32_t(frame.size() + 12), 4) + "WEBPVP8 " + littleEndian(uint32_t(frame.size()), 4) + frame;
}

inline std::string webpLosslessBytes(uint32_t width, uint32_t height)
{
    // Each size is stored less one in 14 bits, so both must lie in 1 to 16384; 3 by 2 gives 2 | 1
    // << 14 = 0x4002.
    const uint32_t bits = (width - 1) | ((height - 1) << 14);
    return "RIFF" + littleEndian(17, 4) + "WEBPVP8L" + littleEndian(5, 4) + "\x2F" + littleEndian(bits, 4);
}

// An extended WebP whose EXIF chunk states `orientation`.
inline std::string webpExtendedBytes(uint32_t width, uint32_t height, int orientation)
{
    const std::string vp8x = "VP8X" + littleEndian(10, 4) + std::string("\x08\0\0\0", 4) + littleEndian(width - 1, 3) + littleEndian(height - 1, 3);
    std::string tiff = "II" + littleEndian(42, 2) + littleEndian(8, 4) + littleEndian(1, 2);
    tiff += littleEndian(0x0112, 2) + littleEndian(3, 2) + littleEndian(1, 4) + littleEndian(uint32_t(orientation), 2) + std::string(2, '\0');
    tiff += littleEndian(0, 4);
    const std::string exif = "EXIF" + littleEndian(uint32_t(tiff.size()), 4) + tiff;
    // Counts `WEBP` and both chunks with their eight-byte heads: 4 + 18 + 34 = 56.
    return "RIFF" + littleEndian(uint32_t(4 + vp8x.size() + exif.size()), 4) + "WEBP" + vp8x + exif;
}

} // namespace tolvin::testing
