// Turning bytes in a named character encoding into UTF-8 text, strictly: bytes that are
// not valid in the encoding make the decoding fail rather than turn into U+FFFD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct TextDecoding {
    TextDecoding() = delete;

    // `encoding` is a label as "charset" parameters and meta elements write it ("utf-8",
    // "Shift_JIS", "windows-1251", ...). Labels the web reads as windows-1252
    // ("iso-8859-1", "latin1", "us-ascii", ...) decode as windows-1252, as browsers do.
    // Absent for an unknown label or bytes the encoding does not allow. With
    // `isComplete` false the bytes are a cut prefix, and a character cut off at their
    // end is dropped instead of failing the decoding.
    static std::optional<std::string> decode(std::string_view bytes, std::string_view encoding, bool isComplete = true);

    // Every byte as the code point of the same number (ISO 8859-1); never fails.
    static std::string decodeLatin1(std::string_view bytes);
};

} // namespace tolvin
