/*
 * Tells whether a provider needs its own key, checking the address only for remote ones.
 */
#include "LLM/LLMProviderConfig.hpp"

#include "LLM/BackendProxyEndpoint.hpp"

namespace tolvin {

bool LLMProviderConfig::requiresAPIKey() const
{
    return provider == LLMProvider::remote && !BackendProxyEndpoint::isTrustedProxyURL(baseURL);
}

} // namespace tolvin
