/*
 * Builds model registries from catalogues made in the test and checks which model each lookup,
 * role and selection arrives at. The registry gets its catalogue by calling a loader function, so
 * a test changes the fixture's catalogue and then calls reload() to make the change visible. Later
 * tests cover the notices sent to observers, reads from other threads during reloads, and the JSON
 * form of a model definition.
 */
#include "Pipeline/LLMModelRegistry.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"

#include "TolvinCore/LLM/LLMTestSupport.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tolvin {
namespace {

using testing::catalogOf;
using testing::makeProvider;

// The three sets share structured output, so a lookup for vision or web search is decided by the
// one feature that differs.
const LLMFeatureSet plain { LLMFeature::structuredOutput };
const LLMFeatureSet vision { LLMFeature::structuredOutput, LLMFeature::vision };
const LLMFeatureSet webSearch { LLMFeature::structuredOutput, LLMFeature::webSearch };

// Replaces the model ID that makeProvider derives from the key, such as "a-model" for "a", so that
// a test can make IDs and keys collide.
LLMProviderConfig providerWithModel(std::string key, std::string modelID, LLMFeatureSet features = plain)
{
    auto provider = makeProvider(std::move(key), std::move(features));
    provider.modelID = std::move(modelID);
    return provider;
}

// A registry whose loader hands out whatever catalogue the test puts in `catalog`.
struct RegistryFixture {
    // The loader reads the catalogue through this pointer, so the fixture must stay where it was
    // built. The catalogue is declared before the registry because members are initialised in that
    // order and the loader needs a finished catalogue.
    explicit RegistryFixture(LLMProviderCatalog initial)
        : catalog(std::move(initial))
        , registry([this] { return catalog; })
    {
    }

