/*
 * Turns a root card and the cards below it into a share document in two stages. prepareExport
 * selects the cards, inlines external text and tables, rewrites local references and collects the
 * media they name in one context; readMedia then loads the media bytes into a copy of the
 * document. The stages are separate so that filesNeedingApproval can be answered in between, and
 * buildExport runs the whole sequence for a caller with a synchronous approval function.
 */
#include "Model/Services/Sharing/ShareBundler.hpp"

#include "Model/Models/CardCoding.hpp"

#include "Agent/Workspace/Cards/StoredCardContent.hpp"
#include "Agent/Workspace/Cards/StoredCardPath.hpp"
#include "Agent/Workspace/Cards/StoredCardStorageError.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonWriter.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

using ChildIndex = std::map<Uuid, std::vector<const CanvasCard*>>;

// Maps a parent's id to its children in card-list order. Null entries and cards without a parent
// are left out. The pointers are borrowed from `allCards`, which must outlive the index.
ChildIndex childIndex(const CanvasCardList& allCards)
{
    ChildIndex children;
    for (const auto& placed : allCards) {
        if (placed && placed->parentID)
            children[*placed->parentID].push_back(placed.get());
    }
    return children;
}

// Pre-order from the root: `visit` says whether to descend into a card (a folder's
// children come in card-list order) or stop the walk.
enum class Step { descend, skip, stop };

// Uses an explicit stack, so deep nesting cannot exhaust the call stack. Visiting starts at `root`
// itself, which need not be in `allCards`.
template<typename Visit>
void walk(const CanvasCard& root, const CanvasCardList& allCards, Visit visit)
{
    const ChildIndex children = childIndex(allCards);
    std::set<Uuid> visited;
    std::vector<const CanvasCard*> pending { &root };
    while (!pending.empty()) {
        const CanvasCard* card = pending.back();
        pending.pop_back();
        // A card is handled once per id. This ends the walk when parent links form a cycle and
        // ignores a second card with the same id.
        if (!visited.insert(card->id).second)
            continue;
        const Step step = visit(*card);
        if (step == Step::stop)
            return;
        if (step == Step::skip || !card->card.isFolder())
            continue;
        // Pushed in reverse because the stack is popped from the back: children A, B, C go on as
        // C, B, A, so A and everything below it come before B.
        if (const auto found = children.find(card->id); found != children.end())
            pending.insert(pending.end(), found->second.rbegin(), found->second.rend());
    }
}

std::string kindText(CardKind kind) { return std::string(rawValue(kind)); }

bool isExternalDescriptor(const AnyCodableValue* value)
{
    // A missing value, a non-object or a "mode" that is no string all count as not external, so
    // callers can pass the result of find() unchecked.
    const auto* object = value ? value->objectValue() : nullptr;
    const auto* mode = object ? object->find("mode") : nullptr;
    return mode && mode->stringValue() && ascii::lowercased(*mode->stringValue()) == "external";
}

std::optional<std::string> stringMember(const AnyCodableValue& descriptor, std::string_view key)
{
    const auto* member = descriptor[key];
    return member && member->stringValue() ? std::optional(*member->stringValue()) : std::nullopt;
}

// Card storage also reads descriptors naming files anywhere on the machine; a bundle
// takes content only from inside the project, so that no file leaves it unapproved.
void requireProjectPath(const std::optional<std::string>& path)
{
    if (path && externalLocalFileURL(*path))
        throw ShareExportError::invalidExternalSourcePath(*path);
}

// Replaces a storage error with one that names the offending path, where there is a path and the
// kind has a counterpart; otherwise the storage error goes on. It never returns, so the catch
// blocks calling it need no return value.
[[noreturn]] void throwMapped(const StoredCardStorageError& error, const std::optional<std::string>& path)
{
    if (!path || path->empty())
        throw error;
    switch (error.kind()) {
    case StoredCardStorageError::Kind::invalidPath:
        throw ShareExportError::invalidExternalSourcePath(*path);
    case StoredCardStorageError::Kind::missingSidecar:
        throw ShareExportError::missingExternalSource(*path);
    default:
        throw error;
    }
}

