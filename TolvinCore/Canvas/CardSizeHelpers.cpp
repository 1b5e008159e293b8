/*
 * Turns an optional aspect ratio into a card size through LinkCardMeasure; the link-card variant
 * adds a fixed sheet height and leaves the width unchanged.
 */
#include "Canvas/CardSizeHelpers.hpp"

#include "Data/Model/LinkCardMeasure.hpp"

namespace tolvin {

Size CardSizeHelpers::cardSize(std::optional<double> forAspect)
{
    const auto size = LinkCardMeasure::computeSize(forAspect.value_or(defaultPortraitAspect));
    return { size.width, size.height };
}

Size CardSizeHelpers::linkCardSize(std::optional<double> forAspect)
{
    Size size = cardSize(forAspect);
    size.height += LinkCardTokens::infoSheetHeight;
    return size;
}

} // namespace tolvin
