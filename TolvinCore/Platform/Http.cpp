/*
 * Checks a request, lends it to the libcurl transport and reports how the transfer ended. stream()
 * is the one path to the network, and send() is built on it by collecting the pieces into one
 * response. The transport is loaded by the first request that passes validation and is then shared
 * by later calls on the same client. Failures of checking, loading and transfer reach the caller
 * as HttpError, while a cancelled transfer stays a CancellationError.
 */
#include "Platform/Http.hpp"

#include "Platform/HttpTransport.hpp"
#include "Platform/LoadableModule.hpp"
#include "Platform/Log.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <utility>

namespace tolvin {

namespace {

const Logger httpLog { "com.tolvin.core", "http" };

bool isTokenCharacter(char c)
{
    static constexpr std::string_view symbols = "!#$%&'*+-.^_`|~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || symbols.find(c) != std::string_view::npos;
}

bool isToken(std::string_view text)
{
    // The empty check is needed because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

// A line break in a value would let it smuggle further header fields into the request.
bool isFieldValue(std::string_view value)
{
    // The explicit length keeps the NUL in the set; without it the view would end after "\n".
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool hasHttpScheme(std::string_view url)
{
    const auto startsWith = [&](std::string_view prefix) { return url.size() >= prefix.size() && equalsIgnoringASCIICase(url.substr(0, prefix.size()), prefix); };
    return startsWith("http://") || startsWith("https://");
}

void validate(const HttpRequest& request)
{
    if (!hasHttpScheme(request.url))
        throw HttpError(HttpError::Kind::badURL, "only http and https URLs are fetched");
    if (!isToken(request.method))
        throw HttpError(HttpError::Kind::other, "the request method is not an HTTP token");
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name))
            throw HttpError(HttpError::Kind::other, "a request header field name is not an HTTP token");
        // Names the field but leaves out its value, because the text ends up in detail() and
        // what().
        if (!isFieldValue(value))
            throw HttpError(HttpError::Kind::other, "the value of the request header field " + name + " holds a line break");
    }
    if (request.userAgent && !isFieldValue(*request.userAgent))
        throw HttpError(HttpError::Kind::other, "the user agent holds a line break");
}
} // namespace

// The base class is built before the members, so `detail` is read for the message before it is
// moved into m_detail. With timedOut and "x" the message is "The request timed out. (x)".
HttpError::HttpError(Kind kind, std::string detail)
    : Error(detail.empty() ? std::string(description(kind)) : std::string(description(kind)) + " (" + detail + ")")
    , m_kind(kind)
    , m_detail(std::move(detail))
{
}

std::string_view HttpError::description(Kind kind)
{
    switch (kind) {
    case Kind::timedOut:
        return "The request timed out.";
    case Kind::cannotConnect:
        return "Could not connect to the server.";
    case Kind::cannotFindHost:
        return "A server with the specified hostname could not be found.";
    case Kind::badURL:
        return "unsupported URL";
    case Kind::tooManyRedirects:
        return "too many HTTP redirects";
    case Kind::other:
        break;
    }
    return "The network request failed.";
}
HttpClient::HttpClient() : HttpClient(Options {}) { }

HttpClient::HttpClient(Options options) : m_options(std::move(options)) { }

// Defined here because the unique_ptr member needs the complete HttpTransport to delete it, and
// the header only declares that class.
HttpClient::~HttpClient() = default;

HttpClient& HttpClient::shared()
{
    static HttpClient client;
    return client;
}

const HttpTransport& HttpClient::transport() const
{
    // Held during loading, so simultaneous first requests load the module once. The returned
    // reference outlives the lock because m_transport, once set, is not replaced. A failed load
    // leaves it empty, and the next request tries again.
    const std::lock_guard lock(m_transportMutex);
    if (!m_transport) {
        using Entry = HttpTransport* (*)();
        try {
            void* entry = LoadableModule::requireEntry("HTTP", httpTransportModuleEnvKey, httpTransportModuleFileName, httpTransportEntrySymbol);
            m_transport.reset(reinterpret_cast<Entry>(entry)());
        } catch (const LoadableModuleError& error) {
            // To callers a transport that cannot be loaded is a transfer that failed.
            throw HttpError(HttpError::Kind::other, error.what());
        }
    }
    return *m_transport;
}

HttpResponse HttpClient::send(const HttpRequest& request, std::stop_token stopToken) const
{
    HttpResponse response;
    // The head replaces the whole response, so it must arrive before the first body piece is
    // appended. If stream() throws, the partial response is discarded.
    stream(
        request, [&](const HttpResponse& head) { response = head; },
        [&](std::string_view bytes) {
            response.body += bytes;
            return BodyAction::readMore;
        },
        std::move(stopToken));
    return response;
}

void HttpClient::stream(const HttpRequest& request, const ResponseHeadHandler& onResponseHead, const BodyHandler& onBody, std::stop_token stopToken) const
{
    // Runs before the transport is touched and outside the try block, so a refused request loads
    // nothing and writes no log entry here.
    validate(request);
    httpLog.debug("http_request", { { "method", request.method }, { "url", request.url }, { "bytes", request.body.size() } });
    // transport() is called inside the block so that a module that fails to load is logged like a
    // failed transfer. Other exceptions, such as those a handler throws, pass through unlogged.
    try {
        transport().stream(request, m_options, onResponseHead, onBody, std::move(stopToken));
    } catch (const HttpError& error) {
        httpLog.notice("http_failed", { { "url", request.url }, { "detail", error.detail() } });
        throw;
    } catch (const CancellationError&) {
        httpLog.debug("http_cancelled", { { "url", request.url } });
        throw;
    }
}

} // namespace tolvin
