// Routing a captured page to a dropbox group: the query a preview card gives, the
// candidates, the score rules (minimum, margin, the open project's bias, the order of
// ties), the shared provider load, the kept title embeddings and the idle unload, with a
// provider that scores by a table.
#include "Model/Services/BrowserInbox/DropboxRoutingService.hpp"

#include "Platform/ManualExecutor.hpp"
#include "Search/SemanticReusableEmbeddingProvider.hpp"
#include "Search/SemanticSearchLifecycleProvider.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <stdexcept>

namespace tolvin::desktop::testing {
namespace {

using Decision = DropboxRoutingService::Decision;

// Scores each title by a table; embeds a title as its own bytes.
class TableProvider final : public SemanticReusableEmbeddingProvider, public SemanticSearchLifecycleProvider {
public:
    std::map<std::string, float> scores;
    std::atomic<int> loads = 0;
    std::atomic<int> embeds = 0;
    std::atomic<int> unloads = 0;
    std::optional<size_t> scoreCount;
    bool failScoring = false;
    // Holds loadModel until released.
    std::mutex mutex;
    std::condition_variable changed;
    bool holdLoad = false;
    bool loading = false;

    void loadModel(const Progress&, std::stop_token) override
    {
        ++loads;
        std::unique_lock lock(mutex);
        loading = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !holdLoad; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        holdLoad = false;
        changed.notify_all();
    }
    void indexNodes(const std::vector<std::shared_ptr<Node>>&) override { }
    void removeNodes(const std::set<Uuid>&) override { }
    std::vector<Match> searchSimilar(std::string_view, int, float) override { return {}; }
    std::vector<SemanticTextEmbedding> embedTexts(const std::vector<std::string>& texts) override
    {
        ++embeds;
        std::vector<SemanticTextEmbedding> embeddings;
        for (const auto& text : texts)
            embeddings.push_back({ std::vector<uint8_t>(text.begin(), text.end()), 1 });
        return embeddings;
    }
    std::vector<std::vector<float>> similarityScores(const std::vector<std::string>&, const std::vector<SemanticTextEmbedding>& embeddings) override
    {
        if (failScoring)
            throw std::runtime_error("the model is gone");
        std::vector<float> row;
        for (const auto& embedding : embeddings) {
            if (scoreCount && row.size() == *scoreCount)
                break;
            row.push_back(scores[std::string(embedding.embeddingData.begin(), embedding.embeddingData.end())]);
        }
        return { row };
    }
    using SemanticReusableEmbeddingProvider::similarityScores;
    void unload() override { ++unloads; }
};

struct RoutingHarness {
    FakeClock clock;
    ManualExecutor timers { clock };
    std::shared_ptr<TableProvider> provider = std::make_shared<TableProvider>();
    std::atomic<int> factoryCalls = 0;
    bool installed = true;
    DropboxRoutingService service { timers, [this]() -> std::shared_ptr<SemanticSearchProvider> {
                                       ++factoryCalls;
                                       return installed ? provider : nullptr;
                                   } };

