/*
 * Builds the Codex model menu from two files under the home folder, reading both afresh whenever
 * the cache asks for a load. `loadModels` first takes the configured model, which serves as the
 * whole answer if the model list is missing or unreadable. Otherwise it filters the list, sorts it
 * and makes sure the configured model is in it. Each file's failures are caught and logged
 * separately, so a broken configuration does not hide the list, nor a broken list the configured
 * model.
 */
#include "Model/Services/AgentModelCatalog/CodexAgentModelCatalog.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/LocalizedCaseInsensitiveCompare.hpp"
#include "Platform/Log.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

const Logger& logger()
{
    static const Logger log { "com.TolvinDesktop.codex", "models" };
    return log;
}

// One entry of the cache file: "slug" is required; null optional members count as missing.
struct CachedModel {
    std::string slug;
    std::optional<std::string> displayName;
    std::optional<std::string> description;
    std::optional<std::string> visibility;
    std::optional<int64_t> priority;

    static CachedModel fromJSON(const AnyCodableValue& value)
    {
        const JsonKeyedReader reader(value);
        return {
            .slug = reader.decode<std::string>("slug"),
            .displayName = reader.decodeIfPresent<std::string>("display_name"),
            .description = reader.decodeIfPresent<std::string>("description"),
            .visibility = reader.decodeIfPresent<std::string>("visibility"),
            .priority = reader.decodeIfPresent<int64_t>("priority"),
        };
    }
};

// The "models" of the cache file; any member that does not decode makes it unusable.
std::vector<CachedModel> decodeCachedModels(const AnyCodableValue& file)
{
    // A missing "models" and one that is not an array both end in the throw below, which
    // `loadModels` turns into its fallback.
    const AnyCodableValue* models = JsonKeyedReader(file).raw("models");
    const auto* array = models ? models->arrayValue() : nullptr;
    if (!array)
        throw std::runtime_error("The cache holds no list of models.");
    std::vector<CachedModel> decoded;
    decoded.reserve(array->size());
    for (const auto& model : *array)
        decoded.push_back(CachedModel::fromJSON(model));
    return decoded;
}

// Blank text counts as missing, so a title or subtitle of spaces gives way to the slug.
std::string trimmedOr(const std::optional<std::string>& text, const std::string& fallback)
{
    auto trimmed = unicode::trimmingWhitespace(text.value_or(""));
    return trimmed.empty() ? fallback : trimmed;
}

// The file's text; absent when it does not exist. Throws when it cannot be read.
std::optional<std::string> readIfExists(const fs::path& path)
{
    std::error_code error;
    // The error-code overload does not throw: a path whose existence cannot be checked counts as
    // missing and is not logged. An empty path, left by a catalogue without a home folder, ends
    // here too.
    if (path.empty() || !fs::exists(path, error))
        return std::nullopt;
    auto text = FileSystem::readRegularFile(path, CodexAgentModelCatalog::maximumFileBytes);
    // Both callers catch this and log the file as unreadable.
    if (!unicode::isValidUTF8(text))
        throw std::runtime_error("The file is not UTF-8 text.");
    return text;
}

} // namespace

CodexAgentModelCatalog::CodexAgentModelCatalog(const fs::path& homeDirectoryURL, double ttlSeconds, DateProvider now)
    : m_cache(ttlSeconds, std::move(now))
{
    if (homeDirectoryURL.empty())
        return;
    m_modelsCacheURL = homeDirectoryURL / ".codex" / "models_cache.json";
    m_configURL = homeDirectoryURL / ".codex" / "config.toml";
}

std::vector<DiscoveredAgentModel> CodexAgentModelCatalog::availableModels(bool force)
{
    return m_cache.models(force, [this] { return loadModels(); });
}

std::optional<std::string> CodexAgentModelCatalog::configuredModelIdentifier() const
{
    // `(?m)` lets `^` match at each line start. A commented-out `# model = "x"` does not match,
    // nor does `model_provider = "x"`, since only white space may stand between `model` and the
    // equals sign.
    static const Regex modelLine = Regex::fixed(R"re((?m)^\s*model\s*=\s*"([^"]+)")re");
    try {
        const auto text = readIfExists(m_configURL);
        if (!text)
            return std::nullopt;
        const auto match = modelLine.firstMatch(*text);
        if (!match)
            return std::nullopt;
        auto identifier = unicode::trimmingWhitespace(match->group(1).value_or(""));
        return identifier.empty() ? std::nullopt : std::optional(identifier);
    } catch (const std::exception& error) {
        logger().error("codex_model_config_unreadable", { { "path", m_configURL.native() }, { "error", error.what() } });
        return std::nullopt;
    }
}

std::vector<DiscoveredAgentModel> CodexAgentModelCatalog::loadModels() const
{
    const auto configured = configuredModelIdentifier();
    std::vector<DiscoveredAgentModel> fallback;
    // With no title known for it here, the identifier doubles as the title. This entry is also the
    // one put in front at the end when the list lacks the configured model.
    if (configured)
        fallback.push_back({ *configured, *configured, std::string(configuredModelSubtitle) });

    std::vector<CachedModel> cached;
    try {
        const auto text = readIfExists(m_modelsCacheURL);
        if (!text)
            return fallback;
        cached = decodeCachedModels(AnyCodableValue::parse(*text));
    } catch (const std::exception& error) {
        logger().error("codex_models_cache_unreadable", { { "path", m_modelsCacheURL.native() }, { "error", error.what() } });
        return fallback;
    }

    // An entry stays if its visibility is "list" in any case, or if it is the configured model,
    // even a hidden one. Without a configured model the slug comparison is always unequal, so
    // visibility alone decides.
    std::erase_if(cached, [&](const CachedModel& model) {
        return unicode::lowercased(model.visibility.value_or("")) != "list" && model.slug != configured;
    });
    std::vector<std::pair<int64_t, DiscoveredAgentModel>> ranked;
    ranked.reserve(cached.size());
    // An entry without a priority gets the largest value and sorts last: priorities 2, none and 1
    // come out as 1, 2, none. Lower numbers come first.
    for (const auto& model : cached)
        ranked.emplace_back(model.priority.value_or(std::numeric_limits<int64_t>::max()),
            DiscoveredAgentModel { model.slug, trimmedOr(model.displayName, model.slug), trimmedOr(model.description, model.slug) });
    // Entries equal in both priority and title keep their order from the file, so the menu does
    // not change between loads of the same file.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return localizedCaseInsensitiveCompare(a.second.title, b.second.title) < 0;
    });

    std::vector<DiscoveredAgentModel> models;
    models.reserve(ranked.size() + 1);
    for (auto& entry : ranked)
        models.push_back(std::move(entry.second));
    const bool listsConfigured = configured
        && std::any_of(models.begin(), models.end(), [&](const DiscoveredAgentModel& model) { return model.identifier == *configured; });
    // A configured model that the list already holds stays at its sorted place with the list's own
    // title; only a missing one goes to the front. `fallback` has its one element whenever
    // `configured` is set.
    if (configured && !listsConfigured)
        models.insert(models.begin(), fallback.front());
    return models;
}

} // namespace tolvin::desktop
