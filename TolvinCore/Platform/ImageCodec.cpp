#include "Platform/ImageCodec.hpp"

#include "Platform/ImageCodecModule.hpp"
#include "Platform/LoadableModule.hpp"

namespace tolvin {

namespace {

// Loaded on first use; a failure is tried again on the next call.
const ImageCodecModule& codecModule()
{
    static const ImageCodecModule* const codec = [] {
        using Entry = const ImageCodecModule* (*)();
        return reinterpret_cast<Entry>(LoadableModule::requireEntry("image codec", imageCodecModuleEnvKey, imageCodecModuleFileName, imageCodecEntrySymbol))();
    }();
    return *codec;
}

} // namespace

std::optional<RasterImage> ImageCodec::decodeFirstFrame(std::string_view bytes)
{
    return codecModule().decodeFirstFrame(bytes);
}

bool ImageCodec::appendPNG(const RasterImage& image, std::string& out)
{
    return codecModule().appendPNG(image, out);
}

} // namespace tolvin
