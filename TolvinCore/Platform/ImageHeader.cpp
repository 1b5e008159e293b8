/*
 * Finds an image's size and orientation by reading a few fields at known places. ImageHeader::read
 * picks the format by its signature and hands a ByteReader to that format's function, which reads
 * fixed offsets or, for JPEG and extended WebP, walks segments or chunks. Those two also pass
 * embedded EXIF data to tiffOrientation. A size field cut short makes the whole result absent,
 * while unusable EXIF data only leaves the orientation at 1.
 */
#include "Platform/ImageHeader.hpp"

#include "Platform/FileSystem.hpp"

namespace tolvin {

namespace {

// Bounds-checked reads; every accessor answers absent past the end.
class ByteReader {
public:
    // Holds a view, not a copy: the bytes must outlive the reader and its slices.
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) { }

    size_t size() const { return m_bytes.size(); }
    // Compares with the space left instead of adding offset and count, so a huge offset cannot
    // overflow the sum.
    bool has(size_t offset, size_t count) const { return offset <= m_bytes.size() && count <= m_bytes.size() - offset; }
    bool matches(size_t offset, std::string_view text) const { return has(offset, text.size()) && m_bytes.substr(offset, text.size()) == text; }

    std::optional<uint8_t> u8(size_t offset) const
    {
        if (!has(offset, 1))
            return std::nullopt;
        return static_cast<uint8_t>(m_bytes[offset]);
    }

    // The count may be at most 4, or the first bytes read would be shifted out of the 32-bit
    // value.
    std::optional<uint32_t> unsignedInteger(size_t offset, size_t count, bool isBigEndian) const
    {
        if (!has(offset, count))
            return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            // Both orders read the most significant byte first. Little-endian 2C 01 is read from
            // its end: 0x01, then 0x2C, giving 300.
            const size_t index = isBigEndian ? offset + i : offset + count - 1 - i;
            value = (value << 8) | static_cast<uint8_t>(m_bytes[index]);
        }
        return value;
    }

    std::optional<uint32_t> be16(size_t offset) const { return unsignedInteger(offset, 2, true); }
    std::optional<uint32_t> be32(size_t offset) const { return unsignedInteger(offset, 4, true); }
    std::optional<uint32_t> le16(size_t offset) const { return unsignedInteger(offset, 2, false); }
    std::optional<uint32_t> le24(size_t offset) const { return unsignedInteger(offset, 3, false); }
    std::optional<uint32_t> le32(size_t offset) const { return unsignedInteger(offset, 4, false); }

    // All or nothing: a range that runs past the end gives an empty view, not a shortened one.
    std::string_view slice(size_t offset, size_t count) const { return has(offset, count) ? m_bytes.substr(offset, count) : std::string_view(); }

private:
    std::string_view m_bytes;
};

std::optional<ImageHeader> sized(std::optional<uint32_t> width, std::optional<uint32_t> height, int orientation = 1)
{
    if (!width || !height)
        return std::nullopt;
    return ImageHeader { *width, *height, orientation };
}

// The orientation tag (0x0112) of the first image directory of a TIFF block, as EXIF
// stores it; 1 when missing or out of range.
int tiffOrientation(std::string_view tiff)
{
    // Offsets inside a TIFF block count from its byte order mark, hence a new reader that starts
    // there.
    const ByteReader bytes(tiff);
    const bool isBigEndian = bytes.matches(0, "MM");
    if (!isBigEndian && !bytes.matches(0, "II"))
        return 1;
    const auto directory = bytes.unsignedInteger(4, 4, isBigEndian);
    const auto count = directory ? bytes.unsignedInteger(*directory, 2, isBigEndian) : std::nullopt;
    if (!count)
        return 1;
    constexpr uint32_t orientationTag = 0x0112;
    constexpr size_t entrySize = 12;
    for (uint32_t i = 0; i < *count; ++i) {
        // Entries follow the directory's 2-byte count: with the directory at 8, entry 1 starts at
        // 8 + 2 + 12 = 22.
        const size_t entry = size_t(*directory) + 2 + i * entrySize;
        const auto tag = bytes.unsignedInteger(entry, 2, isBigEndian);
        if (!tag)
            return 1;
        if (*tag != orientationTag)
            continue;
        // The value field follows the tag, type and count (2 + 2 + 4 bytes). A 16-bit value fills
        // its first two bytes in either byte order.
        const auto value = bytes.unsignedInteger(entry + 8, 2, isBigEndian);
        return value && *value >= 1 && *value <= 8 ? int(*value) : 1;
    }
    return 1;
}

std::optional<ImageHeader> readPNG(const ByteReader& bytes)
{
    // The 8-byte signature and the 4-byte chunk length put the first chunk's type at 12 and its
    // data at 16.
    if (!bytes.matches(12, "IHDR"))
        return std::nullopt;
    return sized(bytes.be32(16), bytes.be32(20));
}

std::optional<ImageHeader> readGIF(const ByteReader& bytes)
{
    // This is the logical screen, the canvas of the whole animation, not the size of its first
    // frame.
    return sized(bytes.le16(6), bytes.le16(8));
}

std::optional<ImageHeader> readBMP(const ByteReader& bytes)
{
    // The info header follows the 14-byte file header and starts with its own size. The 12-byte
    // form stores 16-bit dimensions, the later ones 32-bit.
    const auto headerSize = bytes.le32(14);
    if (!headerSize)
        return std::nullopt;
    constexpr uint32_t coreHeaderSize = 12;
    if (*headerSize == coreHeaderSize)
        return sized(bytes.le16(18), bytes.le16(20));
    const auto width = bytes.le32(18);
    const auto height = bytes.le32(22);
    if (!width || !height)
        return std::nullopt;
    // A negative height marks a top-down bitmap.
    const auto magnitude = [](uint32_t value) { return static_cast<int32_t>(value) < 0 ? uint32_t(0) - value : value; };
    // A stored height of 0xFFFFFF9C is -100 and becomes 100. The unsigned subtraction also handles
    // 0x80000000, whose negation does not fit in an int32_t.
    return ImageHeader { magnitude(*width), magnitude(*height), 1 };
}

