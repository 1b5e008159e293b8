// The link preview service's entry: cache, fast paths, capture or render, rule-based
// extraction, sanitising, the LLM pipeline and the fallback, with provisional previews.
#include "Data/Generation/LinkPreviewService.hpp"

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Data/Capture/BrowserPayloadNormalizer.hpp"
#include "Data/Capture/HTMLSanitizer.hpp"
#include "Data/Capture/LinkPreviewMetadataExtractor.hpp"
#include "Data/Model/URLTools.hpp"
#include "Data/Capture/WebRenderer.hpp"
#include "Data/Generation/LinkPreviewPipelineService.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/WaiterCount.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <semaphore>
#include <thread>

namespace tolvin {

struct LinkPreviewService::GenerationState {
    explicit GenerationState(int renderSlots) : renderSemaphore(std::max(renderSlots, 1)) { }

    std::counting_semaphore<> renderSemaphore;
    WaiterCount waitingRenders;
    mutable std::mutex mutex;
    // Canonical key to the preview's JSON text.
    std::map<std::string, std::string> cache;
    PageRenderer renderer;
    PreviewGenerator generator;
};

namespace {

const Logger& logger()
{
    static const Logger logger { "com.Tolvin.linkpreview", "service" };
    return logger;
}

void writeDiagnostic(const std::string& line)
{
    const auto text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

const char* flag(bool value)
{
    return value ? "true" : "false";
}

bool hasMetaImage(const NormalizedPayload& payload, const std::string& key)
{
    const auto found = payload.rawMeta.find(key);
    return found != payload.rawMeta.end() && !unicode::trimmingWhitespace(found->second).empty();
}

std::string metaImageFlags(const NormalizedPayload& payload)
{
    return std::string("metaOgImage=") + flag(hasMetaImage(payload, "og:image")) + " metaTwitterImage=" + flag(hasMetaImage(payload, "twitter:image"))
        + " images=" + std::to_string(payload.images.size());
}

std::optional<NormalizedImage> topImage(const NormalizedPayload& payload)
{
    auto ranked = LinkPreviewService::normalizedTopImages(payload);
    if (ranked.empty())
        return std::nullopt;
    return std::move(ranked.front());
}

std::string prefixing(std::string_view text, size_t count)
{
    return unicode::prefixGraphemes(unicode::trimmingWhitespace(text), count);
}

// The off-screen render on the main executor; blocks the calling worker thread.
NormalizedPayload renderOffScreen(const Url& url, double timeout)
{
    auto promise = std::make_shared<std::promise<NormalizedPayload>>();
    auto future = promise->get_future();
    Executor::main().post([=] {
        std::shared_ptr<WebRenderer> renderer;
        try {
            renderer = WebRenderer::create();
        } catch (...) {
            return promise->set_exception(std::current_exception());
        }
        // The completion holds the renderer until the render has ended.
        renderer->render(url, std::chrono::duration<double>(timeout), false, false, [promise, renderer](WebRenderer::Outcome outcome) {
            if (auto* error = std::get_if<WebError>(&outcome))
                promise->set_exception(std::make_exception_ptr(*error));
            else
                promise->set_value(std::get<NormalizedPayload>(std::move(outcome)));
        });
    });
    return future.get();
}

LinkPreview generateWithPipeline(const NormalizedPayload& payload, const std::optional<StyleExample>& styleExample)
{
    return LinkPreviewPipelineService::shared().generate(payload, styleExample, 0);
}

// The generator's preview within `timeout` seconds. A late run is left to finish on its
// own thread; its result is dropped.
LinkPreview generateWithin(const LinkPreviewService::PreviewGenerator& generator, const NormalizedPayload& payload,
    const std::optional<StyleExample>& styleExample, double timeout)
{
    auto promise = std::make_shared<std::promise<LinkPreview>>();
    auto future = promise->get_future();
    std::thread([promise, generator, payload, styleExample] {
        try {
            promise->set_value(generator(payload, styleExample));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    }).detach();
    if (future.wait_for(std::chrono::duration<double>(std::max(timeout, 0.0))) != std::future_status::ready)
        throw Error("The preview pipeline did not answer within " + std::to_string(static_cast<long long>(timeout)) + " s");
    return future.get();
}

// Hands snapshots to the caller's handler one at a time, and none once the call is done.
class SnapshotGate {
public:
    explicit SnapshotGate(LinkPreviewService::MetadataHandler handler) : m_handler(std::move(handler)) { }

    bool hasHandler() const { return static_cast<bool>(m_handler); }
    void emit(const LinkPreviewService::MetadataSnapshot& snapshot)
    {
        const std::lock_guard lock(m_mutex);
        if (m_handler && !m_isClosed)
            m_handler(snapshot);
    }
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_isClosed = true;
    }

private:
    std::mutex m_mutex;
    LinkPreviewService::MetadataHandler m_handler;
    bool m_isClosed = false;
};

} // namespace

std::shared_ptr<LinkPreviewService::GenerationState> LinkPreviewService::makeGenerationState(int renderSlots)
{
    return std::make_shared<GenerationState>(renderSlots);
}

LinkPreviewService& LinkPreviewService::shared()
{
    static LinkPreviewService service;
    return service;
}

size_t LinkPreviewService::waitingRenderCount() const
{
    return m_generation->waitingRenders.count();
}

void LinkPreviewService::setPageRenderer(PageRenderer renderer)
{
    const std::lock_guard lock(m_generation->mutex);
    m_generation->renderer = std::move(renderer);
}

void LinkPreviewService::setPreviewGenerator(PreviewGenerator generator)
{
    const std::lock_guard lock(m_generation->mutex);
    m_generation->generator = std::move(generator);
}

std::optional<LinkPreview> LinkPreviewService::fetchLinkPreview(std::string_view urlString, const std::optional<BrowserIngestionPayload>& browserPayload,
    const std::optional<StyleExample>& styleExample, StyleExampleProvider styleExampleProvider, MetadataHandler metadataHandler) const
{
    // The empty string is no address, though it parses as an empty relative reference.
    const auto url = urlString.empty() ? std::nullopt : Url::parse(urlString);
    if (!url)
        return std::nullopt;
    const auto absolute = url->string();
    if (auto cached = loadCachedPreview(absolute))
        return cached;

    if (auto direct = directPreview(*url)) {
        logger().info("direct_shortcut", { { "message",
            "[LinkPreview] direct shortcut category=" + std::string(rawValue(direct->category)) + " url=" + absolute } });
        storeCache(*direct, absolute);
        return direct;
    }

    const auto captured = browserPayload ? BrowserPayloadNormalizer::normalizedPayload(*browserPayload) : std::nullopt;

    if (const auto provider = resolveSocialEmbedProvider(*url)) {
        if (const auto fetched = fetchSocialNormalizedPayload(*url, *provider)) {
            const auto sanitized = sanitizePayload(*fetched);
            auto preview = makeSocialEmbedPreview(sanitized, *provider, *url);
            storeCache(preview, fetched->canonical.value_or(fetched->url));
            return preview;
        }
        if (captured && hasMessengerStyleSocialMetadata(*captured, *provider)) {
            const auto sanitized = sanitizePayload(*captured);
            auto preview = makeSocialEmbedPreview(sanitized, *provider, *url);
            storeCache(preview, captured->canonical.value_or(browserPayload->normalizedURL()));
            return preview;
        }
        auto preview = makeSocialFallbackPreview(*url, *provider);
        storeCache(preview, absolute);
        return preview;
    }

    SnapshotGate gate(std::move(metadataHandler));
    std::function<void(const MetadataSnapshot&)> emit;
    if (gate.hasHandler())
        emit = [&gate](const MetadataSnapshot& snapshot) { gate.emit(snapshot); };
    // The quick static snapshot: a provisional preview from a plain fetch of the page.
    std::jthread quickSnapshot;
    const auto launchQuickSnapshot = [&](bool shouldRun) {
        if (!shouldRun || !gate.hasHandler())
            return;
        quickSnapshot = std::jthread([this, &gate, target = *url](std::stop_token stopToken) {
            const auto fetched = fetchStaticNormalizedPayload(target, std::nullopt, stopToken);
            if (!fetched || stopToken.stop_requested())
                return;
            const auto sanitized = sanitizePayload(*fetched);
            const auto image = topImage(sanitized);
            writeDiagnostic("[LinkPreviewDiag] quick-static url=" + target.string() + " " + metaImageFlags(sanitized) + " topImage=" + flag(image.has_value()));
            gate.emit({ .preview = buildFallbackPreview(sanitized), .topImage = image, .sanitizedHTML = sanitized.html });
        });
    };
    // Whatever way the call ends, no provisional preview comes after it.
    struct Finish {
        SnapshotGate& gate;
        std::jthread& quickSnapshot;
        ~Finish()
        {
            gate.close();
            quickSnapshot.request_stop();
        }
    } finish { gate, quickSnapshot };

    if (captured) {
        launchQuickSnapshot(shouldAttemptQuickStaticSnapshot(*captured, *url));
        const auto canonical = captured->canonical.value_or(browserPayload->normalizedURL());
        return generatePreview(*captured, canonical, styleExample, styleExampleProvider, emit);
    }

    launchQuickSnapshot(true);
    NormalizedPayload rendered;
    try {
        rendered = fetchNormalized(*url);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const auto canonical = rendered.canonical.value_or(rendered.url);
    return generatePreview(rendered, canonical, styleExample, styleExampleProvider, emit);
}

LinkPreview LinkPreviewService::generatePreview(const NormalizedPayload& payload, const std::string& canonical, const std::optional<StyleExample>& styleExample,
    const StyleExampleProvider& styleExampleProvider, const std::function<void(const MetadataSnapshot&)>& emit) const
{
    const auto extracted = LinkPreviewMetadataExtractor::preview(payload);
    const auto sanitized = sanitizePayload(payload);

    if (emit) {
        const auto image = topImage(sanitized);
        if (!image)
            writeDiagnostic("[LinkPreviewDiag] provisional-no-image url=" + sanitized.url + " " + metaImageFlags(sanitized));
        emit({ .preview = buildFallbackPreview(sanitized), .topImage = image, .sanitizedHTML = sanitized.html });
    }

    auto example = styleExample;
    if (!example && styleExampleProvider)
        example = styleExampleProvider(sanitized);

    PreviewGenerator generator;
    {
        const std::lock_guard lock(m_generation->mutex);
        generator = m_generation->generator ? m_generation->generator : PreviewGenerator(generateWithPipeline);
    }
    LinkPreview result;
    try {
        auto generated = generateWithin(generator, sanitized, example, m_config.llmTimeout);
        result = extracted && LinkPreviewMetadataExtractor::shouldPreferExtractedPreview(generated, *extracted) ? *extracted : std::move(generated);
    } catch (const std::exception& error) {
        logger().error("pipeline_failed", { { "message", "[LinkPreview] Pipeline generation failed url=" + sanitized.url + " err=" + error.what() } });
        result = extracted ? *extracted : buildFallbackPreview(sanitized);
    }
    storeCache(result, canonical);
    return result;
}

NormalizedPayload LinkPreviewService::fetchNormalized(const Url& url) const
{
    const auto absolute = url.string();
    if (auto cached = loadCachedPreview(absolute)) {
        NormalizedPayload payload {
            .url = cached->url,
            .canonical = cached->url,
            .siteName = cached->source.siteName,
            .title = cached->title,
            .summary = cached->summary,
            .html = cached->sanitizedHTML,
            .iconURL = cached->source.favicon,
        };
        if (cached->image)
            payload.images.push_back({ .url = cached->image->url, .width = cached->image->width, .height = cached->image->height, .alt = cached->image->alt });
        return payload;
    }

    PageRenderer renderer;
    {
        const std::lock_guard lock(m_generation->mutex);
        renderer = m_generation->renderer ? m_generation->renderer : PageRenderer(renderOffScreen);
    }
    NormalizedPayload rendered;
    {
        // One slot per render, given back on every way out of it.
        {
            const WaiterCount::Scope waiting(m_generation->waitingRenders);
            m_generation->renderSemaphore.acquire();
        }
        struct Slot {
            std::counting_semaphore<>& semaphore;
            ~Slot() { semaphore.release(); }
        } slot { m_generation->renderSemaphore };
        rendered = renderer(url, m_config.renderTimeout);
    }
    writeDiagnostic("[LinkPreviewDiag] render-normalized url=" + absolute + " " + metaImageFlags(rendered) + " title=" + flag(rendered.title.has_value())
        + " summary=" + flag(rendered.summary.has_value()));
    if (isUseful(rendered))
        return rendered;
    return { .url = absolute, .canonical = absolute };
}

bool LinkPreviewService::isUseful(const NormalizedPayload& payload)
{
    return (payload.title && !payload.title->empty()) || (payload.summary && !payload.summary->empty());
}

NormalizedPayload LinkPreviewService::sanitizePayload(const NormalizedPayload& payload)
{
    auto sanitized = payload;
    std::optional<std::string> text;
    if (payload.html) {
        auto cleaned = HTMLSanitizer::sanitize(*payload.html);
        text = unicode::trimmingWhitespace(cleaned.text);
        sanitized.html = std::move(cleaned.html);
    }
    if (!sanitized.summary && text && !text->empty())
        sanitized.summary = prefixing(*text, 260);
    if (payload.html)
        logger().debug("sanitized", { { "message",
            "[LinkPreview] sanitized html bytes=" + std::to_string(sanitized.html->size()) + " url=" + payload.url } });
    return sanitized;
}

bool LinkPreviewService::shouldAttemptQuickStaticSnapshot(const NormalizedPayload& payload, const Url& url)
{
    const auto sanitized = sanitizePayload(payload);
    const auto host = unicode::lowercased(url.host().value_or(""));
    const auto bareHost = host.starts_with("www.") ? host.substr(4) : host;
    const auto canonical = unicode::lowercased(sanitized.canonical.value_or(sanitized.url));
    const auto isMeaningful = [&](const std::optional<std::string>& text) {
        if (!text)
            return false;
        const auto value = unicode::lowercased(unicode::trimmingWhitespace(*text));
        return !value.empty() && value != host && value != bareHost && value != canonical;
    };
    if (!isMeaningful(sanitized.title))
        return true;
    return !isMeaningful(sanitized.summary) && sanitized.images.empty();
}

std::string LinkPreviewService::cacheKey(std::string_view canonical)
{
    return URLTools::normalize(canonical);
}

std::optional<LinkPreview> LinkPreviewService::loadCachedPreview(std::string_view canonical) const
{
    std::string text;
    {
        const std::lock_guard lock(m_generation->mutex);
        const auto found = m_generation->cache.find(cacheKey(canonical));
        if (found == m_generation->cache.end())
            return std::nullopt;
        text = found->second;
    }
    try {
        return LinkPreview::fromJSON(AnyCodableValue::parse(text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void LinkPreviewService::storeCache(const LinkPreview& preview, std::string_view canonical) const
{
    std::string text;
    try {
        text = preview.toJSON().serialized();
    } catch (const std::exception&) {
        return;
    }
    const std::lock_guard lock(m_generation->mutex);
    m_generation->cache.insert_or_assign(cacheKey(canonical), std::move(text));
}

} // namespace tolvin
