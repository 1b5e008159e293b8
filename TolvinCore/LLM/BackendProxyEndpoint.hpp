// Tells whether a base URL is the hosted LLM proxy, which decides whether requests are
// wrapped for the proxy and whether a provider needs a key of its own.
#pragma once

#include "Platform/Url.hpp"

#include <string_view>

namespace tolvin {

struct BackendProxyEndpoint {
    BackendProxyEndpoint() = delete;

    // Settings naming the proxy's deployments. The suffix starts with "-" and ends in a
    // domain we control, so only our own preview hosts can carry it.
    static constexpr std::string_view productionHost = "llm.tolvin.app";
    static constexpr std::string_view deploymentHostSuffix = "-llm-preview.tolvin.app";
    static constexpr std::string_view proxyPath = "/api/llm/proxy";

    // "https://" + productionHost + proxyPath: where the built-in providers send requests.
    static Url productionProxyURL();

    // The path, without outer slashes and in any letter case, must be "api/llm/proxy", and
    // the host must be present. Over "https" the production host and hosts ending with the
    // deployment suffix are trusted; over "http" or "https" the loopback hosts
    // "localhost", "127.0.0.1" and "::1"; any other scheme never. Port, query and fragment
    // play no part.
    static bool isTrustedProxyURL(const Url& url);
};

} // namespace tolvin
