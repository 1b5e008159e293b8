/*
 * Judges an address by loading its page and looking for readable text or markup in the result.
 * Both public calls go through validationContext, which normalises the address, starts the capture
 * machinery, fixes one deadline and then tries the injected capture. An attempt that settles
 * nothing leads to a plain GET, which runs for the fetchURL target alone. The verdict travels
 * together with the capture it was drawn from, so fetchValidatedContent can hand out the content
 * without loading the page again.
 */
#include "Data/Capture/URLValidationService.hpp"

#include "Data/Capture/HTMLSanitizer.hpp"
#include "Data/Capture/LinkHTMLSessionLoader.hpp"
#include "Data/Capture/StaticHTMLExtractor.hpp"
#include "Platform/Clock.hpp"
#include "Platform/TextDecoding.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <functional>

namespace tolvin {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// Keeps the verdict and its evidence together. A refused address has no capture, and neither has a
// check in which both attempts came back empty-handed; a failed verdict may still carry one.
struct ValidationContext {
    URLValidationResult validation;
    // The capture the verdict was drawn from.
    std::optional<URLCaptureResult> captured;
};

std::chrono::steady_clock::duration durationFromSeconds(double seconds)
{
    // Written as a negation so that NaN, for which every comparison is false, also ends up as
    // zero.
    if (!(seconds > 0))
        return std::chrono::steady_clock::duration::zero();
    // Longer than a day is as good as forever, and keeps the conversion in range.
    const auto bounded = std::min(std::chrono::duration<double>(seconds), std::chrono::duration<double>(std::chrono::hours(24)));
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(bounded);
}

// A stop that comes at the deadline, or with the caller's own stop.
class DeadlineStop {
public:
    // The copies of m_source share one stop state, so whichever comes first, the timer or the
    // outer stop, ends the check. If the outer token is already stopped, the callback runs inside
    // this constructor and the token starts out stopped.
    DeadlineStop(Clock& clock, SteadyTime deadline, const std::stop_token& outer)
        : m_forward(outer, [source = m_source]() mutable { source.request_stop(); })
        , m_timer(clock.schedule(deadline, std::nullopt, [source = m_source]() mutable { source.request_stop(); }))
    {
    }