    LLMProviderCatalog catalog;
    LLMModelRegistry registry;
};

std::vector<std::string> ids(const std::vector<LLMModelDefinition>& models)
{
    std::vector<std::string> result;
    for (const auto& model : models)
        result.push_back(model.id);
    return result;
}

std::optional<std::string> modelIDOf(const std::optional<LLMConfiguration>& configuration)
{
    return configuration ? std::optional(configuration->modelID) : std::nullopt;
}

TEST(LLMModelRegistry, AnEmptyCatalogueOffersNothing)
{
    // Without providers, each lookup answers with an empty value instead of failing.
    const LLMModelRegistry registry([] { return LLMProviderCatalog {}; });
    EXPECT_TRUE(registry.models().empty());
    EXPECT_FALSE(registry.selectedModelID());
    EXPECT_FALSE(registry.selectedModel());
    EXPECT_FALSE(registry.model("x"));
    EXPECT_FALSE(registry.modelSupporting(LLMFeature::structuredOutput));
    EXPECT_FALSE(registry.webSearchConfigurationFast());
    EXPECT_FALSE(registry.webSearchConfigurationDeep());
    EXPECT_FALSE(registry.geminiNativeConfiguration());
    EXPECT_FALSE(registry.visionConfiguration());
}

TEST(LLMModelRegistry, ModelsFollowTheCatalogueAndTheFirstSelectionIsThePrimaryModel)
{
    auto primary = makeProvider("b");
    primary.displayName = "Model B";
    primary.apiType = LLMConfiguration::APIType::chatCompletions;
    // The primary provider is placed second on purpose: the model list must bring it to the front
    // and keep a before c.
    const RegistryFixture fixture(catalogOf({ makeProvider("a"), primary, makeProvider("c") }, { .primary = "b" }));

    EXPECT_EQ(ids(fixture.registry.models()), (std::vector<std::string> { "b", "a", "c" }));
    EXPECT_EQ(fixture.registry.selectedModelID(), "b");
    EXPECT_EQ(fixture.registry.models().front(),
        LLMModelDefinition("b", "Model B", "https://api.example.com/v1", "chat_completions", plain, "b-model"));
    EXPECT_EQ(fixture.registry.providerCatalog(), fixture.catalog);
}

TEST(LLMModelRegistry, ReloadKeepsAValidSelectionAndOtherwiseFallsBack)
{
    RegistryFixture fixture(catalogOf({ makeProvider("a"), makeProvider("b"), makeProvider("c") }, { .primary = "c" }));

    // The setter takes the provider-side ID as it is, and the reload turns it into the model's own
    // id.
    fixture.registry.setSelectedModelID("a-model");
    fixture.registry.reload();
    EXPECT_EQ(fixture.registry.selectedModelID(), "a") << "a provider-side model ID becomes the model's id";

    // The unknown ID is replaced only by the reload. Until then selectedModel() falls back to the
    // first model, which is c because it is the primary one.
    fixture.registry.setSelectedModelID("gone");
    EXPECT_EQ(fixture.registry.selectedModel()->id, "c") << "an unknown selection reads as the first model";
    fixture.registry.reload();
    EXPECT_EQ(fixture.registry.selectedModelID(), "c");

    // The new catalogue no longer has c and names no primary model, so the selection moves to the
    // first model, a.
    fixture.catalog = catalogOf({ makeProvider("a"), makeProvider("b") });
    fixture.registry.setSelectedModelID("c");
    fixture.registry.reload();
    EXPECT_EQ(fixture.registry.selectedModelID(), "a");

    fixture.catalog = {};
    fixture.registry.reload();
    EXPECT_FALSE(fixture.registry.selectedModelID());
}

TEST(LLMModelRegistry, ModelLookupTestsEachDefinitionByIdThenModelIDInOrder)
{
    // The first model's model ID equals the second model's id. Looking up "z" therefore finds a,
    // because each definition is tested on both IDs before the next one is tried. The last check
    // shows that case matters.
    const RegistryFixture fixture(catalogOf({ providerWithModel("a", "z"), providerWithModel("z", "z-model") }));
    EXPECT_EQ(fixture.registry.model("z")->id, "a");
    EXPECT_EQ(fixture.registry.model("z-model")->id, "z");
    EXPECT_FALSE(fixture.registry.model("Z"));
}

TEST(LLMModelRegistry, VisionPrefersAGeminiModelThatSeesImages)
{
    // In the first case a Gemini model later in the list beats an earlier vision model, its name
    // matches whatever the case, and the Gemini model without vision is passed over. In the second
    // the provider keyed gemini-a wins although its model ID lacks the word. The third falls back
    // to the first model with vision, and the fourth has none to offer.
    const struct {
        std::vector<LLMProviderConfig> providers;
        std::optional<std::string> expected;
    } cases[] = {
        { { providerWithModel("a", "gpt-vision", vision), providerWithModel("b", "gemini-plain", plain), providerWithModel("c", "x-GeMiNi-2", vision) },
            "x-GeMiNi-2" },
        { { providerWithModel("gemini-a", "model-a", vision), providerWithModel("z", "gemini-z", vision) }, "model-a" },
        { { providerWithModel("a", "gpt-vision", vision), providerWithModel("b", "gemini-plain", plain) }, "gpt-vision" },
        { { providerWithModel("a", "gemini-plain", plain) }, std::nullopt },
    };
    for (const auto& testCase : cases) {
        const RegistryFixture fixture(catalogOf(testCase.providers));
        EXPECT_EQ(modelIDOf(fixture.registry.visionConfiguration()), testCase.expected);
    }
}

TEST(LLMModelRegistry, WebSearchPrefersTheDeepRolesModelWhenItHasTheFeature)
{
    // Without the role the earlier provider aa would be the answer, so getting zz shows that the
    // deep role is consulted first.
    const RegistryFixture deep(catalogOf({ makeProvider("aa", webSearch), makeProvider("zz", webSearch) }, { .webDeep = "zz" }));
    EXPECT_EQ(deep.registry.modelSupporting(LLMFeature::webSearch)->id, "zz");

    const RegistryFixture fast(catalogOf({ makeProvider("aa", webSearch), makeProvider("zz", webSearch) }, { .webFast = "zz" }));
    EXPECT_EQ(fast.registry.modelSupporting(LLMFeature::webSearch)->id, "aa") << "without a deep role the deep lookup falls back first";

    // The deep provider's key is also the model ID of an earlier model without web search.
    const RegistryFixture shadowed(
        catalogOf({ providerWithModel("aa", "zz-deep", plain), makeProvider("mm", webSearch), makeProvider("zz-deep", webSearch) }, { .webDeep = "zz-deep" }));
    // The deep key "zz-deep" finds aa first, through its model ID. That model has no web search,
    // so the lookup goes on to the first model in order that has it, mm, and does not reach the
    // provider the role names.
    EXPECT_EQ(shadowed.registry.modelSupporting(LLMFeature::webSearch)->id, "mm");
    EXPECT_EQ(shadowed.registry.modelSupporting(LLMFeature::structuredOutput)->id, "aa");
    EXPECT_FALSE(shadowed.registry.modelSupporting(LLMFeature::reasoning));
}

TEST(LLMModelRegistry, RoleConfigurationsCarryTheirRoutingProfiles)
{
    auto gemini = makeProvider("gemini_native", vision);
    gemini.proxyRouteKey = "gemini.generateContent";
    auto remoteWithoutKey = makeProvider("nokey", webSearch);
    remoteWithoutKey.apiKey.reset();
    // Only the fast role is assigned, so the deep configuration checked below has to come from a
    // fallback and must still carry its own profile.
    const RegistryFixture fixture(catalogOf({ gemini, remoteWithoutKey }, { .webFast = "nokey" }));

    const auto native = fixture.registry.geminiNativeConfiguration();
    ASSERT_TRUE(native);
    EXPECT_EQ(native->proxyRoutingProfile, "agent");
    EXPECT_EQ(native->proxyRouteKey, "gemini.generateContent");
    EXPECT_EQ(native->apiKey, "sk-gemini_native");

    const auto fast = fixture.registry.webSearchConfigurationFast();
    ASSERT_TRUE(fast) << "the registry does not check keys";
    EXPECT_EQ(fast->proxyRoutingProfile, "web_fast");
    EXPECT_FALSE(fast->apiKey);
    EXPECT_EQ(fixture.registry.webSearchConfigurationDeep()->proxyRoutingProfile, "web_deep");

    // A configuration asked for by model carries no routing profile; the profile belongs to the
    // role-based calls.
    const auto plainConfiguration = fixture.registry.configuration(*fixture.registry.model("gemini_native"));
    ASSERT_TRUE(plainConfiguration);
    EXPECT_FALSE(plainConfiguration->proxyRoutingProfile);

    // This definition's id is unknown to the catalogue, so only its model ID can connect it with a
    // provider. The same definition without a model ID finds nothing.
    const LLMModelDefinition foreign("elsewhere", "Foreign", "https://x", "responses", plain, "nokey-model");
    EXPECT_EQ(modelIDOf(fixture.registry.configuration(foreign)), "nokey-model") << "found by model ID";
    EXPECT_FALSE(fixture.registry.configuration(LLMModelDefinition("elsewhere", "Foreign", "https://x", "responses", plain)));
}

TEST(LLMModelRegistry, ObserversHearOfEveryChangeBeforeItLands)
{
    RegistryFixture fixture(catalogOf({ makeProvider("a") }));
    std::vector<std::vector<std::string>> modelsSeen;
    // The observer reads the registry from inside the notice, so the registry has to accept reads
    // at that moment. What it records is the list as it stood when the notice went out.
    const auto connection = fixture.registry.objectWillChange.connect([&] { modelsSeen.push_back(ids(fixture.registry.models())); });

    fixture.catalog = catalogOf({ makeProvider("a"), makeProvider("b") });
    fixture.registry.reload();
    // One reload sends two notices, and both still show the old list. The selection below adds the
    // third.
    EXPECT_EQ(modelsSeen, (std::vector<std::vector<std::string>> { { "a" }, { "a" } }));

    fixture.registry.setSelectedModelID("b");
    EXPECT_EQ(modelsSeen.size(), 3U);
    EXPECT_EQ(ids(fixture.registry.models()), (std::vector<std::string> { "a", "b" }));
}

TEST(LLMModelRegistry, ReadsDuringReloadsSeeWholeCatalogues)
{
    // Both catalogues have a vision model and a selection, so a read that mixed the models
    // of one load with the catalogue of another would come back empty.
    std::atomic<int> loads = 0;
    // Odd loads return the catalogue with a and b, even loads the one with c, so consecutive
    // reloads replace every model.
    LLMModelRegistry registry([&] {
        if (++loads % 2)
            return catalogOf({ makeProvider("a", vision), makeProvider("b") }, { .primary = "b" });
        return catalogOf({ makeProvider("c", vision) });
    });

    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::vector<std::jthread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!done) {
                // The readers only count what went wrong, in an atomic because four threads share
                // it; the test checks the total once at the end.
                if (!registry.visionConfiguration() || !registry.selectedModel())
                    ++torn;
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        registry.reload();
        // The ID set here is often missing from the current catalogue. selectedModel() must still
        // answer, because an unknown selection reads as the first model.
        registry.setSelectedModelID(i % 3 ? "a" : "c");
    }
    // The flag has to be set before the threads are cleared: destroying a jthread joins it, and
    // the readers loop until they see the flag. After the join the count is final.
    done = true;
    readers.clear();
    EXPECT_EQ(torn, 0);
}

