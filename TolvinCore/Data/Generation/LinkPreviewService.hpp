// Turns web addresses into link previews. This part of the service holds its settings,
// the plain HTTP page fetch it uses outside off-screen renders, the previews it makes
// from an address alone (media files, documents, social sites) and the fallback preview
// made from a page's own metadata.
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Data/Model/LinkPreviewModels.hpp"
#include "Data/Model/NormalizedPayload.hpp"
#include "Data/Model/SocialEmbedProvider.hpp"
#include "Data/Model/StyleExample.hpp"
#include "Platform/Url.hpp"
#include "Support/CorePropertyDefaults.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class HttpClient;

class LinkPreviewService {
public:
    struct Config {
        // Seconds: the time-out of every static page fetch.
        double preflightTimeout = defaults::LinkPreviewServiceConfig::preflightTimeout;
        // Seconds: the time-out of one off-screen render.
        double renderTimeout = defaults::LinkPreviewServiceConfig::renderTimeout;
        // Kept for callers; the preview pipeline runs without a time limit.
        double llmTimeout = defaults::LinkPreviewServiceConfig::llmTimeout;
        // Kept for callers; it has no effect.
        bool usePreflight = defaults::LinkPreviewServiceConfig::usePreflight;
        // Render slots of one service; at least 1.
        int maxConcurrentRenders = defaults::LinkPreviewServiceConfig::maxConcurrentRenders;
    };

    // The system's browser identity, sent by fetches that name no other agent.
    static constexpr std::string_view defaultUserAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 13_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15 Tolvin/1.0";
    static constexpr std::string_view acceptHeader = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    // A static fetch reads no more of a body than this; the page is read from what came.
    static constexpr size_t maximumStaticBodyBytes = 8 * 1024 * 1024;
    // Stored preview HTML keeps at most this many characters.
    static constexpr size_t maximumClippedHTMLCharacters = 20000;

    // With the default configuration and the process-wide HTTP client.
    LinkPreviewService();
    // `session` defaults to the process-wide HTTP client.
    explicit LinkPreviewService(Config config, std::shared_ptr<const HttpClient> session = nullptr);

    const Config& config() const { return m_config; }

    // MARK: Static fetch

    // GET without a browser engine, whatever the status, into the rule-based extractor's
    // page, addresses resolved against the address after redirects. Absent on a transport
    // failure, time-out or cancellation, or a body that decodes to nothing but white space.
    std::optional<NormalizedPayload> fetchStaticNormalizedPayload(const Url& url,
        const std::optional<std::string>& userAgent = std::nullopt, std::stop_token stopToken = {}) const;

    // The body as text: in the charset the response declares when that decodes it, else
    // UTF-8, else ISO Latin-1. Absent when it comes out empty. With `isComplete` false
    // the body was cut, and a character cut at its end is dropped.
    static std::optional<std::string> decodeHTML(std::string_view bytes, const std::optional<std::string>& declaredCharset = std::nullopt,
        bool isComplete = true);

    // MARK: Direct media and document previews, fallback preview

    // A preview from the address alone for links to image, video, audio and PDF files,
    // told by their file extension; absent for anything else.
    static std::optional<LinkPreview> directPreview(const Url& url);
    // The lower-cased extension of the path, else of the text before any "?".
    static std::string normalizedExtension(const Url& url);
    static std::string normalizedExtensionFromString(std::string_view urlString);
    static LinkPreview makeMediaPreview(const Url& url, LPCategory category);
    static LinkPreview makeAudioPreview(const Url& url);
    static LinkPreview makeDocumentPreview(const Url& url);
    // The host without any "www."; absent without a host.
    static std::optional<std::string> normalizedHostDescription(const Url& url);
    // A readable title from the file name ("my_new-track.mp3" -> "MY New Track"), else
    // from the host, else the address itself.
    static std::string inferredTitle(const Url& url);

    // The rule-based extractor's preview when it recognises the page, else one made of
    // the page's title, summary, ranked images, site name and icon.
    static LinkPreview buildFallbackPreview(const NormalizedPayload& from);
    // The page's images worth showing, best first.
    static std::vector<NormalizedImage> normalizedTopImages(const NormalizedPayload& from);
    // No-break spaces as blanks, at most maximumClippedHTMLCharacters; absent for empty text.
    static std::optional<std::string> clipHTML(const std::optional<std::string>& html);

