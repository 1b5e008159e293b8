/*
 * Checks how a catalogue picks a provider for a role, and the loader rules that give a provider
 * its features and its place in the order. Catalogues are built in memory from made-up providers,
 * with no files or environment. Order matters throughout: a role that is unset or names an
 * unusable provider falls back to the first suitable entry in the ordered list.
 */
#include "LLM/LLMProviderCatalog.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"

#include "LLMTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using testing::catalogOf;
using testing::makeProvider;
using testing::url;

// Reduces a lookup to its key, keeping "none" as nullopt, so a failed lookup shows up as a
// readable mismatch instead of a dereference of an empty optional.
std::optional<std::string> keyOf(const std::optional<LLMProviderConfig>& provider)
{
    return provider ? std::optional(provider->key) : std::nullopt;
}

const LLMFeatureSet webSearch { LLMFeature::structuredOutput, LLMFeature::webSearch };

TEST(LLMProviderCatalog, AnEmptyCatalogueFindsNothing)
{
    const LLMProviderCatalog catalog;
    EXPECT_FALSE(catalog.provider("groq"));
    EXPECT_FALSE(catalog.primaryProvider());
    EXPECT_FALSE(catalog.agentProvider());
    EXPECT_FALSE(catalog.webFastProvider());
    EXPECT_FALSE(catalog.webDeepProvider());
    EXPECT_FALSE(catalog.webProvider());
    EXPECT_FALSE(catalog.providerSupporting(LLMFeature::structuredOutput));
}

TEST(LLMProviderCatalog, PrimaryAndAgentFallBackToTheFirstProviderInOrder)
{
    // The keys are given out of order on purpose: with no primary the catalogue sorts them, so
    // "alpha" comes first although "zeta" was listed first.
    const auto unset = catalogOf({ makeProvider("zeta"), makeProvider("alpha"), makeProvider("mid") });
    EXPECT_EQ(keyOf(unset.primaryProvider()), "alpha");
    EXPECT_EQ(keyOf(unset.agentProvider()), "alpha");
    EXPECT_FALSE(unset.provider("Alpha")) << "lookups are case-sensitive";

    const auto set = catalogOf({ makeProvider("zeta"), makeProvider("alpha"), makeProvider("mid") }, { .primary = "mid", .agent = "zeta" });
    EXPECT_EQ(keyOf(set.primaryProvider()), "mid");
    EXPECT_EQ(keyOf(set.agentProvider()), "zeta");

    // A hand-built catalogue whose roles name missing keys is used as it is.
    auto dangling = set;
    // Only the roles change here; the ordered list keeps the order it got while "mid" was primary.
    // The fallback is therefore "mid", not the alphabetical first, "alpha".
    dangling.defaults = { .primary = "gone", .agent = "gone" };
    EXPECT_EQ(keyOf(dangling.primaryProvider()), "mid");
    EXPECT_EQ(keyOf(dangling.agentProvider()), "mid");
}

TEST(LLMProviderCatalog, WebRolesPassOverProvidersWithoutWebSearch)
{
    // A web role tries its own setting, then the general web setting, then the first provider with
    // web search. In the third record "a-plain" lacks web search, so fast falls to "c-web"; in the
    // fourth, deep names a missing key and also ends at "c-web", while fast keeps its own "b-web".
    const struct {
        LLMProviderDefaults defaults;
        std::optional<std::string> fast;
        std::optional<std::string> deep;
    } cases[] = {
        { {}, "b-web", "b-web" },
        { { .webFast = "a-plain" }, "b-web", "b-web" },
        { { .web = "c-web", .webFast = "a-plain" }, "c-web", "c-web" },
        { { .web = "c-web", .webFast = "b-web", .webDeep = "missing" }, "b-web", "c-web" },
        { { .webFast = "c-web", .webDeep = "b-web" }, "c-web", "b-web" },
    };
    for (const auto& testCase : cases) {
        const auto catalog = catalogOf({ makeProvider("a-plain"), makeProvider("b-web", webSearch), makeProvider("c-web", webSearch) }, testCase.defaults);
        EXPECT_EQ(keyOf(catalog.webFastProvider()), testCase.fast);
        EXPECT_EQ(keyOf(catalog.webDeepProvider()), testCase.deep);
        // The plain web provider is the deep one, whichever way that was chosen.
        EXPECT_EQ(catalog.webProvider(), catalog.webDeepProvider());
    }

    // A role does not override the feature check: with no provider able to search the web the
    // result is empty, even though the role names an existing one.
    const auto withoutWebSearch = catalogOf({ makeProvider("a-plain") }, { .webFast = "a-plain" });
    EXPECT_FALSE(withoutWebSearch.webFastProvider());
    EXPECT_FALSE(withoutWebSearch.webProvider());
}

