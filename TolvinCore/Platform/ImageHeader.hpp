// The pixel size and orientation of an image, read from the header of a PNG, JPEG,
// GIF, WebP or BMP file without decoding the pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvin {

struct ImageHeader {
    uint32_t pixelWidth = 0;
    uint32_t pixelHeight = 0;
    // The EXIF orientation, 1 to 8; 1 when the file states none.
    int orientation = 1;

    // Absent when the bytes are no image of a known format or the header is cut short.
    static std::optional<ImageHeader> read(std::string_view bytes);
    // Absent also when the file cannot be read.
    static std::optional<ImageHeader> readFile(const std::filesystem::path& path);

    // Orientations 5 to 8 store the image a quarter turn round: width and height swap.
    bool isQuarterTurned() const { return orientation >= 5 && orientation <= 8; }
    uint32_t uprightWidth() const { return isQuarterTurned() ? pixelHeight : pixelWidth; }
    uint32_t uprightHeight() const { return isQuarterTurned() ? pixelWidth : pixelHeight; }

    bool operator==(const ImageHeader&) const = default;
};

} // namespace tolvin
