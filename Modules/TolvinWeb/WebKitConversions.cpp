/*
 * Translates WebKit, GLib and GDK values into the platform layer's own types. Each function copies
 * what it needs, so the results do not depend on the source objects staying alive.
 */
#include "WebKitConversions.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tolvin {

// Simple types are converted directly; arrays, objects and the rest go through JSON text. A null
// pointer reads as null.
AnyCodableValue anyCodableValue(JSCValue* value)
{
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value))
        return AnyCodableValue::null();
    if (jsc_value_is_boolean(value))
        return AnyCodableValue(static_cast<bool>(jsc_value_to_boolean(value)));
    if (jsc_value_is_string(value)) {
        GBytes* bytes = jsc_value_to_string_as_bytes(value);
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        // The explicit size keeps null characters inside the text; an empty GBytes may give a null
        // pointer, which std::string must not receive.
        std::string text(data ? data : "", data ? size : 0);
        g_bytes_unref(bytes);
        return AnyCodableValue(std::move(text));
    }
    if (jsc_value_is_number(value)) {
        const double number = jsc_value_to_double(value);
        // JSON has no NaN or infinity, so both become null.
        if (!std::isfinite(number))
            return AnyCodableValue::null();
        // Whole numbers read as integers, as they would from the value's JSON text.
        if (std::trunc(number) == number && std::abs(number) < 9007199254740992.0)
            return AnyCodableValue(static_cast<int64_t>(number));
        // Reached by fractions such as 2.5 and by magnitudes from 2^53 up, where a double no
        // longer holds every integer; 3.0 has already returned as the integer 3.
        return AnyCodableValue(number);
    }
    // Gives null for values without a JSON form, such as functions.
    char* json = jsc_value_to_json(value, 0);
    if (!json)
        return AnyCodableValue::null();
    AnyCodableValue parsed;
    // A parse error is caught here so that json is still freed; parsed then keeps its default
    // value.
    try {
        parsed = AnyCodableValue::parse(json);
    } catch (const Error&) {
    }
    g_free(json);
    return parsed;
}

WebError webError(const GError* error, const char* fallback)
{
    if (!error)
        return WebError("TolvinWeb", 0, fallback);
    return WebError(g_quark_to_string(error->domain), error->code, error->message);
}

// Cairo's ARGB32, premultiplied, one native-endian word per pixel, to straight RGBA.
RasterImage rasterFromTexture(GdkTexture* texture)
{
    const auto width = static_cast<uint32_t>(gdk_texture_get_width(texture));
    const auto height = static_cast<uint32_t>(gdk_texture_get_height(texture));
    // Rows carry no padding, so the loop below can walk the buffer as one run of pixels.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> argb(stride * height);
    gdk_texture_download(texture, argb.data(), stride);
    RasterImage image { width, height, std::vector<uint8_t>(argb.size()) };
    for (size_t offset = 0; offset < argb.size(); offset += 4) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, &argb[offset], 4);
        const uint32_t alpha = pixel >> 24;
        const auto straight = [alpha](uint32_t component) -> uint8_t {
            if (alpha == 0)
                return 0;
            // Adding alpha / 2 rounds to nearest: component 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128. The cap holds a component larger than its alpha at 255.
            return static_cast<uint8_t>(std::min<uint32_t>(255, (component * 255 + alpha / 2) / alpha));
        };
        image.rgba[offset] = straight((pixel >> 16) & 0xff);
        image.rgba[offset + 1] = straight((pixel >> 8) & 0xff);
        image.rgba[offset + 2] = straight(pixel & 0xff);
        image.rgba[offset + 3] = static_cast<uint8_t>(alpha);
    }
    return image;
}

} // namespace tolvin
