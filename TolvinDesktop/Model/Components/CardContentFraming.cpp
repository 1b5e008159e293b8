/*
 * Derives from a card's data and an optional size what a live card's body is given to lay itself
 * out. `make` picks the body kind, looks up its minimum, clamps the base size to it, and then
 * spreads the result over the fields that this kind uses. The functions keep no state, so equal
 * inputs give equal framings.
 */
#include "Model/Components/CardContentFraming.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// The NaN test is needed because std::max(NaN, minimum) compares false and would return the NaN.
double atLeast(double value, double minimum)
{
    return std::isnan(value) ? minimum : std::max(value, minimum);
}

} // namespace

CardBodyKind CardContentFraming::bodyKind(const CardData& card)
{
    switch (card.kind) {
    case CardKind::chat:
        return CardBodyKind::chat;
    case CardKind::richText:
        return CardBodyKind::richText;
    case CardKind::table:
        return CardBodyKind::table;
    case CardKind::image:
        return CardBodyKind::image;
    case CardKind::video:
        return CardBodyKind::video;
    case CardKind::html:
        return CardBodyKind::html;
    case CardKind::browser:
        return CardBodyKind::browser;
    case CardKind::folder:
        // One card kind covers two bodies, told apart by the card's folder node test.
        return card.isFolderNode() ? CardBodyKind::folder : CardBodyKind::group;
    case CardKind::link:
        return CardBodyKind::link;
    }
    return CardBodyKind::link;
}

std::optional<Size> CardContentFraming::minimumSize(CardBodyKind body)
{
    switch (body) {
    case CardBodyKind::chat:
    case CardBodyKind::table:
    case CardBodyKind::link:
        // Only the width is really bounded here; a minimum height of 1 merely keeps the height
        // positive.
        return Size { 360, 1 };
    case CardBodyKind::richText:
        return Size { 30, 30 };
    case CardBodyKind::image:
        return Size { 120, 120 };
    case CardBodyKind::video:
        return Size { 200, 120 };
    case CardBodyKind::html:
        return Size { 40, 40 };
    case CardBodyKind::browser:
        return Size { 360, 260 };
    case CardBodyKind::folder:
    case CardBodyKind::group:
        return std::nullopt;
    }
    return std::nullopt;
}

bool CardContentFraming::hasFallbackSize(CardBodyKind body)
{
    return body == CardBodyKind::richText || body == CardBodyKind::html || body == CardBodyKind::browser;
}

CardContentFraming CardContentFraming::make(const CardData& card, const CardWrapperLayoutMode& mode,
    const std::optional<Size>& sizeOverride, const std::optional<Size>& modelCardSize)
{
    CardContentFraming framing;
    framing.body = bodyKind(card);
    // The override replaces the model's size as a whole; the two are not mixed side by side.
    const std::optional<Size> base = sizeOverride ? sizeOverride : modelCardSize;
    const std::optional<Size> minimum = minimumSize(framing.body);
    // Folders and groups leave here with only the body set, even when a base size was given. Their
    // cases in the switch below just complete it.
    if (!minimum)
        return framing;
    // A text card with a base of 20 × 100 becomes 30 × 100. Without a base, chat, table, image,
    // video and link bodies stay unsized.
    std::optional<Size> clamped;
    if (base)
        clamped = Size { atLeast(base->width, minimum->width), atLeast(base->height, minimum->height) };
    else if (hasFallbackSize(framing.body))
        clamped = *minimum;
    framing.size = clamped;
    switch (framing.body) {
    case CardBodyKind::chat:
    case CardBodyKind::richText:
    case CardBodyKind::image:
    case CardBodyKind::video:
    case CardBodyKind::html:
    case CardBodyKind::browser:
        framing.frame = clamped;
        break;
    // A table is told its size but gets no fixed frame.
    case CardBodyKind::table:
        break;
    case CardBodyKind::link:
        // A base of 300 × 200 gives a width of 360. The height of 200 is fixed only if the mode is
        // interactive and the link card uses a manual size.
        if (clamped) {
            framing.linkFrameWidth = clamped->width;
            if (mode.isInteractive() && card.kind == CardKind::link && card.linkUsesManualSize())
                framing.linkFixedHeight = clamped->height;
        }
        break;
    case CardBodyKind::folder:
    case CardBodyKind::group:
        break;
    }
    return framing;
}

} // namespace tolvin::desktop
