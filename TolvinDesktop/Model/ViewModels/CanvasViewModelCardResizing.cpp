// Setting a placed card's size: clamped to its minimum and the largest card side, one mergeable undo step per card,
// announced to the canvas and followed by its group's layout.
#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr double resizeMergeWindow = 0.3;

double within(double requested, double minimum)
{
    return std::isnan(requested) ? minimum : std::clamp(requested, minimum, std::max(minimum, CanvasViewModel::maxCardSide));
}

std::string resizeMergeKey(const Uuid& id) { return "resize-" + id.uppercaseString(); }

} // namespace

int64_t CanvasViewModel::cardHeightSignature(const CardData& card, Size size)
{
    // Halves away from zero; a side that is not finite or lies outside the 64-bit range
    // counts as 0 rather than converting to an unspecified value.
    const auto rounded = [](double side) -> int64_t {
        constexpr double limit = 9223372036854775807.0;
        if (!std::isfinite(side) || side >= limit || side < -limit)
            return 0;
        return std::llround(side);
    };
    return card.contentSignature() ^ rounded(size.width) ^ rounded(size.height);
}

void CanvasViewModel::postCardHeightChanged(const CanvasCard& placed, Size size)
{
    m_notificationCenter.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { CanvasNotifications::Key::cardId, placed.id }, { CanvasNotifications::Key::height, size.height },
            { CanvasNotifications::Key::width, size.width }, { CanvasNotifications::Key::signature, cardHeightSignature(placed.card, size) } });
}

void CanvasViewModel::applyCardSize(const Uuid& cardId, Size size, bool updateContent)
{
    mutateCards(std::nullopt, [&](MutationScope& scope) {
        CanvasCard* edited = scope.edit(cardId);
        if (!edited)
            return;
        if (updateContent) {
            if (edited->card.kind == CardKind::table)
                edited->card.setTableUsesManualSize(true);
            if (edited->card.kind == CardKind::link)
                edited->card.setLinkUsesManualSize(true);
        }
        edited->actualWidth = size.width;
        edited->actualHeight = size.height;
        if (updateContent && edited->card.kind == CardKind::html) {
            const std::string css = edited->card.htmlCSS();
            if (HTMLCardSizingContract::containsMarkedSizeLock(css))
                edited->card.setHtmlCSS(HTMLCardSizingContract::appendingSizeLock(css, size));
        }
    });
    if (const CanvasCard* updated = card(cardId))
        postCardHeightChanged(*updated, { updated->actualWidth, updated->actualHeight });
}

void CanvasViewModel::resizeCard(const Uuid& cardId, Size size, bool suppressGroupLayout)
{
    const CanvasCard* found = card(cardId);
    if (!found)
        return;
    const Size clamped { within(size.width, minWidth(found->card)), within(size.height, minHeight(found->card)) };
    withHistoryOverride("Resize Card", resizeMergeKey(cardId), HistoryMergeMode::timeBound(resizeMergeWindow),
        [&] { applyCardSize(cardId, clamped, true); });
    if (suppressGroupLayout)
        return;
    if (const CanvasCard* resized = card(cardId); resized && resized->parentID)
        applyFolderLayoutIfNeeded(resized->parentID);
}

void CanvasViewModel::resizeImageCard(const Uuid& cardId, Size size, bool suppressGroupLayout)
{
    const Size clamped { within(size.width, 120), within(size.height, 120) };
    if (!card(cardId))
        return;
    withHistoryOverride("Resize Image", resizeMergeKey(cardId), HistoryMergeMode::timeBound(resizeMergeWindow),
        [&] { applyCardSize(cardId, clamped, false); });
    if (suppressGroupLayout)
        return;
    if (const CanvasCard* resized = card(cardId); resized && resized->parentID)
        applyFolderLayoutIfNeeded(resized->parentID);
}

} // namespace tolvin::desktop
