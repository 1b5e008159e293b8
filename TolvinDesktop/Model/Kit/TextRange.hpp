// A range of text as a location and a length, in whatever unit the caller counts (the
// styled-text model and saved selections count UTF-16 code units), and the clamping that
// fits a range from anywhere (a stored selection, a caller, an older text) into a text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>

namespace tolvin::desktop {

struct TextRange {
    // Marks "no location": clamping puts the insertion point at the end.
    static constexpr size_t notFound = std::numeric_limits<size_t>::max();

    size_t location = 0;
    size_t length = 0;

    size_t end() const { return location + length; }
    bool isEmpty() const { return length == 0; }
    bool contains(size_t index) const { return index >= location && index < end(); }

    // The part both ranges cover; empty (at the later start) when they do not overlap.
    TextRange intersection(const TextRange& other) const
    {
        const size_t start = std::max(location, other.location);
        const size_t stop = std::min(end(), other.end());
        return { start, stop > start ? stop - start : 0 };
    }

    static TextRange between(size_t start, size_t end) { return { start, end > start ? end - start : 0 }; }

    bool operator==(const TextRange&) const = default;
};

// `range` fitted into a text of `upperBound` units: a location past the end (`notFound`
// included) becomes the insertion point at the end, and the length is cut to what follows
// the location.
inline TextRange clampedTextRange(TextRange range, size_t upperBound)
{
    const size_t location = std::min(range.location, upperBound);
    return { location, std::min(range.length, upperBound - location) };
}

} // namespace tolvin::desktop
