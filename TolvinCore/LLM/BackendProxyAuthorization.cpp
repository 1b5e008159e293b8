#include "LLM/BackendProxyAuthorization.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin {

HttpHeaders BackendProxyAuthorization::proxyRequestHeaders(const std::optional<std::string>& proxySharedSecret, const std::optional<std::string>& proxyRoutingProfile)
{
    HttpHeaders headers;
    if (proxySharedSecret) {
        if (const std::string secret = unicode::trimmingWhitespace(*proxySharedSecret); !secret.empty())
            headers.set("x-llm-proxy-key", secret);
    }
    if (proxyRoutingProfile) {
        if (const std::string profile = unicode::lowercased(unicode::trimmingWhitespace(*proxyRoutingProfile)); !profile.empty())
            headers.set("x-tolvin-llm-profile", profile);
    }
    return headers;
}

} // namespace tolvin
