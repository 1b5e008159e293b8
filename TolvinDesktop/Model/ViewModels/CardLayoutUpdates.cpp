/*
 * Works out how high link cards must be for their visible content and writes measured sizes back
 * to the board. The height comes from the rendered layout, or from a sum of the card's sections
 * when that gives no usable number. Cards are shared between lists, so a change replaces the card
 * in a copy of the list, which is then set on the model. Layout of parent groups comes last, when
 * the new sizes are already stored.
 */
#include "Model/ViewModels/CardLayoutUpdates.hpp"

#include "Model/Components/LinkCardLayout.hpp"
#include "Model/Components/RichTextStyle.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tolvin::desktop {

namespace {

constexpr double fixedVerticalAllowance = 24;
constexpr double multipleImagesAllowance = 15;

bool isLinkCard(const CanvasCard& card)
{
    return card.card.kind == CardKind::link;
}

// Looks only at the direct parent, and does nothing unless that is a group with automatic layout.
void applyParentLayoutIfNeeded(CanvasViewModel& model, const Uuid& cardId)
{
    const CanvasCard* card = model.card(cardId);
    if (!card || !card->parentID)
        return;
    const CanvasCard* parent = model.card(*card->parentID);
    if (parent && parent->card.isAutoLayoutGroupNode())
        model.applyFolderLayoutIfNeeded(parent->id);
}

} // namespace

// A width of 1 or less means the card has not been measured yet, so the default width stands in. A
// measured width is raised to the card's minimum.
double LinkCardHeights::measureWidth(const CanvasCard& card)
{
    if (card.actualWidth <= 1)
        return unmeasuredWidth;
    return std::max(CanvasViewModel::minWidth(card.card), card.actualWidth);
}

std::optional<double> LinkCardHeights::renderedVisibleLinkCardHeight(const CanvasCard& card)
{
    if (!isLinkCard(card))
        return std::nullopt;
    const double height = LinkCardLayout::make(card.card, measureWidth(card)).height;
    // A height that is infinite, NaN, zero or negative is reported as none, which lets the caller
    // fall back to the analytic sum.
    if (!std::isfinite(height) || height <= 0)
        return std::nullopt;
    return height;
}

double LinkCardHeights::linkCardTitleHeight(const CanvasCard& card, double cardWidth)
{
    const std::string& title = card.card.title;
    // An empty title is measured as the word "Title", so the section keeps its height.
    return RichTextStyle::title().measuredHeight(title.empty() ? "Title" : title, LinkCardLayout::contentWidth(cardWidth));
}

double LinkCardHeights::linkCardNoteHeight(const CanvasCard& card, double cardWidth)
{
    return RichTextStyle::note().measuredHeight(card.card.note(), LinkCardLayout::contentWidth(cardWidth));
}

double LinkCardHeights::linkCardRowListHeight(const CanvasCard& card, double cardWidth)
{
    if (!isLinkCard(card))
        return 0;
    return tolvin::desktop::linkCardRowListHeight(card.card.rowItems(), cardWidth);
}

// Adds up the visible sections, the gaps between them, the image block and a fixed allowance.
// Without an image, sections of 40, 20 and 30 give 90 + 24 plus two gaps, raised to the card's
// minimum height if that is larger.
double LinkCardHeights::analyticallyMeasuredVisibleLinkCardHeight(const CanvasCard& card)
{
    const CardData& data = card.card;
    const double width = measureWidth(card);
    const double inner = std::max(width - 2 * LinkCardLayout::padding, 1.0);
    const double minimum = CanvasViewModel::minHeight(data);

    double imageBlock = 0;
    if (!data.isImageHidden()) {
        // The lower bound on the ratio limits the height: a very tall, narrow image gets at most
        // inner divided by the smallest ratio.
        const double ratio = std::max(data.heroImageAspectRatio().value_or(LinkCardLayout::defaultImageAspectRatio), LinkCardLayout::smallestImageAspectRatio);
        imageBlock = inner / ratio + LinkCardLayout::padding + (data.hasMultipleImages() ? multipleImagesAllowance : 0);
    }

    std::vector<double> sections;
    if (!data.isTitleHidden())
        sections.push_back(linkCardTitleHeight(card, width));
    if (!data.isNoteHidden())
        sections.push_back(unicode::trimmingWhitespace(data.note()).empty() ? LinkCardLayout::notePlaceholderHeight : linkCardNoteHeight(card, width));
    if (!data.rowItems().empty())
        sections.push_back(linkCardRowListHeight(card, width) + LinkCardLayout::rowListBottomPadding);
    if (!data.isLinkHidden())
        sections.push_back(LinkCardLayout::linkLineHeight);

    // Without sections only the image counts. Returning here also keeps the unsigned size() - 1
    // below from wrapping round.
    if (sections.empty())
        return std::max(imageBlock, minimum);
    double total = imageBlock + fixedVerticalAllowance + LinkCardLayout::sectionSpacing * double(sections.size() - 1);
    for (const double section : sections)
        total += section;
    return std::max(total, minimum);
}

