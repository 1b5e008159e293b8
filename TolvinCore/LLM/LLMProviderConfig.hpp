// One configured LLM endpoint of the provider catalogue: its model, address, key and
// capabilities.
#pragma once

#include "LLM/LLMConfiguration.hpp"
#include "LLM/LLMFeature.hpp"
#include "LLM/LLMProvider.hpp"
#include "Platform/Url.hpp"

#include <optional>
#include <string>

namespace tolvin {

struct LLMProviderConfig {
    // The provider's name in the catalogue, unique within it.
    std::string key;
    LLMProvider provider = LLMProvider::remote;
    // The identifier sent to the endpoint.
    std::string modelID;
    // The endpoint's base; the proxy endpoint itself for providers served through it.
    Url baseURL;
    LLMConfiguration::APIType apiType = LLMConfiguration::APIType::responses;
    // Trimmed; absent when none was configured or found, empty when configured blank.
    std::optional<std::string> apiKey;
    // The variable the key is read from, as configured (kept when it is unset).
    std::optional<std::string> apiKeyEnv;
    LLMFeatureSet features;
    std::string displayName;
    LLMConfiguration::ImageGenerationModel imageGenerationModel = LLMConfiguration::ImageGenerationModel::flash;
    // A canonical hosted proxy route ("openai.responses").
    std::optional<std::string> proxyRouteKey;

    // Only a remote provider that is not addressed to the hosted proxy needs a key of its own.
    bool requiresAPIKey() const;
    bool supports(LLMFeature feature) const { return features.contains(feature); }

    bool operator==(const LLMProviderConfig&) const = default;
};

} // namespace tolvin
