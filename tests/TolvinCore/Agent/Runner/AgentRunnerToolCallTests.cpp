// How a run executes a plan's tool calls: redundant mutations skipped by hash and by
// revision, parallel calls kept in plan order, failures reported in-band, thinking text
// relayed, large outputs parked.
#include "RunnerTestSupport.hpp"

#include "Agent/Runner/ToolOutputReading.hpp"
#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace tolvin {
namespace {

using namespace tolvin::testing;

// A mutating tool that counts its calls and reports a change, with `afterStateHash` as the
// board-state hash after it when one is given.
struct MutatingTool {
    // Shared with the tool's lambda, so the test can read the count after the registry has taken
    // the tool.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<AnyAgentTool> tool;

    MutatingTool(std::string name, std::optional<std::string> afterStateHash)
    {
        tool = std::make_shared<AnyAgentTool>(toolSpec(std::move(name)), [calls = calls, afterStateHash](const AnyCodableValue&, const AgentToolContext&, std::stop_token) {
            ++*calls;
            // The mutation counts say that something changed, which is what tells the runner that
            // the board is now in a new state.
            JsonObject output {
                { "status", "ok" },
                { "mutation", JsonObject { { "attempted", 1 }, { "succeeded", 1 }, { "failed", 0 }, { "changed_count", 1 }, { "changed_any", true } } },
            };
            // Whether the hash is there decides how a later repeat is recognised: by the hash when
            // the tool reports one, otherwise by the run's own revision number.
            if (afterStateHash)
                output.set("mutation_outcome", JsonObject { { "status", "applied" }, { "after_state_hash", *afterStateHash } });
            return AnyCodableValue(std::move(output));
        });
    }
};

const AgentToolCall recolor { "edit_cards", JsonObject { { "items", JsonArray { JsonObject { { "card_id", "A" }, { "color", "red" } } } } } };

TEST(AgentRunnerToolCallTests, ARepeatedMutationAtAnUnchangedBoardIsSkipped)
{
    struct Case {
        std::optional<std::string> afterStateHash;
        std::string skipMessage;
    };
    // The message shows only the first 12 of the hash's 16 characters. Without a hash the revision
    // is used, which is 1 after the first edit has changed the board.
    for (const auto& c : { Case { "0123456789abcdef", "Skipped redundant mutation call at unchanged checkpoint state hash 0123456789ab." },
             Case { std::nullopt, "Skipped redundant mutation call at unchanged state revision 1." } }) {
        auto parameters = testParameters();
        // The first edit uses up the whole budget, so the run reaches its answer only if the
        // skipped call is left out of the count.
        parameters.maxToolCalls = 1;
        RunnerHarness harness(parameters);
        MutatingTool edit("edit_cards", c.afterStateHash);
        harness.registry->registerTool(edit.tool);
        harness.planner->addPlan(callPlan({ recolor }));
        // The same call again, its arguments given as JSON text this time.
        harness.planner->addPlan(callPlan({ { recolor.name, *recolor.args.jsonString() } }));
        harness.planner->addPlan(answerPlan("Recolored."));

        const auto result = harness.run();

        // Skipped calls do not count against the budget of one call.
        EXPECT_EQ(result.message, "Recolored.");
        EXPECT_EQ(edit.calls->load(), 1);
        ASSERT_EQ(result.observations.size(), 2u);
        const auto& skipped = result.observations[1];
        // A skip is not an error. The planner gets an observation with an output made up by the
        // runner, which says why the tool was not run.
        EXPECT_FALSE(skipped.error);
        // The observation holds the parsed object and not the JSON text that the plan contained.
        EXPECT_EQ(skipped.input, recolor.args);
        EXPECT_EQ(skipped.output, ToolOutputReading::redundantMutationOutput(c.skipMessage));
        const auto messages = harness.messages();
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.skipMessage), messages.end());
    }
}

