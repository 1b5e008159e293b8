// WebKit's values in the platform layer's terms: script values as JSON, errors as
// WebError, snapshot textures as RGBA images.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/WebError.hpp"

#include <webkit/webkit.h>

namespace tolvin {

// The value of a script result in the JSON form (undefined reads as null).
AnyCodableValue anyCodableValue(JSCValue* value);

// The error's domain, code and message; `fallback` describes a missing error.
WebError webError(const GError* error, const char* fallback);

// A texture's pixels as straight (not premultiplied) RGBA.
RasterImage rasterFromTexture(GdkTexture* texture);

} // namespace tolvin
