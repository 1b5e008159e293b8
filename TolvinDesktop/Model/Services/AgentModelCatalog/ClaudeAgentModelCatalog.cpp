/*
 * Builds the Claude model menu by merging up to three lists: identifiers found in a fetched
 * article, those set in the environment, and built-in defaults. `availableModels` goes through the
 * cache, which runs `loadModels` only when forced or when its entry has expired. A failed fetch,
 * or an article that names no model, just drops the first list, so the result always holds at
 * least the defaults. The fetcher and the environment provider are called outside the cache's
 * lock, so both must bear concurrent calls.
 */
#include "Model/Services/AgentModelCatalog/ClaudeAgentModelCatalog.hpp"

#include "Model/Services/AgentModelCatalog/ClaudeModelTitle.hpp"
#include "Platform/Http.hpp"
#include "Platform/HttpResponse.hpp"
#include "Platform/Log.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/UnicodeProperties.hpp"

#include <set>

namespace tolvin::desktop {

namespace {

const Logger& logger()
{
    static const Logger log { "com.TolvinDesktop.claude", "models" };
    return log;
}

DiscoveredAgentModel titledModel(std::string identifier, std::string subtitle)
{
    // The title is worked out first because the return statement moves the identifier away.
    auto title = displayClaudeModelTitle(identifier);
    return { std::move(identifier), std::move(title), std::move(subtitle) };
}

// Malformed UTF-8 sequences become U+FFFD.
std::string repairedUTF8(std::string_view bytes)
{
    if (unicode::isValidUTF8(bytes))
        return std::string(bytes);
    std::string text;
    for (const char32_t scalar : unicode::scalars(bytes))
        text += unicode::utf8(scalar);
    return text;
}

} // namespace

ClaudeAgentModelCatalog::ClaudeAgentModelCatalog(std::string articleURL, double ttlSeconds, Fetcher fetcher,
    EnvironmentProvider environmentProvider, DateProvider now)
    : m_articleURL(std::move(articleURL))
    , m_fetcher(std::move(fetcher))
    , m_environmentProvider(std::move(environmentProvider))
    , m_cache(ttlSeconds, std::move(now))
{
}

std::string ClaudeAgentModelCatalog::sharedFetcher(const std::string& url)
{
    HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(60);
    std::string body;
    // The response handler ignores the status, so an error page's body comes back like an article;
    // if it names no model, `loadModels` falls back as it does for a failed fetch.
    HttpClient::shared().stream(request, [](const HttpResponse&) { }, [&](std::string_view bytes) {
        // Only what still fits is appended: with 10 bytes of room left, a 4096-byte chunk adds 10
        // and the transfer stops. The subtraction cannot wrap, since `body` never grows past the
        // limit.
        body.append(bytes.substr(0, maximumArticleBytes - body.size()));
        return body.size() < maximumArticleBytes ? HttpClient::BodyAction::readMore : HttpClient::BodyAction::stop;
    });
    return body;
}

std::vector<DiscoveredAgentModel> ClaudeAgentModelCatalog::availableModels(bool force)
{
    return m_cache.models(force, [this] { return loadModels(); });
}

std::vector<DiscoveredAgentModel> ClaudeAgentModelCatalog::loadModels() const
{
    const auto configured = configuredClaudeModels();
    std::string article;
    try {
        article = m_fetcher(m_articleURL);
    } catch (const std::exception& error) {
        logger().notice("claude_model_article_unavailable", { { "url", m_articleURL }, { "error", error.what() } });
        return mergedModels({ configured, defaultClaudeModels() });
    }
    // The byte limit can cut a character in two, so even a well-formed article may end in a
    // malformed sequence; it is repaired before the pattern runs over it.
    const auto extracted = extractClaudeModels(repairedUTF8(article));
    if (extracted.empty())
        return mergedModels({ configured, defaultClaudeModels() });
    // The order decides which entry survives: a model both named in the article and set in the
    // environment keeps the article's subtitle, not the "Configured via" one.
    return mergedModels({ extracted, configured, defaultClaudeModels() });
}

std::vector<DiscoveredAgentModel> ClaudeAgentModelCatalog::configuredClaudeModels() const
{
    const auto environment = m_environmentProvider();
    std::vector<DiscoveredAgentModel> models;
    std::set<std::string> seen;
    for (const auto key : modelEnvironmentKeys) {
        const auto value = environmentValue(environment, key);
        auto identifier = unicode::trimmingWhitespace(value.value_or(""));
        // Unset and blank variables are skipped. When two variables hold the same identifier after
        // trimming, the subtitle names the one that comes first in `modelEnvironmentKeys`.
        if (identifier.empty() || !seen.insert(identifier).second)
            continue;
        models.push_back(titledModel(std::move(identifier), "Configured via " + std::string(key)));
    }
    return models;
}

std::vector<DiscoveredAgentModel> ClaudeAgentModelCatalog::extractClaudeModels(std::string_view text)
{
    // The family must follow "claude-" directly, so "claude-3-7-sonnet-20250219" is not matched.
    // "claude-sonnet-4-5-20250929" is taken whole, date included, while "claude-opus-4-7[1m]"
    // yields "claude-opus-4-7".
    static const Regex identifierPattern = Regex::fixed(R"(claude-(?:opus|sonnet|haiku)-[0-9]+(?:-[0-9]+)*(?:-\d{8})?)");
    std::vector<DiscoveredAgentModel> models;
    std::set<std::string, std::less<>> seen;
    for (const auto& match : identifierPattern.allMatches(text)) {
        std::string identifier(*match.group(0));
        if (!seen.insert(identifier).second)
            continue;
        auto subtitle = identifier;
        models.push_back(titledModel(std::move(identifier), std::move(subtitle)));
    }
    return models;
}

std::vector<DiscoveredAgentModel> ClaudeAgentModelCatalog::defaultClaudeModels()
{
    std::vector<DiscoveredAgentModel> models;
    for (const auto* identifier : { "claude-opus-4-7", "claude-sonnet-4-6", "claude-haiku-4-5" })
        models.push_back(titledModel(identifier, "Default Claude Code model"));
    return models;
}

std::vector<DiscoveredAgentModel> ClaudeAgentModelCatalog::mergedModels(std::initializer_list<std::vector<DiscoveredAgentModel>> lists)
{
    std::vector<DiscoveredAgentModel> merged;
    std::set<std::string, std::less<>> seen;
    for (const auto& list : lists) {
        for (const auto& model : list) {
            // Identifiers are compared exactly, so a dated and an undated form of one model stay
            // two entries.
            if (seen.insert(model.identifier).second)
                merged.push_back(model);
        }
    }
    return merged;
}

} // namespace tolvin::desktop
