// Setting a placed card's size: clamped to its minimum, one mergeable undo step per card,
// announced to the canvas and followed by its group's layout.
#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Hasher.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr double resizeMergeWindow = 0.3;

double atLeast(double requested, double minimum) { return std::isnan(requested) ? minimum : std::max(requested, minimum); }

// Rounded halves away from zero, kept inside the 64-bit range.
int64_t roundedSide(double value)
{
    constexpr double limit = 9.2e18;
    return static_cast<int64_t>(std::llround(std::clamp(value, -limit, limit)));
}

std::string resizeMergeKey(const Uuid& id) { return "resize-" + id.uppercaseString(); }

} // namespace

void CanvasViewModel::postCardHeightChanged(const CanvasCard& placed)
{
    Hasher hasher;
    placed.card.hash(hasher);
    const int64_t signature = static_cast<int64_t>(hasher.finalize()) ^ roundedSide(placed.actualWidth) ^ roundedSide(placed.actualHeight);
    m_notificationCenter.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { CanvasNotifications::Key::cardId, placed.id }, { CanvasNotifications::Key::height, placed.actualHeight },
            { CanvasNotifications::Key::width, placed.actualWidth }, { CanvasNotifications::Key::signature, signature } });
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
        postCardHeightChanged(*updated);
}

void CanvasViewModel::resizeCard(const Uuid& cardId, Size size, bool suppressGroupLayout)
{
    const CanvasCard* found = card(cardId);
    if (!found)
        return;
    const Size clamped { atLeast(size.width, minWidth(found->card)), atLeast(size.height, minHeight(found->card)) };
    withHistoryOverride("Resize Card", resizeMergeKey(cardId), HistoryMergeMode::timeBound(resizeMergeWindow),
        [&] { applyCardSize(cardId, clamped, true); });
    if (suppressGroupLayout)
        return;
    if (const CanvasCard* resized = card(cardId); resized && resized->parentID && hooks.applyFolderLayoutIfNeeded)
        hooks.applyFolderLayoutIfNeeded(resized->parentID);
}

void CanvasViewModel::resizeImageCard(const Uuid& cardId, Size size, bool suppressGroupLayout)
{
    const Size clamped { atLeast(size.width, 120), atLeast(size.height, 120) };
    if (!card(cardId))
        return;
    withHistoryOverride("Resize Image", resizeMergeKey(cardId), HistoryMergeMode::timeBound(resizeMergeWindow),
        [&] { applyCardSize(cardId, clamped, false); });
    if (suppressGroupLayout)
        return;
    if (const CanvasCard* resized = card(cardId); resized && resized->parentID && hooks.applyFolderLayoutIfNeeded)
        hooks.applyFolderLayoutIfNeeded(resized->parentID);
}

} // namespace tolvin::desktop
