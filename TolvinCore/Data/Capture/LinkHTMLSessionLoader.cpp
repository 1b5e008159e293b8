/*
 * Connects blocking callers to renders that take place on the main executor. A request goes to one
 * of two process-wide session states, which cache and share captures; when a state needs a new
 * capture it calls renderCapture, which posts the work, creates a renderer for it and reports
 * through a completion. Errors are logged and turned into an absent result on the way, so callers
 * see no exception from a failed render. Starting the engine is a separate step that captures do
 * not depend on having been called.
 */
#include "Data/Capture/LinkHTMLSessionLoader.hpp"

#include "Data/Capture/LinkHTMLSessionState.hpp"
#include "Data/Model/URLTools.hpp"
#include "Data/Capture/WebRenderer.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <future>

namespace tolvin {

namespace {

const Logger& logger()
{
    static const Logger logger { "com.Tolvin.link", "html-session" };
    return logger;
}

void logFailure(const std::string& urlString, const std::string& description)
{
    logger().error("fetch_failed", { { "message", "[LinkHTML] fetch failed url=" + urlString + " err=" + description } });
}

// The page must have its HTML, which renderCapture checks first. Status, final address and extras
// are read from the renderer rather than the page, so the renderer must still be alive here.
LinkHTMLCapturedPayload capturedFrom(const WebRenderer& renderer, const NormalizedPayload& page, bool includeScreenshot, bool includeComputedStyle)
{
    std::vector<std::string> images;
    images.reserve(page.images.size());
    for (const auto& image : page.images)
        images.push_back(image.url);
    LinkHTMLCapturedPayload payload {
        .rawHTML = *page.html,
        .images = LinkHTMLSessionLoader::dedupImages(images),
        .httpStatus = renderer.mainFrameHTTPStatus(),
        .finalURL = renderer.finalURL(),
    };
    if (includeComputedStyle)
        payload.computedStyleSnapshot = renderer.computedStyleSnapshot();
    if (includeScreenshot)
        payload.screenshotDataURL = renderer.screenshotDataURL();
    return payload;
}

// One render with a renderer of its own, on the main executor.
void renderCapture(WebViewPreferences::WebsiteData websiteData, const Url& url, const std::string& urlString, bool includeScreenshot,
    bool includeComputedStyle, LinkHTMLSessionState::CaptureCompletion completion)
{
    // The address arguments are captured by copy because the task runs after this function has
    // returned. Every path below has to call the completion, since callers are waiting for the
    // result it delivers.
    Executor::main().post([=, completion = std::move(completion)] {
        std::shared_ptr<WebRenderer> renderer;
        try {
            // Creation can throw; caught here, the error ends this capture with an absent result
            // instead of escaping into the executor.
            renderer = WebRenderer::create(websiteData);
        } catch (const Error& error) {
            logFailure(urlString, error.what());
            return completion(std::nullopt);
        }
        // The completion holds the renderer until the render has ended.
        renderer->render(url, LinkHTMLSessionLoader::renderTimeout, includeScreenshot, includeComputedStyle,
            [=](WebRenderer::Outcome outcome) {
                if (const auto* error = std::get_if<WebError>(&outcome)) {
                    logFailure(urlString, error->what());
                    return completion(std::nullopt);
                }
                const auto& page = std::get<NormalizedPayload>(outcome);
                // A render can end without an error and still bring no HTML; that counts as a
                // failed capture too, though it is not logged.
                if (!page.html)
                    return completion(std::nullopt);
                completion(capturedFrom(*renderer, page, includeScreenshot, includeComputedStyle));
            });
    });
}

// Captures in the shared website data, and captures in a store that keeps nothing: each
// kind reuses only its own renders.
LinkHTMLSessionState& state(WebViewPreferences::WebsiteData websiteData = WebViewPreferences::WebsiteData::shared)
{
    const auto render = [](WebViewPreferences::WebsiteData data) {
        return [data](const Url& url, const std::string& urlString, bool includeScreenshot, bool includeComputedStyle,
                   LinkHTMLSessionState::CaptureCompletion completion) {
            renderCapture(data, url, urlString, includeScreenshot, includeComputedStyle, std::move(completion));
        };
    };
    // Both states are static because a capture's completion refers back to its state and may run
    // long after the caller that started it has left. The empty braces take the default limits.
    static LinkHTMLSessionState shared(render(WebViewPreferences::WebsiteData::shared), SystemClock::shared(), {});
    static LinkHTMLSessionState ephemeral(render(WebViewPreferences::WebsiteData::ephemeral), SystemClock::shared(), {});
    return websiteData == WebViewPreferences::WebsiteData::ephemeral ? ephemeral : shared;
}

} // namespace

std::optional<LinkHTMLCapturedPayload> LinkHTMLSessionLoader::capturedPayload(std::string_view urlString, bool includeScreenshot, bool includeComputedStyle,
    std::optional<std::chrono::steady_clock::time_point> waitDeadline)
{
    return state().capturedPayload(urlString, includeScreenshot, includeComputedStyle, waitDeadline);
}

std::optional<LinkHTMLCapturedPayload> LinkHTMLSessionLoader::ephemeralCapturedPayload(std::string_view urlString,
    std::optional<std::chrono::steady_clock::time_point> waitDeadline)
{
    return state(WebViewPreferences::WebsiteData::ephemeral).capturedPayload(urlString, false, false, waitDeadline);
}

void LinkHTMLSessionLoader::startEngine()
{
    const auto start = [] {
        try {
            WebRenderer::startEngine();
        } catch (const Error& error) {
            logger().error("engine_start_failed", { { "message", std::string("[LinkHTML] engine start failed err=") + error.what() } });
        }
    };
    // Posting and then waiting on the main executor would block the very thread that has to run
    // the task, so there the start is made directly.
    if (Executor::main().isCurrent())
        return start();
    // Shared with the posted task, which may set the value after this caller has stopped waiting
    // and returned.
    auto started = std::make_shared<std::promise<void>>();
    auto done = started->get_future();
    Executor::main().post([start, started] {
        start();
        started->set_value();
    });
    // The outcome is ignored on purpose of the limit: whether the engine started, failed or is
    // still starting, the caller goes on.
    done.wait_for(engineStartLimit);
}

std::optional<std::string> LinkHTMLSessionLoader::rawHTML(std::string_view urlString)
{
    auto payload = capturedPayload(urlString, false, false);
    if (!payload)
        return std::nullopt;
    return std::move(payload->rawHTML);
}

// Renders already running are not cancelled, so one that ends after this call can still put its
// capture in the cache.
void LinkHTMLSessionLoader::resetSession()
{
    state().reset();
    state(WebViewPreferences::WebsiteData::ephemeral).reset();
}

// The extras are part of the key, so a capture made without a screenshot is never handed to a
// caller who asked for one. Addresses that normalise to the same text share a key, as in
// "<address>|screenshot:1|computed:0".
std::string LinkHTMLSessionLoader::captureKey(std::string_view urlString, bool includeScreenshot, bool includeComputedStyle)
{
    return URLTools::normalize(urlString) + "|screenshot:" + (includeScreenshot ? "1" : "0") + "|computed:" + (includeComputedStyle ? "1" : "0");
}

std::vector<std::string> LinkHTMLSessionLoader::dedupImages(const std::vector<std::string>& images)
{
    std::vector<std::string> kept;
    for (const auto& image : images) {
        // Trimmed before the comparison, so " a.png", "a.png" and "" leave a single "a.png".
        auto trimmed = unicode::trimmingWhitespace(image);
        if (trimmed.empty() || std::find(kept.begin(), kept.end(), trimmed) != kept.end())
            continue;
        kept.push_back(std::move(trimmed));
    }
    return kept;
}

} // namespace tolvin
