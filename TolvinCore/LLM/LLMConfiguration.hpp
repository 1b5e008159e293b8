// How the LLM client reaches one model: provider kind, model, endpoint, key, wire API and
// the hosted proxy's routing fields. A plain value; nothing in it is checked here.
#pragma once

#include "LLM/LLMProvider.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Url.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin {

struct LLMConfiguration {
    // The wire API an endpoint speaks. Raw values are exact and case-sensitive.
    enum class APIType { responses, chatCompletions, geminiGenerateContent };
    // Which Gemini image model variant the image tools use.
    enum class ImageGenerationModel { flash, pro };

    // An absent `apiType` takes the default of `provider`.
    LLMConfiguration(LLMProvider provider, std::string modelID, Url baseURL, std::optional<std::string> apiKey = std::nullopt,
        std::optional<APIType> apiType = std::nullopt, ImageGenerationModel imageGenerationModel = ImageGenerationModel::flash,
        std::optional<std::string> proxyRoutingProfile = std::nullopt, std::optional<std::string> proxyRouteKey = std::nullopt);

    LLMProvider provider;
    // The identifier sent to the provider.
    std::string modelID;
    // The provider's API base, or the hosted proxy's endpoint when requests go through it.
    Url baseURL;
    // The key for direct requests, or the proxy key when `baseURL` is the hosted proxy.
    std::optional<std::string> apiKey;
    APIType apiType;
    ImageGenerationModel imageGenerationModel;
    // The role under which the hosted proxy routes the request ("primary", "agent",
    // "web_fast", "web_deep").
    std::optional<std::string> proxyRoutingProfile;
    // The provider's hosted proxy route ("openai.responses").
    std::optional<std::string> proxyRouteKey;

    bool operator==(const LLMConfiguration&) const = default;
};

// `responses` for a remote provider, `chatCompletions` for a local server.
LLMConfiguration::APIType defaultAPIType(LLMProvider provider);

// The path components of the API's endpoint below a base URL: "responses"; "chat",
// "completions"; none for Gemini, whose URLs the client builds itself.
std::vector<std::string_view> endpointPathComponents(LLMConfiguration::APIType apiType);

// Whether `url` already names the API's endpoint. A plain, case-insensitive suffix test on
// the path without its outer slashes, so "/api/myresponses" matches `responses`; Gemini
// matches any path containing ":generatecontent".
bool matchesEndpoint(LLMConfiguration::APIType apiType, const Url& url);

// `url` with `component` appended as URL(…).appendingPathComponent does: a separating "/"
// unless the path already ends with one, the component percent-encoded for a path (a "/"
// in it stays a separator), and the query and fragment kept after it.
Url appendingPathComponent(const Url& url, std::string_view component);

// `url` with the endpoint's path components appended, whatever its path already ends with;
// Gemini gives `url` back.
Url appendingPathComponents(LLMConfiguration::APIType apiType, const Url& to);

template<>
struct EnumTraits<LLMConfiguration::APIType> {
    static constexpr std::string_view name = "APIType";
    static constexpr std::array values {
        std::pair { LLMConfiguration::APIType::responses, std::string_view("responses") },
        std::pair { LLMConfiguration::APIType::chatCompletions, std::string_view("chat_completions") },
        std::pair { LLMConfiguration::APIType::geminiGenerateContent, std::string_view("gemini_generate_content") },
    };
};

template<>
struct EnumTraits<LLMConfiguration::ImageGenerationModel> {
    static constexpr std::string_view name = "ImageGenerationModel";
    static constexpr std::array values {
        std::pair { LLMConfiguration::ImageGenerationModel::flash, std::string_view("flash") },
        std::pair { LLMConfiguration::ImageGenerationModel::pro, std::string_view("pro") },
    };
};

} // namespace tolvin
