/*
 * Wraps a provider payload for the proxy, refusing to build anything when no route is configured.
 */
#include "LLM/LLMProxyEnvelope.hpp"

#include "LLM/LLMClientError.hpp"
#include "LLM/LLMClientLog.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

JsonObject makeProxyEnvelope(const LLMConfiguration& configuration, JsonObject payload, bool stream)
{
    // A missing key becomes an empty string here, so missing and blank keys both fail the one
    // check below.
    const std::string routeKey = unicode::trimmingWhitespace(configuration.proxyRouteKey.value_or(""));
    if (routeKey.empty()) {
        llmClientLog().error("proxy_route_missing", { { "message", "[LLMClient] Missing proxy_route_key for proxy request." } });
        throw LLMClientError::requestEncodingFailed();
    }
    JsonObject envelope { { "route_key", routeKey }, { "model", configuration.modelID }, { "payload", std::move(payload) } };
    if (stream)
        envelope.set("stream", true);
    return envelope;
}

} // namespace tolvin
