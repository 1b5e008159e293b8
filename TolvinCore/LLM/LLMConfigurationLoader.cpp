/*
 * Picks a role's provider from a catalogue, checks it and copies it into an LLMConfiguration. The
 * primary and agent paths differ in the catalogue query and the label; both then go through one
 * helper that checks, logs and builds. The overloads without an argument load a catalogue for that
 * one call, so a caller that needs both roles from the same catalogue passes it in.
 */
#include "LLM/LLMConfigurationLoader.hpp"

#include "LLM/BackendProxyEndpoint.hpp"
#include "LLM/LLMConfigurationError.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"
#include "LLM/LogSafeURL.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

const Logger& configurationLog()
{
    static const Logger log { "com.Tolvin.llm", "configuration" };
    return log;
}

void checkUsable(const LLMProviderConfig& provider)
{
    // An absent key and an empty one fail alike. This test comes first, so a provider lacking both
    // key and route is reported for its key.
    if (provider.requiresAPIKey() && provider.apiKey.value_or("").empty())
        throw LLMConfigurationError::apiKeyMissing(provider.key, provider.apiKeyEnv);
    // The route is required of remote providers alone; a local one passes whatever its address.
    const bool isBehindProxy = provider.provider == LLMProvider::remote && BackendProxyEndpoint::isTrustedProxyURL(provider.baseURL);
    // Trimmed before the test, so a route key of blanks counts as missing.
    if (isBehindProxy && unicode::trimmingWhitespace(provider.proxyRouteKey.value_or("")).empty())
        throw LLMConfigurationError::proxyRouteKeyMissing(provider.key);
}

// The API key is never logged.
void logSelection(const LLMProviderConfig& provider, std::string_view label)
{
    configurationLog().info("llm_configuration_selected",
        {
            { "label", label },
            { "provider_name", provider.key },
            { "provider", rawValue(provider.provider) },
            { "configured_model", provider.modelID },
            { "url", logSafeURL(provider.baseURL) },
            { "api_type", rawValue(provider.apiType) },
            { "proxy_route", provider.proxyRouteKey.value_or("-") },
        });
}

LLMConfiguration configuration(const LLMProviderConfig& provider, std::string_view label)
{
    // Checked first, so a provider that is refused does not appear in the log as selected.
    checkUsable(provider);
    logSelection(provider, label);
    // The label names the role in the log line and also becomes the proxy routing profile.
    return LLMConfiguration(provider.provider, provider.modelID, provider.baseURL, provider.apiKey, provider.apiType,
        provider.imageGenerationModel, std::string(label), provider.proxyRouteKey);
}

} // namespace

LLMConfiguration LLMConfigurationLoader::load()
{
    return load(LLMProviderConfigLoader::loadCatalog());
}

LLMConfiguration LLMConfigurationLoader::load(const LLMProviderCatalog& catalog)
{
    const auto provider = catalog.primaryProvider();
    if (!provider)
        throw LLMConfigurationError::noProvidersConfigured();
    return configuration(*provider, "primary");
}

LLMConfiguration LLMConfigurationLoader::loadAgent()
{
    return loadAgent(LLMProviderConfigLoader::loadCatalog());
}

LLMConfiguration LLMConfigurationLoader::loadAgent(const LLMProviderCatalog& catalog)
{
    const auto provider = catalog.agentProvider();
    if (!provider)
        throw LLMConfigurationError::noProvidersConfigured();
    return configuration(*provider, "agent");
}

} // namespace tolvin
