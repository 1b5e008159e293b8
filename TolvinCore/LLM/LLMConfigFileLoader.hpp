// Gathers the string settings of the LLM layer and its neighbours into one flat map: the
// built-in defaults, the optional settings and secrets files, and the process
// environment, each laid over the one before.
#pragma once

#include "Platform/Environment.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// Nothing throws: a file that is not configured, missing, unreadable or malformed is
// logged (subsystem "com.Tolvin.llm", category "configuration") and contributes nothing.
// Only the files' locations are cached, process-wide; their contents are read at every
// call, so an edited file takes effect at once. Setting values are never logged.
struct LLMConfigFileLoader {
    LLMConfigFileLoader() = delete;

    // The settings file (provider table and ordinary settings) and the secrets file (keys
    // and tokens), each found only through its path variable in the process environment.
    static constexpr std::string_view configFileLabel = "tolvin-llm-config";
    static constexpr std::string_view configPathVariable = "Tolvin_LLM_CONFIG_PATH";
    static constexpr std::string_view secretsFileLabel = "tolvin-llm-secrets";
    static constexpr std::string_view secretsPathVariable = "Tolvin_LLM_SECRETS_PATH";

    // The default address of a local OpenAI-compatible server.
    static constexpr std::string_view localServerBaseURL = "http://127.0.0.1:1234";

    // The bottom layer: the local server's address and model, and the base URLs of the
    // Brave Search API and the X API.
    static EnvironmentMap builtInDefaults();

    // Highest first: the process environment, the secrets file, the settings file, the
    // built-in defaults. A layer replaces values, an empty one too, and never removes a key.
    static EnvironmentMap mergedEnvironment();
    // As mergedEnvironment(), with `processEnvironment` standing in for the process's own.
    static EnvironmentMap mergedEnvironment(const EnvironmentMap& processEnvironment);

    // The bytes of the file that the variable `envOverrideKey` of `processEnvironment`
    // names, unparsed; absent when no file is configured or it cannot be read. `named` is
    // the file's label in log lines and in the location cache.
    static std::optional<std::string> loadData(std::string_view named, std::optional<std::string_view> envOverrideKey,
        const EnvironmentMap& processEnvironment);

    // Forgets every cached location, for code that rewrites, moves or re-points the files.
    static void invalidateCaches();
};

} // namespace tolvin