    std::stop_token token() const { return m_source.get_token(); }

private:
    // Must stay the first member: the two below copy it while they are being initialised, and
    // members are initialised in order of declaration.
    std::stop_source m_source;
    std::stop_callback<std::function<void()>> m_forward;
    TimerHandle m_timer;
};

bool isBlank(std::string_view text)
{
    return unicode::trimmingWhitespace(text).empty();
}

// Blankness is judged on the trimmed text, but the text itself is returned with its whitespace
// intact.
std::optional<std::string> nonEmpty(const std::optional<std::string>& text)
{
    if (!text || isBlank(*text))
        return std::nullopt;
    return text;
}

std::optional<Url> normalizeHTTPURL(std::string_view urlString)
{
    auto text = unicode::trimmingWhitespace(urlString);
    if (text.empty())
        return std::nullopt;
    if (text.find("://") == std::string::npos)
        text = "https://" + text;
    auto url = Url::parse(text);
    if (!url || !url->scheme())
        return std::nullopt;
    const auto scheme = unicode::lowercased(*url->scheme());
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    return url;
}

// The sanitiser wraps even an empty page in a body element, so its wrapper alone counts
// as blank HTML; otherwise every capture would look readable.
bool isBlankHTML(std::string_view html)
{
    const auto trimmed = unicode::trimmingWhitespace(html);
    const auto lowered = unicode::lowercased(trimmed);
    // The lowercase copy serves the tag comparison alone. The offsets below come from the original
    // text, whose byte positions lowercasing might shift.
    if (!lowered.starts_with("<body") || !lowered.ends_with("</body>"))
        return trimmed.empty();
    // For a bare body element around a single space, 14 characters in all, the content runs from 6
    // to 7 and is blank. If the opening tag lacks its own closing bracket, the first one found
    // belongs to the end tag, so the start passes the end; the comparison below catches that
    // before the subtraction can wrap.
    const auto contentStart = trimmed.find('>') + 1;
    const auto contentEnd = trimmed.size() - std::string_view("</body>").size();
    return contentStart > contentEnd || isBlank(std::string_view(trimmed).substr(contentStart, contentEnd - contentStart));
}

// Either part is enough, so a page whose markup survives without any text still counts as
// readable.
bool captureHasReadableContent(const URLCaptureResult& captured)
{
    return !isBlank(captured.text) || !isBlankHTML(captured.html);
}

ValidationContext outcome(bool isValid, std::optional<std::string> errorCode, std::string message, const URLCaptureResult& captured)
{
    return {
        .validation = {
            .isValid = isValid,
            .normalizedURL = captured.payload.normalizedURL(),
            .httpStatus = captured.httpStatus,
            .errorCode = std::move(errorCode),
            .message = std::move(message),
        },
        .captured = captured,
    };
}

// No value means undecided, and it is what lets validationContext go on to the next attempt. That
// happens for a missing capture and for a blank one whose status is unknown.
std::optional<ValidationContext> evaluateCaptured(const std::optional<URLCaptureResult>& captured)
{
    if (!captured)
        return std::nullopt;
    const auto status = captured->httpStatus;
    // Checked before the content, because the error page sent with a 404 often has readable text
    // and would otherwise pass as valid. Other statuses are judged by content.
    if (status == 404 || status == 410)
        return outcome(false, "url_http_error", "URL returned HTTP status " + std::to_string(*status) + ".", *captured);
    if (captureHasReadableContent(*captured))
        return outcome(true, std::nullopt, "URL validated.", *captured);
    // A known status with nothing to read is a final answer: after a blank 200 from the first
    // capture no fallback is sent.
    if (status)
        return outcome(false, "url_empty_content", "URL returned HTTP " + std::to_string(*status) + ", but no readable content.", *captured);
    return std::nullopt;
}

// UTF-8 when the bytes are valid UTF-8, else ISO Latin-1, which takes any bytes. The
// response's declared character set is not consulted.
std::optional<std::string> decodeHTML(std::string_view bytes)
{
    if (bytes.empty())
        return std::nullopt;
    if (unicode::isValidUTF8(bytes))
        return std::string(bytes);
    return TextDecoding::decodeLatin1(bytes);
}

std::vector<std::string> imagesIn(const std::string& body, const std::string& finalURL, const Url& requestURL)
{
    if (isBlank(body))
        return {};
    // Relative image addresses belong to the page that finally answered, so the address after
    // redirects is the base; the requested one steps in if that cannot be parsed.
    const auto base = Url::parse(finalURL);
    std::vector<std::string> images;
    for (const auto& image : StaticHTMLExtractor::extract(body, base ? *base : requestURL).images)
        images.push_back(image.url);
    return images;
}

// The page as a plain GET gives it, judged by nobody here: a 404 answer is a capture
// like any other. Absent when the request fails, runs out of time or is stopped.
std::optional<URLCaptureResult> fallbackHTTPContentCapture(const Url& normalizedURL, URLCaptureTarget target, SteadyTime deadline,
    const std::stop_token& stop, const URLValidationService::Dependencies& dependencies)
{
    // The deadline timer may not have fired yet on a busy machine: the clock decides, so a
    // deadline already passed never becomes a request without a time limit.
    const auto remaining = deadline - dependencies.clock->now();
    if (target != URLCaptureTarget::fetchURL || stop.stop_requested() || remaining <= SteadyTime::duration::zero())
        return std::nullopt;
    const HttpRequest request {
        .method = "GET",
        .url = normalizedURL.string(),
        .headers = { { "Accept", std::string(URLValidationService::fallbackAccept) } },
        .timeout = remaining,
        .userAgent = std::string(URLValidationService::fallbackUserAgent),
    };
    HttpResponse response;
    try {
        response = dependencies.httpClient->send(request, stop);
    } catch (const Error&) {
        return std::nullopt;
    }
    // An answer that names no address of its own is taken to come from the requested one.
    const auto finalURL = response.url.empty() ? normalizedURL.string() : response.url;
    auto body = decodeHTML(response.body).value_or("");
    auto images = imagesIn(body, finalURL, normalizedURL);
    auto sanitized = HTMLSanitizer::sanitize(body);
    // The payload keeps the decoded page as received, the outer fields the sanitised version.
    // Initialisers run in the order written: the payload copies the images before the later field
    // moves them away, and body has already been read by the image search and the sanitiser.
    return URLCaptureResult {
        .payload = {
            .url = finalURL,
            .html = std::move(body),
            .images = images,
            .capturedAt = std::chrono::system_clock::now(),
            .mode = "page",
            .sourceApplication = "TolvinURLSessionFallback",
        },
        .text = std::move(sanitized.text),
        .html = std::move(sanitized.html),
        .images = std::move(images),
        .httpStatus = response.statusCode,
    };
}

ValidationContext validationContext(std::string_view urlString, double timeout, URLCaptureTarget target, const std::stop_token& outerStop,
    const URLValidationService::Dependencies& dependencies)
{
    const auto normalized = normalizeHTTPURL(urlString);
    if (!normalized)
        return { .validation = { .errorCode = "invalid_url", .message = "URL must be a valid http(s) URL." } };
    if (dependencies.startCapture)
        dependencies.startCapture();
    // The whole check, capture and fallback together, ends at the deadline.
    const auto deadline = dependencies.clock->now() + durationFromSeconds(timeout);
    // Declared here so that it outlives both attempts, which share its token. The capture also
    // gets the deadline itself, since it can limit its waits by it.
    const DeadlineStop stop(*dependencies.clock, deadline, outerStop);
    const auto first = dependencies.capture(normalized->string(), target, { .deadline = deadline, .stop = stop.token() });
    if (auto verdict = evaluateCaptured(first))
        return std::move(*verdict);
    auto fallback = fallbackHTTPContentCapture(*normalized, target, deadline, stop.token(), dependencies);
    if (auto verdict = evaluateCaptured(fallback))
        return std::move(*verdict);
    // Reached when neither attempt gave a verdict. The address is the requested one, as no judged
    // capture supplies a better one, and the fallback's capture is preferred to the first if it
    // exists.
    return {
        .validation = {
            .normalizedURL = normalized->string(),
            .errorCode = "url_capture_failed",
            .message = "Failed to capture readable content from background browser.",
        },
        .captured = fallback ? std::move(fallback) : first,
    };
}

} // namespace

