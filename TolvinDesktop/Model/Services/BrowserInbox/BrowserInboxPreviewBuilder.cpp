/*
 * Builds the link card for a browser capture, by fetching a preview or falling back to a plain
 * card when none can be had. The fetched or fallback card then goes through one sequence: its
 * images are filtered, the captured address and selection are applied, and captured HTML fills a
 * gap. An address that does not parse skips all this and returns a placeholder marked failed. A
 * build keeps its working data in local variables and just reads the injected services, so builds
 * share no changing state of this class.
 */
#include "Model/Services/BrowserInbox/BrowserInboxPreviewBuilder.hpp"

#include "Data/Capture/HTMLSanitizer.hpp"
#include "Data/Model/URLTools.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Platform/Http.hpp"
#include "Platform/Unicode.hpp"

#include <memory>

namespace tolvin::desktop {

namespace {

// A blank selection gives an empty string rather than none, so users of the result must test for
// both.
std::optional<std::string> selectionNote(const BrowserIngestionPayload& payload)
{
    if (!payload.selection || !payload.selection->text)
        return std::nullopt;
    return unicode::trimmingWhitespace(*payload.selection->text);
}

// The browser's own address replaces the preview's; the selection goes before the note
// unless the note already holds it.
void applyLinkPayloadOverrides(CardData& card, const std::optional<std::string>& capturedAddress, const std::optional<std::string>& note)
{
    if (capturedAddress)
        card.setLink(*capturedAddress);
    if (!note || note->empty())
        return;
    // A selection "Quote" and a note "My text" become "Quote", a blank line, then "My text". If
    // the note already contains "Quote" it stays as it is, so applying the same selection twice
    // adds it once.
    const std::string existing = unicode::trimmingWhitespace(card.note());
    if (existing.empty())
        card.setNote(*note);
    else if (existing.find(*note) == std::string::npos)
        card.setNote(*note + "\n\n" + existing);
}

} // namespace

CardData BrowserInboxPreviewBuilder::placeholderCard(const BrowserIngestionPayload& payload)
{
    CardData::Parameters parameters;
    parameters.link = URLTools::normalize(payload.url);
    parameters.note = CanvasViewModel::linkPlaceholderNote(selectionNote(payload));
    parameters.isLoading = true;
    return CardData::create(CardKind::link, "Loading...", std::move(parameters));
}

std::optional<std::string> BrowserInboxPreviewBuilder::sanitizedCapturedURLString(const std::optional<std::string>& value)
{
    if (!value)
        return std::nullopt;
    const std::string text = unicode::trimmingWhitespace(*value);
    if (text.empty())
        return std::nullopt;
    const auto url = Url::parse(text);
    if (!url || !url->scheme())
        return std::nullopt;
    const std::string scheme = unicode::lowercased(*url->scheme());
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    return url->string();
}

BrowserInboxPreviewResult BrowserInboxPreviewBuilder::buildPreview(const BrowserIngestionPayload& payload) const
{
    // The normalised address is what gets parsed and fetched; the address as captured is put on
    // the card later.
    const auto url = Url::parse(URLTools::normalize(payload.url));
    if (!url)
        return { placeholderCard(payload), BrowserInboxPreviewState::failed, "Invalid URL." };

    const std::optional<std::string> note = selectionNote(payload);
    const std::optional<std::string> capturedAddress = sanitizedCapturedURLString(payload.url);
    // Stays absent for a missing or blank page. The HTML is sanitised here, before it can reach
    // the card.
    std::optional<std::string> capturedHTML;
    if (payload.html) {
        if (const std::string html = unicode::trimmingWhitespace(*payload.html); !html.empty())
            capturedHTML = HTMLSanitizer::sanitize(html).html;
    }

    std::optional<LinkPreview> preview;
    // The try covers creating the service as well as the fetch, so an exception from either ends
    // like a fetch that returned nothing: with the fallback card.
    try {
        const auto config = CanvasViewModel::linkPreviewServiceConfig();
        LinkCardServices::PreviewFetch fetch;
        if (m_services.makePreviewService) {
            fetch = m_services.makePreviewService(config);
        } else {
            auto service = std::make_shared<const LinkPreviewService>(config);
            // The lambda holds the shared pointer, which keeps the service alive for as long as a
            // copy of the function exists.
            fetch = [service](const std::string& address, const std::optional<BrowserIngestionPayload>& browserPayload,
                        LinkCardServices::StyleExampleProvider, LinkCardServices::MetadataHandler) {
                return service->fetchLinkPreview(address, browserPayload, std::nullopt, {}, {});
            };
        }
        preview = fetch(url->string(), payload, {}, {});
    } catch (const std::exception&) {
        preview = std::nullopt;
    }

    CardData card = preview ? CardData::from(*preview) : CardData::fallback(*url);
    // Chosen once so that both image lists below pass the same check.
    const auto validate = m_services.validateImages ? m_services.validateImages : [](const std::vector<Url>& urls) {
        return CardImageHelper::validateImageURLs(urls, CardImageHelper::ValidationMode::strict, HttpClient::shared()).validURLs;
    };
    // No project: only web addresses are images a page may make us read.
    card.setImages(CanvasViewModel::loadableLinkCardImageURLs(card.images(), {}, validate));
    card.setAvailableImages(CanvasViewModel::loadableLinkCardImageURLs(card.availableImages(), {}, validate));
    // Runs after both lists are set, so that it works on the filtered images and not on those just
    // dropped.
    CanvasViewModel::reconcileLinkCardImageVisibility(card);
    applyLinkPayloadOverrides(card, capturedAddress, note);
    // HTML already on the card wins; the captured page is used when the card has none or an empty
    // one.
    if (const auto existing = card.sanitizedHTML(); (!existing || existing->empty()) && capturedHTML && !capturedHTML->empty())
        card.setSanitizedHTML(capturedHTML);
    card.setIsLoading(false);
    // The state depends on whether a preview arrived, not on the images: a preview whose images
    // were all rejected is still ready.
    if (preview)
        return { std::move(card), BrowserInboxPreviewState::ready, std::nullopt };
    return { std::move(card), BrowserInboxPreviewState::failed, "Preview unavailable." };
}

} // namespace tolvin::desktop
