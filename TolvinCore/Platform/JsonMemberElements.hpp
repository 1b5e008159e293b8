// Where the elements of one array member of a JSON object lie in the object's text, found
// from the text's structure alone (strings, brackets, commas) without parsing anything, so
// that a reader of a large document can tell which elements changed since it last read it
// and parse only those.
//
// What it promises: when findJsonMemberElements answers, the text is valid JSON exactly
// when (a) the text with the array replaced by "[]" is, and (b) each element's text is
// valid JSON on its own; and then the text's value is that object with the member holding
// the elements' values in order (a value's text reads the same wherever it stands). Both
// (a) and (b) are left to the caller's parser.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvin {

struct JsonTextSpan {
    size_t offset = 0;
    size_t length = 0;

    std::string_view of(std::string_view text) const { return text.substr(offset, length); }
    bool operator==(const JsonTextSpan&) const = default;
};

struct JsonMemberElements {
    // The array, from its '[' to its ']'.
    JsonTextSpan array;
    // Each element from its first byte to its last, in order.
    std::vector<JsonTextSpan> elements;
};

// Where a caller vouches for an element starting at `offset`: its length, when the text
// there is an element it knows (one read before, found again by its hash, say), which is
// then taken without being scanned. The promise above holds as far as the vouching does:
// the text vouched for must read alone as an element, and nest no deeper than allowed.
using JsonKnownElement = std::function<std::optional<size_t>(size_t offset)>;

// The elements of the array that the member `key` of the object `text` holds. Absent
// unless the text is one object (whitespace around it allowed) with exactly one member of
// that name, whose value is an array; no member name may hold an escape (it could spell
// `key` otherwise), and nothing may nest deeper than `maximumDepth` containers (the
// object itself is the first), so that an element nested within any parser's limit in
// the text is within it on its own too. Other members are only skipped, not looked into.
std::optional<JsonMemberElements> findJsonMemberElements(std::string_view text, std::string_view key, size_t maximumDepth, const JsonKnownElement& known = {});

} // namespace tolvin
