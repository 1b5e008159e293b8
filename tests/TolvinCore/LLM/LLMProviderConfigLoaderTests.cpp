/*
 * Checks the path from JSON and environment variables to a finished provider catalogue. JSON is
 * decoded into payload records, secrets and a local provider are merged in, each record is built
 * or rejected, and roles are resolved against the providers that survived. Most tests run this in
 * memory through the helpers below, while the last fixture writes real files and names them in the
 * environment. A rejected record is dropped with a log message and loading carries on, so many
 * tests check both the catalogue and the log.
 */
#include "LLM/LLMConfigFileLoader.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"
#include "Platform/CodingError.hpp"
#include "support/LogCapture.hpp"
#include "support/TestFolder.hpp"

#include "LLMTestSupport.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace tolvin {
namespace {

using testing::TestFolder;
using testing::LogCapture;
using APIType = LLMConfiguration::APIType;
using ImageGenerationModel = LLMConfiguration::ImageGenerationModel;

// Parses and decodes in one step. A DecodingError from a member of the wrong type passes straight
// through to the test.
ProvidersFile fileFrom(std::string_view json)
{
    return ProvidersFile::fromJSON(AnyCodableValue::parse(json));
}

ProviderPayload payloadFrom(std::string_view json)
{
    return ProviderPayload::fromJSON(AnyCodableValue::parse(json));
}

// Keeps the catalogue's own order, so comparing the result checks which provider comes first as
// well as which ones exist.
std::vector<std::string> orderedKeys(const LLMProviderCatalog& catalog)
{
    std::vector<std::string> keys;
    for (const auto& provider : catalog.orderedProviders)
        keys.push_back(provider.key);
    return keys;
}

std::optional<std::string> keyOf(const std::optional<LLMProviderConfig>& provider)
{
    return provider ? std::optional(provider->key) : std::nullopt;
}

// The catalogue of a merged environment built from `variables` alone, without files.
LLMProviderCatalog catalogWith(const EnvironmentMap& variables, const std::optional<ProvidersFile>& baseFile = std::nullopt,
    const std::optional<ProvidersFile>& secretsFile = std::nullopt)
{
    // Merging is more than a copy: it supplies a default local model. With no model variable this
    // route yields "lfm2.5-350m", while injecting the local provider into an empty environment
    // yields "local-model".
    return LLMProviderConfigLoader::loadCatalog(LLMConfigFileLoader::mergedEnvironment(variables), baseFile, secretsFile);
}

TEST(ProvidersFile, MemberNamesAreConvertedFromSnakeCaseButProviderKeysAreNot)
{
    // Only underscores between words are removed, and a run of them counts as one. Leading and
    // trailing ones survive, so "_private_key_" becomes "_privateKey_". A key without inner
    // underscores is returned untouched, which is why "baseURL" keeps its capitals while "API_KEY"
    // is lowered to "apiKey".
    const struct {
        const char* key;
        const char* converted;
    } cases[] = {
        { "model", "model" },
        { "model_id", "modelId" },
        { "api_key_env", "apiKeyEnv" },
        { "allow_image_pro_model_selection", "allowImageProModelSelection" },
        { "API_KEY", "apiKey" },
        { "web__fast", "webFast" },
        { "_private_key_", "_privateKey_" },
        { "_model", "_model" },
        { "__", "__" },
        { "", "" },
        { "baseURL", "baseURL" },
    };
    for (const auto& [key, converted] : cases)
        EXPECT_EQ(convertFromSnakeCase(key), converted) << key;

    // Mixes both spellings, "web_fast" beside "webDeep", to show that either is accepted. The
    // provider key "gemini_native" has to survive as written, because roles refer to providers by
    // that exact text. The unknown member is ignored.
    const auto file = fileFrom(R"({"default_provider": "gemini_native", "web_provider": "w",
        "defaults": {"web_fast": "f", "webDeep": "d"},
        "providers": {"gemini_native": {"model_id": "m", "base_url": "https://h", "api_key_env": "E", "display_name": "D",
                                        "proxy_route_key": "r", "image_generation_model": "pro", "unknown_member": 1}}})");
    EXPECT_EQ(file.defaultProvider, "gemini_native");
    EXPECT_EQ(file.webProvider, "w");
    EXPECT_EQ(file.defaults, (DefaultsPayload { .webFast = "f", .webDeep = "d" }));
    ASSERT_TRUE(file.providers && file.providers->contains("gemini_native"));
    const auto& payload = file.providers->at("gemini_native");
    EXPECT_EQ(payload.modelId, "m");
    EXPECT_EQ(payload.baseUrl, "https://h");
    EXPECT_EQ(payload.apiKeyEnv, "E");
    EXPECT_EQ(payload.displayName, "D");
    EXPECT_EQ(payload.proxyRouteKey, "r");
    EXPECT_EQ(payload.imageGenerationModel, "pro");
}

