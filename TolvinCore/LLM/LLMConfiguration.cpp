/*
 * Holds a model's connection settings and works out endpoint URLs. An API type maps to a list of
 * path components; one function tests whether a URL already ends in them and another appends them
 * one at a time. Appending does not test first, so a caller that may hold a complete endpoint URL
 * has to ask matchesEndpoint beforehand.
 */
#include "LLM/LLMConfiguration.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

// The result is a view into `text`, whose storage must outlive it. "/v1/responses/" gives
// "v1/responses", and a text of slashes alone gives an empty view.
std::string_view trimmingSlashes(std::string_view text)
{
    while (!text.empty() && text.front() == '/')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    return text;
}

std::string lowercasedPath(const Url& url)
{
    return unicode::lowercased(url.path().value_or(url.percentEncodedPath()));
}

} // namespace

LLMConfiguration::LLMConfiguration(LLMProvider provider, std::string modelID, Url baseURL, std::optional<std::string> apiKey,
    std::optional<APIType> apiType, ImageGenerationModel imageGenerationModel, std::optional<std::string> proxyRoutingProfile,
    std::optional<std::string> proxyRouteKey)
    : provider(provider)
    , modelID(std::move(modelID))
    , baseURL(std::move(baseURL))
    , apiKey(std::move(apiKey))
    , apiType(apiType.value_or(defaultAPIType(provider)))
    , imageGenerationModel(imageGenerationModel)
    , proxyRoutingProfile(std::move(proxyRoutingProfile))
    , proxyRouteKey(std::move(proxyRouteKey))
{
}

Url appendingPathComponent(const Url& url, std::string_view component)
{
    Url bare = url;
    bare.setPercentEncodedQuery(std::nullopt);
    bare.setPercentEncodedFragment(std::nullopt);
    std::string text = bare.string();
    if (!url.percentEncodedPath().ends_with('/'))
        text += '/';
    text += Url::percentEncoded(component, Url::Component::path);
    auto appended = Url::parse(text);
    // If the joined text does not parse, the caller gets the original URL back and no error.
    if (!appended)
        return url;
    appended->setPercentEncodedQuery(url.percentEncodedQuery());
    appended->setPercentEncodedFragment(url.percentEncodedFragment());
    return *appended;
}

LLMConfiguration::APIType defaultAPIType(LLMProvider provider)
{
    return provider == LLMProvider::local ? LLMConfiguration::APIType::chatCompletions : LLMConfiguration::APIType::responses;
}

std::vector<std::string_view> endpointPathComponents(LLMConfiguration::APIType apiType)
{
    switch (apiType) {
    case LLMConfiguration::APIType::responses:
        return { "responses" };
    case LLMConfiguration::APIType::chatCompletions:
        return { "chat", "completions" };
    case LLMConfiguration::APIType::geminiGenerateContent:
        break;
    }
    return {};
}

bool matchesEndpoint(LLMConfiguration::APIType apiType, const Url& url)
{
    // Kept in a named string because `trimmed` below is a view into it.
    const std::string path = lowercasedPath(url);
    if (apiType == LLMConfiguration::APIType::geminiGenerateContent)
        return path.find(":generatecontent") != std::string::npos;

    const std::string_view trimmed = trimmingSlashes(path);
    if (trimmed.empty())
        return false;
    std::string endpoint;
    // For chatCompletions this joins "chat/completions", so "/v1/Chat/Completions/", lowercased
    // and trimmed, matches.
    for (const std::string_view component : endpointPathComponents(apiType)) {
        if (!endpoint.empty())
            endpoint += '/';
        endpoint += component;
    }
    return trimmed.ends_with(endpoint);
}

Url appendingPathComponents(LLMConfiguration::APIType apiType, const Url& to)
{
    Url url = to;
    for (const std::string_view component : endpointPathComponents(apiType))
        url = appendingPathComponent(url, component);
    return url;
}

} // namespace tolvin