// Works on a copy of the list and leaves the caller's list as it is. The result says whether a
// height changed and which parents need a new layout.
VisibleContentMutationResult LinkCardHeights::recalculatedVisibleContentMutationCards(const CanvasCardList& cards, const std::set<Uuid>& cardIds)
{
    VisibleContentMutationResult result { cards, {}, false };
    if (cardIds.empty())
        return result;
    for (auto& shared : result.cards) {
        if (!cardIds.contains(shared->id))
            continue;
        if (isLinkCard(*shared)) {
            const double height = renderedVisibleLinkCardHeight(*shared).value_or(analyticallyMeasuredVisibleLinkCardHeight(*shared));
            const double stored = std::max(CanvasViewModel::minHeight(shared->card), std::round(height));
            // Heights are stored rounded, and differences up to 0.5 are ignored. With 200 stored,
            // a measured 200.4 changes nothing, while 201.6 stores 202.
            if (std::abs(shared->actualHeight - stored) > 0.5) {
                // The card object may be shared with other lists, so it is copied and replaced
                // rather than edited.
                CanvasCard changed = *shared;
                changed.actualHeight = stored;
                shared = makeSharedCard(std::move(changed));
                result.didChange = true;
            }
        }
        // Parents are collected for each requested card, also when its height stayed the same or
        // it isn't a link card.
        if (shared->parentID)
            result.affectedParentIds.insert(*shared->parentID);
    }
    return result;
}

// Stores a measured size, without history steps for it. A missing height or width leaves that side
// alone, and an unknown id changes nothing.
void updateCardLayout(CanvasViewModel& model, const Uuid& cardId, std::optional<double> height, std::optional<double> width,
    bool suppressGroupLayout)
{
    model.withHistorySuppressed([&] {
        const auto index = model.cardIndex(cardId);
        if (!index)
            return;
        // Reads the current list each time, so every change builds on the one before. The index
        // found above is reused, so the order of cards must not change in between.
        const auto assign = [&](const auto& change) {
            CanvasCardList cards = model.cards();
            CanvasCard card = *cards[*index];
            change(card);
            cards[*index] = makeSharedCard(std::move(card));
            model.setCards(std::move(cards));
        };
        if (height)
            assign([&](CanvasCard& card) { card.actualHeight = *height; });
        if (width)
            assign([&](CanvasCard& card) { card.actualWidth = *width; });
        // Comes after the size assignments, because the centring below uses the new size.
        const auto pending = model.pendingCenterById.find(cardId);
        if (pending == model.pendingCenterById.end())
            return;
        const Point center = pending->second;
        // Removed once used, so later measurements don't move the card back to this point.
        model.pendingCenterById.erase(pending);
        assign([&](CanvasCard& card) {
            // A centre of (500, 400) and a size of 360 by 320 give the position (320, 240). A side
            // not measured yet uses its default or estimate.
            const double halfWidth = card.actualWidth > 1 ? card.actualWidth / 2 : LinkCardHeights::unmeasuredWidth / 2;
            const double halfHeight = card.actualHeight > 1 ? card.actualHeight / 2 : CanvasViewModel::estimatedSize(card.card).height / 2;
            card.position = { center.x - halfWidth, center.y - halfHeight };
        });
    });
    if (!suppressGroupLayout)
        applyParentLayoutIfNeeded(model, cardId);
}

void recalculateLayoutForVisibleContentMutations(CanvasViewModel& model, const std::set<Uuid>& cardIds)
{
    auto result = LinkCardHeights::recalculatedVisibleContentMutationCards(model.cards(), cardIds);
    // The new heights are set before the parents are laid out, so the layout finds them in the
    // model.
    if (result.didChange)
        model.setCards(std::move(result.cards));
    for (const auto& parentId : result.affectedParentIds)
        model.applyFolderLayoutIfNeeded(parentId);
}

void commitLinkCardTemplateChange(CanvasViewModel& model, CanvasCardList updatedCards, const std::set<Uuid>& groupIds,
    const std::set<Uuid>& contentChangedCardIds)
{
    model.setCards(std::move(updatedCards));
    // With changed content, the groups to lay out are the parents of those cards; groupIds is used
    // only when no content changed.
    if (!contentChangedCardIds.empty()) {
        recalculateLayoutForVisibleContentMutations(model, contentChangedCardIds);
        return;
    }
    for (const auto& groupId : groupIds)
        model.applyFolderLayoutIfNeeded(groupId);
}

} // namespace tolvin::desktop
