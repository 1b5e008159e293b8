// The libcurl side of HttpClient. It lives in the module libTolvinHttp.so, loaded on the
// first request, so that processes that never talk HTTP never load libcurl and the two
// dozen libraries it needs.
#pragma once

#include "Platform/Http.hpp"

#include <stop_token>
#include <string_view>

namespace tolvin {

class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // One transfer of HttpClient::stream (the request already checked), with the client's
    // options. Thread-safe; idle connections are kept for the transport's later calls.
    virtual void stream(const HttpRequest& request, const HttpClient::Options& options, const HttpClient::ResponseHeadHandler& onHead,
        const HttpClient::BodyHandler& onBody, std::stop_token stopToken) const = 0;
};

// The module's entry, `HttpTransport* tolvinCreateHttpTransport()`: a new transport the
// caller owns.
inline constexpr std::string_view httpTransportEntrySymbol = "tolvinCreateHttpTransport";
inline constexpr std::string_view httpTransportModuleEnvKey = "TOLVIN_HTTP_MODULE";
inline constexpr std::string_view httpTransportModuleFileName = "libTolvinHttp.so";

} // namespace tolvin
