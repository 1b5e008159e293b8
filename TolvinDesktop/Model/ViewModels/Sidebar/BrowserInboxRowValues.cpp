/*
 * Maps an inbox item to the texts, image address and flags its row draws, and the row's own state
 * to tints. Title and subtitle have fallbacks, so a blank preview field does not by itself leave a
 * blank line.
 */
#include "Model/ViewModels/Sidebar/BrowserInboxRowValues.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

BrowserInboxRowValues BrowserInboxRowValues::of(const BrowserInboxItemRecord& item)
{
    BrowserInboxRowValues values;
    const CardData card = item.previewCard ? *item.previewCard : item.loadingPlaceholderCard();
    for (const std::string& candidate : { card.title, item.payload.title.value_or(""), item.normalizedURL() }) {
        values.title = unicode::trimmingWhitespace(candidate);
        if (!values.title.empty())
            break;
    }
    // The loop leaves its last trimmed candidate here, which is empty only if all three were
    // blank.
    if (values.title.empty())
        values.title = untitledTitle;
    values.subtitle = unicode::trimmingWhitespace(item.displayDomain());
    if (values.subtitle.empty())
        values.subtitle = item.normalizedURL();
    if (const auto images = card.images(); !images.empty())
        values.thumbnailURL = images.front();
    values.isBusy = item.previewState == BrowserInboxPreviewState::materializing;
    values.showsLoadingSpinnerOnly = values.isBusy || item.previewState == BrowserInboxPreviewState::loading;
    if (item.previewState == BrowserInboxPreviewState::failed)
        values.failureTooltip = item.failureDescription.value_or(std::string(previewUnavailable));
    return values;
}

BrowserInboxRowValues::Tint BrowserInboxRowValues::background(bool isSelected, bool isActive, bool isHovering, bool isDark)
{
    // Selection is tested first: a selected row is accent at 0.12, or 0.16 under the pointer,
    // whatever isActive and isDark say. An unselected row is tinted only when both active and
    // hovered.
    if (isSelected)
        return { Tint::Colour::accent, isHovering ? 0.16 : 0.12 };
    if (isActive && isHovering)
        return { Tint::Colour::primary, isDark ? 0.10 : 0.04 };
    return {};
}

BrowserInboxRowValues::Tint BrowserInboxRowValues::border(bool isSelected)
{
    return isSelected ? Tint { Tint::Colour::accent, 0.28 } : Tint {};
}

} // namespace tolvin::desktop
