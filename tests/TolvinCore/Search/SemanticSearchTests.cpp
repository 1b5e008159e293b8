/*
 * Checks how a semantic search provider is found, how reusable embeddings turn into scores, and
 * how a search result takes over its item's id. The registry uses a registered factory first, then
 * a registration from a library already loaded, and then tries the plugin paths it is given.
 * Providers are told apart by the single score they return, and dlopen shows whether a plugin file
 * was opened. The registry's state is shared by the whole process, so the fixture clears it around
 * each test.
 */
#include "Platform/FileSystem.hpp"
#include "Search/SearchResult.hpp"
#include "Search/SemanticReusableEmbeddingProvider.hpp"
#include "Search/SemanticSearchLifecycleProvider.hpp"
#include "Search/SemanticSearchProviderRegistry.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

using namespace tolvin;
namespace fs = std::filesystem;
using Registry = SemanticSearchProviderRegistry;

namespace {

// The paths come from build macros. The tests below expect the first plugin's provider to score 1
// and the second's to score 2.
const fs::path pluginOne = TOLVIN_TEST_EMBEDDINGS_PLUGIN_1;
const fs::path pluginTwo = TOLVIN_TEST_EMBEDDINGS_PLUGIN_2;

bool isLoaded(const fs::path& library)
{
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so asking does
    // not load it. A handle still adds a reference, which dlclose must give back or the library
    // would be held open.
    void* handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

// A provider that scores everything with `marker`, to tell providers apart.
class FixedProvider : public SemanticSearchProvider {
public:
    explicit FixedProvider(float marker) : m_marker(marker) { }
    void loadModel(const Progress&, std::stop_token) override { }
    void indexNodes(const std::vector<std::shared_ptr<Node>>&) override { }
    void removeNodes(const std::set<Uuid>&) override { }
    std::vector<Match> searchSimilar(std::string_view, int, float) override { return {}; }
    std::vector<float> similarityScores(std::string_view, const std::vector<std::string>&) override { return { m_marker }; }

private:
    float m_marker;
};

// Returns -1 unless there is exactly one score, so a provider of another kind does not pass for a
// marker. The provider is dereferenced, so it must not be null.
float markerOf(const std::shared_ptr<SemanticSearchProvider>& provider)
{
    const auto scores = provider->similarityScores("", {});
    return scores.size() == 1 ? scores.front() : -1;
}

class SemanticSearchProviderRegistryTest : public ::testing::Test {
protected:
    // An empty function removes the factory. Without this, one left by an earlier test would
    // answer before any plugin path was tried.
    void SetUp() override { Registry::registerFactory({}); }
    void TearDown() override { Registry::registerFactory({}); }
};

TEST_F(SemanticSearchProviderRegistryTest, WithoutPluginThereIsNoProviderUntilOneAppears)
{
    EXPECT_EQ(Registry::makeProvider({}), nullptr);
    EXPECT_EQ(Registry::makeProvider({ "/nonexistent/libTolvinCoreEmbeddings.so" }), nullptr);

    // A failed discovery is not remembered: the next call looks again, skipping files
    // that do not open and paths the loader would search for.
    TemporaryDirectory folder;
    FileSystem::writeFileAtomically(folder.path() / "broken.so", "not a library");
    // The first path is no library and the second is a bare file name, which dlopen would look up
    // in its search folders. Only the third is usable, so marker 1 together with an unloaded
    // second plugin shows that both were skipped.
    const auto provider = Registry::makeProvider({ folder.path() / "broken.so", pluginTwo.filename(), pluginOne });
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(markerOf(provider), 1);
    EXPECT_FALSE(isLoaded(pluginTwo));
}

TEST_F(SemanticSearchProviderRegistryTest, RegisteredFactoryIsUsedWithoutDiscovery)
{
    Registry::registerFactory([] { return std::make_shared<FixedProvider>(7); });
    const auto first = Registry::makeProvider({ pluginTwo });
    const auto second = Registry::makeProvider({ pluginTwo });
    EXPECT_EQ(markerOf(first), 7);
    // The factory runs for each call, so the two providers are separate objects and no instance is
    // cached.
    EXPECT_NE(first, second);
    EXPECT_FALSE(isLoaded(pluginTwo));

    Registry::registerFactory([] { return std::make_shared<FixedProvider>(8); });
    EXPECT_EQ(markerOf(Registry::makeProvider({ pluginTwo })), 8);
}

// The child opens plugin two with its symbols global, clears the factory and offers plugin one.
// Success needs marker 2 with plugin one still unopened. The outcome reaches the parent only as
// the exit code, 0 for success.
TEST_F(SemanticSearchProviderRegistryTest, RegistrationAlreadyLoadedWinsOverThePluginFile)
{
    // This style runs the test program afresh for the child instead of continuing from a plain
    // fork, which matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child process: a global symbol would be seen by every later test.
    EXPECT_EXIT(
        {
            const bool opened = dlopen(pluginTwo.c_str(), RTLD_NOW | RTLD_GLOBAL) != nullptr;
            Registry::registerFactory({});
            const auto provider = Registry::makeProvider({ pluginOne });
            const bool usedLoaded = provider && markerOf(provider) == 2 && !isLoaded(pluginOne);
            std::_Exit(opened && usedLoaded ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class ReusableProvider final : public SemanticReusableEmbeddingProvider, public SemanticSearchLifecycleProvider {
public:
    void loadModel(const Progress&, std::stop_token) override { }
    void indexNodes(const std::vector<std::shared_ptr<Node>>&) override { }
    void removeNodes(const std::set<Uuid>&) override { }
    std::vector<Match> searchSimilar(std::string_view, int, float) override { return {}; }
    void unload() override { }

    std::vector<SemanticTextEmbedding> embedTexts(const std::vector<std::string>& texts) override
    {
        // The dimension count is the text's length, so "abcd" gives 4 and the expected scores can
        // be worked out by hand.
        std::vector<SemanticTextEmbedding> embeddings;
        for (const auto& text : texts)
            embeddings.push_back({ .embeddingData = { text.begin(), text.end() }, .dimensions = static_cast<int64_t>(text.size()) });
        return embeddings;
    }

    using SemanticReusableEmbeddingProvider::similarityScores;
    std::vector<std::vector<float>> similarityScores(const std::vector<std::string>& queries, const std::vector<SemanticTextEmbedding>& embeddings) override
    {
        // An empty answer stands for a provider that cannot score; the single-query overload must
        // then return no scores instead of reading a first row.
        if (!answers)
            return {};
        std::vector<std::vector<float>> rows;
        for (const auto& query : queries) {
            auto& row = rows.emplace_back();
            for (const auto& embedding : embeddings)
                row.push_back(static_cast<float>(embedding.dimensions) - static_cast<float>(query.size()));
        }
        rows.push_back({ -1 });
        return rows;
    }

    bool answers = true;
};

TEST(SemanticReusableEmbeddingProvider, ScoresTheQueryAgainstFreshEmbeddings)
{
    const auto concrete = std::make_shared<ReusableProvider>();
    const std::shared_ptr<SemanticSearchProvider> provider = concrete;
    // The query has 2 characters, so the scores are 1 - 2 = -1 and 4 - 2 = 2. The extra row the
    // provider appends must not show up here.
    EXPECT_EQ(provider->similarityScores("ab", { "a", "abcd" }), (std::vector<float> { -1, 2 }));
    concrete->answers = false;
    EXPECT_TRUE(provider->similarityScores("ab", { "a" }).empty());

    // Lifecycle and reusable embeddings are optional interfaces, found by a cast at run time. The
    // cast must reach a sibling base here and give null for the plain provider below.
    EXPECT_NE(std::dynamic_pointer_cast<SemanticSearchLifecycleProvider>(provider), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<SemanticReusableEmbeddingProvider>(std::make_shared<FixedProvider>(1)), nullptr);
}

TEST(SearchResult, TakesTheItemsId)
{
    struct Item {
        Uuid id;
        std::string name;
    };
    const Item item { Uuid::random(), "card" };
    const SearchResult<Item> byValue(item, 0.5F, "query");
    EXPECT_EQ(byValue.id, item.id);
    EXPECT_EQ(byValue.matchedQuery, "query");
    // The id is read through the pointer here, whereas the result above reads it from the item
    // itself.
    const SearchResult<std::shared_ptr<Item>> byPointer(std::make_shared<Item>(item), 0.25F, "q");
    EXPECT_EQ(byPointer.id, item.id);
}

} // namespace