    // MARK: Social embed previews

    static std::optional<SocialEmbedProvider> resolveSocialEmbedProvider(const Url& url);
    // Whether links to `url` are previewed from the site's crawler metadata.
    static bool supportsSocialEmbedFastPath(const Url& url);
    // Fetches the page as each crawler in turn, one after the other, until one answer
    // carries enough metadata; absent when none does.
    std::optional<NormalizedPayload> fetchSocialNormalizedPayload(const Url& url, SocialEmbedProvider provider,
        std::stop_token stopToken = {}) const;
    // A specific title with a description or an image, or no title but both.
    static bool hasMessengerStyleSocialMetadata(const NormalizedPayload& payload, SocialEmbedProvider provider);
    // False for SVGs, favicons, sprites and tracking pixels.
    static bool isValidSocialEmbedImageURL(std::string_view urlString);
    // The first value that is not blank, trimmed.
    static std::optional<std::string> firstNonEmpty(const std::vector<std::optional<std::string>>& values);
    static LinkPreview makeSocialEmbedPreview(const NormalizedPayload& from, SocialEmbedProvider provider, const Url& fallbackURL);
    // Title from the address, the site's own name and category, nothing else.
    static LinkPreview makeSocialFallbackPreview(const Url& url, SocialEmbedProvider provider);

    // MARK: Generating previews

    // A provisional preview handed to the caller while the slow steps run.
    struct MetadataSnapshot {
        LinkPreview preview;
        std::optional<NormalizedImage> topImage;
        std::optional<std::string> sanitizedHTML;
    };
    using StyleExampleProvider = std::function<std::optional<StyleExample>(const NormalizedPayload&)>;
    using MetadataHandler = std::function<void(const MetadataSnapshot&)>;
    // Renders a page off-screen within the time-out (seconds); throws when it fails.
    using PageRenderer = std::function<NormalizedPayload(const Url&, double)>;
    // The LLM preview of a sanitised page; throws when there is none.
    using PreviewGenerator = std::function<LinkPreview(const NormalizedPayload&, const std::optional<StyleExample>&)>;

    // The process's service, default configuration: its cache and render slots serve
    // every preview of the process.
    static LinkPreviewService& shared();

    // Blocks a worker thread (never the main executor) until the preview is made; absent
    // only when the text is not an address or the page render fails. Safe to call
    // concurrently. The handler and provider run on the calling thread or the quick
    // snapshot's, never at the same time, and never once the call has returned.
    std::optional<LinkPreview> fetchLinkPreview(std::string_view urlString,
        const std::optional<BrowserIngestionPayload>& browserPayload = std::nullopt,
        const std::optional<StyleExample>& styleExample = std::nullopt, StyleExampleProvider styleExampleProvider = {},
        MetadataHandler metadataHandler = {}) const;

    // How many calls wait for a free render slot (see WaiterCount).
    size_t waitingRenderCount() const;

    // Replace the off-screen renderer and the LLM pipeline (tests, tools).
    void setPageRenderer(PageRenderer renderer);
    void setPreviewGenerator(PreviewGenerator generator);

    // The page with its HTML sanitised and, without a summary, one from its text.
    static NormalizedPayload sanitizePayload(const NormalizedPayload& payload);
    // Whether a capture says too little to show while it is processed.
    static bool shouldAttemptQuickStaticSnapshot(const NormalizedPayload& payload, const Url& url);
    // A title or a summary that is not empty.
    static bool isUseful(const NormalizedPayload& payload);
    static std::string cacheKey(std::string_view canonical);

private:
    struct GenerationState;
    static std::shared_ptr<GenerationState> makeGenerationState(int renderSlots);

    LinkPreview generatePreview(const NormalizedPayload& payload, const std::string& canonical, const std::optional<StyleExample>& styleExample,
        const StyleExampleProvider& styleExampleProvider, const std::function<void(const MetadataSnapshot&)>& emit) const;
    NormalizedPayload fetchNormalized(const Url& url) const;
    std::optional<LinkPreview> loadCachedPreview(std::string_view canonical) const;
    void storeCache(const LinkPreview& preview, std::string_view canonical) const;

    Config m_config;
    std::shared_ptr<const HttpClient> m_session;
    std::shared_ptr<GenerationState> m_generation = makeGenerationState(m_config.maxConcurrentRenders);
};

} // namespace tolvin
