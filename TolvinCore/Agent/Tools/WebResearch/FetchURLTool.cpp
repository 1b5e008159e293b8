/*
 * Fetches one page and returns its text, HTML and image addresses as JSON within a character
 * budget. run decodes and trims the URL, works out the budget, calls the content fetcher and then
 * checks for cancellation, a refused page and empty text, in that order, before it builds a
 * Response. The default fetcher, installed by the constructor, passes the work to
 * URLValidationService through the main executor. Lengths are measured in grapheme clusters, not
 * bytes.
 */
#include "Agent/Tools/WebResearch/FetchURLTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Data/Capture/URLValidationService.hpp"
#include "Platform/Log.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace {

const Logger fetchLog { "com.Tolvin.agent", "fetch_url" };

// max_chars may be left out; run then supplies the default, so the decoder does not have to know
// it.
struct Request {
    std::string url {};
    std::optional<int64_t> maxChars {};

    AnyCodableValue toJSON() const { return JsonKeyedWriter().encode("url", url).encodeIfPresent("max_chars", maxChars).finish(); }
    static Request fromJSON(const AnyCodableValue& value)
    {
        const JsonKeyedReader reader(value);
        return { reader.decode<std::string>("url"), reader.decodeIfPresent<int64_t>("max_chars") };
    }
};

// truncated and totalChars describe the text alone, not the HTML. The keys in toJSON mirror the
// ones in outputSchema and have to change with them.
struct Response {
    std::string url {};
    std::string text {};
    std::optional<std::string> html {};
    std::vector<std::string> images {};
    std::optional<int64_t> httpStatus {};
    bool truncated = false;
    int64_t totalChars = 0;

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encode("url", url)
            .encode("text", text)
            .encodeIfPresent("html", html)
            .encode("images", images)
            .encodeIfPresent("http_status", httpStatus)
            .encode("truncated", truncated)
            .encode("total_chars", totalChars)
            .finish();
    }
};

AnyCodableValue inputSchema()
{
    return AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "url": { "type": "string", "description": "URL to fetch." },
            "max_chars": { "type": "integer", "description": "Max characters of text to return." }
        },
        "required": ["url"]
    })");
}

AnyCodableValue outputSchema()
{
    return AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "url": { "type": "string" },
            "text": { "type": "string" },
            "html": { "type": ["string", "null"] },
            "images": { "type": "array", "items": { "type": "string" } },
            "http_status": { "type": ["integer", "null"] },
            "truncated": { "type": "boolean" },
            "total_chars": { "type": "integer" }
        },
        "required": ["url", "text", "html", "images", "http_status", "truncated", "total_chars"]
    })");
}

// Cuts on grapheme boundaries, so an accented letter or a joined emoji is kept whole or dropped
// whole. A text exactly as long as the budget comes back unchanged, which matches the strict
// comparison behind "truncated" in run.
std::string clipped(const std::string& text, size_t budget)
{
    return unicode::graphemeCount(text) > budget ? unicode::prefixGraphemes(text, budget) : text;
}

} // namespace

// The fetcher is moved into its member first and tested there, since the parameter is no longer
// usable after the move. Once the constructor ends m_contentFetcher is never empty, so run calls
// it directly.
FetchURLTool::FetchURLTool(ContentFetcher contentFetcher, double timeout)
    : m_spec {
        .name = "fetch_url",
        .summary = "Fetch a URL and return sanitized text, HTML, and image URLs.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .examples = JsonArray { JsonObject { { "url", "https://example.com/news/2025/product-update" }, { "max_chars", 12000 } } },
        .notes = "Use this after agentic_web_search or agentic_web_deep_search to read the actual page content. URL validation enforces http(s) and "
                 "readable background-browser capture content; hard invalid HTTP statuses (404/410) are rejected when surfaced by the capture path.",
        .execution = AgentToolExecutionMode::parallel,
    }
    , m_contentFetcher(std::move(contentFetcher))
    , m_timeout(timeout)
{
    if (!m_contentFetcher) {
        // The render runs on the main executor; a caller without a main loop (the
        // command-line tool) must serve it while it waits, or the capture never starts.
        m_contentFetcher = [](std::string_view url, URLCaptureTarget target, double timeout, std::stop_token stopToken) {
            // Filled from inside the callback, which captures the locals by reference. Both those
            // captures and the dereference below depend on callServingMainContext returning only
            // after the callback has run.
            std::optional<URLValidatedFetchContent> content;
            MainExecutor::instance().callServingMainContext(
                [&] { content = URLValidationService::fetchValidatedContent(url, target, timeout, std::move(stopToken)); });
            return std::move(*content);
        };
    }
}

AnyCodableValue FetchURLTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token stopToken)
{
    const auto request = decode<Request>(input);
    const std::string url = unicode::trimmingWhitespace(request.url);
    if (url.empty())
        throw AgentError::invalidPlan("fetch_url requires a valid url.");
    // The one plain line per call; the log shows the address's query names, not its values.
    fetchLog.notice("fetch_url", { { "message", "[Tolvin][fetch_url] method=shadowWebview url=" + url } });
    // Clamping is done on the signed value, before the cast: a negative max_chars becomes 500 and
    // not a huge size_t. Likewise 100 gives 500, 100000 gives 40000, and a missing value gives
    // 12000.
    const auto budget = static_cast<size_t>(std::clamp(request.maxChars.value_or(defaultMaxChars), minimumMaxChars, maximumMaxChars));

    const URLValidatedFetchContent content = m_contentFetcher(url, URLCaptureTarget::fetchURL, m_timeout, stopToken);
    // Comes before the verdict is read, so a fetch cut short by the stop request ends as a
    // cancellation and not as an invalid page.
    if (stopToken.stop_requested())
        throw CancellationError();
    if (!content.validation.isValid)
        throw AgentError::invalidPlan(content.validation.message);
    // A page can pass validation and still have no text; it is refused even if it has HTML or
    // images.
    if (content.text.empty())
        throw AgentError::invalidPlan("fetch_url could not retrieve content.");

    // Counted on the full text, before clipping. With a budget of 12000, a text of 15000
    // characters returns its first 12000, with "truncated" true and "total_chars" 15000. The HTML
    // is clipped separately to the same budget, so a short text with long HTML still reports
    // "truncated" false.
    const size_t totalChars = unicode::graphemeCount(content.text);
    const Response response {
        .url = content.validation.normalizedURL.value_or(url),
        .text = clipped(content.text, budget),
        .html = content.html ? std::optional(clipped(*content.html, budget)) : std::nullopt,
        .images = content.images,
        .httpStatus = content.validation.httpStatus ? std::optional<int64_t>(*content.validation.httpStatus) : std::nullopt,
        .truncated = totalChars > budget,
        .totalChars = static_cast<int64_t>(totalChars),
    };
    return response.toJSON().roundTripped();
}

} // namespace tolvin
