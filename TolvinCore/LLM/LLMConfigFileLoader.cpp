/*
 * Builds a flat map of settings by laying defaults, two optional JSON files and the process
 * environment over each other, and also hands out one file's raw bytes. Both ways start alike: an
 * environment variable gives a path, the path is resolved and checked, and the file is read.
 * Merging then parses the JSON and turns scalar members into text. Resolved locations sit in a
 * process-wide cache behind a mutex. A step that fails yields an absent value, which leaves that
 * layer out and the lower ones standing.
 */
#include "LLM/LLMConfigFileLoader.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/NumberText.hpp"

#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

const Logger& configurationLog()
{
    static const Logger log { "com.Tolvin.llm", "configuration" };
    return log;
}

// The variable's value is part of the key, so re-pointing a variable during the run makes
// a new key and the new file is looked up.
struct ConfigLookupCacheKey {
    std::string resource;
    std::optional<std::string> envOverrideKey;
    std::optional<std::string> envOverrideValue;

    // Compares member by member and gives the ordering that std::map needs; an absent optional
    // sorts before a present one.
    auto operator<=>(const ConfigLookupCacheKey&) const = default;
};

// A found location, or absent for a miss. A miss is stored but never answers a lookup,
// so a file is found as soon as it exists.
using ConfigLookupCacheEntry = std::optional<fs::path>;

struct ConfigLookupCache {
    std::mutex lookupCacheLock;
    std::map<ConfigLookupCacheKey, ConfigLookupCacheEntry> entries;
};

ConfigLookupCache& lookupCache()
{
    // A function-local static is built once, at first use, even when several threads arrive
    // together.
    static ConfigLookupCache cache;
    return cache;
}

bool pathExists(const fs::path& path)
{
    // The overload with an error code reports a failed query as false instead of throwing, so a
    // path that cannot be examined counts as missing.
    std::error_code error;
    return fs::exists(path, error);
}

// The lock is never held while the file system is asked.
std::optional<fs::path> cachedConfigLookup(const ConfigLookupCacheKey& key)
{
    auto& cache = lookupCache();
    ConfigLookupCacheEntry entry;
    {
        const std::lock_guard lock(cache.lookupCacheLock);
        const auto found = cache.entries.find(key);
        if (found == cache.entries.end())
            return std::nullopt;
        // Copied out so that it can be used after the lock is released, when another thread may
        // erase or replace the entry.
        entry = found->second;
    }
    // A stored miss ends here like an unknown key, and the caller resolves the path again.
    if (!entry)
        return std::nullopt;
    // The file may have gone since it was cached, so a hit counts only while the path still
    // exists.
    if (pathExists(*entry))
        return entry;
    const std::lock_guard lock(cache.lookupCacheLock);
    // Erased by key, because the iterator found earlier may have become invalid while the lock was
    // free. If another thread has stored a new location meanwhile, that one goes too, at the cost
    // of one more lookup.
    cache.entries.erase(key);
    return std::nullopt;
}

void storeCachedConfigLookup(const ConfigLookupCacheEntry& location, const ConfigLookupCacheKey& key)
{
    auto& cache = lookupCache();
    const std::lock_guard lock(cache.lookupCacheLock);
    // Replaces an earlier entry, so a miss gives way to the location once the file is found.
    cache.entries.insert_or_assign(key, location);
}

// No default location exists: only the path variable can name a file.
std::optional<fs::path> resolveConfigURL(std::string_view named, const std::optional<std::string>& pathValue)
{
    // An unset and an empty variable both mean that no file is configured, which is not logged as
    // an error.
    if (!pathValue || pathValue->empty())
        return std::nullopt;
    std::error_code error;
    // A relative path is joined to the working directory at the time of this call. The cache keeps
    // the result, so a later change of directory does not move a location that still exists.
    fs::path path = fs::absolute(fs::path(*pathValue), error);
    if (error)
        path = fs::path(*pathValue);
    if (pathExists(path))
        return path;
    configurationLog().error("config_path_not_found", { { "path", *pathValue }, { "label", named } });
    return std::nullopt;
}

std::optional<fs::path> locateConfigURL(std::string_view named, std::optional<std::string_view> envOverrideKey,
    const EnvironmentMap& processEnvironment)
{
    ConfigLookupCacheKey key { std::string(named), std::nullopt, std::nullopt };
    // Without a variable name both optionals stay absent, and resolveConfigURL then finds no file.
    if (envOverrideKey) {
        key.envOverrideKey = std::string(*envOverrideKey);
        key.envOverrideValue = environmentValue(processEnvironment, *envOverrideKey);
    }
    if (auto cached = cachedConfigLookup(key))
        return cached;
    auto resolved = resolveConfigURL(named, key.envOverrideValue);
    storeCachedConfigLookup(resolved, key);
    return resolved;
}

std::optional<std::string> readConfigFile(std::string_view named, const fs::path& location)
{
    try {
        // The file can vanish or prove unreadable even after the existence check, so the read has
        // its own failure path.
        return FileSystem::readFile(location);
    } catch (const FileSystemError& error) {
        configurationLog().error("config_unreadable", { { "label", named }, { "error", error.what() } });
    }
    return std::nullopt;
}

std::string integerText(int64_t value)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room. It writes no terminator, hence the string is cut at the returned end.
    char text[24];
    return std::string(text, std::to_chars(std::begin(text), std::end(text), value).ptr);
}

