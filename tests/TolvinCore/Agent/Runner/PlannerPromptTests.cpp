// The planner request: the user prompt (a golden for a fixed clock and zone), its history
// window, the images it attaches, the cache key and the request's settings.
#include "Agent/Runner/AgentPlanRules.hpp"
#include "Agent/Runner/PlannerImageSources.hpp"
#include "Agent/Runner/PlannerPromptBuilder.hpp"
#include "Agent/Runner/PlannerSystemPrompt.hpp"
#include "LLM/PromptCacheKey.hpp"

#include "RunnerTestSupport.hpp"
#include "support/GoldenFile.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using namespace tolvin::testing;

// Drives whole runs through RunnerHarness and inspects the requests its planner received, and
// calls PlannerPromptBuilder and PlannerImageSources directly for the finer rules. Plans are
// queued with addPlan before run, and each planner request uses up the next one: a plan that calls
// tools leads to a further request, an answer ends the run. In the requests read here, message 0
// is the system prompt and message 1 the user prompt. Dates in the prompts depend on the harness
// clock and zone, so exact comparisons need both to be fixed.
AgentHistoryItem historyItem(AgentHistoryItem::Role role, std::string content)
{
    return { .role = role, .content = std::move(content) };
}

// Holds one finished run with an edit that changed a card and a search that failed, so that the
// golden prompt has earlier work to draw on. The run is filed under chat-7, the same conversation
// ID that the golden test passes to harness.run.
std::shared_ptr<AgentConversationMemoryStore> memoryWithOneEditingRun()
{
    const auto memory = std::make_shared<AgentConversationMemoryStore>(10);
    const AnyCodableValue editOutput = AnyCodableValue::parse(R"({
        "status": "ok",
        "mutation": {"attempted": 1, "succeeded": 1, "failed": 0, "changed_count": 1, "changed_any": true},
        "mutation_outcome": {"status": "applied", "reason_codes": ["updated"], "target_card_ids": ["CARD-A"], "changed_card_ids": ["CARD-A"], "card_effects": []},
        "project_checkpoint_ref": {"status": "ok", "checkpoint": {"checkpoint_id": "cp-1", "command": "edit_cards", "before_state_hash": "h0", "after_state_hash": "h1", "changed_any": true}}
    })");
    const AgentResult earlier {
        .message = "Recolored.",
        .observations = { { .toolName = "edit_cards", .output = editOutput }, { .toolName = "search_cards", .error = "timeout" } },
    };
    memory->recordRun("chat-7", *Uuid::fromString("0E2C4A2E-8B86-4011-B42D-00C04FC964FF"), "  Make card A red  ", fixedNow(), fixedNow(), earlier);
    return memory;
}

