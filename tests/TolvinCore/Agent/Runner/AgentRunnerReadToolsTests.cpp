// The run-scoped read tools (lent to the registry for one run and given back) and the
// conversation memory a run reads and adds to.
#include "RunnerTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using namespace tolvin::testing;

// Gives the names in catalog order. The tests compare the whole list after a run, so a read tool
// left behind in the registry would show as an extra entry.
std::vector<std::string> toolNames(const AgentToolRegistry& registry)
{
    std::vector<std::string> names;
    for (const auto& entry : registry.catalog())
        names.push_back(entry.name);
    return names;
}

// Reads the conversation state with the tool the registry holds under that name.
AgentPlan readConversationState()
{
    // The output holds the run's query, which is how the tests below tell whose store answered.
    return callPlan({ { "read_conversation_state", JsonObject { { "include_history", false } } } });
}

TEST(AgentRunnerReadToolsTests, ARunLendsItsReadToolsAndGivesThemBackWhenItEnds)
{
    auto parameters = testParameters();
    // Appending an empty path adds a trailing separator, so this differs from the plain folder
    // path until it has been standardised.
    parameters.plannerImageProjectURL = std::filesystem::temp_directory_path() / "tolvin-runner-project" / "";
    RunnerHarness harness(parameters);
    harness.registry->registerTool(constantTool("search_cards", JsonObject {}));
    harness.planner->addPlan(answerPlan("Hello."));

    // Both the conversation id and the memory store are given because the conversation memory tool
    // is offered only when the run has the two of them.
    harness.run({ .query = "Hi", .conversationID = "chat-1", .conversationMemoryStore = std::make_shared<AgentConversationMemoryStore>(10) });

    const auto catalog = harness.planner->userPrompts().at(0);
    // The search is for the name as a JSON field, so a mention of the tool in the prompt's prose
    // does not count as its catalog entry.
    for (const auto* name : { "read_conversation_state", "read_task_state", "read_conversation_memory", "read_project_checkpoint_state",
             "read_observation_artifact" })
        EXPECT_NE(catalog.find(std::string(R"("name":")") + name + "\""), std::string::npos) << name;
    // Only the tool registered by the test remains; the five found in the prompt were there for
    // the length of the run.
    EXPECT_EQ(toolNames(*harness.registry), std::vector<std::string> { "search_cards" });
    // The project folder is kept in its standardised form.
    EXPECT_EQ(harness.config.plannerImageProjectURL, std::filesystem::temp_directory_path() / "tolvin-runner-project");
}

TEST(AgentRunnerReadToolsTests, EachRunOnOneRegistryReadsItsOwnStores)
{
    RunnerHarness harness;
    // One harness serves both runs, so they share a registry and a planner script. Each run takes
    // two of the scripted plans, the read and then the answer.
    for (const auto* query : { "First question", "Second question" }) {
        harness.planner->addPlan(readConversationState());
        harness.planner->addPlan(answerPlan("Read."));
        const auto result = harness.run({ .query = query });
        ASSERT_EQ(result.observations.size(), 1u);
        // A tool left over from the first run would still answer with "First question" in the
        // second.
        EXPECT_EQ(*(*result.observations[0].output)["query"], AnyCodableValue(query));
    }
}

TEST(AgentRunnerReadToolsTests, AnEmbeddersOwnToolUnderAReadToolNameIsKept)
{
    RunnerHarness harness;
    // The pointer is kept so that the test can check for the very same tool object afterwards, not
    // just for one of the same name.
    const auto own = constantTool("read_task_state", JsonObject { { "own", true } });
    harness.registry->registerTool(own);
    harness.planner->addPlan(callPlan({ { "read_task_state", JsonObject {} } }));
    harness.planner->addPlan(answerPlan("Read."));

    const auto result = harness.run();

    // The embedder's output shows that its tool took the call during the run. The checks below
    // show that it was neither replaced nor removed when the run gave its own tools back.
    EXPECT_EQ(result.observations.at(0).output, AnyCodableValue(JsonObject { { "own", true } }));
    EXPECT_EQ(harness.registry->tool("read_task_state"), own);
    EXPECT_EQ(toolNames(*harness.registry), std::vector<std::string> { "read_task_state" });
}

TEST(AgentRunnerReadToolsTests, OverlappingRunsGiveTheNameBackToTheRunStillGoing)
{
    // The outer run's tool, while it runs, starts a second run on the same registry.
    RunnerHarness outer;
    // The inner run needs a planner of its own; with a shared script it would use up the plans
    // meant for the outer run.
    auto innerPlanner = std::make_shared<ScriptedPlanner>();
    innerPlanner->addPlan(readConversationState());
    innerPlanner->addPlan(answerPlan("Inner done."));
    std::optional<AgentResult> innerResult;
    outer.registry->registerTool(std::make_shared<AnyAgentTool>(toolSpec("nested_run"), [&](const AnyCodableValue&, const AgentToolContext&, std::stop_token) {
        // The inner runner shares the registry, so while it runs the read tool names have to lead
        // to its stores, and after it to the outer run's again.
        AgentRunner inner(innerPlanner, outer.registry, outer.config, {}, { .eventExecutor = &outer.executor, .now = fixedNow });
        innerResult = inner.run({ .query = "Inner" });
        return AnyCodableValue(JsonObject { { "status", "ok" } });
    }));
    outer.planner->addPlan(callPlan({ { "nested_run", JsonObject {} } }));
    // This read comes after the inner run has ended. It works only if that run handed the name
    // back instead of just removing it.
    outer.planner->addPlan(readConversationState());
    outer.planner->addPlan(answerPlan("Outer done."));

    const auto result = outer.run({ .query = "Outer" });

    ASSERT_TRUE(innerResult);
    EXPECT_EQ(*(*innerResult->observations.at(0).output)["query"], AnyCodableValue("Inner"));
    // Observation 0 is the nested_run call, so the outer run's read is at index 1.
    EXPECT_EQ(*(*result.observations.at(1).output)["query"], AnyCodableValue("Outer"));
    EXPECT_EQ(toolNames(*outer.registry), std::vector<std::string> { "nested_run" });
}

