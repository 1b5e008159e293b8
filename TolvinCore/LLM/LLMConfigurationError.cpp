/*
 * Builds the errors for an unusable provider set-up, wording each description as advice on what to
 * supply.
 */
#include "LLM/LLMConfigurationError.hpp"

namespace tolvin {

LLMConfigurationError::LLMConfigurationError(Kind kind, const std::string& description, std::optional<std::string> providerKey,
    std::optional<std::string> apiKeyEnv)
    : Error(description)
    , m_kind(kind)
    , m_providerKey(std::move(providerKey))
    , m_apiKeyEnv(std::move(apiKeyEnv))
{
}

LLMConfigurationError LLMConfigurationError::noProvidersConfigured()
{
    return { Kind::noProvidersConfigured,
        "No LLM providers configured. Provide runtime LLM environment values or legacy Tolvin_LLM_MODEL/Tolvin_LLM_URL overrides.",
        std::nullopt, std::nullopt };
}

LLMConfigurationError LLMConfigurationError::apiKeyMissing(std::string providerKey, std::optional<std::string> apiKeyEnv)
{
    // An empty variable name counts as absent, so the advice does not read "Set ." and apiKeyEnv()
    // gives nothing.
    if (apiKeyEnv && apiKeyEnv->empty())
        apiKeyEnv.reset();
    // With the variable "P_KEY" the description ends in "Set P_KEY."; without one it points to the
    // config members.
    const std::string advice = apiKeyEnv ? "Set " + *apiKeyEnv + "." : "Set api_key or api_key_env in config.";
    // A braced list is evaluated left to right, so the description reads providerKey before the
    // later argument moves it away. Constructor parentheses would not promise that order.
    return { Kind::apiKeyMissing, "Missing API key for provider '" + providerKey + "'. " + advice, std::move(providerKey), std::move(apiKeyEnv) };
}

LLMConfigurationError LLMConfigurationError::proxyRouteKeyMissing(std::string providerKey)
{
    return { Kind::proxyRouteKeyMissing,
        "Missing proxy_route_key for provider '" + providerKey + "'. Update the built-in provider defaults or runtime configuration.",
        std::move(providerKey), std::nullopt };
}

} // namespace tolvin
