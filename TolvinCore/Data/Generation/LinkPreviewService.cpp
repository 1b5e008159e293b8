/*
 * Fetches a page over plain HTTP with a bounded body, decodes it to text and hands it to the
 * static HTML extractor. fetchBounded records whether the body was cut, and that flag travels to
 * decodeHTML, which needs it to treat a broken last character correctly. Configuration and client
 * are set at construction and only read here.
 */
#include "Data/Generation/LinkPreviewService.hpp"

#include "Data/Capture/StaticHTMLExtractor.hpp"
#include "Platform/Http.hpp"
#include "Platform/TextDecoding.hpp"
#include "Platform/Unicode.hpp"

#include <chrono>

namespace tolvin {

namespace {

std::optional<std::string> nilIfEmpty(std::string_view text)
{
    std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

struct FetchedPage {
    HttpResponse head;
    std::string body;
    bool isComplete = true;
};

// The reply with at most `limit` bytes of its body; a longer body is read no further.
FetchedPage fetchBounded(const HttpClient& session, const HttpRequest& request, size_t limit, std::stop_token stopToken)
{
    FetchedPage page;
    session.stream(
        request, [&](const HttpResponse& head) { page.head = head; },
        [&](std::string_view bytes) {
            // The body never exceeds the limit, so this subtraction cannot wrap. With a limit of
            // 10 and 8 bytes held, room is 2: a chunk of 5 adds 2 bytes and stops. A chunk that
            // exactly fills the room also stops and marks the page incomplete.
            const size_t room = limit - page.body.size();
            page.body.append(bytes.substr(0, room));
            if (bytes.size() < room)
                return HttpClient::BodyAction::readMore;
            page.isComplete = false;
            return HttpClient::BodyAction::stop;
        },
        std::move(stopToken));
    return page;
}

} // namespace

LinkPreviewService::LinkPreviewService() : LinkPreviewService(Config {}) { }

// The default client is wrapped in a pointer that owns nothing, so destroying the service does not
// delete the process-wide client. A client passed in is kept alive by the service.
LinkPreviewService::LinkPreviewService(Config config, std::shared_ptr<const HttpClient> session)
    : m_config(config)
    , m_session(session ? std::move(session) : std::shared_ptr<const HttpClient>(std::shared_ptr<void>(), &HttpClient::shared()))
{
}

std::optional<NormalizedPayload> LinkPreviewService::fetchStaticNormalizedPayload(const Url& url, const std::optional<std::string>& userAgent,
    std::stop_token stopToken) const
{
    HttpRequest request {
        .url = url.string(),
        .timeout = std::chrono::duration<double>(m_config.preflightTimeout),
        .userAgent = userAgent.value_or(std::string(defaultUserAgent)),
    };
    request.headers.set("Accept", std::string(acceptHeader));
    FetchedPage page;
    // Only transport errors and cancellation become an absent result; other exceptions reach the
    // caller.
    try {
        page = fetchBounded(*m_session, request, maximumStaticBodyBytes, std::move(stopToken));
    } catch (const HttpError&) {
        return std::nullopt;
    } catch (const CancellationError&) {
        return std::nullopt;
    }
    const auto decoded = decodeHTML(page.body, page.head.textEncodingName(), page.isComplete);
    const auto html = decoded ? nilIfEmpty(*decoded) : std::nullopt;
    if (!html)
        return std::nullopt;
    // Relative links belong to the address that finally answered; the requested one serves when
    // the reply names none or it does not parse.
    auto baseURL = page.head.url.empty() ? std::nullopt : Url::parse(page.head.url);
    return StaticHTMLExtractor::extract(*html, baseURL ? *baseURL : url);
}

std::optional<std::string> LinkPreviewService::decodeHTML(std::string_view bytes, const std::optional<std::string>& declaredCharset, bool isComplete)
{
    std::optional<std::string> text;
    if (declaredCharset)
        text = TextDecoding::decode(bytes, *declaredCharset, isComplete);
    // An empty result counts as a failed decoding, so the next charset is tried.
    if (!text || text->empty())
        text = TextDecoding::decode(bytes, "utf-8", isComplete);
    // Every byte is a Latin-1 character, so this last step always decodes; windows-1252,
    // the next choice a reader could make, would never be reached.
    if (!text || text->empty())
        text = TextDecoding::decodeLatin1(bytes);
    if (text->empty())
        return std::nullopt;
    return text;
}

} // namespace tolvin
