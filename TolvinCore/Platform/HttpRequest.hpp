// One HTTP request as a value: what HttpClient sends.
#pragma once

#include "Platform/HttpHeaders.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace tolvin {

struct HttpRequest {
    // Redirects followed before the transfer fails with tooManyRedirects.
    static constexpr int maximumRedirects = 10;

    // An HTTP token: "GET", "POST", "PUT", "DELETE", "HEAD", ...
    std::string method = "GET";
    // An absolute "http" or "https" URL.
    std::string url;
    // Sent in order. Each replaces the client's own field of the same name (a
    // "User-Agent" field wins over `userAgent`); an empty value is sent empty.
    HttpHeaders headers;
    // Sent, with its Content-Length even when empty, by every method but GET and HEAD;
    // sent by GET when not empty.
    std::string body;
    // The longest wait for the connection or for more data, not a limit on the whole
    // exchange; a value that is not positive counts as one millisecond.
    std::chrono::duration<double> timeout = std::chrono::seconds(60);
    // Up to maximumRedirects.
    bool followsRedirects = true;
    // When false, a redirect to another scheme, host or port is not followed: its reply
    // is the answer. Requests that carry a key in a header field of their own clear it,
    // since libcurl keeps only "Authorization" and "Cookie" from other hosts.
    bool followsRedirectsAcrossOrigins = true;
    // The client's own agent when absent.
    std::optional<std::string> userAgent;
};

} // namespace tolvin
