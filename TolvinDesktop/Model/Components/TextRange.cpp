/*
 * Fits a range into a text, location first, since that decides the room left for the length.
 */
#include "Model/Components/TextRange.hpp"

#include <algorithm>

namespace tolvin::desktop {

TextRange clampedTextRange(TextRange range, int64_t upperBound)
{
    const int64_t bound = std::max<int64_t>(upperBound, 0);
    if (range.location == TextRange::notFound)
        return { bound, 0 };
    const int64_t location = std::clamp<int64_t>(range.location, 0, bound);
    // Location 8 and length 5 in 10 units give length 2.
    return { location, std::min(bound - location, std::max<int64_t>(range.length, 0)) };
}

} // namespace tolvin::desktop
