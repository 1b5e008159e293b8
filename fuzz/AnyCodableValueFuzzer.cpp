// Any bytes in: parsing either gives a value or throws the JSON errors, and every value it
// gives writes out (compact, and pretty with sorted keys) and reads back equal, with an
// equal hash.
#include "Platform/AnyCodableValue.hpp"
#include "Platform/CodingError.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace tolvin;

namespace {

void checkRoundTrip(const AnyCodableValue& value, const JsonWriteOptions& options)
{
    const std::string written = value.serialized(options);
    const AnyCodableValue back = AnyCodableValue::parse(written);
    if (!(back == value) || back.hash() != value.hash()) {
        std::fprintf(stderr, "round trip changed the value: %s\n", written.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AnyCodableValue value;
    try {
        value = AnyCodableValue::parse(text);
    } catch (const DecodingError&) {
        return 0;
    } catch (const AnyCodableValueError&) {
        return 0;
    }
    checkRoundTrip(value, {});
    checkRoundTrip(value, { .prettyPrinted = true, .sortedKeys = true });
    if (!value.jsonString()) {
        std::fprintf(stderr, "a parsed value has no JSON text\n");
        std::abort();
    }
    return 0;
}