// C4, C8 and CC lie in the same range but are not frame headers, so they hold no size.
bool isStartOfFrame(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Returns at the first frame header, so EXIF data counts only when its segment comes before that.
std::optional<ImageHeader> readJPEG(const ByteReader& bytes)
{
    int orientation = 1;
    size_t offset = 2;
    while (true) {
        // Markers may be padded with any number of 0xFF fill bytes.
        while (bytes.u8(offset) == 0xFF && bytes.u8(offset + 1) == 0xFF)
            ++offset;
        if (bytes.u8(offset) != 0xFF)
            return std::nullopt;
        const auto marker = bytes.u8(offset + 1);
        if (!marker)
            return std::nullopt;
        // These markers stand alone with no length field; reading one would take the bytes of the
        // next marker for a length.
        if (*marker == 0xD8 || *marker == 0x01 || (*marker >= 0xD0 && *marker <= 0xD7)) {
            offset += 2;
            continue;
        }
        const auto length = bytes.be16(offset + 2);
        // The length includes its own two bytes, so less than 2 is corrupt. Reaching the scan or
        // the end of the image first means no size was found.
        if (!length || *length < 2 || *marker == 0xD9 || *marker == 0xDA)
            return std::nullopt;
        const size_t segment = offset + 4;
        // A precision byte comes first, then the height before the width.
        if (isStartOfFrame(*marker))
            return sized(bytes.be16(segment + 3), bytes.be16(segment + 1), orientation);
        // The explicit 6 keeps the two zero bytes in the comparison. Of a segment length of 40, 2
        // bytes are the length and 6 this prefix, leaving 32 of TIFF data.
        if (*marker == 0xE1 && bytes.matches(segment, std::string_view("Exif\0\0", 6)))
            orientation = tiffOrientation(bytes.slice(segment + 6, *length - 2 - 6));
        // The 2 is for the marker, which the length leaves out: from offset 2, a length of 16
        // leads to 20.
        offset += 2 + *length;
    }
}

std::optional<ImageHeader> readWebP(const ByteReader& bytes)
{
    constexpr size_t firstChunk = 12;
    if (bytes.matches(firstChunk, "VP8 ")) {
        // A lossy key frame: a 3-byte frame tag and the start code come first.
        if (!bytes.matches(23, "\x9D\x01\x2A"))
            return std::nullopt;
        const auto width = bytes.le16(26);
        const auto height = bytes.le16(28);
        // The low 14 bits are the size and the top two a scaling hint: 0x4280 reads as 640.
        return sized(width ? std::optional(*width & 0x3FFF) : std::nullopt, height ? std::optional(*height & 0x3FFF) : std::nullopt);
    }
    if (bytes.matches(firstChunk, "VP8L")) {
        const auto bits = bytes.le32(21);
        if (bytes.u8(20) != 0x2F || !bits)
            return std::nullopt;
        // Each dimension is stored less one in 14 bits: 639 in the low bits and 479 above them
        // mean 640 x 480.
        return ImageHeader { (*bits & 0x3FFF) + 1, ((*bits >> 14) & 0x3FFF) + 1, 1 };
    }
    if (!bytes.matches(firstChunk, "VP8X"))
        return std::nullopt;
    // The canvas size is also stored less one, in 24 bits each, after four bytes of flags and
    // reserved space.
    const auto width = bytes.le24(24);
    const auto height = bytes.le24(27);
    if (!width || !height)
        return std::nullopt;
    int orientation = 1;
    for (size_t chunk = firstChunk; bytes.has(chunk, 8);) {
        const auto chunkSize = bytes.le32(chunk + 4);
        if (!chunkSize)
            break;
        if (bytes.matches(chunk, "EXIF")) {
            std::string_view exif = bytes.slice(chunk + 8, *chunkSize);
            // Some writers keep the JPEG-style "Exif\0\0" prefix.
            if (exif.starts_with(std::string_view("Exif\0\0", 6)))
                exif.remove_prefix(6);
            orientation = tiffOrientation(exif);
            break;
        }
        // Chunks are padded to even length: a payload of 5 bytes moves on by 8 + 5 + 1 = 14.
        chunk += 8 + *chunkSize + (*chunkSize & 1);
    }
    return ImageHeader { *width + 1, *height + 1, orientation };
}

} // namespace

std::optional<ImageHeader> ImageHeader::read(std::string_view data)
{
    const ByteReader bytes(data);
    if (bytes.matches(0, "\x89PNG\r\n\x1A\n"))
        return readPNG(bytes);
    if (bytes.matches(0, "\xFF\xD8"))
        return readJPEG(bytes);
    if (bytes.matches(0, "GIF87a") || bytes.matches(0, "GIF89a"))
        return readGIF(bytes);
    // RIFF is a container for other formats too, so the form type at 8 must also match.
    if (bytes.matches(0, "RIFF") && bytes.matches(8, "WEBP"))
        return readWebP(bytes);
    if (bytes.matches(0, "BM"))
        return readBMP(bytes);
    return std::nullopt;
}

std::optional<ImageHeader> ImageHeader::readFile(const std::filesystem::path& path)
{
    try {
        const auto bytes = FileSystem::readFileIfExists(path);
        return bytes ? read(*bytes) : std::nullopt;
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
}

} // namespace tolvin