TEST(LLMModelDefinition, JSONWritesEveryKeyAndReadsModelIDAsOptional)
{
    const LLMModelDefinition definition("groq", "gpt-oss-120b", "https://h/api/llm/proxy", "chat_completions",
        { LLMFeature::webSearch, LLMFeature::structuredOutput }, "openai/gpt-oss-120b");
    // Sorted keys and plain slashes give one fixed text to compare with.
    EXPECT_EQ(definition.toJSON().serialized({ .sortedKeys = true, .escapeSlashes = false }),
        R"({"apiType":"chat_completions","baseURL":"https://h/api/llm/proxy","features":["webSearch","structuredOutput"],)"
        R"("id":"groq","modelID":"openai/gpt-oss-120b","name":"gpt-oss-120b"})");
    EXPECT_EQ(LLMModelDefinition::fromJSON(definition.toJSON()), definition);

    // A missing model ID takes the value of id, and an empty feature list is accepted.
    const auto withoutModelID = decodeJSON<LLMModelDefinition>(R"({"id":"a","name":"A","baseURL":"u","apiType":"responses","features":[]})");
    EXPECT_EQ(withoutModelID.modelID, "a");
    EXPECT_TRUE(withoutModelID.features.empty());

    // The three records fail for different reasons: a feature name in the wrong spelling, no
    // features key, and no id.
    for (const char* json : {
             R"({"id":"a","name":"A","baseURL":"u","apiType":"responses","features":["web_search"]})",
             R"({"id":"a","name":"A","baseURL":"u","apiType":"responses"})",
             R"({"name":"A","baseURL":"u","apiType":"responses","features":[]})",
         })
        EXPECT_THROW(decodeJSON<LLMModelDefinition>(json), DecodingError) << json;
}

} // namespace
} // namespace tolvin