// The text an external descriptor names, or none when the value is no descriptor.
std::optional<std::string> resolveExternalTextContent(const AnyCodableValue* value, StoredTextContentFormat format,
    const fs::path& projectURL, const Uuid& cardID)
{
    if (!isExternalDescriptor(value))
        return std::nullopt;
    StoredTextContent content {
        .mode = StoredCardContentMode::external,
        .format = format,
        .value = std::nullopt,
        .path = stringMember(*value, "path"),
        .encoding = stringMember(*value, "encoding"),
    };
    // Checked before resolvedText, which would otherwise follow the path out of the project.
    requireProjectPath(content.path);
    try {
        return content.resolvedText(projectURL, cardID);
    } catch (const StoredCardStorageError& error) {
        throwMapped(error, content.path);
    }
}

std::optional<CSVTable> resolveExternalTableContent(const AnyCodableValue* value, const fs::path& projectURL, const Uuid& cardID)
{
    if (!isExternalDescriptor(value))
        return std::nullopt;
    // A "headerRow" that is not a boolean is treated as absent, leaving the choice to the table
    // source.
    const auto* headerRow = (*value)["headerRow"];
    StoredTableDataSource source {
        .mode = StoredCardContentMode::external,
        .columns = std::nullopt,
        .rows = std::nullopt,
        .format = stringMember(*value, "format"),
        .path = stringMember(*value, "path"),
        .encoding = stringMember(*value, "encoding"),
        .headerRow = headerRow && headerRow->boolValue() ? headerRow->boolValue() : std::nullopt,
    };
    // Same rule as for text: the path is refused before the table is read.
    requireProjectPath(source.path);
    try {
        return source.resolvedTable(projectURL, cardID);
    } catch (const StoredCardStorageError& error) {
        throwMapped(error, source.path);
    }
}

} // namespace

JsonObject ShareBundler::inlineExternalSources(JsonObject payload, const CanvasCard& card, CardKind kind, const fs::path& projectURL)
{
    // The kind's raw value doubles as the payload member that holds the content, both for the
    // lookup here and for writing it back.
    const std::string name = kindText(kind);
    if (kind != CardKind::richText && kind != CardKind::html && kind != CardKind::table)
        return payload;
    AnyCodableValue* contentValue = payload.find(name);
    if (!contentValue || !contentValue->isObject())
        return payload;
    // Works on a copy that replaces the member at the end, so an exception while resolving leaves
    // no half-changed content behind.
    JsonObject content = *contentValue->objectValue();
    // Overwrites the inline text only when the descriptor is external; otherwise existing text
    // stays. The descriptor itself remains in the content beside the resolved text.
    const auto resolveText = [&](std::string_view descriptorKey, StoredTextContentFormat format, std::string_view targetKey) {
        if (auto text = resolveExternalTextContent(content.find(descriptorKey), format, projectURL, card.id))
            content.set(std::string(targetKey), std::move(*text));
    };
    if (kind == CardKind::richText) {
        resolveText("markdownSource", StoredTextContentFormat::markdown, "markdown");
    } else if (kind == CardKind::html) {
        resolveText("htmlSource", StoredTextContentFormat::html, "html");
        resolveText("cssSource", StoredTextContentFormat::css, "css");
        resolveText("jsSource", StoredTextContentFormat::javascript, "js");
    } else if (auto table = resolveExternalTableContent(content.find("dataSource"), projectURL, card.id)) {
        content.set("columns", toJSONValue(table->columns));
        content.set("rows", toJSONValue(table->rows));
    }
    payload.set(name, std::move(content));
    return payload;
}

