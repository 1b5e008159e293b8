// The header fields that authorise a request to the hosted LLM proxy and name the role
// it is routed under.
#pragma once

#include "Platform/HttpHeaders.hpp"

#include <optional>
#include <string>

namespace tolvin {

struct BackendProxyAuthorization {
    BackendProxyAuthorization() = delete;

    // "x-llm-proxy-key": the secret trimmed, and "x-tolvin-llm-profile": the profile
    // trimmed and lower-cased, each only when not blank.
    static HttpHeaders proxyRequestHeaders(const std::optional<std::string>& proxySharedSecret, const std::optional<std::string>& proxyRoutingProfile);
};

} // namespace tolvin