TEST(PlannerPromptTests, TheUserPromptOfALaterStepMatchesItsGolden)
{
    // Has to stay alive until the run is over: the harness zone is cleared below, and the date
    // checked at the end holds only in New York time.
    ScopedEnvironmentVariable zone("TZ", "America/New_York");
    auto parameters = testParameters();
    // Three history items against a window of 2 leave one older item, which the single summary
    // entry takes.
    parameters.plannerHistoryWindow = 2;
    parameters.plannerHistorySummaryEntries = 1;
    parameters.plannerObservationWindow = 2;
    // The run-state tools' own documentation belongs to their tests.
    parameters.plannerPreloadedCoreToolNames = { "search_cards", "edit_cards", "edit_cards" };
    RunnerHarness harness(parameters);
    // Late in the evening in New York, already the next day in UTC.
    harness.now = [] { return *DateTime::parseISO8601("2026-12-16T03:30:00Z"); };
    harness.timeZone = {};
    AgentToolSpec search { .name = "search_cards", .summary = "Finds cards by meaning.", .inputSchema = JsonObject { { "type", "object" } },
        .examples = JsonArray { JsonObject { { "query", "a" } }, JsonObject { { "query", "b" } }, JsonObject { { "query", "c" } } },
        .notes = "Prefer grep_cards for literals.", .execution = AgentToolExecutionMode::parallel };
    harness.registry->registerTool(std::make_shared<AnyAgentTool>(search, [](const AnyCodableValue&, const AgentToolContext&, std::stop_token) {
        return AnyCodableValue(JsonObject { { "status", "ok" }, { "count", 1 }, { "results", JsonArray { JsonObject { { "card_id", "CARD-A" } } } } });
    }));
    // The edit reports its failure in the output instead of throwing, so the step ends with one
    // good and one failed result.
    harness.registry->registerTool(constantTool("edit_cards", JsonObject { { "status", "error" }, { "error_code", "locked" }, { "message", "Card is locked." } }));
    harness.planner->addPlan(callPlan({ { "search_cards", JsonObject { { "query", "budget / Q3" } } }, { "edit_cards", JsonObject { { "card_id", "CARD-A" } } } },
        std::nullopt, 0.6, true));
    // This second plan ends the run, which is why two requests are expected. Only the second of
    // them can show a finished step.
    harness.planner->addPlan(answerPlan("Card A is locked."));

    AgentHistoryItem withImages = historyItem(AgentHistoryItem::Role::user, "  Here is the board.\n");
    withImages.timestamp = *DateTime::parseISO8601("2026-12-15T20:00:00Z");
    withImages.imageSources = std::vector<std::string> { "https://example.com/board.png" };
    withImages.metadata = std::map<std::string, std::string> { { "source", "chat" } };
    harness.run({
        .query = "Make the budget card red.",
        .history = { historyItem(AgentHistoryItem::Role::user, "First message"), historyItem(AgentHistoryItem::Role::assistant, std::string(400, 'x')),
            withImages },
        .conversationID = "chat-7",
        .conversationMemoryStore = memoryWithOneEditingRun(),
        .conversationGuide = "  Keep cards short.\n",
    });

    const auto requests = harness.planner->requests();
    ASSERT_EQ(requests.size(), 2u);
    expectMatchesGolden(requests[1].messages.at(1).content, "Agent/Runner/planner-user-prompt.txt");
    const auto& system = requests[1].messages.at(0).content;
    // 03:30 UTC on the 16th is 22:30 on the 15th in New York, five hours behind in winter. A date
    // taken from UTC would read December 16.
    EXPECT_TRUE(system.ends_with("\nCurrent date: December 15, 2026.")) << system.substr(system.size() - 60);
    // One conversation on one day shares its cache key.
    EXPECT_EQ(requests[0].promptCacheKey, requests[1].promptCacheKey);
}

TEST(PlannerPromptTests, TheRequestAsksForAStrictPlanWithTheRunsSettings)
{
    RunnerHarness harness;
    harness.planner->addPlan(answerPlan("Hi."));
    harness.run({ .query = "Hello" });

    const auto request = harness.planner->requests().at(0);
    ASSERT_EQ(request.messages.size(), 2u);
    EXPECT_EQ(request.messages[0].role, ChatMessage::Role::system);
    EXPECT_EQ(request.messages[1].role, ChatMessage::Role::user);
    // Without images the prompt travels as plain content, with no separate parts.
    EXPECT_FALSE(request.messages[1].parts);
    EXPECT_EQ(request.temperature, 0.2);
    EXPECT_EQ(request.maxTokens, 2048);
    EXPECT_FALSE(request.stream);
    ASSERT_TRUE(request.responseFormat && request.responseFormat->schema());
    EXPECT_EQ(request.responseFormat->schema()->name, "agent_plan");
    EXPECT_TRUE(request.responseFormat->schema()->strict);
    EXPECT_EQ(request.responseFormat->schema()->schema, AgentPlanRules::plannerSchema());
    EXPECT_EQ(request.reasoningEffort, "low");
    EXPECT_FALSE(request.reasoningSummary);
    EXPECT_FALSE(request.apiType);
    EXPECT_FALSE(request.timeoutInterval);
    EXPECT_TRUE(request.responseTools.empty());
    // Building the expected text with the same function checks only what is passed in: multimodal
    // mode off and the date of the fixed clock. The wording is left to the system prompt tests.
    EXPECT_EQ(request.messages[0].content, PlannerSystemPrompt::build(false, "December 15, 2026"));
    const auto& prompt = request.messages[1].content;
    // 13:45:30 UTC is 14:45:30 in Berlin in winter, so the local and UTC times have to differ by
    // one hour.
    EXPECT_TRUE(prompt.starts_with("Query:\nHello\n\n\n\nCurrent date/time context:\nCurrent local date (Europe/Berlin): 2026-12-15\n"
                                   "Current local datetime (Europe/Berlin): 2026-12-15T14:45:30+01:00\nCurrent UTC datetime: 2026-12-15T13:45:30Z\n"));
    EXPECT_NE(prompt.find("\n\nState tools for explicit recall:\n- read_conversation_state\n- read_task_state\n- read_observation_artifact\n"),
        std::string::npos);
    // Attempts count from 1 and steps from 0, so a first request reads 1 and 0.
    EXPECT_TRUE(prompt.ends_with("\nPlanner attempt: 1\nCurrent step index: 0\nObservation counts: provided=0, latest_step=0, total=0"));
}