namespace {

JsonObject injectResolvedLinkPayloadFields(JsonObject payload, const CanvasCard& card, CardKind kind)
{
    if (kind != CardKind::link)
        return payload;
    AnyCodableValue* linkValue = payload.find("link");
    // A ratio already in the payload takes precedence over the computed one.
    if (!linkValue || !linkValue->isObject() || linkValue->objectValue()->contains("heroImageAspectRatio"))
        return payload;
    if (card.card.isImageHidden() || card.card.images().empty())
        return payload;
    JsonObject link = *linkValue->objectValue();
    // The default stands in when the card cannot tell its image's ratio, so a link with a visible
    // image still gets a value.
    link.set("heroImageAspectRatio", card.card.heroImageAspectRatio().value_or(ShareBundler::defaultHeroImageAspectRatio));
    payload.set("link", std::move(link));
    return payload;
}

ShareExportCard exportCard(const CanvasCard& card, ShareBundlerContext& context)
{
    // Building the payload also adds the media it refers to to `context`, so a card has to be
    // exported before the pending media are gathered.
    return ShareExportCard {
        .id = card.id.uppercaseString(),
        .parentID = card.parentID ? std::optional(card.parentID->uppercaseString()) : std::nullopt,
        .title = card.card.title,
        .type = kindText(card.card.kind),
        .payload = ShareBundler::processedPayload(card, context),
        .position = { card.position.x, card.position.y },
        .actualWidth = card.actualWidth,
        .actualHeight = card.actualHeight,
        .zIndex = card.zIndex,
        .shadowEnabled = card.card.shadowEnabled,
    };
}

} // namespace

std::vector<ShareFileApproval> PreparedShareExport::filesNeedingApproval() const
{
    std::vector<ShareFileApproval> files;
    for (const auto& media : pendingMedia) {
        // A deleted resource needs approval even when its file lies inside the project. The list
        // keeps the order of pendingMedia.
        if (media.isOutsideProject || media.isTombstone)
            files.push_back({ .path = media.source.debugPath, .file = media.readableFile, .isDeletedResource = media.isTombstone });
    }
    return files;
}

const CanvasCard* ShareBundler::unsupportedBrowserCard(const CanvasCard& rootCard, const CanvasCardList& allCards)
{
    // Points into the caller's cards; null means no browser card was reached. With several, it is
    // the first in walk order.
    const CanvasCard* found = nullptr;
    walk(rootCard, allCards, [&](const CanvasCard& card) {
        if (card.card.kind != CardKind::browser)
            return Step::descend;
        found = &card;
        return Step::stop;
    });
    return found;
}

std::vector<const CanvasCard*> ShareBundler::collectShareableCards(const CanvasCard& rootCard, const CanvasCardList& allCards)
{
    std::vector<const CanvasCard*> cards;
    walk(rootCard, allCards, [&](const CanvasCard& card) {
        // A chat card is left out without ending the walk, so its siblings are still collected.
        if (card.card.kind == CardKind::chat)
            return Step::skip;
        cards.push_back(&card);
        return Step::descend;
    });
    return cards;
}

AnyCodableValue ShareBundler::processedPayload(const CanvasCard& card, ShareBundlerContext& context)
{
    // The payload's own JSON form, dates as seconds since 2001 like any default encoding.
    const AnyCodableValue encoded = CardCoding::encode(card.card.rawPayload(), CardCodingProfile::clipboard);
    if (!encoded.isObject())
        throw ShareExportError::invalidPayload(card.id);
    const CardKind kind = card.card.kind;
    // The order matters: external sources are inlined before references are rewritten, so that
    // local files named inside the inlined text are found as well.
    JsonObject payload = inlineExternalSources(*encoded.objectValue(), card, kind, context.projectURL);
    payload = injectResolvedLinkPayloadFields(std::move(payload), card, kind);
    AnyCodableValue rewritten = ShareLocalResources::rewriteLocalResourceReferences(payload, context);
    // `payload` was passed above without a move, so it is still whole and can serve as the
    // fallback.
    if (!rewritten.isObject())
        rewritten = std::move(payload);
    std::string text;
    try {
        // The round trip through text shows that the payload can be written as JSON while the
        // card's id is still at hand for the error, and it leaves the keys sorted.
        text = rewritten.serialized(JsonWriteOptions { .sortedKeys = true });
    } catch (const EncodingError&) {
        throw ShareExportError::invalidProcessedPayload(card.id);
    }
    return AnyCodableValue::parse(text);
}

