/*
 * Formats the slider's counter as a one-based position, testing the index before adding one so
 * that the sum cannot overflow.
 */
#include "Model/Components/GroupSliderControlsLayout.hpp"

namespace tolvin::desktop {

std::string GroupSliderControlsLayout::counterText(int64_t currentIndex, int64_t totalCount)
{
    const int64_t shown = currentIndex < totalCount ? currentIndex + 1 : totalCount;
    return std::to_string(shown) + "/" + std::to_string(totalCount);
}

} // namespace tolvin::desktop
