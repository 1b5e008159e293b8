// The image libraries behind ImageCodec (libpng, libjpeg, giflib, libwebp). They live in
// the module libTolvinImages.so, loaded on the first image decoded or encoded.
#pragma once

#include "Platform/ImageCodec.hpp"

#include <string_view>

namespace tolvin {

// Each call as ImageCodec documents it.
class ImageCodecModule {
public:
    virtual ~ImageCodecModule() = default;
    virtual std::optional<RasterImage> decodeFirstFrame(std::string_view bytes) const = 0;
    virtual bool appendPNG(const RasterImage& image, std::string& out) const = 0;
};

// The module's entry, `const ImageCodecModule* tolvinImageCodec()`.
inline constexpr std::string_view imageCodecEntrySymbol = "tolvinImageCodec";
inline constexpr std::string_view imageCodecModuleEnvKey = "TOLVIN_IMAGES_MODULE";
inline constexpr std::string_view imageCodecModuleFileName = "libTolvinImages.so";

} // namespace tolvin