TEST(AgentRunnerToolCallTests, AMutationRunsAgainOnceTheBoardHasChanged)
{
    RunnerHarness harness;
    MutatingTool edit("edit_cards", std::nullopt);
    MutatingTool resize("resize_cards", std::nullopt);
    harness.registry->registerTool(edit.tool);
    harness.registry->registerTool(resize.tool);
    harness.planner->addPlan(callPlan({ recolor }));
    // The resize is a different mutation and moves the revision from 1 to 2. The third step
    // repeats the first call exactly, but now at a new revision, so it runs.
    harness.planner->addPlan(callPlan({ { "resize_cards", JsonObject { { "card_id", "A" } } } }));
    harness.planner->addPlan(callPlan({ recolor }));
    harness.planner->addPlan(answerPlan("Done."));

    harness.run();

    EXPECT_EQ(edit.calls->load(), 2);
}

TEST(AgentRunnerToolCallTests, ParallelCallsFinishingInReverseOrderGiveObservationsInPlanOrder)
{
    RunnerHarness harness;
    // The first call finishes only after the second: they must run at the same time. A
    // serial run would have the first call give up waiting (after a generous bound).
    std::promise<void> fastFinished;
    // A shared future can be copied into the tool's lambda, whereas a plain future could only be
    // moved.
    const auto fastDone = fastFinished.get_future().share();
    const auto slow = std::make_shared<AnyAgentTool>(toolSpec("slow_read", AgentToolExecutionMode::parallel),
        [fastDone](const AnyCodableValue&, const AgentToolContext& context, std::stop_token) {
            // The bounded wait turns a serial run into a false value that the test can report,
            // instead of a test that hangs.
            const bool sawFast = fastDone.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
            return AnyCodableValue(JsonObject { { "status", "ok" }, { "saw_fast_finish", sawFast }, { "attempt", context.attempt } });
        });
    const auto fast = std::make_shared<AnyAgentTool>(toolSpec("fast_read", AgentToolExecutionMode::parallel),
        [&fastFinished](const AnyCodableValue&, const AgentToolContext& context, std::stop_token) {
            AnyCodableValue output = JsonObject { { "status", "ok" }, { "attempt", context.attempt } };
            // A promise can be set only once, so a second call of this tool would throw. The
            // output is built before this, so that little is left to do once the slow tool wakes.
            fastFinished.set_value();
            return output;
        });
    harness.registry->registerTool(slow);
    harness.registry->registerTool(fast);
    // Both sides have to agree: the plan asks for parallel calls, and both tools were registered
    // as able to run that way.
    harness.planner->addPlan(callPlan({ { "slow_read", JsonObject {} }, { "fast_read", JsonObject {} } }, AgentToolCallMode::parallel));
    harness.planner->addPlan(answerPlan("Read both."));

    const auto result = harness.run();

    ASSERT_EQ(result.observations.size(), 2u);
    EXPECT_EQ(result.observations[0].toolName, "slow_read");
    EXPECT_EQ(*(*result.observations[0].output)["saw_fast_finish"], AnyCodableValue(true));
    // The attempt numbers follow the plan as well: the slow call is 1 and the fast one 2, although
    // the fast one finishes first.
    EXPECT_EQ(*(*result.observations[0].output)["attempt"], AnyCodableValue(1));
    EXPECT_EQ(result.observations[1].toolName, "fast_read");
    EXPECT_EQ(*(*result.observations[1].output)["attempt"], AnyCodableValue(2));
}

TEST(AgentRunnerToolCallTests, AToolWithoutParallelExecutionMakesAParallelPlanInvalid)
{
    RunnerHarness harness;
    harness.registry->registerTool(constantTool("search_cards", JsonObject {}, AgentToolExecutionMode::parallel));
    harness.registry->registerTool(constantTool("grep_cards", JsonObject {}));
    // One tool that cannot run in parallel is enough to reject the whole plan, even though the
    // other one can.
    harness.planner->addPlan(callPlan({ { "search_cards", JsonObject {} }, { "grep_cards", JsonObject {} } }, AgentToolCallMode::parallel));

    harness.run();

    // Messages 0 and 1 are the start of the run and the first planning attempt, so index 2 is the
    // verdict on the plan.
    EXPECT_EQ(harness.messages().at(2), "Planner output invalid, retrying.");
}

