// Addresses reaching the board: media become image or video cards, anything else a
// "Loading..." link card that link-card completion fills in later.
#include "Model/Models/VideoCardContent.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Unicode.hpp"

#include <filesystem>

namespace tolvin::desktop {

namespace {

// The lower-cased path extension without its dot.
std::string pathExtension(const Url& url)
{
    // Prefers the decoded path, so that escaped characters don't end up in the extension; the
    // encoded path is the fallback.
    const std::string path = url.path().value_or(url.percentEncodedPath());
    const std::string extension = std::filesystem::path(path).extension().string();
    // "photo.JPG" gives "jpg". The empty case is kept apart because substr(1) on an empty string
    // throws.
    return unicode::lowercased(extension.empty() ? extension : extension.substr(1));
}

} // namespace

const std::set<std::string>& CanvasViewModel::supportedImageExtensions()
{
    static const std::set<std::string> extensions { "jpg", "jpeg", "png", "gif", "webp", "heic", "heif", "tif", "tiff", "bmp", "avif" };
    return extensions;
}

const std::set<std::string>& CanvasViewModel::externalRichTextFileExtensions()
{
    static const std::set<std::string> extensions { "md", "markdown", "mdown", "mkd", "txt" };
    return extensions;
}

// Video is tested before image, and an Instagram shortcode counts as video even without a file
// extension. The useLLM choice matters only to link cards, while focusOnLoad is passed only to the
// media cards.
void CanvasViewModel::addCard(const Url& url, Point point, bool useLLM, bool placeAtCenter, bool focusOnLoad)
{
    const std::string extension = pathExtension(url);
    if (VideoCardContent::supportedVideoExtensions().contains(extension) || VideoCardContent::extractInstagramShortcode(url)) {
        addVideoCard(url, point, placeAtCenter, focusOnLoad);
        return;
    }
    if (supportedImageExtensions().contains(extension)) {
        addImageCard(url, point, placeAtCenter, focusOnLoad, std::nullopt);
        return;
    }
    addLinkCard(url, std::nullopt, false, point, useLLM, true, placeAtCenter);
}

void CanvasViewModel::addCard(const std::string& fromURLString, Point point, bool useLLM, bool placeAtCenter, bool focusOnLoad,
    const std::optional<std::string>& /*methodOverride*/)
{
    std::string text = unicode::trimmingWhitespace(fromURLString);
    if (text.find("://") == std::string::npos)
        text = "https://" + text;
    const auto url = Url::parse(text);
    // A host is required except for file addresses, which normally have none.
    if (!url || !url->scheme() || (!url->host() && !url->isFileURL())) {
        urlCardLoadingError = "Invalid URL: " + fromURLString;
        return;
    }
    addCard(*url, point, useLLM, placeAtCenter, focusOnLoad);
}

std::string CanvasViewModel::linkPlaceholderNote(const std::optional<std::string>& selectionNote)
{
    return selectionNote ? unicode::trimmingWhitespace(*selectionNote) : std::string();
}

// Inserts the placeholder at once, starts the completion as a task and returns the id without
// waiting for the content. The context carries the card's id and merge key to both steps, so the
// placeholder must be on the board before the completion starts.
Uuid CanvasViewModel::addLinkCard(const Url& url, const std::optional<std::string>& selectionText, bool fromBrowser, Point point, bool useLLM,
    bool setLoadingState, bool placeAtCenter, const std::optional<BrowserIngestionPayload>& browserPayload)
{
    // The shared loading flag and error are reset only on request; a caller that passes false
    // leaves the state shown to the user alone.
    if (setLoadingState) {
        isLoadingURLCard = true;
        urlCardLoadingError = std::nullopt;
    }
    LinkCardPlaceholderContext context;
    // Built from the card's random id, so history steps of different link cards don't share a key.
    context.mergeKey = "add-link-" + context.id.uppercaseString();
    if (selectionText)
        context.selectionNote = unicode::trimmingWhitespace(*selectionText);
    context.note = linkPlaceholderNote(context.selectionNote);
    context.url = url.string();
    context.source = fromBrowser ? "browser_extension" : "url";
    const auto host = url.host();
    context.host = host && !host->empty() ? *host : "unknown";
    context.placeAtCenter = placeAtCenter;
    context.viewportCenter = point;
    context.setLoadingState = setLoadingState;
    const bool hasLLMAccess = hasLLMAccessForLinkPreview();

    // The same size as the one insertLinkCardPlaceholder stores on the card. Change both together,
    // or the origin is worked out for a size the card doesn't have.
    constexpr Size size { 360, 320 };
    insertLinkCardPlaceholder(context, creatorPosition(point, size, placeAtCenter));
    if (m_taskScheduler) {
        // Handles of finished completions are dropped before a new one is added, so the list
        // doesn't grow with every link. Without a scheduler only the placeholder is inserted.
        std::erase_if(m_linkCardCompletions, [](const TaskHandle& completion) { return completion.isDone(); });
        m_linkCardCompletions.push_back(m_taskScheduler->start(
            completeLinkCard(context, browserPayload, context.selectionNote, useLLM, hasLLMAccess, false, setLoadingState, false)));
    }
    return context.id;
}

void CanvasViewModel::insertLinkCardPlaceholder(const LinkCardPlaceholderContext& context, Point origin)
{
    CardData::Parameters parameters;
    parameters.id = context.id;
    parameters.link = context.url;
    parameters.note = context.note;
    parameters.isLoading = true;
    CanvasCard placed(CardData::create(CardKind::link, context.title, std::move(parameters)), origin, currentFolderId.get(), historyNow());
    placed.actualWidth = 360;
    placed.actualHeight = 320;
    const Uuid id = commitCreatedCard(std::move(placed), { "Add Link", context.mergeKey, HistoryMergeMode::always() });
    // Remembers the wanted centre until the card is measured. updateCardLayout then takes the
    // entry out and places the card around that point by its real size.
    if (context.placeAtCenter)
        pendingCenterById[id] = context.viewportCenter;
    Analytics::capture("card_created", { { "kind", "link" }, { "source", context.source }, { "host", context.host } });
}

bool CanvasViewModel::hasLLMAccessForLinkPreview() const
{
    // An unset hook counts as no access.
    return hooks.hasLLMAccessForLinkPreview && hooks.hasLLMAccessForLinkPreview();
}

// Call after the images of a link card have changed. With index 5 and three images left, the index
// becomes 2; with none left it becomes 0 and the image area is hidden.
void CanvasViewModel::reconcileLinkCardImageVisibility(CardData& card)
{
    if (card.kind != CardKind::link)
        return;
    // Signed, so that count - 1 is -1 for an empty list and is raised to 0, instead of wrapping
    // round.
    const auto count = static_cast<int64_t>(card.images().size());
    if (card.currentImageIndex() >= count)
        card.setCurrentImageIndex(std::max<int64_t>(count - 1, 0));
    card.setIsImageHidden(count == 0);
}

} // namespace tolvin::desktop
