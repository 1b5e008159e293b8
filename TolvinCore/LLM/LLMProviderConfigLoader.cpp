/*
 * Builds the provider catalogue from the environment, a providers file or the built-in set, an
 * injected local provider and a secrets file. Raw records are merged first, then each is checked
 * and turned into a config, then roles are settled and the list is ordered. That order matters:
 * secrets must be in a record before it is built, and roles may name only providers that were
 * built. An undecodable file or a rejected record is logged and left out while the rest still
 * loads. A complete set of legacy variables bypasses all of this.
 */
#include "LLM/LLMProviderConfigLoader.hpp"

#include "LLM/BackendProxyEndpoint.hpp"
#include "LLM/LLMConfigFileLoader.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

#include <initializer_list>
#include <utility>

namespace tolvin {

namespace {

using APIType = LLMConfiguration::APIType;
using ImageGenerationModel = LLMConfiguration::ImageGenerationModel;

// The one variable from which all built-in providers take their key.
constexpr std::string_view proxyKeyVariable = "Tolvin_LLM_PROXY_KEY";
constexpr std::string_view localProviderKey = "local_default";

// The left side is compared with lower-cased input, so it must be lower case; the right side is
// the spelling that is stored.
constexpr std::pair<std::string_view, std::string_view> proxyRouteKeyLookup[] {
    { "openai.responses", "openai.responses" },
    { "openai.chat.completions", "openai.chat.completions" },
    { "groq.chat.completions", "groq.chat.completions" },
    { "openrouter.chat.completions", "openrouter.chat.completions" },
    { "anthropic.messages", "anthropic.messages" },
    { "gemini.generatecontent", "gemini.generateContent" },
};

// Input is lower-cased before the comparison, so "webSearch" matches "websearch". A spelling added
// with a capital letter would never match.
constexpr std::pair<std::string_view, LLMFeature> featureNames[] {
    { "reasoning", LLMFeature::reasoning },
    { "websearch", LLMFeature::webSearch },
    { "web_search", LLMFeature::webSearch },
    { "web-search", LLMFeature::webSearch },
    { "structuredoutput", LLMFeature::structuredOutput },
    { "structured_output", LLMFeature::structuredOutput },
    { "structured-output", LLMFeature::structuredOutput },
    { "vision", LLMFeature::vision },
    { "longcontext", LLMFeature::longContext },
    { "long_context", LLMFeature::longContext },
    { "long-context", LLMFeature::longContext },
};

const Logger& providerConfigLog()
{
    static const Logger log { "com.Tolvin.llm", "provider-config" };
    return log;
}

void logProviderRejected(std::string_view key, const std::string& message)
{
    providerConfigLog().error("provider_rejected", { { "provider", key }, { "message", message } });
}

// A URL as the configuration takes it: the text unchanged, and never the empty text.
std::optional<Url> parseConfiguredURL(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    return Url::parse(text);
}

LLMProvider providerKind(const std::optional<std::string>& text)
{
    // Only "local", in any letter case, selects the local kind. Absent or other text means remote,
    // and the text is not trimmed first.
    return text && unicode::lowercased(*text) == "local" ? LLMProvider::local : LLMProvider::remote;
}

APIType apiTypeOrDefault(const std::optional<std::string>& text, LLMProvider kind)
{
    if (text) {
        // An unknown type name falls through to the default for the provider kind, without a log
        // entry.
        if (auto apiType = fromRawValue<APIType>(unicode::lowercased(*text)))
            return *apiType;
    }
    return defaultAPIType(kind);
}

// "openai/gpt-oss-120b" displays as "gpt-oss-120b".
std::string lastModelIDPart(std::string_view modelID)
{
    // The last slash counts, so "a/b/c" gives "c", and an identifier without a slash is returned
    // whole.
    const size_t slash = modelID.rfind('/');
    return std::string(slash == std::string_view::npos ? modelID : modelID.substr(slash + 1));
}

std::optional<std::string> resolvedAPIKey(const ProviderPayload& payload, const EnvironmentMap& env)
{
    // A key given directly wins even when it is blank: the result is then an empty string rather
    // than an absent value, and the variable is not consulted.
    if (payload.apiKey)
        return unicode::trimmingWhitespace(*payload.apiKey);
    if (!payload.apiKeyEnv)
        return std::nullopt;
    const auto value = environmentValue(env, *payload.apiKeyEnv);
    if (!value)
        return std::nullopt;
    return unicode::trimmingWhitespace(*value);
}

// Expects text already trimmed and lower-cased. Empty text selects the default, while an absent
// result means the name is unsupported and the caller must reject the record.
std::optional<ImageGenerationModel> imageGenerationModel(const std::string& normalized)
{
    if (normalized.empty())
        return ImageGenerationModel::flash;
    return fromRawValue<ImageGenerationModel>(normalized);
}

// An empty string counts as present and stops the search, which is why variables are passed
// through nonEmptyVariable first.
std::optional<std::string> firstPresent(std::initializer_list<std::optional<std::string>> candidates)
{
    for (const auto& candidate : candidates) {
        if (candidate)
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> nonEmptyVariable(const EnvironmentMap& env, std::string_view name)
{
    auto value = environmentValue(env, name);
    // A variable set to nothing counts as unset, so it does not hide the value from the file.
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

std::optional<std::string> availableKey(const std::optional<std::string>& key, const LLMProviderConfigMap& providers)
{
    // Turns a role whose key has no provider into an unset role.
    if (!key || !providers.contains(*key))
        return std::nullopt;
    return key;
}

ProviderPayload builtInProvider(std::string model, std::string apiType, std::vector<std::string> features,
    std::optional<std::string> imageModel, std::string routeKey)
{
    ProviderPayload payload;
    payload.provider = "remote";
    payload.model = std::move(model);
    // Every built-in provider shares this address, so the route key is what tells their requests
    // apart.
    payload.url = BackendProxyEndpoint::productionProxyURL().string();
    payload.apiType = std::move(apiType);
    payload.apiKeyEnv = std::string(proxyKeyVariable);
    payload.features = std::move(features);
    payload.imageGenerationModel = std::move(imageModel);
    payload.proxyRouteKey = std::move(routeKey);
    return payload;
}

ProvidersFile makeBuiltInBaseProvidersFile()
{
    ProviderPayloadMap providers;
    providers.emplace("groq",
        builtInProvider("openai/gpt-oss-120b", "chat_completions", { "structuredOutput", "webSearch" }, std::nullopt, "groq.chat.completions"));
    providers.emplace("openai",
        builtInProvider("gpt-5.4", "responses", { "structuredOutput", "webSearch" }, std::nullopt, "openai.responses"));
    providers.emplace("gemini_native",
        builtInProvider("gemini-3-flash-preview", "gemini_generate_content", { "structuredOutput", "vision", "webSearch" }, "flash",
            "gemini.generateContent"));
    providers.emplace("openrouter",
        builtInProvider("minimax/minimax-m2.5", "chat_completions", { "structuredOutput", "vision", "webSearch" }, std::nullopt,
            "openrouter.chat.completions"));
    // The two top-level fields stay absent because resolveDefaults prefers them to the values in
    // the defaults block.
    return {
        .providers = std::move(providers),
        .defaults = DefaultsPayload {
            .primary = "groq", .agent = "openai", .web = "gemini_native", .webFast = "gemini_native", .webDeep = "openai" },
        .defaultProvider = std::nullopt,
        .webProvider = std::nullopt,
    };
}

} // namespace

LLMProviderCatalog LLMProviderConfigLoader::loadCatalog()
{
    // One snapshot serves the whole load, so all lookups see the same values.
    return loadCatalog(ProcessEnvironment::snapshot());
}

LLMProviderCatalog LLMProviderConfigLoader::loadCatalog(const EnvironmentMap& processEnvironment)
{
    // The merged environment supplies provider settings, but the two file lookups below are given
    // the process environment alone.
    const EnvironmentMap environment = LLMConfigFileLoader::mergedEnvironment(processEnvironment);
    const auto baseFile = loadProvidersFile(LLMConfigFileLoader::configFileLabel, LLMConfigFileLoader::configPathVariable, processEnvironment);
    const auto secretsFile = loadProvidersFile(LLMConfigFileLoader::secretsFileLabel, LLMConfigFileLoader::secretsPathVariable, processEnvironment);
    // Both files have been read by now, so their decoding errors are logged even when the legacy
    // variables decide the result.
    return loadCatalog(environment, baseFile, secretsFile);
}

LLMProviderCatalog LLMProviderConfigLoader::loadCatalog(const EnvironmentMap& environment, const std::optional<ProvidersFile>& baseFile,
    const std::optional<ProvidersFile>& secretsFile)
{
    // Legacy variables give a catalogue of exactly one provider: no file, built-in provider or
    // local default is added to it.
    if (auto legacy = migrationV1LegacyEnvCatalog(environment))
        return std::move(*legacy);

    // A base file replaces the built-in set and is not merged with it. A file that decodes but
    // lists no providers therefore starts from an empty set, while one that could not be decoded
    // arrives as absent and selects the built-in set.
    const ProvidersFile& fileInUse = baseFile ? *baseFile : builtInBaseProvidersFile();
    ProviderPayloadMap records = fileInUse.providers.value_or(ProviderPayloadMap {});
    // Runs before the secrets are merged, so a secrets entry for "local_default" can complete the
    // injected record.
    injectLocalDefaultProvider(records, environment);
    if (secretsFile && secretsFile->providers) {
        for (const auto& [key, secrets] : *secretsFile->providers) {
            // A key known only to the secrets file becomes a record of its own, which must then
            // carry a model and a URL to survive the build step.
            if (const auto found = records.find(key); found != records.end())
                found->second.mergeSecrets(secrets);
            else
                records.emplace(key, secrets);
        }
    }

    LLMProviderConfigMap providers;
    for (const auto& [key, record] : records) {
        // A rejected record has already been logged with its reason and is simply missing from the
        // result.
        if (auto built = buildProviderConfig(key, record, environment))
            providers.emplace(key, std::move(*built));
    }
    // Uses the built providers rather than the raw records, so a role naming a rejected record
    // ends up unset.
    LLMProviderDefaults defaults = resolveDefaults(environment, fileInUse, providers);
    // Copies the configs out of the map, so it must run before the map is moved into the result.
    auto ordered = orderProviders(providers, defaults.primary);
    if (providers.empty())
        providerConfigLog().error("no_providers_configured", { { "message", "No LLM providers configured. Check runtime LLM environment overrides." } });
    return { std::move(providers), std::move(ordered), std::move(defaults) };
}

std::optional<LLMProviderCatalog> LLMProviderConfigLoader::migrationV1LegacyEnvCatalog(const EnvironmentMap& from)
{
    const auto modelID = environmentValue(from, "Tolvin_LLM_MODEL");
    const auto urlText = environmentValue(from, "Tolvin_LLM_URL");
    // Both variables are needed. With either missing, or a URL that does not parse, the caller
    // carries on with the ordinary load.
    if (!modelID || !urlText)
        return std::nullopt;
    auto url = parseConfiguredURL(*urlText);
    if (!url)
        return std::nullopt;

    // The kind is settled first because the default API type depends on it.
    const LLMProvider kind = providerKind(environmentValue(from, "Tolvin_LLM_PROVIDER"));
    const auto apiKey = environmentValue(from, "Tolvin_LLM_API_KEY");
    // With no feature list, the features are structured output plus vision when the model name
    // implies it. Web search is never among them, so the web role lookups on this catalogue find
    // nothing.
    LLMProviderConfig provider {
        .key = "primary",
        .provider = kind,
        .modelID = *modelID,
        .baseURL = std::move(*url),
        .apiType = apiTypeOrDefault(environmentValue(from, "Tolvin_LLM_API_TYPE"), kind),
        .apiKey = apiKey ? std::optional(unicode::trimmingWhitespace(*apiKey)) : std::nullopt,
        .apiKeyEnv = "Tolvin_LLM_API_KEY",
        .features = defaultFeatures(std::nullopt, *modelID),
        .displayName = lastModelIDPart(*modelID),
        .imageGenerationModel = ImageGenerationModel::flash,
        .proxyRouteKey = std::nullopt,
    };
    LLMProviderCatalog catalog;
    // The map takes a copy and the list then takes the original, so these two lines cannot be
    // swapped.
    catalog.providers.emplace("primary", provider);
    catalog.orderedProviders.push_back(std::move(provider));
    // Only the primary role is set; the agent role reaches the same provider through its fallback.
    catalog.defaults.primary = "primary";
    return catalog;
}

void LLMProviderConfigLoader::injectLocalDefaultProvider(ProviderPayloadMap& into, const EnvironmentMap& env)
{
    // A record from the file under this key is kept as it is, and the local variables below are
    // then not read.
    if (into.contains(localProviderKey))
        return;
    ProviderPayload payload;
    payload.provider = "local";
    // An unset or blank variable gives the placeholder name, so the injected record always has a
    // model.
    payload.model = normalizedConfigValue(environmentValue(env, "Tolvin_LOCAL_LLM_MODEL")).value_or("local-model");
    payload.url = normalizedConfigValue(environmentValue(env, "Tolvin_LOCAL_LLM_BASE_URL"))
                      .value_or(std::string(LLMConfigFileLoader::localServerBaseURL));
    payload.apiType = "chat_completions";
    payload.features = std::vector<std::string> { "structuredOutput" };
    payload.name = "Local Model";
    payload.displayName = "Local Model";
    into.emplace(localProviderKey, std::move(payload));
}

LLMProviderDefaults LLMProviderConfigLoader::resolveDefaults(const EnvironmentMap& env, const ProvidersFile& baseFile,
    const LLMProviderConfigMap& availableProviders)
{
    const DefaultsPayload defaults = baseFile.defaults.value_or(DefaultsPayload {});
    // For each role the environment variable comes first, then the top-level field where the role
    // has one, then the defaults block. With the variable set to "openai" and defaultProvider
    // "groq", the primary is "openai".
    const LLMProviderDefaults chosen {
        .primary = firstPresent({ nonEmptyVariable(env, "Tolvin_LLM_DEFAULT_PROVIDER"), baseFile.defaultProvider, defaults.primary }),
        .agent = firstPresent({ nonEmptyVariable(env, "Tolvin_LLM_AGENT_PROVIDER"), defaults.agent }),
        .web = firstPresent({ nonEmptyVariable(env, "Tolvin_LLM_WEB_PROVIDER"), baseFile.webProvider, defaults.web }),
        .webFast = firstPresent({ nonEmptyVariable(env, "Tolvin_LLM_WEB_FAST_PROVIDER"), defaults.webFast }),
        .webDeep = firstPresent({ nonEmptyVariable(env, "Tolvin_LLM_WEB_DEEP_PROVIDER"), defaults.webDeep }),
    };
    // The check follows the choice, so an unknown key does not fall back to the next source. If
    // the variable names "x" and the file says "groq", the primary role is left unset and
    // primaryProvider() returns the first provider in order.
    return {
        .primary = availableKey(chosen.primary, availableProviders),
        .agent = availableKey(chosen.agent, availableProviders),
        .web = availableKey(chosen.web, availableProviders),
        .webFast = availableKey(chosen.webFast, availableProviders),
        .webDeep = availableKey(chosen.webDeep, availableProviders),
    };
}

std::optional<std::string> LLMProviderConfigLoader::normalizedConfigValue(const std::optional<std::string>& value)
{
    // Blank text is treated like absent text, so callers can supply a default with value_or for
    // both.
    if (!value)
        return std::nullopt;
    std::string trimmed = unicode::trimmingWhitespace(*value);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

const ProvidersFile& LLMProviderConfigLoader::builtInBaseProvidersFile()
{
    // Built once on first use and kept for the rest of the program, which lets loadCatalog hold a
    // reference instead of a copy.
    static const ProvidersFile file = makeBuiltInBaseProvidersFile();
    return file;
}

std::optional<ProvidersFile> LLMProviderConfigLoader::loadProvidersFile(std::string_view named, std::string_view envOverrideKey,
    const EnvironmentMap& processEnvironment)
{
    const auto bytes = LLMConfigFileLoader::loadData(named, envOverrideKey, processEnvironment);
    // No data is not logged here; the caller treats it as an absent file.
    if (!bytes)
        return std::nullopt;
    try {
        // Any decoding failure ends in an absent result. For the base file that selects the
        // built-in set; for the secrets file it means no secrets are merged.
        return ProvidersFile::fromJSON(AnyCodableValue::parse(*bytes));
    } catch (const DecodingError& error) {
        // This handler can also report where in the document decoding failed, which the general
        // one below cannot.
        providerConfigLog().error("providers_file_undecodable",
            { { "message", "Unable to decode " + std::string(named) + ": " + error.localizedDescription() },
                { "coding_path", error.codingPathText() } });
    } catch (const Error& error) {
        providerConfigLog().error("providers_file_undecodable", { { "message", "Unable to decode " + std::string(named) + ": " + error.what() } });
    }
    return std::nullopt;
}

std::optional<LLMProviderConfig> LLMProviderConfigLoader::buildProviderConfig(const std::string& key, const ProviderPayload& payload,
    const EnvironmentMap& env)
{
    // The first field wins whenever it is present. If it is present but empty the second is not
    // tried and the record is rejected.
    const std::optional<std::string>& modelID = payload.model ? payload.model : payload.modelId;
    if (!modelID || modelID->empty()) {
        logProviderRejected(key, "Provider " + key + " missing model ID.");
        return std::nullopt;
    }
    // Follows the same precedence as the model fields, and the reference is valid because the
    // payload outlives this call.
    const std::optional<std::string>& urlText = payload.url ? payload.url : payload.baseUrl;
    auto baseURL = urlText ? parseConfiguredURL(*urlText) : std::nullopt;
    if (!baseURL) {
        logProviderRejected(key, "Provider " + key + " missing or invalid URL.");
        return std::nullopt;
    }
    if (payload.allowImageProModelSelection) {
        logProviderRejected(key,
            "Provider " + key + " uses deprecated allow_image_pro_model_selection. Use image_generation_model with 'flash' or 'pro'.");
        return std::nullopt;
    }
    // Absent or blank text ends up empty and selects flash, " Pro " becomes "pro", and any other
    // name rejects the whole provider.
    const std::string imageModelText = unicode::lowercased(unicode::trimmingWhitespace(payload.imageGenerationModel.value_or("")));
    const auto imageModel = imageGenerationModel(imageModelText);
    if (!imageModel) {
        logProviderRejected(key,
            "Provider " + key + " has unsupported image_generation_model '" + imageModelText + "'. Expected 'flash' or 'pro'.");
        return std::nullopt;
    }

    const LLMProvider kind = providerKind(payload.provider);
    // Reached only after every check has passed, so the URL can be moved out. The display name is
    // the first present of displayName, name and the last part of the model ID: without either
    // name, "openai/gpt-oss-120b" shows as "gpt-oss-120b".
    return LLMProviderConfig {
        .key = key,
        .provider = kind,
        .modelID = *modelID,
        .baseURL = std::move(*baseURL),
        .apiType = apiTypeOrDefault(payload.apiType, kind),
        .apiKey = resolvedAPIKey(payload, env),
        .apiKeyEnv = payload.apiKeyEnv,
        .features = defaultFeatures(payload.features, *modelID),
        .displayName = payload.displayName.value_or(payload.name.value_or(lastModelIDPart(*modelID))),
        .imageGenerationModel = *imageModel,
        .proxyRouteKey = normalizeProxyRouteKey(payload.proxyRouteKey),
    };
}

std::optional<std::string> LLMProviderConfigLoader::normalizeProxyRouteKey(const std::optional<std::string>& routeKey)
{
    if (!routeKey)
        return std::nullopt;
    const std::string trimmed = unicode::trimmingWhitespace(*routeKey);
    // The trimmed text is kept beside the lower-cased one so that the log can show the value as it
    // was written.
    const std::string lowered = unicode::lowercased(trimmed);
    if (lowered.empty())
        return std::nullopt;
    // Returns the stored spelling, not the input: " GEMINI.generatecontent " gives
    // "gemini.generateContent".
    for (const auto& [accepted, stored] : proxyRouteKeyLookup) {
        if (lowered == accepted)
            return std::string(stored);
    }
    // An unknown route does not reject the provider; it is built without a route key.
    providerConfigLog().error("proxy_route_ignored",
        { { "message",
            "Ignoring unsupported proxy_route_key '" + trimmed
                + "'. Allowed values: openai.responses, openai.chat.completions, groq.chat.completions, "
                  "openrouter.chat.completions, anthropic.messages, gemini.generateContent" } });
    return std::nullopt;
}

std::optional<LLMFeature> LLMProviderConfigLoader::parseFeature(std::string_view name)
{
    // " Web_Search " becomes "web_search" and is recognised. Unknown names return nothing and are
    // skipped by defaultFeatures without a log entry.
    const std::string normalized = unicode::lowercased(unicode::trimmingWhitespace(name));
    for (const auto& [text, feature] : featureNames) {
        if (normalized == text)
            return feature;
    }
    return std::nullopt;
}

LLMFeatureSet LLMProviderConfigLoader::defaultFeatures(const std::optional<std::vector<std::string>>& from, std::string_view modelID)
{
    // Structured output is present whatever the configuration lists. The set also absorbs repeats,
    // such as "websearch" and "web_search" together.
    LLMFeatureSet features { LLMFeature::structuredOutput };
    if (from) {
        for (const auto& name : *from) {
            if (auto feature = parseFeature(name))
                features.insert(*feature);
        }
    }
    // The model name can add vision to a list that omits it, so leaving it out of the
    // configuration does not turn it off.
    if (modelSupportsVision(modelID))
        features.insert(LLMFeature::vision);
    return features;
}

bool LLMProviderConfigLoader::modelSupportsVision(std::string_view modelID)
{
    const std::string lowered = unicode::lowercased(modelID);
    // Matches anywhere in the name, so a prefix such as "google/" does not matter. "gpt-5.4"
    // contains neither text and needs "vision" in its feature list.
    return lowered.find("gpt-5.1") != std::string::npos || lowered.find("gemini") != std::string::npos;
}

std::vector<LLMProviderConfig> LLMProviderConfigLoader::orderProviders(const LLMProviderConfigMap& providers,
    const std::optional<std::string>& primaryKey)
{
    std::vector<LLMProviderConfig> ordered;
    ordered.reserve(providers.size());
    // An unset or unknown primary gives the end iterator: nothing is put in front and the loop
    // below skips nothing.
    const auto primary = primaryKey ? providers.find(*primaryKey) : providers.end();
    if (primary != providers.end())
        ordered.push_back(primary->second);
    // The map iterates by key, which gives the rest a stable order. With the built-in set and
    // "groq" as primary the result is groq, gemini_native, local_default, openai, openrouter.
    for (auto it = providers.begin(); it != providers.end(); ++it) {
        // Leaves out the primary, which is already at the front, so that it does not appear twice.
        if (it != primary)
            ordered.push_back(it->second);
    }
    return ordered;
}

} // namespace tolvin