TEST(PlannerPromptTests, TheCacheKeyIsTheHashOfTheConversationPromptSchemaAndCatalogue)
{
    const std::vector<AgentToolCatalogEntry> catalog { { .name = "zeta", .summary = "Z." }, { .name = "alpha", .summary = "A.", .execution = AgentToolExecutionMode::parallel } };
    const JsonObject schema { { "type", "object" } };
    const auto key = PlannerPromptBuilder::promptCacheKey("RULES", schema, catalog, "conversation:chat-1");
    // The catalogue lists zeta first but the hashed text has alpha first: entries are sorted by
    // name, so the order in which tools are listed cannot change the key. An entry that names no
    // mode counts as serial.
    const std::string material = "agent-planner-v4\nconversation:chat-1\nRULES\n---schema---\n{\"type\":\"object\"}\n---catalog---\nalpha|parallel|A.\nzeta|serial|Z.";
    EXPECT_EQ(key, "agent-planner-v4-" + fnv1a64Hex(material));
    // A 64-bit hash takes 16 hex digits, four bits each, so leading zeros have to be kept.
    EXPECT_EQ(key.size(), std::string("agent-planner-v4-").size() + 16);

    const auto runID = *Uuid::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(PlannerPromptBuilder::cacheNamespace("  chat-1 ", runID), "conversation:chat-1");
    // A blank ID counts as none and the run's own ID takes over, in lower case. The prefixes
    // conversation: and run: keep the two kinds of namespace apart.
    EXPECT_EQ(PlannerPromptBuilder::cacheNamespace("   ", runID), "run:6f9619ff-8b86-d011-b42d-00c04fc964ff");
    EXPECT_EQ(PlannerPromptBuilder::cacheNamespace(std::nullopt, runID), "run:6f9619ff-8b86-d011-b42d-00c04fc964ff");
}

TEST(PlannerPromptTests, HistoryIsAWindowPlusASummaryOfTheItemsBeforeIt)
{
    std::vector<AgentHistoryItem> history;
    for (int i = 0; i < 25; ++i)
        history.push_back(historyItem(AgentHistoryItem::Role::user, "item " + std::to_string(i)));
    auto parameters = testParameters();
    parameters.plannerHistoryWindow = 10;
    parameters.plannerHistorySummaryEntries = 5;
    const auto context = PlannerPromptBuilder(AgentRunnerConfiguration(parameters)).compactHistoryContext(history);
    EXPECT_EQ(context.totalItems, 25);
    // 25 items less a window of 10 leaves 15 omitted. Only the five nearest to the window, item 10
    // to item 14, get a summary; items 0 to 9 survive only in the count.
    EXPECT_EQ(context.omittedCount, 15);
    ASSERT_EQ(context.windowItems.size(), 10u);
    EXPECT_EQ(context.windowItems.front().content, "item 15");
    ASSERT_EQ(context.olderSummary.size(), 5u);
    EXPECT_EQ(context.olderSummary.front().content, "item 10");

    // Zero means no summary at all, not an unlimited one.
    parameters.plannerHistorySummaryEntries = 0;
    EXPECT_TRUE(PlannerPromptBuilder(AgentRunnerConfiguration(parameters)).compactHistoryContext(history).olderSummary.empty());
}

TEST(PlannerPromptTests, ABlankGuideLeavesNoSection)
{
    EXPECT_EQ(PlannerPromptBuilder::renderConversationGuide(std::nullopt), "");
    EXPECT_EQ(PlannerPromptBuilder::renderConversationGuide(" \n "), "");
    EXPECT_TRUE(PlannerPromptBuilder::renderConversationGuide(" Be brief. ").ends_with("unless it conflicts with them.\nBe brief."));
}

