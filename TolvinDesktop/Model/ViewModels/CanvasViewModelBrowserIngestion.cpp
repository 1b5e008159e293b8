// Page captures from the browser extensions reaching the open board: a document of the
// selection, media cards, a jump to the existing card of the page, a new link card, or a
// browser task's saved page.
#include "Data/Generation/LinkPreviewLoader.hpp"
#include "Data/Model/ImageHeuristics.hpp"
#include "Data/Model/URLTools.hpp"
#include "Model/Models/VideoCardContent.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Unicode.hpp"

#include <filesystem>

namespace tolvin::desktop {

namespace {

// Turns a page captured in a browser into a change on the board. ingestBrowserPayload tries its
// cases in a fixed order and returns at the first that fits: selected text, video, image, a link
// card already in the current folder, and last a new link card. The selection case comes before
// the address is parsed, so selected text still becomes a document when the page address is
// unusable. ingestBrowserTaskPayload is a separate path that saves the captured HTML as a resource
// and builds a local link card around that file. Both work on the address as URLTools::normalize
// returns it.
std::string pathExtension(const Url& url)
{
    const std::string path = url.path().value_or(url.percentEncodedPath());
    const std::string extension = std::filesystem::path(path).extension().string();
    // The dot is cut off and the rest lowercased, so "/a/Photo.JPG" gives "jpg". The test for
    // empty is needed because substr(1) on an empty string throws std::out_of_range.
    return unicode::lowercased(extension.empty() ? extension : extension.substr(1));
}

std::string trimmed(const std::optional<std::string>& text)
{
    return text ? unicode::trimmingWhitespace(*text) : std::string();
}

// The first non-empty of the captured title, the host, the address and `fallback`.
std::string firstNonEmpty(const std::optional<std::string>& capturedTitle, const std::string& normalizedURLString,
    const std::optional<Url>& parsedURL, std::string fallback)
{
    // Only emptiness is tested, so a title made of spaces would win here. ingestBrowserTaskPayload
    // passes a title it has already trimmed, which lets a blank one fall through to the host.
    if (capturedTitle && !capturedTitle->empty())
        return *capturedTitle;
    if (parsedURL) {
        if (const auto host = parsedURL->host(); host && !host->empty())
            return *host;
    }
    if (!normalizedURLString.empty())
        return normalizedURLString;
    return fallback;
}

} // namespace

bool CanvasViewModel::isDirectImageIngestionURL(const Url& url)
{
    // Judged by the path's extension alone; an image whose address carries no extension is not
    // recognised.
    return supportedImageExtensions().contains(pathExtension(url));
}

std::string CanvasViewModel::browserTaskHTMLResourceBaseName(const std::optional<std::string>& capturedTitle,
    const std::string& normalizedURLString, const std::optional<Url>& parsedURL)
{
    // The suffix is added after slugging, so it stays in the name whichever of the candidates was
    // used.
    return LinkPreviewLoader::slug(firstNonEmpty(capturedTitle, normalizedURLString, parsedURL, "captured-page")) + "-page";
}

std::string CanvasViewModel::browserTaskCardTitle(const std::optional<std::string>& capturedTitle, const std::string& normalizedURLString,
    const std::optional<Url>& parsedURL)
{
    return firstNonEmpty(capturedTitle, normalizedURLString, parsedURL, "Captured Page");
}

Uuid CanvasViewModel::addBrowserLinkCard(const Url& url, const std::optional<BrowserIngestionPayload>& payload, Point point, bool useLLM,
    bool placeAtCenter)
{
    // A missing payload, a missing selection and a selection without text all end up as nullopt.
    const std::optional<std::string> selection = payload && payload->selection ? payload->selection->text : std::nullopt;
    return addLinkCard(url, selection, payload.has_value(), point, useLLM, false, placeAtCenter, payload);
}

void CanvasViewModel::ingestBrowserPayload(const BrowserIngestionPayload& payload, Point near, bool useLLM, bool placeAtCenter, bool focusOnLoad)
{
    const std::string sourceApplication = payload.sourceApplication.value_or("unknown");
    // Used for the analytics event only. It also counts a selection that has HTML but no text,
    // while the document case below needs text.
    const bool hasSelection = payload.selection
        && ((payload.selection->text && !payload.selection->text->empty()) || (payload.selection->html && !payload.selection->html->empty()));
    Analytics::capture("browser_ingest_received", {
        { "source_application", sourceApplication },
        { "has_html", payload.html.has_value() },
        { "has_selection", hasSelection },
        { "host", Analytics::urlHost(payload.url).value_or("invalid") },
    });

    // Trimming and lowercasing let " Selection " match "selection". A missing mode becomes an
    // empty string, which matches no case and is reported as "unknown".
    const std::string mode = unicode::lowercased(trimmed(payload.mode));
    const std::optional<std::string> selectionText
        = payload.selection && payload.selection->text ? std::optional(unicode::trimmingWhitespace(*payload.selection->text)) : std::nullopt;
    // In selection mode with blank or missing text the payload falls through to the address cases,
    // so the page itself is captured instead.
    if (mode == "selection" && selectionText && !selectionText->empty()) {
        addRichTextCard(*selectionText, std::nullopt, near, focusOnLoad, placeAtCenter, RichTextSizingMode::adaptToContent, std::nullopt,
            std::nullopt, std::nullopt);
        Analytics::capture("browser_ingest_selection_document_created",
            { { "source_application", sourceApplication }, { "text_length", int64_t(unicode::graphemeCount(*selectionText)) } });
        return;
    }

    const std::string normalized = URLTools::normalize(payload.url);
    const auto pageURL = Url::parse(normalized);
    if (!pageURL) {
        Analytics::capture("browser_ingest_invalid_url");
        return;
    }
    const std::string host = Analytics::urlHost(normalized).value_or("unknown");
    const std::string reportedMode = mode.empty() ? "unknown" : mode;
    const std::string extension = pathExtension(*pageURL);

    // Video is tested before image, so an address ending in a video extension becomes a video card
    // even in image mode. Instagram pages are recognised by their shortcode, whatever the
    // extension.
    if (VideoCardContent::supportedVideoExtensions().contains(extension) || VideoCardContent::extractInstagramShortcode(*pageURL)) {
        const Uuid id = addVideoCard(*pageURL, near, placeAtCenter, focusOnLoad);
        Analytics::capture("browser_ingest_video_card_created",
            { { "source_application", sourceApplication }, { "host", host }, { "mode", reportedMode } });
        selectCard(id, false);
        return;
    }

    const bool imageMode = mode == "image";
    // Either sign is enough: image mode accepts an address without a known extension, and a known
    // extension makes an image card whatever mode reaches this point.
    if (imageMode || supportedImageExtensions().contains(extension)) {
        // File addresses skip the heuristic. A rejected address leaves its message in
        // urlCardLoadingError and ends the ingestion; it does not fall back to a link card.
        if (!pageURL->isFileURL() && ImageHeuristics::isProbablyJunk(pageURL->string())) {
            urlCardLoadingError = "Invalid image URL.";
            Analytics::capture("browser_ingest_image_card_rejected",
                { { "source_application", sourceApplication }, { "host", host }, { "mode", reportedMode } });
            return;
        }
        addImageCard(*pageURL, near, placeAtCenter, focusOnLoad, std::nullopt);
        if (imageMode)
            Analytics::capture("browser_ingest_image_card_created", { { "source_application", sourceApplication }, { "host", host } });
        else
            Analytics::capture("browser_ingest_direct_image_url_card_created",
                { { "source_application", sourceApplication }, { "host", host }, { "mode", reportedMode } });
        return;
    }

    const std::optional<Uuid> folder = currentFolderId.get();
    for (const auto& card : cards()) {
        // Both addresses are compared in normalized form. Only link cards directly in the current
        // folder count, so the same page held in another folder does not prevent a new card here.
        if (card->card.kind != CardKind::link || card->parentID != folder || URLTools::normalize(card->card.link()) != normalized)
            continue;
        // Centre, folder and id are read out before the folder or the selection changes, so
        // nothing below depends on `card` any more.
        const Point center = centerForCard(*card);
        const std::optional<Uuid> cardFolder = folderForCardVisibility(*card);
        const Uuid id = card->id;
        if (cardFolder != currentFolderId.get()) {
            // The override has to be in place before setCurrentFolder runs, because the switch
            // happens inside that call.
            setPendingViewportCenterOverride(center);
            setCurrentFolder(cardFolder);
        }
        selectCard(id, false);
        // Tested afresh after the possible switch: the scroll is posted only if the card's folder
        // is the one now open.
        if (currentFolderId.get() == cardFolder)
            postScrollToPoint(center);
        Analytics::capture("browser_ingest_duplicate_focused_existing", { { "host", host } });
        return;
    }

    Analytics::capture("browser_ingest_create_card_started", { { "host", host } });
    addBrowserLinkCard(*pageURL, payload, near, useLLM, placeAtCenter);
}

std::optional<BrowserTaskIngestionResult> CanvasViewModel::ingestBrowserTaskPayload(const BrowserIngestionPayload& payload, Point near,
    bool placeAtCenter, bool focusOnLoad)
{
    const std::string prompt = trimmed(payload.taskPrompt);
    const std::string html = trimmed(payload.html);
    // Both prompt and HTML need something besides whitespace, or nothing is saved. The prompt is
    // only checked here and does not go onto the card.
    if (prompt.empty() || html.empty())
        return std::nullopt;
    const std::string normalized = URLTools::normalize(payload.url);
    // An address that does not parse is not fatal here, unlike in ingestBrowserPayload: the title
    // and the file name move on to the address text or the fixed fallback.
    const std::optional<Url> parsed = Url::parse(normalized);
    const std::optional<std::string> capturedTitle = payload.title ? std::optional(unicode::trimmingWhitespace(*payload.title)) : std::nullopt;

    // The file is saved before the card is built, so a failed import returns without adding a card
    // that points at nothing.
    const auto saved = importResource(html, browserTaskHTMLResourceBaseName(capturedTitle, normalized, parsed), "html");
    if (!saved)
        return std::nullopt;
    const std::filesystem::path file = saved->lexically_normal();
    const LocalFileMetadata metadata = localFileMetadata(file);
    std::string title = unicode::trimmingWhitespace(browserTaskCardTitle(capturedTitle, normalized, parsed));
    if (title.empty())
        title = metadata.fileName;
    const auto badge = generatedThumbnailURL(metadata);

    CardData::Parameters parameters;
    parameters.linkSource = LinkCardSource::local;
    parameters.link = Url::fromFilePath(file).string();
    if (badge)
        parameters.images = { Url::fromFilePath(*badge).string() };
    // The image area is shown only when there is a generated thumbnail to fill it.
    parameters.isImageHidden = !badge;
    parameters.isNoteHidden = true;
    const std::string type = trimmed(metadata.typeDescription);
    parameters.rowItems.push_back(CardRowItem::keyValue("Type", type.empty() ? "File" : type));
    if (metadata.sizeInBytes)
        parameters.rowItems.push_back(CardRowItem::keyValue("Size", fileSizeFormatter(*metadata.sizeInBytes)));
    if (capturedTitle && !capturedTitle->empty())
        parameters.rowItems.push_back(CardRowItem::keyValue("Page Title", *capturedTitle));
    if (!normalized.empty())
        parameters.rowItems.push_back(CardRowItem::keyValue("Captured URL", normalized));
    const Uuid id = addCardData(CardData::create(CardKind::link, std::move(title), std::move(parameters)), near, focusOnLoad, placeAtCenter);

    Analytics::capture("card_created", { { "kind", "link" }, { "source", "browser_task_resource" }, { "file_extension", metadata.extensionCacheKey } });
    Analytics::capture("browser_task_card_created",
        { { "host", Analytics::urlHost(normalized).value_or("unknown") }, { "source_application", payload.sourceApplication.value_or("unknown") } });
    return BrowserTaskIngestionResult { id, file };
}

} // namespace tolvin::desktop
