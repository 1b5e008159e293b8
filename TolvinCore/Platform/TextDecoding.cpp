#include "Platform/TextDecoding.hpp"

#include "Platform/Unicode.hpp"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <memory>
#include <vector>

namespace tolvin {

namespace {

struct ConverterDeleter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterDeleter>;

// The labels the Encoding Standard maps to windows-1252.
bool isWindows1252Label(std::string_view label)
{
    static constexpr std::array labels {
        "ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100", "iso8859-1",
        "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252", "x-cp1252",
    };
    for (const std::string_view candidate : labels) {
        if (candidate == label)
            return true;
    }
    return false;
}

Converter openConverter(std::string_view label)
{
    const std::string name = isWindows1252Label(label) ? std::string("windows-1252") : std::string(label);
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status))
        return nullptr;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

} // namespace

std::optional<std::string> TextDecoding::decode(std::string_view bytes, std::string_view encoding, bool isComplete)
{
    const std::string label = unicode::lowercased(unicode::trimmingWhitespace(encoding));
    if (label.empty())
        return std::nullopt;
    const Converter converter = openConverter(label);
    if (!converter)
        return std::nullopt;
    std::u16string text;
    std::vector<char16_t> buffer(16 * 1024);
    const char* source = bytes.data();
    const char* const sourceEnd = bytes.data() + bytes.size();
    while (true) {
        UChar* target = reinterpret_cast<UChar*>(buffer.data());
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, target + buffer.size(), &source, sourceEnd, nullptr, isComplete, &status);
        text.append(buffer.data(), reinterpret_cast<char16_t*>(target));
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (U_FAILURE(status))
            return std::nullopt;
        return unicode::fromUTF16(text);
    }
}

std::string TextDecoding::decodeLatin1(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const unsigned char byte : bytes) {
        if (byte < 0x80) {
            text += static_cast<char>(byte);
            continue;
        }
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return text;
}

} // namespace tolvin