URLValidationService::Dependencies URLValidationService::Dependencies::standard()
{
    return {
        .startCapture = [] { URLCaptureService::prepare(std::nullopt); },
        .capture = [](std::string_view urlString, URLCaptureTarget target, const URLCaptureService::Bounds& bounds) {
            return URLCaptureService::capture(urlString, std::nullopt, target, bounds);
        },
        .httpClient = &HttpClient::shared(),
    };
}

URLValidationService::Dependencies URLValidationService::Dependencies::ephemeral()
{
    Dependencies dependencies = standard();
    // Has to name the same method as the capture below, so that the web engine's start-up falls
    // before the deadline is set.
    dependencies.startCapture = [] { URLCaptureService::prepare(LinkOpenWorkflowMethod::shadowWebview); };
    dependencies.capture = [](std::string_view urlString, URLCaptureTarget target, const URLCaptureService::Bounds& bounds) {
        URLCaptureService::Capturers capturers = URLCaptureService::Capturers::standard();
        // The screenshot and computed-style flags are not passed on; the session-less capture
        // takes only the address and the deadline.
        capturers.webView = [](std::string_view url, bool, bool, std::optional<std::chrono::steady_clock::time_point> waitDeadline) {
            return LinkHTMLSessionLoader::ephemeralCapturedPayload(url, waitDeadline);
        };
        return URLCaptureService::capture(urlString, LinkOpenWorkflowMethod::shadowWebview, target, bounds, capturers);
    };
    return dependencies;
}

URLValidationResult URLValidationService::validateLinkURL(std::string_view urlString, double timeout, std::stop_token stop,
    const Dependencies& dependencies)
{
    return validationContext(urlString, timeout, URLCaptureTarget::fetchURL, stop, dependencies).validation;
}

URLValidatedFetchContent URLValidationService::fetchValidatedContent(std::string_view from, URLCaptureTarget target, double timeout,
    std::stop_token stop, const Dependencies& dependencies)
{
    auto context = validationContext(from, timeout, target, stop, dependencies);
    URLValidatedFetchContent content { .validation = std::move(context.validation) };
    // A rejected page gives its verdict and nothing else, so the text of a 404 page held in the
    // context does not reach the caller.
    if (!content.validation.isValid || !context.captured)
        return content;
    auto& captured = *context.captured;
    if (!isBlank(captured.text)) {
        content.text = std::move(captured.text);
        content.html = nonEmpty(captured.html);
        content.images = std::move(captured.images);
        return content;
    }
    // Valid by its markup but without text so far: the sanitiser gets one more pass over the HTML
    // to find some. If that yields none either, the valid verdict goes back with text, HTML and
    // images all empty.
    if (isBlankHTML(captured.html))
        return content;
    auto sanitized = HTMLSanitizer::sanitize(captured.html);
    auto text = unicode::trimmingWhitespace(sanitized.text);
    if (text.empty())
        return content;
    content.text = std::move(text);
    content.html = nonEmpty(sanitized.html);
    content.images = std::move(captured.images);
    return content;
}

} // namespace tolvin