TEST(AgentRunnerReadToolsTests, ARunReadsTheLastFourRunsOfItsConversationAndAddsItself)
{
    RunnerHarness harness;
    const auto memory = std::make_shared<AgentConversationMemoryStore>(10);
    // Six earlier runs are more than the four a prompt takes but fewer than the ten given to the
    // store, so what is missing from the prompt was left out by the runner and not dropped by the
    // store.
    for (int i = 1; i <= 6; ++i)
        memory->recordRun("chat-1", Uuid::random(), "Earlier question " + std::to_string(i), fixedNow(), fixedNow(), { .message = "ok" });
    harness.planner->addPlan(answerPlan("Hello."));

    harness.run({ .query = "Latest", .conversationID = "chat-1", .conversationMemoryStore = memory });

    const auto prompt = harness.planner->userPrompts().at(0);
    // Of runs 1 to 6 the last four are 3 to 6, so question 2 is the newest one that must be
    // absent.
    EXPECT_EQ(prompt.find("Earlier question 2"), std::string::npos);
    for (int i = 3; i <= 6; ++i)
        EXPECT_NE(prompt.find("Earlier question " + std::to_string(i)), std::string::npos) << i;
    const auto runs = memory->runs("chat-1");
    // The six earlier runs and this one make seven. The new run is added at the end, with the
    // query and the final message.
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs.back().query, "Latest");
    EXPECT_EQ(runs.back().message, "Hello.");
}

TEST(AgentRunnerReadToolsTests, WithoutAMemoryStoreOrAConversationIdNothingIsRememberedOrOffered)
{
    const auto memory = std::make_shared<AgentConversationMemoryStore>(10);
    // Each request has only one half of what is needed: an id without a store, then a store
    // without an id.
    for (const auto& request : { AgentRunRequest { .query = "A", .conversationID = "chat-1" },
             AgentRunRequest { .query = "B", .conversationMemoryStore = memory } }) {
        RunnerHarness harness;
        harness.planner->addPlan(answerPlan("Hello."));
        harness.run(request);
        const auto prompt = harness.planner->userPrompts().at(0);
        EXPECT_EQ(prompt.find("read_conversation_memory"), std::string::npos);
        // The memory section stays in the prompt and shows an empty list, so the planner sees that
        // there are no prior runs.
        EXPECT_NE(prompt.find("Recent conversation execution memory (prior runs in this chat):\n[]\n"), std::string::npos);
    }
    EXPECT_TRUE(memory->runs("chat-1").empty());
}

TEST(AgentRunnerReadToolsTests, EveryEndingAddsExactlyOneRunMemory)
{
    const auto memory = std::make_shared<AgentConversationMemoryStore>(10);
    auto parameters = testParameters();
    // One step is enough for an answer or a question, while a plan that calls a tool uses it up
    // and runs into the step limit.
    parameters.maxSteps = 1;
    RunnerHarness harness(parameters);
    harness.registry->registerTool(constantTool("read_rows", JsonObject { { "status", "ok" } }));
    // The four runs take one scripted reply each, in this order, so the index of a run memory
    // tells which ending produced it: answer, question, planner failure, step limit.
    harness.planner->addPlan(answerPlan("Answer."));
    harness.planner->addPlan({ .decision = AgentPlanDecision::askUser, .confidence = 0.5, .question = "Which?" });
    harness.planner->addFailure("offline");
    harness.planner->addPlan(callPlan({ { "read_rows", JsonObject {} } }));

    for (int run = 0; run < 4; ++run)
        harness.run({ .query = "Run " + std::to_string(run), .conversationID = "chat-1", .conversationMemoryStore = memory });

    const auto runs = memory->runs("chat-1");
    // Four runs give four memories, so no ending is skipped and none is recorded twice.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].outcome, AgentOutcome::answer);
    EXPECT_EQ(runs[1].outcome, AgentOutcome::askUser);
    // A failed planner is remembered with the message the user got, not with the text of the
    // error.
    EXPECT_EQ(runs[2].message, AgentRunner::apologyMessage);
    // The step limit after one tool step.
    EXPECT_EQ(runs[3].toolsUsed, std::vector<std::string> { "read_rows" });
    EXPECT_EQ(runs[3].message, AgentRunner::apologyMessage);
}

} // namespace
} // namespace tolvin
