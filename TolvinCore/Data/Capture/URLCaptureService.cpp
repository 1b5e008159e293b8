/*
 * Captures a page through either the web view or the user's browser and gives both outcomes the
 * same shape. `capture` completes and checks the address, and the selected method decides which
 * route runs, with no fallback to the other. Each route gets its page through the supplied
 * `Capturers` and ends in `buildResult`, which merges the images and sanitises the HTML. A failure
 * at any step gives an absent result. The web view is bounded by the caller's deadline, the
 * browser by a number of seconds and a stop token.
 */
#include "Data/Capture/URLCaptureService.hpp"

#include "Data/Capture/BrowserPayloadNormalizer.hpp"
#include "Data/Capture/HTMLSanitizer.hpp"
#include "Data/Capture/LinkHTMLSessionLoader.hpp"
#include "Data/Capture/SafariBrowserCaptureLoader.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>

namespace tolvin {

namespace {

const Logger& logger()
{
    static const Logger logger { "com.Tolvin.fetch", "url-capture" };
    return logger;
}

void logLine(LogLevel level, std::string_view event, const std::string& message)
{
    logger().log(level, event, { { "message", "[Tolvin][url_capture] " + message } });
}

bool isBlank(const std::optional<std::string>& text)
{
    return !text || unicode::trimmingWhitespace(*text).empty();
}

// Trimmed, without empty strings and exact repeats, first seen first.
std::vector<std::string> dedupImages(const std::vector<std::string>& images)
{
    return LinkHTMLSessionLoader::dedupImages(images);
}

// Takes the payload by value, so the caller's own copy keeps its images.
BrowserIngestionPayload payloadInjectingImages(BrowserIngestionPayload payload, std::vector<std::string> images)
{
    payload.images = std::move(images);
    return payload;
}

// Absent when the payload has no HTML beyond whitespace. The payload inside the result keeps its
// HTML as captured; only the separate `text` and `html` fields are sanitised.
std::optional<URLCaptureResult> buildResult(const BrowserIngestionPayload& payload, const std::string& fallbackURLString,
    const std::vector<std::string>& imageHints, std::optional<std::string> screenshotDataURL, std::optional<int> httpStatus,
    std::optional<WebStyleComputedSnapshot> computedStyleSnapshot)
{
    if (isBlank(payload.html))
        return std::nullopt;
    auto merged = dedupImages(payload.images.value_or(std::vector<std::string> {}));
    merged.insert(merged.end(), imageHints.begin(), imageHints.end());
    // The normaliser sees the images merged so far and may contribute more. If it returns nothing
    // the capture still succeeds with the images already known.
    if (const auto normalized = BrowserPayloadNormalizer::normalizedPayload(payloadInjectingImages(payload, merged), fallbackURLString)) {
        for (const auto& image : normalized->images)
            merged.push_back(image.url);
    }
    // A second pass is needed because the hints and the normaliser's images were appended without
    // checking for repeats.
    auto images = dedupImages(merged);
    auto sanitized = HTMLSanitizer::sanitize(*payload.html);
    // Initialisers run in the order written, so `payload` copies `images` before the `.images`
    // member moves it away. Reversing the two would leave the payload with a moved-from list.
    return URLCaptureResult {
        .payload = payloadInjectingImages(payload, images),
        .text = std::move(sanitized.text),
        .html = std::move(sanitized.html),
        .images = std::move(images),
        .screenshotDataURL = std::move(screenshotDataURL),
        .httpStatus = httpStatus,
        .computedStyleSnapshot = std::move(computedStyleSnapshot),
    };
}

std::optional<URLCaptureResult> captureByWebView(const std::string& candidate, URLCaptureTarget target, const URLCaptureService::Bounds& bounds,
    const URLCaptureService::Capturers& capturers)
{
    logLine(LogLevel::notice, "capture_path", "path=shadowWebview url=" + candidate);
    // The screenshot and the computed styles are requested together, and only for a style capture;
    // other targets ask for neither.
    const bool isStyleCapture = target == URLCaptureTarget::extractWebStyle;
    auto captured = capturers.webView(candidate, isStyleCapture, isStyleCapture, bounds.deadline);
    // Blank HTML would make `buildResult` return nothing anyway; testing it here gets the failure
    // logged.
    if (!captured || unicode::trimmingWhitespace(captured->rawHTML).empty()) {
        logLine(LogLevel::error, "capture_failed", "shadowWebview-failed url=" + candidate);
        return std::nullopt;
    }
    const BrowserIngestionPayload payload {
        .url = captured->finalURL.value_or(candidate),
        .html = captured->rawHTML,
        .images = captured->images,
        .capturedAt = std::chrono::system_clock::now(),
        .mode = "page",
        .sourceApplication = "TolvinShadowWebView",
    };
    // The payload above copied its fields, so the remaining parts of `captured` can be moved out.
    // `candidate` is the address as requested, even if the payload carries a different final one.
    return buildResult(payload, candidate, {}, std::move(captured->screenshotDataURL), captured->httpStatus,
        std::move(captured->computedStyleSnapshot));
}

// The browser's time: its own limit, or less when the caller's deadline is nearer.
double browserTimeout(const URLCaptureService::Bounds& bounds)
{
    const std::chrono::duration<double> limit = URLCaptureService::browserCaptureTimeout;
    if (!bounds.deadline)
        return limit.count();
    const std::chrono::duration<double> remaining = *bounds.deadline - std::chrono::steady_clock::now();
    // A deadline already passed gives a negative remainder, which becomes 0, and the loader then
    // waits for no capture. A deadline further away than the limit gives the limit.
    return std::clamp(remaining.count(), 0.0, limit.count());
}

std::optional<URLCaptureResult> captureByBrowser(const std::string& candidate, URLCaptureTarget target, const URLCaptureService::Bounds& bounds,
    const URLCaptureService::Capturers& capturers)
{
    logLine(LogLevel::notice, "capture_path", "path=safariExtensionBrowser url=" + candidate);
    const auto payload = capturers.browser(candidate, target, browserTimeout(bounds), bounds.stop);
    if (!payload) {
        logLine(LogLevel::error, "capture_failed", "safariExtensionBrowser-failed url=" + candidate);
        return std::nullopt;
    }
    // This route supplies no screenshot, HTTP status or computed styles, so those fields stay
    // absent.
    return buildResult(*payload, candidate, {}, std::nullopt, std::nullopt, std::nullopt);
}

} // namespace

URLCaptureService::Capturers URLCaptureService::Capturers::standard()
{
    return {
        .webView = [](std::string_view urlString, bool includeScreenshot, bool includeComputedStyle,
                       std::optional<std::chrono::steady_clock::time_point> waitDeadline) {
            return LinkHTMLSessionLoader::capturedPayload(urlString, includeScreenshot, includeComputedStyle, waitDeadline);
        },
        .browser = [](std::string_view urlString, URLCaptureTarget target, double timeout, std::stop_token stop) {
            return SafariBrowserCaptureLoader::capture(urlString, target, timeout, std::move(stop));
        },
    };
}

// Uses the same selection as `capture`, so pass the same override to both; otherwise the engine
// may be started for a capture that takes the browser route.
void URLCaptureService::prepare(std::optional<LinkOpenWorkflowMethod> methodOverride)
{
    // The browser extension runs in the user's own browser: nothing to start here.
    if (selectedMethod(methodOverride) == LinkOpenWorkflowMethod::shadowWebview)
        LinkHTMLSessionLoader::startEngine();
}

std::optional<URLCaptureResult> URLCaptureService::capture(std::string_view urlString, std::optional<LinkOpenWorkflowMethod> methodOverride,
    URLCaptureTarget target)
{
    return capture(urlString, methodOverride, target, {}, Capturers::standard());
}

std::optional<URLCaptureResult> URLCaptureService::capture(std::string_view urlString, std::optional<LinkOpenWorkflowMethod> methodOverride,
    URLCaptureTarget target, const Bounds& bounds, const Capturers& capturers)
{
    auto candidate = unicode::trimmingWhitespace(urlString);
    if (candidate.empty())
        return std::nullopt;
    if (candidate.find("://") == std::string::npos)
        candidate = "https://" + candidate;
    // Parsing serves only as a check; the capturers receive the `candidate` string itself.
    if (!Url::parse(candidate))
        return std::nullopt;
    const auto method = selectedMethod(methodOverride);
    logLine(LogLevel::notice, "capture_method",
        "method=" + std::string(rawValue(method)) + " target=" + std::string(rawValue(target)) + " url=" + candidate);
    if (method == LinkOpenWorkflowMethod::shadowWebview)
        return captureByWebView(candidate, target, bounds, capturers);
    return captureByBrowser(candidate, target, bounds, capturers);
}

} // namespace tolvin
