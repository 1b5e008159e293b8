// Inbox items placed on the open board: at a point, in a row, or into a drop group; a
// card made from an item's preview may be finished in the background afterwards.
#include "Data/Model/URLTools.hpp"
#include "Model/Models/VideoCardContent.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <filesystem>

namespace tolvin::desktop {

namespace {

// An item becomes a video card by its address, a copy of its finished preview, or a link card
// built from its payload; a drop into a group accepts only the preview. Cards made from previews
// may then be finished in the background, by matching a style or normalizing SVG images. A
// signature of the card data ties the two halves together: it is taken just before insertion, and
// the late result is written only if the card still matches it. Any change to the data before
// insertion must therefore come before the signature.
constexpr double rowPitch = 380;
constexpr double groupInset = 24;
constexpr double groupFirstRowOffset = 48;
constexpr double groupGapBelowChildren = 36;
// Assumed for a child whose actual height is 1 or less, to keep the next card clear of it.
constexpr double unmeasuredChildHeight = 1200;

std::string lowercasedExtension(const Url& url)
{
    const std::string path = url.path().value_or(url.percentEncodedPath());
    const std::string extension = std::filesystem::path(path).extension().string();
    // The leading dot is dropped; the empty case is kept apart because substr(1) on an empty
    // string would throw.
    return unicode::lowercased(extension.empty() ? extension : extension.substr(1));
}

bool isSVGLike(const std::string& image)
{
    const std::string lowered = unicode::lowercased(image);
    // This plain text search also catches addresses that do not parse and those where the .svg
    // part is not the end of the path.
    if (lowered.find(".svg?") != std::string::npos || lowered.find(".svg#") != std::string::npos)
        return true;
    const auto url = Url::parse(image);
    if (!url)
        return false;
    const std::string extension = lowercasedExtension(*url);
    return extension == "svg" || extension == "svgz";
}

bool hasSVGLike(const std::vector<std::string>& images)
{
    return std::ranges::any_of(images, isSVGLike);
}

} // namespace

uint64_t CanvasViewModel::cardSignature(const CardData& card)
{
    Hasher hasher;
    card.hash(hasher);
    return hasher.finalize();
}

// Gives nothing while the preview is loading or missing, or if the address does not parse.
std::optional<PreparedBrowserInboxMaterialization> CanvasViewModel::preparedBrowserInboxMaterialization(const BrowserInboxItemRecord& item) const
{
    if (item.previewState == BrowserInboxPreviewState::loading || !item.previewCard)
        return std::nullopt;
    const auto url = Url::parse(URLTools::normalize(item.payload.url));
    if (!url)
        return std::nullopt;
    const CardData& preview = *item.previewCard;
    const bool isLink = preview.kind == CardKind::link;
    PreparedBrowserInboxMaterialization prepared { .url = *url, .cardData = {} };
    prepared.shouldApplyStyleInBackground = hasLLMAccessForLinkPreview();
    prepared.initialImages = isLink ? preview.images() : std::vector<std::string>();
    prepared.shouldNormalizeImagesInBackground = hasSVGLike(prepared.initialImages);
    // A link preview's own sanitized HTML is preferred for the style search; the item's payload
    // serves otherwise.
    const auto sanitized = isLink ? preview.sanitizedHTML() : std::nullopt;
    prepared.styleSearchHTML = sanitized ? sanitized : item.payload.html;
    CardData copy = preview;
    // A fresh id lets the same item be placed more than once without two cards sharing one.
    copy.id = Uuid::random();
    copy.responsibleAgentChatId = std::nullopt;
    prepared.cardData = std::move(copy);
    // Taken after the id and the chat link have changed, so that it describes the card as
    // inserted.
    prepared.initialSignature = cardSignature(prepared.cardData);
    return prepared;
}

std::optional<Uuid> CanvasViewModel::materializeBrowserInboxItem(const BrowserInboxItemRecord& item, std::optional<Point> at, bool placeAtCenter,
    bool focusOnLoad, bool selectInsertedCard)
{
    const Point point = at ? *at : currentViewportCenter();
    const auto url = Url::parse(URLTools::normalize(item.payload.url));
    if (!url)
        return std::nullopt;
    // Checked before the preview, so a video address gives a video card even when a finished
    // preview exists.
    if (VideoCardContent::supportedVideoExtensions().contains(lowercasedExtension(*url)) || VideoCardContent::extractInstagramShortcode(*url)) {
        const Uuid id = addVideoCard(*url, point, placeAtCenter, focusOnLoad);
        if (selectInsertedCard)
            selectCard(id, false);
        return id;
    }
    if (item.previewState != BrowserInboxPreviewState::loading && item.previewCard) {
        const auto prepared = preparedBrowserInboxMaterialization(item);
        if (!prepared)
            return std::nullopt;
        const Uuid id = addCardData(prepared->cardData, point, focusOnLoad, placeAtCenter);
        if (selectInsertedCard)
            selectCard(id, false);
        scheduleMaterializedBrowserInboxFinalization(id, *prepared);
        return id;
    }
    // Reached when the preview is loading or absent; the card is then built from the payload.
    const Uuid id = addBrowserLinkCard(*url, item.payload, point, true, placeAtCenter);
    if (selectInsertedCard)
        selectCard(id, false);
    return id;
}

// Unlike placement at a point, this has neither the video case nor the payload fallback: without a
// usable preview, or if the target is not a group, nothing is inserted.
std::optional<Uuid> CanvasViewModel::materializeBrowserInboxItem(const BrowserInboxItemRecord& item, const Uuid& intoGroup, bool focusOnLoad)
{
    const auto prepared = preparedBrowserInboxMaterialization(item);
    if (!prepared)
        return std::nullopt;
    const auto origin = browserInboxInsertionOrigin(intoGroup);
    if (!origin)
        return std::nullopt;
    const auto linkTemplate = linkCardTemplateCard(intoGroup, std::nullopt, &cards());
    PreparedBrowserInboxMaterialization record = *prepared;
    if (linkTemplate)
        record.cardData = applyingLinkCardTemplate(*linkTemplate, prepared->cardData);
    // The template may have changed the data. With the earlier signature the background step would
    // take that for an edit and drop its result.
    record.initialSignature = cardSignature(record.cardData);
    // A template already sets the look, so no style match is wanted on top of it.
    record.shouldApplyStyleInBackground = !linkTemplate && prepared->shouldApplyStyleInBackground;
    const Uuid id = addCardData(record.cardData, *origin, intoGroup, focusOnLoad);
    scheduleMaterializedBrowserInboxFinalization(id, record);
    return id;
}

std::map<Uuid, Uuid> CanvasViewModel::materializeBrowserInboxItems(const std::vector<BrowserInboxItemRecord>& items, const Uuid& intoGroup)
{
    std::map<Uuid, Uuid> placed;
    for (const auto& item : items) {
        // The origin is worked out anew for each item, so cards added to the group before it are
        // taken into account.
        if (const auto id = materializeBrowserInboxItem(item, intoGroup, false))
            placed[item.id] = *id;
    }
    return placed;
}

std::map<Uuid, Uuid> CanvasViewModel::materializeBrowserInboxItems(const std::vector<BrowserInboxItemRecord>& items, Point near, double /*diagonalOffset*/)
{
    std::map<Uuid, Uuid> placed;
    std::set<Uuid> inserted;
    const double count = double(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // Centres the row on the point: three items near x = 1000 land at 620, 1000 and 1380.
        // Items that fail to place leave their slot empty.
        const Point point { near.x - (count - 1) * rowPitch * 0.5 + double(i) * rowPitch, near.y };
        if (const auto id = materializeBrowserInboxItem(items[i], point, true, false, false)) {
            placed[items[i].id] = *id;
            inserted.insert(*id);
        }
    }
    // The cards are inserted unselected and selected together here. If none was placed, the
    // previous selection and editing state stay untouched.
    if (!inserted.empty()) {
        editableCardId = std::nullopt;
        selectedImageCardId = std::nullopt;
        // An open action input was shown for the earlier selection or board context, so it is
        // closed before the selection changes.
        if (isActionInputVisible.get())
            hideActionInput();
        setSelectedCardIds(std::move(inserted));
    }
    return placed;
}

// An empty group at (100, 100) gives (124, 148). Otherwise the new card aligns with the leftmost
// child, below the lowest bottom edge: children at x 40 and 60 with bottoms at 300 and 500 give
// (40, 536).
std::optional<Point> CanvasViewModel::browserInboxInsertionOrigin(const Uuid& forGroup) const
{
    const CanvasCard* group = card(forGroup);
    if (!group || !group->card.isGroupNode())
        return std::nullopt;
    std::optional<double> minX;
    std::optional<double> maxBottom;
    for (const auto& child : cards()) {
        if (child->parentID != forGroup)
            continue;
        const double height = child->actualHeight <= 1 ? unmeasuredChildHeight : child->actualHeight;
        minX = std::min(minX.value_or(child->position.x), child->position.x);
        maxBottom = std::max(maxBottom.value_or(child->position.y + height), child->position.y + height);
    }
    if (!minX)
        return Point { group->position.x + groupInset, group->position.y + groupFirstRowOffset };
    return Point { *minX, *maxBottom + groupGapBelowChildren };
}

void CanvasViewModel::scheduleMaterializedBrowserInboxFinalization(const Uuid& insertedId, const PreparedBrowserInboxMaterialization& prepared)
{
    if (!prepared.shouldApplyStyleInBackground && !prepared.shouldNormalizeImagesInBackground)
        return;
    if (!m_taskScheduler)
        return;
    // Finished handles are dropped whenever a new one is added, which keeps the list from growing
    // without end.
    std::erase_if(m_browserInboxFinalizations, [](const TaskHandle& task) { return task.isDone(); });
    m_browserInboxFinalizations.push_back(m_taskScheduler->start(finalizeMaterializedBrowserInboxCard(insertedId, prepared)));
}

Task<void> CanvasViewModel::finalizeMaterializedBrowserInboxCard(Uuid cardId, PreparedBrowserInboxMaterialization prepared)
{
    const CanvasCard* inserted = card(cardId);
    const std::optional<Uuid> group = inserted ? inserted->parentID : std::nullopt;
    // Looked up again, as a template may have appeared since the card was inserted.
    const auto linkTemplate = linkCardTemplateCard(group, cardId, &cards());

    std::optional<CardData> similar;
    if (prepared.shouldApplyStyleInBackground && !linkTemplate && hasLLMAccessForLinkPreview()) {
        const std::string content = buildSearchContentFromSanitizedHTML(prepared.styleSearchHTML, prepared.url);
        similar = matchStyleExample(content, prepared.url, cardId).similarCard;
    }

    std::optional<std::vector<std::string>> images;
    if (prepared.shouldNormalizeImagesInBackground && hasSVGLike(prepared.initialImages)) {
        const CanvasCard* current = card(cardId);
        const std::string title = current ? current->card.title : std::string();
        std::string baseName = linkImageBaseName(title, prepared.url) + "-image";
        std::vector<std::string> initial = prepared.initialImages;
        // The only suspension here. The board can change meanwhile, so no card pointer from above
        // is used after it and the card is looked up again by id.
        auto normalized = co_await normalizeLinkCardSVGImagesIfNeeded(std::move(initial), std::move(baseName), true);
        images = std::move(normalized);
    }
    if (!similar && !images)
        co_return;

    withHistorySuppressed([&] {
        const auto index = cardIndex(cardId);
        if (!index)
            return;
        const CanvasCard& onBoard = *cards()[*index];
        // Any difference from the inserted data, such as an edit by the user, leaves the card
        // alone and discards the whole result.
        if (cardSignature(onBoard.card) != prepared.initialSignature)
            return;
        CardData updated = onBoard.card;
        if (similar)
            applyStyleMatch(updated, similar, true);
        if (images && *images != prepared.initialImages) {
            updated.setImages(*images);
            if (updated.kind == CardKind::link) {
                if (images->empty())
                    updated.setIsImageHidden(true);
                const auto count = int64_t(images->size());
                // Keeps the index inside the new list: index 3 with two images becomes 1, and with
                // none it becomes 0.
                if (updated.currentImageIndex() >= count)
                    updated.setCurrentImageIndex(std::max<int64_t>(count - 1, 0));
            }
        }
        // Applied last, so the parent's template has the final say over the matched style and the
        // new images.
        if (const auto parentTemplate = linkCardTemplateCard(onBoard.parentID, cardId, &cards()))
            updated = applyingLinkCardTemplate(*parentTemplate, updated);
        if (updated == onBoard.card)
            return;
        // Copied before the update, because onBoard refers to the card as it was and may not
        // outlast the change.
        const std::optional<Uuid> parent = onBoard.parentID;
        updateCard(cardId, [&](CardData& data) { data = updated; });
        if (parent)
            applyFolderLayoutIfNeeded(parent);
    });
}

} // namespace tolvin::desktop