TEST(AgentRunnerToolCallTests, FailuresReachTheEventsAndObservationsWithTheirTexts)
{
    RunnerHarness harness;
    // The capital E checks that the status is matched without regard to case. The code and the
    // message are joined into one error text.
    harness.registry->registerTool(constantTool("find_card", JsonObject { { "status", "Error" }, { "error_code", "not_found" }, { "message", "No card A." } }));
    harness.registry->registerTool(std::make_shared<AnyAgentTool>(toolSpec("throwing"), [](const AnyCodableValue&, const AgentToolContext&, std::stop_token) -> AnyCodableValue {
        throw std::runtime_error("disk full");
    }));
    // Removes the next tool of the plan while the step runs, so that its lookup fails.
    harness.registry->registerTool(std::make_shared<AnyAgentTool>(toolSpec("remover"), [weakRegistry = std::weak_ptr(harness.registry)](const AnyCodableValue&, const AgentToolContext&, std::stop_token) {
        // Weakly: the registry holds this tool.
        const auto registry = weakRegistry.lock();
        // A null replacement takes the tool out. The shared pointer returned by the lookup lives
        // until the end of the statement, so the raw pointer stays valid during the call.
        registry->replaceTool("vanishing", registry->tool("vanishing").get(), nullptr);
        return AnyCodableValue(JsonObject { { "status", "ok" } });
    }));
    harness.registry->registerTool(constantTool("vanishing", JsonObject {}));
    // The order matters. All four tools exist when the plan is checked against the catalog, so it
    // is accepted, and remover has to run before vanishing for the lookup to fail.
    harness.planner->addPlan(callPlan({ { "find_card", JsonObject {} }, { "throwing", JsonObject {} }, { "remover", JsonObject {} }, { "vanishing", "not json" } }));
    harness.planner->addPlan(answerPlan("Reported."));

    const auto result = harness.run();

    const auto messages = harness.messages();
    // The first three messages are the start, the planning attempt and the ready plan. The next
    // seven belong to the tools: two for each of the three calls that ran, and one for the call
    // that found no tool and so was not announced as running.
    const std::vector<std::string> toolMessages(messages.begin() + 3, messages.begin() + 10);
    EXPECT_EQ(toolMessages, (std::vector<std::string> { "Running tool.", "Tool reported error payload: not_found: No card A.", "Running tool.",
                                "Tool failed: disk full", "Running tool.", "Tool completed.", "Tool not found." }));
    ASSERT_EQ(result.observations.size(), 4u);
    EXPECT_EQ(result.observations[0].error, "not_found: No card A.");
    // A tool that reports an error in its payload keeps that output beside the error text; the one
    // that threw has only the error.
    EXPECT_TRUE(result.observations[0].output);
    EXPECT_EQ(result.observations[1].error, "disk full");
    EXPECT_FALSE(result.observations[1].output);
    EXPECT_EQ(result.observations[3].error, "Tool not found: vanishing");
    // Arguments that are no JSON text stay the string they were.
    EXPECT_EQ(result.observations[3].input, AnyCodableValue("not json"));
}

TEST(AgentRunnerToolCallTests, ThinkingTextOfPlannerAndToolsArrivesInOrderWithoutMessages)
{
    RunnerHarness harness;
    harness.registry->registerTool(std::make_shared<AnyAgentTool>(toolSpec("thinker"), [](const AnyCodableValue&, const AgentToolContext& context, std::stop_token) {
        // An empty piece comes before the real one, so the transcript also settles what becomes of
        // thinking text with nothing in it.
        context.thinkingHandler("");
        context.thinkingHandler("Looking at the rows.");
        return AnyCodableValue(JsonObject { { "status", "ok" } });
    }));
    // The chunks mix thinking, response, an empty thinking piece and the end marker. They do not
    // spell out the plan: the only response chunk is a brace, while the text holds the whole
    // serialized plan.
    harness.planner->add({ .text = callPlan({ { "thinker", JsonObject {} } }).toJSON().serialized(),
        .chunks = { { LLMStreamChunk::Kind::thinking, "Need the rows." }, { LLMStreamChunk::Kind::response, "{" },
            { LLMStreamChunk::Kind::thinking, "" }, { LLMStreamChunk::Kind::done, "" } } });
    harness.planner->addPlan(answerPlan("Done."));

    harness.run();

    expectMatchesGolden(harness.eventTranscript(), "Agent/Runner/thinking.events.txt");
}