    static ProjectDropboxGroup group(std::string path, std::string title, Uuid id = Uuid::random())
    {
        return { path, path, id, std::move(title), {} };
    }
    static CardData page(std::string title = "Climbing shoes review")
    {
        return CardData::create(CardKind::link, std::move(title), { .link = "https://gear.example/shoes" });
    }
};

TEST(DropboxRouting, TheQueryIsTheCardsTextTrimmedAndBounded)
{
    CardData card = CardData::create(CardKind::link, "  Title  ", { .link = "https://www.example.com/a", .note = "\n", .summary = " A summary " });
    card.setSanitizedHTML("<p>" + std::string(1500, 'x') + "</p>");
    const std::string query = DropboxRoutingService::queryText(card);
    EXPECT_EQ(query, "Title\nA summary\n" + card.displayDomain() + "\n" + std::string(1200, 'x'));
    EXPECT_EQ(DropboxRoutingService::queryText(CardData::create(CardKind::link, std::string(2500, 'y'))).size(), 2000u);
}

TEST(DropboxRouting, DecidesByMinimumMarginAndTheOpenProjectsBias)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> groups; // path "open" is the open project
        Decision decision;
        std::optional<float> secondBest;
    };
    const Case cases[] = {
        { "one candidate at the minimum", { { "other", 0.30f } }, Decision::matched, std::nullopt },
        { "0.28 in the open project is lifted to 0.31", { { "open", 0.28f } }, Decision::matched, std::nullopt },
        { "0.28 elsewhere is below", { { "other", 0.28f } }, Decision::belowMinimumScore, std::nullopt },
        { "0.60 against 0.55 is ambiguous", { { "other", 0.60f }, { "other", 0.55f } }, Decision::insufficientMargin, std::nullopt },
        { "0.70 against 0.55 matches", { { "other", 0.70f }, { "other", 0.55f } }, Decision::matched, 0.55f },
        { "0.29 is below", { { "other", 0.29f }, { "other", 0.1f } }, Decision::belowMinimumScore, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingHarness harness;
        std::vector<ProjectDropboxGroup> groups;
        for (size_t index = 0; index < c.groups.size(); ++index) {
            const std::string title = "Group " + std::to_string(index);
            groups.push_back(RoutingHarness::group(c.groups[index].first, title));
            harness.provider->scores[title] = c.groups[index].second;
        }
        const auto evaluation = harness.service.evaluate(RoutingHarness::page(), groups, "open");
        EXPECT_EQ(evaluation.decision, c.decision);
        EXPECT_EQ(evaluation.candidates.size(), groups.size());
        EXPECT_EQ(evaluation.match.has_value(), c.decision == Decision::matched);
        if (evaluation.match) {
            EXPECT_EQ(evaluation.match->dropbox, groups[0]);
            EXPECT_EQ(evaluation.match->secondBestAdjustedScore, c.secondBest);
        }
        EXPECT_EQ(evaluation.minimumScore, 0.30f);
    }
}

TEST(DropboxRouting, CandidatesAreNormalisedAndTiesOrderedByPathThenId)
{
    RoutingHarness harness;
    const Uuid shared = Uuid::random();
    const Uuid low = *Uuid::fromString("00000000-0000-4000-8000-000000000001");
    const Uuid high = *Uuid::fromString("00000000-0000-4000-8000-000000000002");
    harness.provider->scores = { { "Same", 0.5f }, { "Blank", 0.9f } };
    const std::vector<ProjectDropboxGroup> groups {
        RoutingHarness::group("/b", "   "),
        RoutingHarness::group("/b", "Same", high),
        RoutingHarness::group("/b", "Same", low),
        RoutingHarness::group("/a", "Same", shared),
        RoutingHarness::group("/a", "Same", shared),
    };
    const auto evaluation = harness.service.evaluate(RoutingHarness::page(), groups, "/elsewhere");
    ASSERT_EQ(evaluation.candidates.size(), 3u) << "the blank title and the repeated group are left out";
    EXPECT_EQ(evaluation.candidates[0].dropbox.projectPath, "/a");
    EXPECT_EQ(evaluation.candidates[1].dropbox.groupID, low);
    EXPECT_EQ(evaluation.candidates[2].dropbox.groupID, high);
    EXPECT_EQ(evaluation.decision, Decision::insufficientMargin);

    // Fewer scores than candidates score the first ones only; none at all is below.
    harness.provider->scoreCount = 1;
    EXPECT_EQ(harness.service.evaluate(RoutingHarness::page(), groups, "/elsewhere").candidates.size(), 1u);
    harness.provider->scoreCount = 0;
    const auto none = harness.service.evaluate(RoutingHarness::page(), groups, "/elsewhere");
    EXPECT_EQ(none.decision, Decision::belowMinimumScore);
    EXPECT_TRUE(none.candidates.empty());
}

TEST(DropboxRouting, DecisionsWithoutScoring)
{
    RoutingHarness harness;
    const std::vector groups { RoutingHarness::group("/a", "Gear") };
    EXPECT_EQ(harness.service.evaluate(CardData::create(CardKind::link, " "), groups, "/a").decision, Decision::noQuery);
    EXPECT_EQ(harness.service.evaluate(RoutingHarness::page(), { RoutingHarness::group("/a", " \n") }, "/a").decision, Decision::noDropboxes);
    EXPECT_EQ(harness.factoryCalls, 0) << "nothing to compare loads nothing";

    harness.provider->failScoring = true;
    const auto failed = harness.service.evaluate(RoutingHarness::page(), groups, "/a");
    EXPECT_EQ(failed.decision, Decision::similarityFailed);
    EXPECT_EQ(failed.failure, "the model is gone");

    harness.installed = false;
    RoutingHarness absent;
    absent.installed = false;
    EXPECT_EQ(absent.service.evaluate(RoutingHarness::page(), groups, "/a").decision, Decision::providerUnavailable);
    EXPECT_EQ(absent.service.evaluate(RoutingHarness::page(), groups, "/a").decision, Decision::providerUnavailable);
    EXPECT_EQ(absent.factoryCalls, 2) << "the factory is asked each time";
}

TEST(DropboxRouting, OneSharedLoadKeptEmbeddingsAndAnUnloadFiveSecondsAfterTheLast)
{
    RoutingHarness harness;
    harness.provider->scores["Gear"] = 0.9f;
    const std::vector groups { RoutingHarness::group("/a", "Gear") };
    harness.provider->holdLoad = true;
    auto first = std::async(std::launch::async, [&] { return harness.service.evaluate(RoutingHarness::page(), groups, "/a"); });
    {
        std::unique_lock lock(harness.provider->mutex);
        harness.provider->changed.wait(lock, [&] { return harness.provider->loading; });
    }
    auto second = std::async(std::launch::async, [&] { return harness.service.evaluate(RoutingHarness::page(), groups, "/a"); });
    while (harness.service.activeEvaluationCount() < 2)
        std::this_thread::yield();
    harness.provider->release();
    EXPECT_EQ(first.get().decision, Decision::matched);
    EXPECT_EQ(second.get().decision, Decision::matched);
    EXPECT_EQ(harness.provider->loads, 1);
    EXPECT_EQ(harness.factoryCalls, 1);
    EXPECT_EQ(harness.provider->embeds, 1) << "the titles are embedded once for the same groups";

    // Within five seconds the provider is still there; five seconds after the last, it goes.
    harness.clock.advance(std::chrono::milliseconds(4999));
    EXPECT_TRUE(harness.service.isProviderLoaded());
    harness.service.evaluate(RoutingHarness::page(), groups, "/a");
    harness.clock.advance(std::chrono::milliseconds(4999));
    EXPECT_TRUE(harness.service.isProviderLoaded()) << "the evaluation put the unload off";
    harness.clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(harness.service.isProviderLoaded());
    EXPECT_EQ(harness.provider->unloads, 1);
    // The next evaluation loads again and still uses the kept embeddings.
    EXPECT_EQ(harness.service.evaluate(RoutingHarness::page(), groups, "/a").decision, Decision::matched);
    EXPECT_EQ(harness.provider->loads, 2);
    EXPECT_EQ(harness.provider->embeds, 1);
}

} // namespace
} // namespace tolvin::desktop::testing
