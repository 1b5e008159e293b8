// Decodes the first frame of a PNG, JPEG, GIF or WebP image to RGBA pixels and encodes
// pixels as PNG, for code that must check or re-encode images it did not make.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// 8-bit RGBA, not premultiplied, rows top to bottom without padding.
struct RasterImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

struct ImageCodec {
    ImageCodec() = delete;

    // Images with more pixels are refused rather than risk exhausting memory on a small
    // file that claims a huge size.
    static constexpr uint64_t maximumPixelCount = 100'000'000;

    // The first frame (an animation's first canvas) of a PNG, JPEG, GIF or WebP image.
    // Absent for any other format, for data cut short or corrupt, and for images over
    // maximumPixelCount.
    static std::optional<RasterImage> decodeFirstFrame(std::string_view bytes);

    // Appends `image` as PNG to `out`; false (with `out` unchanged) when encoding fails.
    static bool appendPNG(const RasterImage& image, std::string& out);
};

} // namespace tolvin
