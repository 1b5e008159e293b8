#include "Agent/Tools/PythonRuntime/PythonRuntimeConfiguration.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeBuildConstants.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

#include <cmath>

namespace tolvin {

namespace {

// One setting's sources: the environment, then (for a few) the information dictionary.
class SettingSources {
public:
    SettingSources(const EnvironmentMap& environment, const JsonObject& information)
        : m_environment(environment)
        , m_information(information)
    {
    }

    // Trimmed; absent when unset or empty.
    std::optional<std::string> environmentText(std::string_view name) const
    {
        const auto value = environmentValue(m_environment, name);
        if (!value)
            return std::nullopt;
        auto trimmed = unicode::trimmingWhitespace(*value);
        if (trimmed.empty())
            return std::nullopt;
        return trimmed;
    }

    // Only a text value counts, trimmed; absent when empty.
    std::optional<std::string> informationText(std::string_view name) const
    {
        const auto* value = m_information.find(name);
        const auto* text = value ? value->stringValue() : nullptr;
        if (!text)
            return std::nullopt;
        auto trimmed = unicode::trimmingWhitespace(*text);
        if (trimmed.empty())
            return std::nullopt;
        return trimmed;
    }

    std::optional<std::string> text(std::string_view name) const
    {
        if (auto value = environmentText(name))
            return value;
        return informationText(name);
    }

    std::optional<Url> location(std::string_view name) const
    {
        if (auto value = parseLocation(environmentText(name)))
            return value;
        return parseLocation(informationText(name));
    }

    // The dictionary's Boolean is taken as it is; its text goes through the Boolean rule;
    // either falls back to `fallback`, as the environment then falls back to that result.
    bool boolean(std::string_view name, bool fallback, bool readsInformation) const
    {
        bool value = fallback;
        if (readsInformation) {
            if (const auto* entry = m_information.find(name)) {
                if (const auto flag = entry->boolValue())
                    value = *flag;
                else if (const auto* text = entry->stringValue())
                    value = PythonRuntimeConfiguration::parseBoolean(*text).value_or(fallback);
            }
        }
        if (const auto text = environmentValue(m_environment, name))
            value = PythonRuntimeConfiguration::parseBoolean(*text).value_or(value);
        return value;
    }

    int64_t integer(std::string_view name, int64_t fallback) const
    {
        const auto text = environmentText(name);
        return text ? NumberText::parseInteger(*text).value_or(fallback) : fallback;
    }

    double number(std::string_view name, double fallback) const
    {
        const auto text = environmentText(name);
        return text ? NumberText::parseDouble(*text).value_or(fallback) : fallback;
    }

private:
    // A text beginning with "/" is a local path; anything else must read as a URL.
    static std::optional<Url> parseLocation(const std::optional<std::string>& text)
    {
        if (!text)
            return std::nullopt;
        if (text->starts_with('/'))
            return Url::fromFilePath(*text);
        return Url::parse(*text);
    }

    const EnvironmentMap& m_environment;
    const JsonObject& m_information;
};

} // namespace

PythonRuntimeConfiguration PythonRuntimeConfiguration::environmentDefault()
{
    return environmentDefault(ProcessEnvironment::snapshot());
}

PythonRuntimeConfiguration PythonRuntimeConfiguration::environmentDefault(const EnvironmentMap& environment,
    const JsonObject& informationDictionary)
{
    const SettingSources sources(environment, informationDictionary);
    PythonRuntimeConfiguration configuration;
    configuration.manifestURL = sources.location("TOLVIN_PYTHON_MANIFEST_URL");
    configuration.manifestSignatureURL = sources.location("TOLVIN_PYTHON_MANIFEST_SIG_URL");
    if (auto key = sources.text("TOLVIN_PYTHON_MANIFEST_PUBKEY_DER_B64"))
        configuration.manifestPublicKeyDERBase64 = std::move(*key);
    // Linux has no app-store receipt, so bundled mode is off unless a setting turns it on.
    constexpr bool hasStoreReceipt = false;
    configuration.requireBundledRuntime = sources.boolean("TOLVIN_PYTHON_RUNTIME_REQUIRE_BUNDLED", hasStoreReceipt, true);
    configuration.maxDownloadBytes = sources.integer("TOLVIN_PYTHON_RUNTIME_MAX_DOWNLOAD_BYTES", configuration.maxDownloadBytes);
    configuration.manifestFetchTimeoutSeconds = sources.number("TOLVIN_PYTHON_RUNTIME_MANIFEST_TIMEOUT_SECONDS", configuration.manifestFetchTimeoutSeconds);
    configuration.archiveDownloadTimeoutSeconds = sources.number("TOLVIN_PYTHON_RUNTIME_DOWNLOAD_TIMEOUT_SECONDS", configuration.archiveDownloadTimeoutSeconds);
    configuration.archiveExtractTimeoutSeconds = sources.number("TOLVIN_PYTHON_RUNTIME_EXTRACT_TIMEOUT_SECONDS", configuration.archiveExtractTimeoutSeconds);
    configuration.healthcheckTimeoutSeconds = sources.number("TOLVIN_PYTHON_RUNTIME_HEALTHCHECK_TIMEOUT_SECONDS", configuration.healthcheckTimeoutSeconds);
    configuration.dependencyInstallTimeoutSeconds = sources.number("TOLVIN_PYTHON_DEP_INSTALL_TIMEOUT_SECONDS", configuration.dependencyInstallTimeoutSeconds);
    configuration.dependencyInstallRetries = std::max<int64_t>(0, sources.integer("TOLVIN_PYTHON_DEP_INSTALL_RETRIES", configuration.dependencyInstallRetries));
    const double backoff = sources.number("TOLVIN_PYTHON_DEP_INSTALL_BACKOFF_SECONDS", configuration.dependencyInstallBackoffSeconds);
    configuration.dependencyInstallBackoffSeconds = std::isnan(backoff) || backoff < 0 ? 0 : backoff;
    configuration.defaultEnabled = sources.boolean("TOLVIN_PYTHON_MANAGED_RUNTIME", true, false);
    configuration.defaultDependencyInstallEnabled = sources.boolean("TOLVIN_PYTHON_ALLOW_MODULE_INSTALL", false, false);
    return configuration;
}

std::optional<bool> PythonRuntimeConfiguration::parseBoolean(std::string_view text)
{
    const auto word = unicode::lowercased(unicode::trimmingWhitespace(text));
    if (word == "1" || word == "true" || word == "yes" || word == "y" || word == "on")
        return true;
    if (word == "0" || word == "false" || word == "no" || word == "n" || word == "off")
        return false;
    return std::nullopt;
}

std::string_view PythonRuntimeConfiguration::builtInManifestPublicKeyDERBase64()
{
    return PythonRuntimeBuildConstants::manifestPublicKeyDERBase64;
}

} // namespace tolvin