PreparedShareExport ShareBundler::prepareExport(const CanvasCard& rootCard, const CanvasCardList& allCards, const fs::path& projectURL,
    ShareExportMode mode)
{
    // Refuses the whole export before any payload is processed, even if only one nested card is a
    // browser.
    if (const CanvasCard* browser = unsupportedBrowserCard(rootCard, allCards))
        throw ShareExportError::unsupportedBrowserCard(browser->id);
    const auto cards = collectShareableCards(rootCard, allCards);
    // The walk always visits the root, so this happens only when the root is itself a chat card.
    if (cards.empty())
        throw ShareExportError::noShareableCards();
    // One context serves all the cards, so the media they refer to gather in a single map
    // whichever card names them.
    ShareBundlerContext context {
        .projectURL = projectURL,
        .localResourceStrategy = mode == ShareExportMode::preview ? ShareBundlerLocalResourceStrategy::previewProxy
                                                                   : ShareBundlerLocalResourceStrategy::publishBundle,
    };
    PreparedShareExport prepared { .projectURL = projectURL };
    ShareExportDocument& document = prepared.document;
    document.cards.reserve(cards.size());
    for (const CanvasCard* card : cards)
        document.cards.push_back(exportCard(*card, context));
    const std::string& title = rootCard.card.title;
    // An empty root title falls back to "Preview" or "Shared Collection", depending on the mode.
    document.title = !title.empty() ? title : mode == ShareExportMode::preview ? "Preview" : "Shared Collection";
    document.rootCardId = rootCard.id.uppercaseString();
    // Moves the media out of the map; the context is not used after this.
    for (auto& [key, media] : context.mediaByKey)
        prepared.pendingMedia.push_back(std::move(media));
    // The map is ordered by its own key, so the list is sorted again by id; approval questions and
    // document media follow this order.
    std::ranges::sort(prepared.pendingMedia, {}, &SharePendingMedia::id);
    return prepared;
}

ShareExportDocument ShareBundler::readMedia(const PreparedShareExport& prepared)
{
    ShareExportDocument document = prepared.document;
    document.media.reserve(prepared.pendingMedia.size());
    for (const auto& pending : prepared.pendingMedia) {
        std::string data = ShareLocalResources::readLocalMediaData(pending, prepared.projectURL);
        // Taken before `data` is moved below, and from the bytes really read, so size and content
        // agree.
        const auto size = static_cast<int64_t>(data.size());
        document.media.push_back({
            .id = pending.id,
            .placeholderUrl = pending.placeholderUrl,
            .originalPath = pending.originalPath,
            .contentType = pending.contentType,
            .sizeBytes = size,
            .data = std::move(data),
        });
    }
    return document;
}

ShareExportDocument ShareBundler::buildExport(const CanvasCard& rootCard, const CanvasCardList& allCards, const fs::path& projectURL,
    ShareExportMode mode, const Approval& approve)
{
    const PreparedShareExport prepared = prepareExport(rootCard, allCards, projectURL, mode);
    const auto files = prepared.filesNeedingApproval();
    // An empty `approve` counts as a refusal when files need approval; when none do, it is not
    // called. The test stands before readMedia, so unapproved media files are not loaded into the
    // document.
    if (!files.empty() && !(approve && approve(files)))
        throw ShareExportError::unapprovedLocalFiles();
    return readMedia(prepared);
}

} // namespace tolvin::desktop
