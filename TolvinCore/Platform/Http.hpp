// The system's HTTP client: whole replies, replies streamed as they arrive, and the
// errors of a transfer that got no reply.
//
//     const HttpResponse response = HttpClient::shared().send(request, stopToken);
//     if (!response.isSuccessful()) ...
#pragma once

#include "Platform/Error.hpp"
#include "Platform/HttpRequest.hpp"
#include "Platform/HttpResponse.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class HttpTransport;

// No reply came back. A reply with an error status is not an HttpError: callers judge
// the status. A cancelled transfer throws CancellationError instead.
class HttpError : public Error {
public:
    enum class Kind { timedOut, cannotConnect, cannotFindHost, badURL, tooManyRedirects, other };

    // what() is the kind's description followed by `detail` in parentheses.
    HttpError(Kind kind, std::string detail);

    Kind kind() const { return m_kind; }
    // The transport's own words ("Failed to connect to 127.0.0.1 port 9 ..."); never
    // holds a header value.
    const std::string& detail() const { return m_detail; }

    // "The request timed out.", "Could not connect to the server.", ...
    static std::string_view description(Kind kind);

private:
    Kind m_kind;
    std::string m_detail;
};

// Thread-safe; calls block the calling thread, and callbacks run on it, in order.
// Nothing persists between calls: no cookies, no cache, no stored credentials. Only
// "http" and "https" URLs are fetched, also on redirects. Compressed replies are
// decoded. Connections are kept open for reuse by later calls.
class HttpClient {
public:
    struct Options {
        // Sent as "User-Agent" when a request names no agent of its own.
        std::string userAgent = "Tolvin/1.0";
        // Absent: the proxy the environment names (http_proxy, https_proxy, all_proxy,
        // no_proxy, as libcurl reads them); empty: no proxy; else this proxy's URL.
        std::optional<std::string> proxy;
        // Connections to `host`:`port` go to `address`:`addressPort` instead, while the
        // URL and its "Host" field stay as written: lets tests serve a named site from a
        // loopback server. Empty by default.
        struct HostOverride {
            std::string host;
            int port = 0;
            std::string address;
            int addressPort = 0;
        };
        std::vector<HostOverride> hostOverrides;
    };

    // What a stream's body handler wants next. `stop` ends the transfer there, without
    // reading the rest, and stream() returns normally.
    enum class BodyAction { readMore, stop };
    using ResponseHeadHandler = std::function<void(const HttpResponse& head)>;
    using BodyHandler = std::function<BodyAction(std::string_view bytes)>;

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client with default options.
    static HttpClient& shared();

    // Sends `request` and waits for the whole reply, whatever its status. Throws
    // HttpError, or CancellationError once `stopToken` is triggered.
    HttpResponse send(const HttpRequest& request, std::stop_token stopToken = {}) const;

    // Sends `request` and hands over the final reply's head (after redirects; its body
    // empty) once, then the body in pieces as they arrive. An exception thrown by a
    // handler ends the transfer and comes out of stream(). Throws as send() does; an
    // error after the head has been delivered is thrown too.
    void stream(const HttpRequest& request, const ResponseHeadHandler& onResponseHead, const BodyHandler& onBody,
        std::stop_token stopToken = {}) const;

private:
    // The libcurl transport, loaded on the first request; throws HttpError when its module
    // cannot be loaded.
    const HttpTransport& transport() const;

    Options m_options;
    mutable std::mutex m_transportMutex;
    mutable std::unique_ptr<HttpTransport> m_transport;
};

} // namespace tolvin
