// A range of text as a location and a length, in whatever unit the caller counts (the
// styled-text model counts UTF-16 code units).
#pragma once

#include <algorithm>
#include <cstddef>

namespace tolvin::desktop {

struct TextRange {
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

} // namespace tolvin::desktop
