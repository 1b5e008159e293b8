// Writes JSON text in the styles the system's files and hashes depend on.
#pragma once

#include <string>

namespace tolvin {

class AnyCodableValue;

struct JsonWriteOptions {
    // Pretty output puts each element and member on its own line, indents two spaces per
    // level, writes `"key" : value` and ends without a newline; empty containers stay `[]`
    // and `{}`.
    bool prettyPrinted = false;
    // Object keys in ascending code-point order at every level.
    bool sortedKeys = false;
    // "/" written as "\/".
    bool escapeSlashes = true;
    // NaN and the infinities written as the bare words NaN, Infinity and -Infinity
    // instead of failing. The text is then not JSON; for fingerprints that must tell
    // such values apart.
    bool nonFiniteAsWords = false;

    // The form `jsonString` prints.
    static constexpr JsonWriteOptions pretty() { return { true, true, true, false }; }
    // Compact with sorted keys: equal values always give the same bytes, for hashing.
    static constexpr JsonWriteOptions canonical() { return { false, true, true, false }; }
};

// Appends `value` as JSON to `out`. Throws EncodingError on a NaN or an infinity,
// unless the options ask for words.
void writeJson(std::string& out, const AnyCodableValue& value, const JsonWriteOptions& options);

// Appends `text` as a quoted JSON string: quote, backslash and (by option) slash escaped,
// \b \f \n \r \t by name, other control characters as \u00xx, everything else raw UTF-8.
void writeJsonString(std::string& out, std::string_view text, bool escapeSlashes = true);

// A double as JSON writes it: whole values in the 64-bit integer range without a
// fraction ("2"), others in the shortest text that reads back to the same double.
std::string jsonNumberText(double value);

} // namespace tolvin
