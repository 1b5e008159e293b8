// Why a role's LLM configuration cannot be used: no providers, a missing API key, or a
// provider behind the hosted proxy without a route.
#pragma once

#include "Platform/Error.hpp"

#include <optional>
#include <string>

namespace tolvin {

class LLMConfigurationError : public Error {
public:
    enum class Kind { noProvidersConfigured, apiKeyMissing, proxyRouteKeyMissing };

    static LLMConfigurationError noProvidersConfigured();
    // Names `apiKeyEnv` in the description when it is present and not empty.
    static LLMConfigurationError apiKeyMissing(std::string providerKey, std::optional<std::string> apiKeyEnv);
    static LLMConfigurationError proxyRouteKeyMissing(std::string providerKey);

    Kind kind() const { return m_kind; }
    // The provider the error is about; absent for noProvidersConfigured.
    const std::optional<std::string>& providerKey() const { return m_providerKey; }
    // The variable the key should come from, for apiKeyMissing.
    const std::optional<std::string>& apiKeyEnv() const { return m_apiKeyEnv; }

private:
    LLMConfigurationError(Kind kind, const std::string& description, std::optional<std::string> providerKey,
        std::optional<std::string> apiKeyEnv);

    Kind m_kind;
    std::optional<std::string> m_providerKey;
    std::optional<std::string> m_apiKeyEnv;
};

} // namespace tolvin