TEST(LLMProviderCatalog, RequiresAPIKeyOnlyForRemoteProvidersAddressedDirectly)
{
    auto provider = makeProvider("p");
    EXPECT_TRUE(provider.requiresAPIKey());
    provider.baseURL = url(testing::proxyURLText());
    EXPECT_FALSE(provider.requiresAPIKey());
    provider.provider = LLMProvider::local;
    // Moves the address away from the proxy again, so the proxy no longer accounts for the missing
    // key requirement.
    provider.baseURL = url("http://127.0.0.1:1234");
    EXPECT_FALSE(provider.requiresAPIKey());
}

TEST(LLMProviderConfigLoaderRules, CapabilityNamesAreReadLenientlyAndStructuredOutputIsAlwaysAdded)
{
    using Names = std::optional<std::vector<std::string>>;
    // Names are matched after trimming and regardless of case, with hyphens, underscores or camel
    // case between words, but not with a space: "web search" is dropped like "foo". Vision is also
    // added from the model ID, in any case and behind a vendor prefix, for the Gemini and GPT-5.1
    // names here but not for "gpt-5.4". Repeated spellings such as "longContext" and
    // "long_context" collapse into one feature.
    const struct {
        Names names;
        const char* modelID;
        LLMFeatureSet expected;
    } cases[] = {
        { Names({ "  Web-Search ", "VISION", "foo" }), "m", { LLMFeature::webSearch, LLMFeature::vision, LLMFeature::structuredOutput } },
        { Names({ "foo" }), "m", { LLMFeature::structuredOutput } },
        { std::nullopt, "m", { LLMFeature::structuredOutput } },
        { Names({}), "My-GEMINI-model", { LLMFeature::structuredOutput, LLMFeature::vision } },
        { Names({ "reasoning", "longContext", "long_context", "structured-output" }), "OpenAI/GPT-5.1-mini",
            { LLMFeature::reasoning, LLMFeature::longContext, LLMFeature::structuredOutput, LLMFeature::vision } },
        { Names({ "webSearch" }), "gpt-5.4", { LLMFeature::webSearch, LLMFeature::structuredOutput } },
        { Names({ "web search" }), "minimax/minimax-m2.5", { LLMFeature::structuredOutput } },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(LLMProviderConfigLoader::defaultFeatures(testCase.names, testCase.modelID), testCase.expected) << testCase.modelID;
}

TEST(LLMProviderConfigLoaderRules, OrderPutsThePrimaryFirstAndTheRestByKey)
{
    LLMProviderConfigMap providers;
    for (const char* key : { "openrouter", "openai", "groq", "local_default", "gemini_native" })
        providers.emplace(key, makeProvider(key));
    // Returns just the keys, in the order the loader would try them.
    const auto keys = [&](const std::optional<std::string>& primary) {
        std::vector<std::string> ordered;
        for (const auto& provider : LLMProviderConfigLoader::orderProviders(providers, primary))
            ordered.push_back(provider.key);
        return ordered;
    };
    EXPECT_EQ(keys("openai"), (std::vector<std::string> { "openai", "gemini_native", "groq", "local_default", "openrouter" }));
    EXPECT_EQ(keys(std::nullopt), (std::vector<std::string> { "gemini_native", "groq", "local_default", "openai", "openrouter" }));
    // An unknown primary is ignored, not inserted, and leaves the plain order by key.
    EXPECT_EQ(keys("absent"), keys(std::nullopt));
    EXPECT_TRUE(LLMProviderConfigLoader::orderProviders({}, "openai").empty());
}

} // namespace
} // namespace tolvin
