// A range of text counted in UTF-16 units, as selections are kept, and the clamping that
// fits a range from anywhere (a stored selection, a caller, an older text) into a text.
#pragma once

#include <cstdint>
#include <limits>

namespace tolvin::desktop {

struct TextRange {
    // Marks "no location": clamping puts the insertion point at the end.
    static constexpr int64_t notFound = std::numeric_limits<int64_t>::max();

    int64_t location = 0;
    int64_t length = 0;

    int64_t end() const { return location + length; }

    bool operator==(const TextRange&) const = default;
};

// `range` fitted into a text of `upperBound` units: a not-found location becomes the
// insertion point at the end; otherwise the location is clamped to 0…upperBound and the
// length to 0…(upperBound − location). Never trusts the range: negative values clamp.
TextRange clampedTextRange(TextRange range, int64_t upperBound);

} // namespace tolvin::desktop