TEST(ProvidersFile, AValueOfTheWrongTypeFailsTheWholeFile)
{
    // Absent members are fine, so an empty object decodes to an empty file. A wrong type is
    // different: one bad member deep in one provider makes the whole decode throw, and no partial
    // result is returned.
    EXPECT_EQ(fileFrom("{}"), ProvidersFile {});
    for (const char* json : {
             R"({"providers": {"p": {"features": "webSearch"}}})",
             R"({"providers": {"p": {"allowImageProModelSelection": "no"}}})",
             R"({"providers": []})",
             R"({"defaults": {"primary": 1}})",
             R"([])",
         })
        EXPECT_THROW(fileFrom(json), DecodingError) << json;
}

TEST(LLMProviderConfigLoader, RejectedRecordsAreLoggedWithTheirReason)
{
    // The first spelling present wins even when its value is unusable: an empty "model" does not
    // fall back to "modelId", nor a malformed "url" to "baseUrl". The deprecated flag rejects a
    // record by being there, even as false. The unsupported image model is quoted trimmed and in
    // lower case, so " Ultra " appears as 'ultra'.
    const struct {
        const char* record;
        const char* message;
    } cases[] = {
        { R"({"url": "https://h"})", "Provider p missing model ID." },
        { R"({"model": "", "modelId": "m", "url": "https://h"})", "Provider p missing model ID." },
        { R"({"model": "m"})", "Provider p missing or invalid URL." },
        { R"({"model": "m", "url": ""})", "Provider p missing or invalid URL." },
        { R"({"model": "m", "url": "not a url", "baseUrl": "https://h"})", "Provider p missing or invalid URL." },
        { R"({"model": "m", "url": "https://h", "allowImageProModelSelection": false})",
            "Provider p uses deprecated allow_image_pro_model_selection. Use image_generation_model with 'flash' or 'pro'." },
        { R"({"model": "m", "url": "https://h", "imageGenerationModel": " Ultra "})",
            "Provider p has unsupported image_generation_model 'ultra'. Expected 'flash' or 'pro'." },
    };
    for (const auto& testCase : cases) {
        // A new capture for each record, so a message left by an earlier record cannot satisfy
        // this one.
        const LogCapture log;
        EXPECT_FALSE(LLMProviderConfigLoader::buildProviderConfig("p", payloadFrom(testCase.record), {})) << testCase.record;
        EXPECT_TRUE(log.contains(std::string("error provider_rejected provider=p message=\"") + testCase.message + "\"")) << log.joined();
    }
}

TEST(LLMProviderConfigLoader, BuildsARecordByItsPrecedenceAndNormalisingRules)
{
    // The padding around the value is deliberate: a key read from a variable is trimmed before it
    // is stored.
    const EnvironmentMap environment { { "KEY_VAR", " secret-from-env\n" } };
    const struct {
        const char* record;
        std::function<void(const LLMProviderConfig&)> check;
    } cases[] = {
        { R"({"model_id": "openai/gpt-oss-120b", "base_url": "https://h/v1"})",
            [](const LLMProviderConfig& p) {
                EXPECT_EQ(p.modelID, "openai/gpt-oss-120b");
                EXPECT_EQ(p.baseURL.string(), "https://h/v1");
                EXPECT_EQ(p.provider, LLMProvider::remote);
                // With no type given, a remote provider defaults to responses and a local one to
                // chat completions.
                EXPECT_EQ(p.apiType, APIType::responses);
                // Without a name, the part of the model ID after the slash is shown. An explicit
                // "displayName" beats "name", which beats this fallback.
                EXPECT_EQ(p.displayName, "gpt-oss-120b");
                EXPECT_EQ(p.imageGenerationModel, ImageGenerationModel::flash);
                EXPECT_EQ(p.features, LLMFeatureSet { LLMFeature::structuredOutput });
                EXPECT_FALSE(p.apiKey);
                EXPECT_FALSE(p.proxyRouteKey);
            } },
        { R"({"model": "m", "modelId": "other", "url": "https://a", "baseUrl": "https://b"})",
            [](const LLMProviderConfig& p) {
                // When both spellings are given, "model" beats "modelId" and "url" beats
                // "baseUrl".
                EXPECT_EQ(p.modelID, "m");
                EXPECT_EQ(p.baseURL.string(), "https://a");
                EXPECT_EQ(p.displayName, "m");
            } },
        { R"({"model": "m", "url": "http://x", "provider": "LOCAL"})",
            [](const LLMProviderConfig& p) {
                // Case is ignored here but spaces are not: "LOCAL" is local, while " local" in the
                // next record counts as remote instead of being rejected.
                EXPECT_EQ(p.provider, LLMProvider::local);
                // An API type may be written in any case but needs its underscore.
                // "Chat_Completions" is recognised, while "chat-completions" falls back to the
                // remote default, responses.
                EXPECT_EQ(p.apiType, APIType::chatCompletions);
            } },
        { R"({"model": "m", "url": "http://x", "provider": " local"})", [](const LLMProviderConfig& p) { EXPECT_EQ(p.provider, LLMProvider::remote); } },
        { R"({"model": "m", "url": "http://x", "apiType": "Chat_Completions"})",
            [](const LLMProviderConfig& p) { EXPECT_EQ(p.apiType, APIType::chatCompletions); } },
        { R"({"model": "m", "url": "http://x", "apiType": "chat-completions"})",
            [](const LLMProviderConfig& p) { EXPECT_EQ(p.apiType, APIType::responses); } },
        { R"({"model": "m", "url": "http://x", "imageGenerationModel": " PRO "})",
            [](const LLMProviderConfig& p) { EXPECT_EQ(p.imageGenerationModel, ImageGenerationModel::pro); } },
        { R"({"model": "m", "url": "http://x", "imageGenerationModel": ""})",
            [](const LLMProviderConfig& p) { EXPECT_EQ(p.imageGenerationModel, ImageGenerationModel::flash); } },
        { R"({"model": "m", "url": "http://x", "proxyRouteKey": " Gemini.GenerateContent "})",
            [](const LLMProviderConfig& p) { EXPECT_EQ(p.proxyRouteKey, "gemini.generateContent"); } },
        { R"({"model": "m", "url": "http://x", "apiKey": "   ", "apiKeyEnv": "KEY_VAR"})",
            [](const LLMProviderConfig& p) {
                // A blank key is trimmed to an empty one but still counts as given, so the
                // variable named beside it is not read.
                EXPECT_EQ(p.apiKey, "");
                EXPECT_EQ(p.apiKeyEnv, "KEY_VAR");
            } },
        { R"({"model": "m", "url": "http://x", "apiKeyEnv": "KEY_VAR"})",
            [](const LLMProviderConfig& p) { EXPECT_EQ(p.apiKey, "secret-from-env"); } },
        { R"({"model": "m", "url": "http://x", "apiKeyEnv": "UNSET_VAR"})",
            [](const LLMProviderConfig& p) {
                // An unset variable does not reject the record. The provider is built without a
                // key and still remembers which variable was meant to hold it.
                EXPECT_FALSE(p.apiKey);
                EXPECT_EQ(p.apiKeyEnv, "UNSET_VAR");
            } },
        { R"({"model": "a/b/c", "url": "http://x", "name": "Named"})", [](const LLMProviderConfig& p) { EXPECT_EQ(p.displayName, "Named"); } },
        { R"({"model": "m", "url": "http://x", "name": "Named", "displayName": "Shown"})",
            [](const LLMProviderConfig& p) { EXPECT_EQ(p.displayName, "Shown"); } },
        { R"({"model": "gemini-x", "url": "http://x", "features": ["web_search"]})",
            [](const LLMProviderConfig& p) {
                // One feature was listed; structured output is always added, and vision comes from
                // the model ID.
                EXPECT_EQ(p.features, (LLMFeatureSet { LLMFeature::webSearch, LLMFeature::structuredOutput, LLMFeature::vision }));
            } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.record);
        const auto built = LLMProviderConfigLoader::buildProviderConfig("p", payloadFrom(testCase.record), environment);
        // Has to be an assertion that stops the test, because the lines after it dereference the
        // result.
        ASSERT_TRUE(built);
        EXPECT_EQ(built->key, "p");
        testCase.check(*built);
    }
}

TEST(LLMProviderConfigLoader, RouteKeysAreCanonicalOrDroppedWithAMessage)
{
    const LogCapture log;
    // Case is ignored on input and the canonical spelling is returned, including the inner capital
    // of "gemini.generateContent".
    EXPECT_EQ(LLMProviderConfigLoader::normalizeProxyRouteKey("OPENROUTER.chat.Completions"), "openrouter.chat.completions");
    EXPECT_FALSE(LLMProviderConfigLoader::normalizeProxyRouteKey(std::nullopt));
    EXPECT_FALSE(LLMProviderConfigLoader::normalizeProxyRouteKey(" \n"));
    // A missing or blank route is normal and must stay silent; only an unsupported one is
    // reported.
    EXPECT_TRUE(log.lines().empty());

    const auto built = LLMProviderConfigLoader::buildProviderConfig("p", payloadFrom(R"({"model": "m", "url": "http://x", "proxyRouteKey": " Mistral.Chat "})"), {});
    ASSERT_TRUE(built) << "an unsupported route drops only the route";
    EXPECT_FALSE(built->proxyRouteKey);
    // The message quotes the route trimmed but in the case it was written, so it can be found in
    // the configuration.
    EXPECT_TRUE(log.contains("error proxy_route_ignored message=\"Ignoring unsupported proxy_route_key 'Mistral.Chat'. Allowed values: "
                             "openai.responses, openai.chat.completions, groq.chat.completions, openrouter.chat.completions, "
                             "anthropic.messages, gemini.generateContent\""))
        << log.joined();
}

TEST(LLMProviderConfigLoader, WithoutFilesTheBuiltInProvidersAndTheLocalServerAreLoaded)
{
    // The padding shows that the shared proxy key is trimmed; it turns up bare in each built-in
    // provider below.
    const auto catalog = catalogWith({ { "Tolvin_LLM_PROXY_KEY", "  proxy-key \n" } });

    // "groq" leads as the primary and the rest follow by key, the injected local provider sorted
    // in among them.
    EXPECT_EQ(orderedKeys(catalog), (std::vector<std::string> { "groq", "gemini_native", "local_default", "openai", "openrouter" }));
    EXPECT_EQ(catalog.defaults,
        (LLMProviderDefaults { .primary = "groq", .agent = "openai", .web = "gemini_native", .webFast = "gemini_native", .webDeep = "openai" }));
    // The web role is "gemini_native", but a search by feature ignores roles and takes the first
    // provider in order that has it.
    EXPECT_EQ(keyOf(catalog.providerSupporting(LLMFeature::webSearch)), "groq");

    const struct {
        const char* key;
        const char* modelID;
        APIType apiType;
        const char* displayName;
        LLMFeatureSet features;
        const char* routeKey;
    } builtIns[] = {
        { "groq", "openai/gpt-oss-120b", APIType::chatCompletions, "gpt-oss-120b", { LLMFeature::structuredOutput, LLMFeature::webSearch },
            "groq.chat.completions" },
        { "openai", "gpt-5.4", APIType::responses, "gpt-5.4", { LLMFeature::structuredOutput, LLMFeature::webSearch }, "openai.responses" },
        { "gemini_native", "gemini-3-flash-preview", APIType::geminiGenerateContent, "gemini-3-flash-preview",
            { LLMFeature::structuredOutput, LLMFeature::vision, LLMFeature::webSearch }, "gemini.generateContent" },
        { "openrouter", "minimax/minimax-m2.5", APIType::chatCompletions, "minimax-m2.5",
            { LLMFeature::structuredOutput, LLMFeature::vision, LLMFeature::webSearch }, "openrouter.chat.completions" },
    };
    for (const auto& expected : builtIns) {
        SCOPED_TRACE(expected.key);
        const auto provider = catalog.provider(expected.key);
        ASSERT_TRUE(provider);
        EXPECT_EQ(provider->provider, LLMProvider::remote);
        EXPECT_EQ(provider->modelID, expected.modelID);
        // The built-in providers share one proxy address and one key variable, so what tells their
        // requests apart is the route key and the API type. The proxy address is also why none of
        // them requires a key of its own.
        EXPECT_EQ(provider->baseURL.string(), testing::proxyURLText());
        EXPECT_EQ(provider->apiType, expected.apiType);
        EXPECT_EQ(provider->apiKey, "proxy-key");
        EXPECT_EQ(provider->apiKeyEnv, "Tolvin_LLM_PROXY_KEY");
        EXPECT_EQ(provider->features, expected.features);
        EXPECT_EQ(provider->displayName, expected.displayName);
        EXPECT_EQ(provider->imageGenerationModel, ImageGenerationModel::flash);
        EXPECT_EQ(provider->proxyRouteKey, expected.routeKey);
        EXPECT_FALSE(provider->requiresAPIKey());
    }

    const auto local = catalog.provider("local_default");
    ASSERT_TRUE(local);
    // Compares the whole record, so a field that gains a different default for the local provider
    // fails here too.
    EXPECT_EQ(*local,
        (LLMProviderConfig { .key = "local_default",
            .provider = LLMProvider::local,
            .modelID = "lfm2.5-350m",
            .baseURL = testing::url("http://127.0.0.1:1234"),
            .apiType = APIType::chatCompletions,
            .apiKey = std::nullopt,
            .apiKeyEnv = std::nullopt,
            .features = { LLMFeature::structuredOutput },
            .displayName = "Local Model",
            .imageGenerationModel = ImageGenerationModel::flash,
            .proxyRouteKey = std::nullopt }));
}

TEST(LLMProviderConfigLoader, TheLocalProviderTakesTrimmedVariablesOrItsFallbacks)
{
    // A blank model variable is treated as unset after trimming and gives "local-model". The
    // address keeps its value and loses only the spaces.
    const auto blank = catalogWith({ { "Tolvin_LOCAL_LLM_MODEL", "  " }, { "Tolvin_LOCAL_LLM_BASE_URL", " http://10.0.0.2:8080 " } });
    EXPECT_EQ(blank.provider("local_default")->modelID, "local-model");
    EXPECT_EQ(blank.provider("local_default")->baseURL.string(), "http://10.0.0.2:8080");

    ProviderPayloadMap records;
    LLMProviderConfigLoader::injectLocalDefaultProvider(records, {});
    EXPECT_EQ(records.at("local_default").model, "local-model");
    EXPECT_EQ(records.at("local_default").url, "http://127.0.0.1:1234");

    // An existing record is left exactly as it is, even without a URL. Nothing is filled in from
    // the fallbacks, so an incomplete record stays incomplete.
    ProviderPayloadMap own { { "local_default", payloadFrom(R"({"model": "mine"})") } };
    LLMProviderConfigLoader::injectLocalDefaultProvider(own, {});
    EXPECT_EQ(own.at("local_default"), payloadFrom(R"({"model": "mine"})"));
}

TEST(LLMProviderConfigLoader, AProvidersFileReplacesTheBuiltInTableEntirely)
{
    // A file without any providers still switches the built-in table off, leaving just the
    // injected local provider. Its role names "openai", which no longer exists, so the role is
    // dropped and the primary lookup falls back to the first entry.
    const auto onlyDefaults = catalogWith({}, fileFrom(R"({"defaults": {"primary": "openai"}})"));
    EXPECT_EQ(orderedKeys(onlyDefaults), std::vector<std::string> { "local_default" });
    EXPECT_EQ(onlyDefaults.defaults, LLMProviderDefaults {});
    EXPECT_EQ(keyOf(onlyDefaults.primaryProvider()), "local_default");

    const auto ownLocal = catalogWith({}, fileFrom(R"({"providers": {"local_default": {"model": "mine", "url": "http://127.0.0.1:9"}}})"));
    EXPECT_EQ(orderedKeys(ownLocal), std::vector<std::string> { "local_default" });
    EXPECT_EQ(ownLocal.provider("local_default")->modelID, "mine");

    const LogCapture log;
    // The local record lacks a model and the other one a URL, so both are rejected. Injection adds
    // no working local provider, because the key "local_default" is already taken, and the
    // catalogue ends up empty.
    const auto allRejected = catalogWith({}, fileFrom(R"({"providers": {"local_default": {"url": "http://x"}, "other": {"model": "m"}}})"));
    EXPECT_EQ(allRejected, LLMProviderCatalog {});
    EXPECT_TRUE(log.contains("error no_providers_configured message=\"No LLM providers configured. Check runtime LLM environment overrides.\""))
        << log.joined();
}

TEST(LLMProviderConfigLoader, SecretsFillMissingKeysOrAddProvidersButNeverReplace)
{
    // Three situations: "groq" has no direct key in the built-in table and receives one, "openai"
    // already names a key variable and keeps it, and "extra" is unknown and is added whole.
    const auto secrets = fileFrom(R"({
        "defaultProvider": "extra",
        "providers": {
            "groq": {"apiKey": " direct-key ", "apiKeyEnv": "IGNORED", "model": "ignored"},
            "openai": {"apiKeyEnv": "OTHER_VAR"},
            "extra": {"model": "x/extra-1", "url": "https://extra.example.com/v1", "apiKey": "k"}
        }})");
    const auto catalog = catalogWith({ { "Tolvin_LLM_PROXY_KEY", "proxy" }, { "OTHER_VAR", "other" } }, std::nullopt, secrets);

    const auto groq = catalog.provider("groq");
    // A direct key beats the variable, though the built-in variable name stays on record beside
    // it.
    EXPECT_EQ(groq->apiKey, "direct-key");
    EXPECT_EQ(groq->apiKeyEnv, "Tolvin_LLM_PROXY_KEY");
    EXPECT_EQ(groq->modelID, "openai/gpt-oss-120b");
    // Would be "other" if the secrets file could replace the variable name the built-in record
    // already has.
    EXPECT_EQ(catalog.provider("openai")->apiKey, "proxy");
    EXPECT_EQ(catalog.provider("extra")->displayName, "extra-1");
    EXPECT_EQ(catalog.defaults.primary, "groq") << "the secrets file's roles are not used";
}

TEST(LLMProviderConfigLoader, RolesComeFromVariablesThenTheFileInUseAndMustNameABuiltProvider)
{
    const LLMProviderConfigMap available { { "a", testing::makeProvider("a") }, { "b", testing::makeProvider("b") } };
    // The file contradicts itself on purpose. The top-level "defaultProvider" and "webProvider"
    // beat "primary" and "web" inside "defaults", and "webDeep" names a provider that was not
    // built, so that role stays empty.
    const auto file = fileFrom(R"({"defaultProvider": "a", "webProvider": "b",
        "defaults": {"primary": "b", "agent": "a", "web": "a", "webFast": "b", "webDeep": "missing"}})");
    // A variable that names no provider clears its role instead of falling back to the file:
    // "nope" does, and so does " a", since roles are not trimmed. An empty variable counts as
    // unset, so the web role still comes from the file as "b". An empty "defaultProvider" in the
    // file, however, does hide "primary" in "defaults" and leaves that role unset.
    const struct {
        EnvironmentMap env;
        ProvidersFile file;
        LLMProviderDefaults expected;
    } cases[] = {
        { {}, file, { .primary = "a", .agent = "a", .web = "b", .webFast = "b" } },
        { { { "Tolvin_LLM_DEFAULT_PROVIDER", "b" }, { "Tolvin_LLM_AGENT_PROVIDER", "b" }, { "Tolvin_LLM_WEB_PROVIDER", "a" },
              { "Tolvin_LLM_WEB_FAST_PROVIDER", "a" }, { "Tolvin_LLM_WEB_DEEP_PROVIDER", "a" } },
            file, { .primary = "b", .agent = "b", .web = "a", .webFast = "a", .webDeep = "a" } },
        { { { "Tolvin_LLM_DEFAULT_PROVIDER", "nope" }, { "Tolvin_LLM_WEB_PROVIDER", "" } }, file,
            { .primary = std::nullopt, .agent = "a", .web = "b", .webFast = "b" } },
        { { { "Tolvin_LLM_DEFAULT_PROVIDER", " a" } }, file, { .primary = std::nullopt, .agent = "a", .web = "b", .webFast = "b" } },
        { {}, fileFrom(R"({"defaultProvider": "", "defaults": {"primary": "a", "web": "b"}})"), { .web = "b" } },
        { {}, fileFrom(R"({"defaults": {"primary": "b"}})"), { .primary = "b" } },
    };
    // Counts by index so that a failure can name its record, which has no label of its own.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(LLMProviderConfigLoader::resolveDefaults(cases[i].env, cases[i].file, available), cases[i].expected) << "case " << i;
}

TEST(LLMProviderConfigLoader, ARoleVariableNamingNoProviderClearsTheRole)
{
    const auto catalog = catalogWith({ { "Tolvin_LLM_DEFAULT_PROVIDER", "nope" } });
    EXPECT_FALSE(catalog.defaults.primary);
    // Without a primary the list is purely by key, so "gemini_native" replaces "groq" at the
    // front, and the primary lookup then finds it there.
    EXPECT_EQ(orderedKeys(catalog).front(), "gemini_native");
    EXPECT_EQ(keyOf(catalog.primaryProvider()), "gemini_native");

    const auto chosen = catalogWith({ { "Tolvin_LLM_DEFAULT_PROVIDER", "openai" } });
    EXPECT_EQ(orderedKeys(chosen).front(), "openai");
}

TEST(LLMProviderConfigLoader, LegacyVariablesMakeASingleProviderCatalogue)
{
    const ProvidersFile file = fileFrom(R"({"providers": {"mine": {"model": "m", "url": "https://h"}}})");
    // A model and a valid URL in these variables bypass everything else: the provider from both
    // files is absent, and so are the built-in table and the injected local provider.
    const auto local = catalogWith({ { "Tolvin_LLM_MODEL", "openai/gpt-5.1" }, { "Tolvin_LLM_URL", "http://127.0.0.1:8080/v1" },
                                       { "Tolvin_LLM_PROVIDER", "Local" } },
        file, file);
    EXPECT_EQ(orderedKeys(local), std::vector<std::string> { "primary" });
    EXPECT_EQ(local.defaults, LLMProviderDefaults { .primary = "primary" });
    const auto primary = local.primaryProvider();
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->provider, LLMProvider::local);
    EXPECT_EQ(primary->apiType, APIType::chatCompletions);
    EXPECT_EQ(primary->displayName, "gpt-5.1");
    // The variables have no list of features; vision is derived from the model ID, just as for a
    // record in a file.
    EXPECT_EQ(primary->features, (LLMFeatureSet { LLMFeature::structuredOutput, LLMFeature::vision }));
    // The variable name is recorded even when the variable is unset, as it is here.
    EXPECT_EQ(primary->apiKeyEnv, "Tolvin_LLM_API_KEY");
    EXPECT_FALSE(primary->apiKey);
    EXPECT_EQ(keyOf(local.agentProvider()), "primary");
    // Agent falls back to the only provider, but a web role cannot, because that provider does not
    // have web search.
    EXPECT_FALSE(local.webFastProvider());

    const auto remote = catalogWith({ { "Tolvin_LLM_MODEL", " spaced " }, { "Tolvin_LLM_URL", "https://api.example.com" },
        { "Tolvin_LLM_API_TYPE", "CHAT_COMPLETIONS" }, { "Tolvin_LLM_API_KEY", " sk-1\n" } });
    // The model ID is kept exactly as written, spaces included, whereas the key beside it is
    // trimmed.
    EXPECT_EQ(remote.primaryProvider()->modelID, " spaced ");
    EXPECT_EQ(remote.primaryProvider()->provider, LLMProvider::remote);
    EXPECT_EQ(remote.primaryProvider()->apiType, APIType::chatCompletions);
    EXPECT_EQ(remote.primaryProvider()->apiKey, "sk-1");

    // A model without a usable URL does not trigger the single-provider mode. Loading goes on as
    // usual and gives the four built-in providers plus the local one.
    for (const EnvironmentMap& ordinary : { EnvironmentMap { { "Tolvin_LLM_MODEL", "m" } },
             EnvironmentMap { { "Tolvin_LLM_MODEL", "m" }, { "Tolvin_LLM_URL", "not a url" } },
             EnvironmentMap { { "Tolvin_LLM_MODEL", "m" }, { "Tolvin_LLM_URL", "" } } })
        EXPECT_EQ(orderedKeys(catalogWith(ordinary)).size(), 5U);
}

class LLMProviderCatalogFilesTest : public ::testing::Test {
protected:
    // Drops what the loader has cached before each test, so that files loaded by an earlier test
    // cannot answer for this one.
    void SetUp() override { LLMConfigFileLoader::invalidateCaches(); }
    TestFolder m_folder { "tolvin-llm-test" };
};

TEST_F(LLMProviderCatalogFilesTest, EnvironmentBeatsFilesWhichBeatBuiltIns)
{
    // For a single variable the order is environment, secrets file, configuration file, built-in
    // value. A configuration file also replaces the provider table, even when it holds nothing but
    // a variable, which is why the second record ends with the local provider alone. A secrets
    // file by itself leaves the table in place.
    const struct {
        const char* config;
        const char* secrets;
        std::optional<std::string> variable;
        const char* localModel;
        std::vector<std::string> providers;
    } cases[] = {
        { nullptr, nullptr, std::nullopt, "lfm2.5-350m", { "groq", "gemini_native", "local_default", "openai", "openrouter" } },
        { R"({"Tolvin_LOCAL_LLM_MODEL": "config"})", nullptr, std::nullopt, "config", { "local_default" } },
        { R"({"Tolvin_LOCAL_LLM_MODEL": "config"})", R"({"Tolvin_LOCAL_LLM_MODEL": "secret"})", std::nullopt, "secret", { "local_default" } },
        { nullptr, R"({"Tolvin_LOCAL_LLM_MODEL": "secret"})", "env", "env", { "groq", "gemini_native", "local_default", "openai", "openrouter" } },
        { R"({"Tolvin_LOCAL_LLM_MODEL": "config", "providers": {"mine": {"model": "m", "url": "https://h"}}, "defaultProvider": "mine"})",
            nullptr, "env", "env", { "mine", "local_default" } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.localModel);
        EnvironmentMap environment;
        // A path variable is set only when the record has that file, so a null stands for a file
        // that was not configured, not for an empty one.
        if (testCase.config)
            environment.emplace("Tolvin_LLM_CONFIG_PATH", m_folder.write("config.json", testCase.config).string());
        if (testCase.secrets)
            environment.emplace("Tolvin_LLM_SECRETS_PATH", m_folder.write("secrets.json", testCase.secrets).string());
        if (testCase.variable)
            environment.emplace("Tolvin_LOCAL_LLM_MODEL", *testCase.variable);
        // This overload does its own merging and finds the files through the path variables, so
        // the raw environment goes in here.
        const auto catalog = LLMProviderConfigLoader::loadCatalog(environment);
        EXPECT_EQ(catalog.provider("local_default")->modelID, testCase.localModel);
        EXPECT_EQ(orderedKeys(catalog), testCase.providers);
    }
}

TEST_F(LLMProviderCatalogFilesTest, AnUndecodableProvidersFileCountsAsMissing)
{
    const LogCapture log;
    const EnvironmentMap environment {
        { "Tolvin_LLM_CONFIG_PATH", m_folder.write("config.json", R"({"providers": {"p": {"features": "webSearch"}}})").string() },
        { "Tolvin_LLM_PROXY_KEY", "pk-SECRET-123" },
    };
    const auto catalog = LLMProviderConfigLoader::loadCatalog(environment);
    // The result differs from that of a readable file without providers: a file that fails to
    // decode does not switch off the built-in table, so all five providers are back.
    EXPECT_EQ(orderedKeys(catalog), (std::vector<std::string> { "groq", "gemini_native", "local_default", "openai", "openrouter" }));
    EXPECT_TRUE(log.contains("error providers_file_undecodable message=\"Unable to decode tolvin-llm-config: The data couldn't be read "
                             "because it isn't in the correct format.\" coding_path=providers.p.features"))
        << log.joined();
    // Shows that the key did reach a provider, so its absence from the log below is not just
    // because it was never read.
    EXPECT_EQ(catalog.provider("groq")->apiKey, "pk-SECRET-123");
    EXPECT_FALSE(log.contains("pk-SECRET-123")) << "keys are never logged";
}

} // namespace
} // namespace tolvin