TEST(AgentRunnerToolCallTests, AnOutputLongerThanTheLimitIsParkedAndCanBeReadBack)
{
    auto parameters = testParameters();
    // The limit applies to the output's JSON text. With the quotes, 48 letters make exactly 50 and
    // stay inline; 49 make 51 and are parked.
    parameters.maxObservationChars = 50;
    RunnerHarness harness(parameters);
    // A string's JSON text is the string and its two quotes.
    harness.registry->registerTool(constantTool("exact", std::string(48, 'a')));
    harness.registry->registerTool(constantTool("over", std::string(49, 'b')));
    harness.planner->addPlan(callPlan({ { "exact", JsonObject {} }, { "over", JsonObject {} } }));
    // Reads back the artifact that the prompt's latest observations name.
    harness.planner->add({ .compose = [](const ChatRequest& request) {
        const auto& prompt = request.messages.at(1).content;
        const auto at = prompt.find("\"id\":\"obs_");
        // The offset of 6 skips the key, the colon and the opening quote, so the id starts at
        // "obs_" and runs up to the next quote.
        const auto id = prompt.substr(at + 6, prompt.find('"', at + 6) - (at + 6));
        return callPlan({ { "read_observation_artifact", JsonObject { { "artifact_id", id } } } }).toJSON().serialized();
    } });
    harness.planner->addPlan(answerPlan("Read it."));

    const auto result = harness.run();

    ASSERT_EQ(result.observations.size(), 3u);
    EXPECT_EQ(result.observations[0].output, AnyCodableValue(std::string(48, 'a')));
    const auto& parked = *result.observations[1].output;
    const auto& reference = *parked["artifact_ref"];
    EXPECT_TRUE(reference["id"]->stringValue()->starts_with("obs_"));
    // The size is that of the JSON text, 49 letters and two quotes, and not the length of the
    // string.
    EXPECT_EQ(*reference["chars"], AnyCodableValue(51));
    EXPECT_EQ(*reference["tool_name"], AnyCodableValue("over"));
    EXPECT_EQ(*parked["summary"], AnyCodableValue("\"" + std::string(49, 'b') + "\""));
    // The preview keeps the first 50 characters, the opening quote and the 49 letters, and puts
    // the ellipsis after them. Unlike the clipping for the log, the ellipsis is not counted within
    // the limit.
    EXPECT_EQ(*parked["preview"], AnyCodableValue("\"" + std::string(49, 'b') + "…"));
    const auto& readBack = *result.observations[2].output;
    // Reading back returns the complete JSON text, closing quote included, although it is longer
    // than the limit that caused the parking.
    EXPECT_EQ(*readBack["content"], AnyCodableValue("\"" + std::string(49, 'b') + "\""));
    // The artifact reference is counted in the next prompt's context edits.
    EXPECT_NE(harness.planner->userPrompts().at(1).find(R"("observation_artifact_refs":1)"), std::string::npos);
}

TEST(AgentRunnerToolCallTests, ToolDocumentationFetchedDuringARunJoinsTheNextPrompts)
{
    RunnerHarness harness;
    // This describes another tool, group_cards, and serves as the output of tool_details. The
    // runner has to recognise a tool's documentation in an ordinary output.
    const AgentToolSpec fetched { .name = "group_cards", .summary = "Groups cards.", .notes = "Use add_to_group.", .execution = AgentToolExecutionMode::serial };
    harness.registry->registerTool(constantTool("tool_details", fetched.toJSON()));
    // The tool itself is registered without these notes, so they can reach a prompt only through
    // the fetched documentation.
    harness.registry->registerTool(constantTool("group_cards", JsonObject {}));
    harness.planner->addPlan(callPlan({ { "tool_details", JsonObject { { "name", "group_cards" } } } }));
    harness.planner->addPlan(answerPlan("Documented."));

    harness.run();

    const auto prompts = harness.planner->userPrompts();
    // The expected entry has its keys in alphabetical order and leaves out the summary that the
    // fetched documentation also had.
    const std::string documented = R"({"execution":"serial","name":"group_cards","notes":"Use add_to_group."})";
    // The first prompt is written before the fetch, so finding the text there would mean that it
    // came from the catalog and not from the tool call.
    EXPECT_EQ(prompts.at(0).find(documented), std::string::npos);
    EXPECT_NE(prompts.at(1).find(documented), std::string::npos);
}

} // namespace
} // namespace tolvin
