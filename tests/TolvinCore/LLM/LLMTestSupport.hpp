// Helpers shared by the LLM tests: URLs, provider records and the client's errors.
#pragma once

#include "LLM/LLMClientError.hpp"
#include "LLM/LLMProviderCatalog.hpp"
#include "LLM/LLMProviderConfig.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"
#include "Platform/FileSystem.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::testing {

inline Url url(std::string_view text)
{
    auto parsed = Url::parse(text);
    if (!parsed)
        throw std::invalid_argument("not a URL: " + std::string(text));
    return *parsed;
}

inline const std::string& proxyURLText()
{
    static const std::string text = "https://llm.tolvin.app/api/llm/proxy";
    return text;
}

// A remote provider addressed directly, with a key and web search unless changed.
inline LLMProviderConfig makeProvider(std::string key, LLMFeatureSet features = { LLMFeature::structuredOutput })
{
    return LLMProviderConfig {
        .key = key,
        .provider = LLMProvider::remote,
        .modelID = key + "-model",
        .baseURL = url("https://api.example.com/v1"),
        .apiType = LLMConfiguration::APIType::responses,
        .apiKey = "sk-" + key,
        .apiKeyEnv = std::nullopt,
        .features = std::move(features),
        .displayName = key,
        .imageGenerationModel = LLMConfiguration::ImageGenerationModel::flash,
        .proxyRouteKey = std::nullopt,
    };
}

// A catalogue as the loader builds it: the primary role's provider first, then by key.
inline LLMProviderCatalog catalogOf(std::vector<LLMProviderConfig> providers, LLMProviderDefaults defaults = {})
{
    LLMProviderConfigMap byKey;
    for (auto& provider : providers)
        byKey.emplace(provider.key, provider);
    auto ordered = LLMProviderConfigLoader::orderProviders(byKey, defaults.primary);
    return { std::move(byKey), std::move(ordered), std::move(defaults) };
}

// The LLMClientError `action` throws; any other outcome fails the test by throwing.
template<typename Action>
LLMClientError clientError(Action&& action)
{
    try {
        action();
    } catch (const LLMClientError& error) {
        return error;
    }
    throw std::logic_error("no LLMClientError was thrown");
}

} // namespace tolvin::testing