// A scalar member as setting text; absent for members that are not settings.
std::optional<std::string> settingText(const std::string& member, const AnyCodableValue& value)
{
    // The integer 5 becomes "5" and true becomes "true". Arrays and objects are skipped with a
    // debug line, while null leaves the switch and is logged as an error.
    switch (value.kind()) {
    case AnyCodableValue::Kind::string:
        return *value.stringValue();
    case AnyCodableValue::Kind::integer:
        return integerText(*value.intValue());
    case AnyCodableValue::Kind::floating:
        return NumberText::shortestText(*value.doubleValue());
    case AnyCodableValue::Kind::boolean:
        return *value.boolValue() ? "true" : "false";
    case AnyCodableValue::Kind::array:
    case AnyCodableValue::Kind::object:
        configurationLog().debug("config_nested_skipped", { { "member", member } });
        return std::nullopt;
    case AnyCodableValue::Kind::null:
        break;
    }
    configurationLog().error("config_unsupported_value", { { "member", member } });
    return std::nullopt;
}

std::optional<AnyCodableValue> parseTopLevel(std::string_view named, std::string_view bytes)
{
    try {
        auto value = AnyCodableValue::parse(bytes);
        // An array passes here too and is turned away in loadValues, which logs
        // config_not_dictionary; a bare scalar is refused here.
        if (value.isObject() || value.isArray())
            return value;
        configurationLog().error("config_unreadable", { { "label", named }, { "error", "JSON text did not start with array or object." } });
    } catch (const Error& error) {
        configurationLog().error("config_unreadable", { { "label", named }, { "error", error.what() } });
    }
    return std::nullopt;
}

// The file's scalar members as settings: strings as they are, numbers as decimal text,
// booleans as "true" or "false"; nested values and nulls are skipped.
std::optional<EnvironmentMap> loadValues(std::string_view named, std::string_view envOverrideKey, const EnvironmentMap& processEnvironment)
{
    const auto location = locateConfigURL(named, envOverrideKey, processEnvironment);
    if (!location)
        return std::nullopt;
    const auto bytes = readConfigFile(named, *location);
    if (!bytes)
        return std::nullopt;
    const auto document = parseTopLevel(named, *bytes);
    if (!document)
        return std::nullopt;
    const auto* object = document->objectValue();
    if (!object) {
        configurationLog().error("config_not_dictionary", { { "label", named } });
        return std::nullopt;
    }
    EnvironmentMap values;
    for (const auto& [member, value] : *object) {
        // A member without a text form is left out, not stored as empty, so a null in a file does
        // not hide the value of a lower layer.
        if (auto text = settingText(member, value))
            values.insert_or_assign(member, std::move(*text));
    }
    configurationLog().debug("config_loaded", { { "label", named }, { "file", location->filename().string() } });
    return values;
}

void layOver(EnvironmentMap& map, const EnvironmentMap& layer)
{
    // With A=1 and B=2 in the map, a layer holding an empty B and C=3 gives A=1, an empty B and
    // C=3.
    for (const auto& [key, value] : layer)
        map.insert_or_assign(key, value);
}

void mergeConfig(std::string_view named, std::string_view envOverrideKey, EnvironmentMap& into, const EnvironmentMap& processEnvironment)
{
    if (auto values = loadValues(named, envOverrideKey, processEnvironment))
        layOver(into, *values);
}

} // namespace

EnvironmentMap LLMConfigFileLoader::builtInDefaults()
{
    return {
        { "Tolvin_LOCAL_LLM_BASE_URL", std::string(localServerBaseURL) },
        { "Tolvin_LOCAL_LLM_MODEL", "lfm2.5-350m" },
        { "Tolvin_SIMPLE_SEARCH_BASE_URL", "https://api.search.brave.com/res/v1" },
        { "Tolvin_TWITTER_API_BASE_URL", "https://api.x.com" },
    };
}

EnvironmentMap LLMConfigFileLoader::mergedEnvironment()
{
    return mergedEnvironment(ProcessEnvironment::snapshot());
}

EnvironmentMap LLMConfigFileLoader::mergedEnvironment(const EnvironmentMap& processEnvironment)
{
    // The order of these steps is the order of precedence, as each later layer overwrites the ones
    // before it.
    EnvironmentMap merged = builtInDefaults();
    // Both path variables are read from the process environment and not from the map being built,
    // so a path set inside the settings file cannot choose the secrets file.
    mergeConfig(configFileLabel, configPathVariable, merged, processEnvironment);
    mergeConfig(secretsFileLabel, secretsPathVariable, merged, processEnvironment);
    layOver(merged, processEnvironment);
    return merged;
}

std::optional<std::string> LLMConfigFileLoader::loadData(std::string_view named, std::optional<std::string_view> envOverrideKey,
    const EnvironmentMap& processEnvironment)
{
    // Shares the location cache with mergedEnvironment: the same label, variable and value lead to
    // the same entry.
    const auto location = locateConfigURL(named, envOverrideKey, processEnvironment);
    if (!location)
        return std::nullopt;
    return readConfigFile(named, *location);
}

void LLMConfigFileLoader::invalidateCaches()
{
    auto& cache = lookupCache();
    const std::lock_guard lock(cache.lookupCacheLock);
    cache.entries.clear();
}

} // namespace tolvin
