/*
 * Passes decoding and encoding on to a module fetched through codecModule(). Arguments go through
 * unchanged, so limits such as maximumPixelCount are not checked here but left to the module.
 */
#include "Platform/ImageCodec.hpp"

#include "Platform/ImageCodecModule.hpp"
#include "Platform/LoadableModule.hpp"

namespace tolvin {

namespace {

const ImageCodecModule& codecModule()
{
    return LoadableModule::require<const ImageCodecModule>("image codec", imageCodecModuleEnvKey, imageCodecModuleFileName, imageCodecEntrySymbol);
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