TEST(PlannerPromptTests, MediaPathsAreDottedKeysWithArrayWildcards)
{
    using Key = MediaPathToken::Key;
    const MediaPathToken any { MediaPathToken::ArrayWildcard {} };
    EXPECT_EQ(PlannerImageSources::parseMediaPath(" image_path "), (std::vector<MediaPathToken> { { Key { "image_path" } } }));
    EXPECT_EQ(PlannerImageSources::parseMediaPath("snapshots[*].image_path"),
        (std::vector<MediaPathToken> { { Key { "snapshots" } }, any, { Key { "image_path" } } }));
    EXPECT_EQ(PlannerImageSources::parseMediaPath("[*]"), (std::vector<MediaPathToken> { any }));
    // [*] is a wildcard only at the end of a piece. In the middle it is part of the key.
    EXPECT_EQ(PlannerImageSources::parseMediaPath("a[*]b"), (std::vector<MediaPathToken> { { Key { "a[*]b" } } }));
    // One empty or blank piece spoils the whole path, so there is no result instead of a shorter
    // path.
    for (const auto* bad : { "", "  ", "a..b", ".a", "a.", "a. .b" })
        EXPECT_FALSE(PlannerImageSources::parseMediaPath(bad)) << bad;

    const auto output = AnyCodableValue::parse(R"({"results":[{"content":{"item":{"images":["a.png","b.png"]}}},{"content":{}},{"content":{"item":{"images":[3]}}}]})");
    const auto tokens = *PlannerImageSources::parseMediaPath("results[*].content.item.images[*]");
    // The walk flattens the matches in document order. An entry without item adds nothing and does
    // not stop the walk, and the number 3 comes through because values() does not filter by type.
    EXPECT_EQ(PlannerImageSources::values(output, tokens), (JsonArray { "a.png", "b.png", 3 }));
}

TEST(PlannerPromptTests, ImagesComeFromTheNewestObservationsFirstEachOnceUpToTheCap)
{
    const PlannerImageSources sources(2, std::nullopt);
    std::map<std::string, AgentToolSpec> specs { { "shot", { .name = "shot", .mediaOutputPaths = std::vector<std::string> { "image_path", "images[*]" } } } };
    const std::vector<AgentObservation> observations {
        { .toolName = "shot", .output = AnyCodableValue::parse(R"({"image_path":"https://x.test/old.png"})") },
        { .toolName = "shot", .output = AnyCodableValue::parse(R"({"image_path":"https://x.test/1.png","images":["https://x.test/1.png","https://x.test/2.png","https://x.test/3.png"]})") },
    };
    const std::vector<std::string> query { "https://x.test/query.png" };
    // The newest observation is read first, path by path: image_path gives 1.png, images[*] gives
    // it again, which is skipped, then 2.png. That fills the cap of 2, so 3.png and old.png are
    // left out.
    EXPECT_EQ(sources.collect(query, {}, observations, specs, 1), (std::vector<std::string> { "https://x.test/1.png", "https://x.test/2.png" }));
    // Query images come in at step 0 but not at step 1, even when no observation has anything to
    // offer.
    EXPECT_EQ(sources.collect(query, {}, {}, specs, 1), std::vector<std::string> {});
    EXPECT_EQ(sources.collect(query, {}, {}, specs, 0), std::vector<std::string> { "https://x.test/query.png" });
    EXPECT_EQ(PlannerImageSources(0, std::nullopt).collect(query, {}, observations, specs, 0), std::vector<std::string> {});
}

TEST(PlannerPromptTests, VisionAttachesImagePartsAfterThePromptText)
{
    auto parameters = testParameters();
    parameters.plannerVisionEnabled = true;
    RunnerHarness harness(parameters);
    harness.planner->addPlan(answerPlan("A board."));
    harness.run({ .query = "What is this?", .queryImageSources = { "https://x.test/q.png", "https://x.test/q.png" } });

    const auto request = harness.planner->requests().at(0);
    const auto& user = request.messages.at(1);
    ASSERT_TRUE(user.parts);
    // One text part and one image: the URL given twice is attached once.
    ASSERT_EQ(user.parts->size(), 2u);
    EXPECT_EQ(std::get<ChatMessage::ImageURLPart>(user.parts->at(1)).url, "https://x.test/q.png");
    // content repeats the text part, so code that reads only content still gets the full prompt
    // text.
    EXPECT_EQ(user.content, std::get<ChatMessage::TextPart>(user.parts->at(0)).text);
    EXPECT_NE(user.content.find("\nPlanner multimodal input enabled: true\n"), std::string::npos);
    EXPECT_NE(request.messages[0].content.find("\nPlanner multimodal mode for this run: enabled.\n"), std::string::npos);
}

} // namespace
} // namespace tolvin
