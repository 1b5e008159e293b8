/*
 * Decides whether the primary LLM provider can be used for link previews, from a loaded catalogue
 * or one loaded from the environment.
 */
#include "Model/Services/LinkPreviews/LinkPreviewLLMAccess.hpp"

#include "LLM/BackendProxyEndpoint.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"

namespace tolvin::desktop {

bool LinkPreviewLLMAccess::isAvailable(const LLMProviderCatalog& catalog)
{
    const auto primary = catalog.primaryProvider();
    if (!primary)
        return false;
    // These two cases need no key, so they are settled before the key is looked at.
    if (primary->provider == LLMProvider::local || BackendProxyEndpoint::isTrustedProxyURL(primary->baseURL))
        return true;
    return primary->apiKey && !primary->apiKey->empty();
}

bool LinkPreviewLLMAccess::isAvailable(const EnvironmentMap& processEnvironment)
{
    return isAvailable(LLMProviderConfigLoader::loadCatalog(processEnvironment));
}

} // namespace tolvin::desktop
