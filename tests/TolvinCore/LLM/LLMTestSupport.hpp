// Helpers shared by the LLM configuration tests: URLs, provider records, files in a
// temporary folder and captured log lines.
#pragma once

#include "LLM/LLMProviderCatalog.hpp"
#include "LLM/LLMProviderConfig.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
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

// Collects every log line of the test's scope, all levels included.
class LogCapture {
public:
    LogCapture()
        : m_level("TOLVIN_LOG", "debug")
        , m_sink([this](std::string_view line) { m_lines.emplace_back(line); })
    {
    }

    const std::vector<std::string>& lines() const { return m_lines; }

    size_t count(std::string_view text) const
    {
        return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    bool contains(std::string_view text) const { return count(text) > 0; }

    std::string joined() const
    {
        std::string all;
        for (const auto& line : m_lines)
            all += line + "\n";
        return all;
    }

private:
    ScopedEnvironmentVariable m_level;
    std::vector<std::string> m_lines;
    ScopedLogSink m_sink;
};

// Files written into a private temporary folder.
class ConfigFolder {
public:
    std::filesystem::path write(const std::string& name, std::string_view contents) const
    {
        const auto path = m_folder.path() / name;
        FileSystem::writeFileAtomically(path, contents);
        return path;
    }
    std::filesystem::path path(const std::string& name) const { return m_folder.path() / name; }
    const std::filesystem::path& root() const { return m_folder.path(); }

private:
    TemporaryDirectory m_folder { "tolvin-llm-test" };
};

} // namespace tolvin::testing
