// Builds the provider catalogue from the legacy single-provider variables, the providers
// file or the built-in providers, a local server provider, the secrets file and the role
// variables.
#pragma once

#include "LLM/LLMFeature.hpp"
#include "LLM/LLMProviderCatalog.hpp"
#include "LLM/LLMProviderConfig.hpp"
#include "LLM/LLMProviderDefaults.hpp"
#include "LLM/ProvidersFile.hpp"
#include "Platform/Environment.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Nothing here throws. Unusable files and provider records are logged (subsystem
// "com.Tolvin.llm", category "provider-config", error level) and only make the catalogue
// smaller. Nothing is cached: every load reads the environment and both files afresh.
struct LLMProviderConfigLoader {
    LLMProviderConfigLoader() = delete;

    // The catalogue of this moment's merged environment and files.
    static LLMProviderCatalog loadCatalog();
    // As loadCatalog(), with `processEnvironment` standing in for the process's own: it
    // locates the files and is laid over them to form the merged environment.
    static LLMProviderCatalog loadCatalog(const EnvironmentMap& processEnvironment);
    // The catalogue of a merged environment and the decoded files; touches no file and no
    // process state. A providers file, even an empty one, replaces the built-in providers
    // and roles entirely.
    static LLMProviderCatalog loadCatalog(const EnvironmentMap& environment, const std::optional<ProvidersFile>& baseFile,
        const std::optional<ProvidersFile>& secretsFile);

    // The single provider "primary" of "Tolvin_LLM_MODEL" and a parseable "Tolvin_LLM_URL";
    // absent (silently) unless both are set.
    static std::optional<LLMProviderCatalog> migrationV1LegacyEnvCatalog(const EnvironmentMap& from);
    // Adds the local server's provider under "local_default" unless a record has that key.
    static void injectLocalDefaultProvider(ProviderPayloadMap& into, const EnvironmentMap& env);
    // Each role from its variable (when not empty), else from the file in use; kept only
    // when a built provider has exactly that key.
    static LLMProviderDefaults resolveDefaults(const EnvironmentMap& env, const ProvidersFile& baseFile,
        const LLMProviderConfigMap& availableProviders);
    // Trimmed of white space and line breaks; absent when absent or blank.
    static std::optional<std::string> normalizedConfigValue(const std::optional<std::string>& value);

    // The four providers served through the hosted proxy, with their roles.
    static const ProvidersFile& builtInBaseProvidersFile();
    // The decoded file that the variable `envOverrideKey` names; absent when there is none
    // or it cannot be read or decoded (logged).
    static std::optional<ProvidersFile> loadProvidersFile(std::string_view named, std::string_view envOverrideKey,
        const EnvironmentMap& processEnvironment);
    // The provider of one record, or absent (logged) when the record is rejected.
    static std::optional<LLMProviderConfig> buildProviderConfig(const std::string& key, const ProviderPayload& payload,
        const EnvironmentMap& env);
    // The canonical route key of a configured route in any letter case; absent when blank
    // or not a route of the hosted proxy (logged).
    static std::optional<std::string> normalizeProxyRouteKey(const std::optional<std::string>& routeKey);

    // A capability name, trimmed and in any letter case: "webSearch", "web_search" and
    // "web-search" all read as web search. Unknown names give nothing.
    static std::optional<LLMFeature> parseFeature(std::string_view name);
    // The listed features with structured output always added, and vision added for
    // models that see images.
    static LLMFeatureSet defaultFeatures(const std::optional<std::vector<std::string>>& from, std::string_view modelID);
    // Whether the lower-cased model ID contains "gpt-5.1" or "gemini".
    static bool modelSupportsVision(std::string_view modelID);
    // The provider named `primaryKey` first, when present, then the rest by key.
    static std::vector<LLMProviderConfig> orderProviders(const LLMProviderConfigMap& providers,
        const std::optional<std::string>& primaryKey);
};

} // namespace tolvin
