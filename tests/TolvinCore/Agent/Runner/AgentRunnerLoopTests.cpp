// The run loop's limits and endings, driven by a scripted planner over the real registry
// and stores.
#include "RunnerTestSupport.hpp"
#include "support/GoldenFile.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/Log.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace tolvin {
namespace {

using namespace tolvin::testing;

// A run that ends on a limit or a failed planner gives this one message whatever the cause, so the
// tests that need to tell the causes apart look for the reason in the log.
const std::string apology(AgentRunner::apologyMessage);

// Collects the runner's log messages while it lives (TOLVIN_LOG=info).
class RunnerLogCapture {
public:
    RunnerLogCapture()
        : m_sink([this](std::string_view line) {
            std::lock_guard lock(m_mutex);
            // The view is copied into a string because the line is read long after the sink call
            // has returned. The lock lets runner threads log while a test reads.
            m_lines.emplace_back(line);
        })
    {
    }

    bool contains(std::string_view text) const
    {
        std::lock_guard lock(m_mutex);
        for (const auto& line : m_lines) {
            // A substring match is enough, so a test can name just the reason. The text has to sit
            // within one logged line.
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    // Members are built in this order, so the level is set before the sink is installed.
    // Destruction runs backwards and puts the level back last.
    ScopedEnvironmentVariable m_level { "TOLVIN_LOG", "info" };
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    // This stays the last member: the sink's lambda uses the mutex and the lines, so it must be
    // installed after they exist and removed before they are destroyed.
    ScopedLogSink m_sink;
};

// A tool that counts its calls and answers with the call's input under "echo".
struct CountingTool {
    // The count is held by shared pointer so that the tool's lambda and the test look at the same
    // number, even if the registry keeps the tool longer than this struct lives.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<AnyAgentTool> tool;

    explicit CountingTool(std::string name)
    {
        // The pointer is captured by value instead of this, so copying or moving the struct does
        // not leave the lambda with a dangling reference. The name parameter can be moved from, as
        // it is not used again.
        tool = std::make_shared<AnyAgentTool>(toolSpec(std::move(name)), [calls = calls](const AnyCodableValue& input, const AgentToolContext&, std::stop_token) {
            ++*calls;
            return AnyCodableValue(JsonObject { { "status", "ok" }, { "echo", input } });
        });
    }
};

TEST(AgentRunnerLoopTests, NoStepsAllowedEndsWithTheStepLimitFallbackWithoutAskingThePlanner)
{
    auto parameters = testParameters();
    // With zero steps the run goes straight to the fallback, which is why the planner sees no
    // request and the result has no confidence: there was no plan to take one from.
    parameters.maxSteps = 0;
    RunnerHarness harness(parameters);
    RunnerLogCapture log;

    const auto result = harness.run();

    EXPECT_TRUE(harness.planner->requests().empty());
    EXPECT_EQ(result.outcome, AgentOutcome::answer);
    EXPECT_EQ(result.message, apology);
    EXPECT_TRUE(result.steps.empty());
    EXPECT_TRUE(result.observations.empty());
    EXPECT_FALSE(result.confidence);
    expectMatchesGolden(harness.eventTranscript(), "Agent/Runner/no-steps.events.txt");
    // The fallback line gives the step as 0, while the started line below has -1 because that
    // event belongs to no step.
    EXPECT_TRUE(log.contains("AgentRunner graceful_fallback step=0 reason=Reached maximum planning steps before task completion."));
    EXPECT_TRUE(log.contains("AgentRunner stage=started step=-1 attempt=0 tool=- decision=- outcome=- msg=Agent run started."));
}

TEST(AgentRunnerLoopTests, ThreeRejectedPlansGiveThreeRetryEventsThenThePlannerFailure)
{
    auto parameters = testParameters();
    // Two retries on top of the first attempt make three attempts, one for each scripted plan
    // below.
    parameters.maxPlannerRetries = 2;
    RunnerHarness harness(parameters);
    RunnerLogCapture log;
    // Each plan breaks a different rule: a confidence above 1, an answer of nothing but white
    // space, which counts as missing, and a tool that the registry does not hold.
    harness.planner->addPlan(answerPlan("Too sure.", 1.5));
    harness.planner->addPlan(answerPlan("  \n"));
    harness.planner->addPlan(callPlan({ { "missing_tool", JsonObject {} } }));

    const auto result = harness.run();

    expectMatchesGolden(harness.eventTranscript(), "Agent/Runner/planner-retries.events.txt");
    EXPECT_EQ(result.message, apology);
    EXPECT_FALSE(result.confidence);
    EXPECT_TRUE(result.steps.empty());
    // The third rejection has no retry left to be fed back to, so its text ends up as the reason
    // of the fallback.
    EXPECT_TRUE(log.contains("reason=Planner failed: Invalid plan: tool_calls[].name 'missing_tool' is not in tool catalog."));

    const auto prompts = harness.planner->userPrompts();
    ASSERT_EQ(prompts.size(), 3u);
    // The first prompt has no feedback section. Each later one ends with the error of the attempt
    // just before it and no older ones: prompt 3 reports the missing answer, not the confidence of
    // 1.5.
    EXPECT_EQ(prompts[0].find("Feedback:"), std::string::npos);
    EXPECT_TRUE(prompts[1].ends_with("\n\nFeedback:\nPlanner error: confidence must be between 0 and 1."));
    EXPECT_TRUE(prompts[2].ends_with("\n\nFeedback:\nPlanner error: answer is required when decision=answer."));
    EXPECT_NE(prompts[2].find("\nPlanner attempt: 3\n"), std::string::npos);
}

TEST(AgentRunnerLoopTests, ANegativeRetryCountStillMakesOneAttempt)
{
    for (int64_t retries : { int64_t(-5), int64_t(0) }) {
        auto parameters = testParameters();
        parameters.maxPlannerRetries = retries;
        RunnerHarness harness(parameters);
        harness.planner->addPlan(answerPlan("Done."));
        // This spare plan is there so that a second attempt would succeed with another message and
        // a second request, and so be noticed.
        harness.planner->addPlan(answerPlan("Never asked for."));

        const auto result = harness.run();

        EXPECT_EQ(harness.planner->requests().size(), 1u) << retries;
        EXPECT_EQ(result.message, "Done.") << retries;
    }

    // The same floor of one attempt holds when that attempt fails: a retry count of -1 gives one
    // request and then the apology, with no second try.
    auto parameters = testParameters();
    parameters.maxPlannerRetries = -1;
    RunnerHarness failing(parameters);
    failing.planner->addFailure("connection reset");
    const auto result = failing.run();
    EXPECT_EQ(failing.planner->requests().size(), 1u);
    EXPECT_EQ(result.message, apology);
}

TEST(AgentRunnerLoopTests, AFailedPlannerCallIsRetriedWithItsDescriptionAsFeedback)
{
    auto parameters = testParameters();
    parameters.maxPlannerRetries = 1;
    RunnerHarness harness(parameters);
    // Here the call itself fails and no plan comes back. The event therefore says that the call
    // failed, not that the output was invalid, but the retry and the feedback work the same way.
    harness.planner->addFailure("connection reset");
    harness.planner->addPlan(answerPlan("Recovered.", 0.4));

    const auto result = harness.run();

    EXPECT_EQ(result.outcome, AgentOutcome::answer);
    EXPECT_EQ(result.message, "Recovered.");
    // The confidence comes from the plan that was accepted in the end.
    EXPECT_EQ(result.confidence, 0.4);
    EXPECT_EQ(harness.messages(), (std::vector<std::string> { "Agent run started.", "Planning attempt 1.", "Planner call failed, retrying.",
                                      "Planning attempt 2.", "Plan ready.", "Preparing answer.", "Answer ready." }));
    EXPECT_TRUE(harness.planner->userPrompts().at(1).ends_with("Feedback:\nPlanner error: connection reset"));
}

TEST(AgentRunnerLoopTests, AnswersAndQuestionsEndTheRunWithThePlansTexts)
{
    RunnerHarness answering;
    answering.planner->addPlan(answerPlan("All set.", 0.8));
    auto result = answering.run();
    EXPECT_EQ(result.outcome, AgentOutcome::answer);
    EXPECT_EQ(result.message, "All set.");
    EXPECT_EQ(result.confidence, 0.8);
    ASSERT_EQ(result.steps.size(), 1u);
    // An answer step is recorded like any other, but as it ran no tools both observation fields
    // stay empty.
    EXPECT_FALSE(result.steps[0].observation);
    EXPECT_FALSE(result.steps[0].observations);
    expectMatchesGolden(answering.eventTranscript(), "Agent/Runner/answer.events.txt");

    RunnerHarness asking;
    // The question takes the place of the answer as the result's message, and the outcome tells
    // the caller which of the two it is.
    asking.planner->addPlan({ .decision = AgentPlanDecision::askUser, .confidence = 0.5, .question = "Which board?" });
    result = asking.run();
    EXPECT_EQ(result.outcome, AgentOutcome::askUser);
    EXPECT_EQ(result.message, "Which board?");
    EXPECT_EQ(asking.messages().back(), "Question ready.");
    EXPECT_EQ(asking.events.back().outcome, AgentOutcome::askUser);
}

TEST(AgentRunnerLoopTests, TheToolCallBudgetStopsAStepBeforeAnyOfItsCallsRuns)
{
    struct Case {
        int newCalls;
        bool endsAtBudget;
    };
    // The budget is tested for the step as a whole. Four calls have run when the second plan
    // arrives: with two more, 4 + 2 = 6 exceeds 5 and neither runs; with one more, 4 + 1 = 5 just
    // fits.
    for (const Case& c : { Case { 2, true }, Case { 1, false } }) {
        auto parameters = testParameters();
        parameters.maxToolCalls = 5;
        RunnerHarness harness(parameters);
        CountingTool counter("read_rows");
        harness.registry->registerTool(counter.tool);
        std::vector<AgentToolCall> first, second;
        for (int i = 0; i < 4; ++i)
            first.push_back({ "read_rows", JsonObject { { "page", i } } });
        // Pages start at 10 so that they differ from the first step's 0 to 3 and no call repeats
        // an earlier one.
        for (int i = 0; i < c.newCalls; ++i)
            second.push_back({ "read_rows", JsonObject { { "page", 10 + i } } });
        harness.planner->addPlan(callPlan(first, std::nullopt, 0.6));
        harness.planner->addPlan(callPlan(second, std::nullopt, 0.55));
        harness.planner->addPlan(answerPlan("Done."));

        const auto result = harness.run();

        if (c.endsAtBudget) {
            // The count stays at 4, so the one call that would still have fitted did not run
            // either.
            EXPECT_EQ(counter.calls->load(), 4);
            EXPECT_EQ(result.message, apology);
            // The fallback takes its confidence from the plan that was stopped, 0.55, not from the
            // 0.6 of the last step that ran. That step is still listed, though it adds no
            // observations.
            EXPECT_EQ(result.confidence, 0.55);
            EXPECT_EQ(result.steps.size(), 2u);
            EXPECT_EQ(result.observations.size(), 4u);
        } else {
            EXPECT_EQ(counter.calls->load(), 5);
            EXPECT_EQ(result.message, "Done.");
        }
    }
}

TEST(AgentRunnerLoopTests, ConsecutiveFailedStepsEndTheRunAfterTheToleratedRetries)
{
    const auto failing = std::make_shared<AnyAgentTool>(toolSpec("flaky"), [](const AnyCodableValue& input, const AgentToolContext&, std::stop_token) -> AnyCodableValue {
        // The key is looked up first and dereferenced only if it is there, so a call without
        // "fail" counts as a success.
        if (input["fail"] && *input["fail"] == AnyCodableValue(true))
            throw std::runtime_error("flaky broke");
        // The input is echoed so that the attempt number gives each clean step an output of its
        // own.
        return JsonObject { { "status", "ok" }, { "input", input } };
    });
    // The attempt number also makes each call's arguments differ from the last, so the failures
    // counted here are not repeats of one identical call.
    const auto call = [](int attempt, bool fail) { return callPlan({ { "flaky", JsonObject { { "fail", fail }, { "attempt", attempt } } } }, std::nullopt, 0.61); };

    // Two failed steps in a row go on; the third ends the run.
    RunnerHarness harness;
    harness.registry->registerTool(failing);
    harness.planner->addPlan(call(1, true));
    harness.planner->addPlan(call(2, true));
    harness.planner->addPlan(call(3, true));
    harness.planner->addPlan(answerPlan("Never reached."));
    RunnerLogCapture log;
    auto result = harness.run();
    EXPECT_EQ(result.message, apology);
    EXPECT_EQ(result.confidence, 0.61);
    // The log counts retries, not failures: the first failure is followed by two tolerated
    // retries, and the third failure in a row ends the run.
    EXPECT_TRUE(log.contains("reason=Tool failures after 2 retries."));
    ASSERT_EQ(result.steps.size(), 3u);
    // The step that ends the run is listed without its observation, and the result's observations
    // stop at the two steps before it.
    EXPECT_FALSE(result.steps[2].observation);
    EXPECT_FALSE(result.steps[2].observations);
    EXPECT_EQ(result.observations.size(), 2u);
    // The next prompt carries the failure as tool feedback.
    EXPECT_TRUE(harness.planner->userPrompts().at(1).ends_with(
        "Feedback:\nTool error: Tool flaky failed with error: flaky broke\n"
        "Adjust tool arguments or choose different tools. If unsure, request tool_details and try again with valid JSON arguments."));

    // A clean step in between starts the count again.
    RunnerHarness recovering;
    // Four of the five steps fail here, more than the run above survived, but at most two stand in
    // a row: fail, fail, clean, fail, fail, answer.
    recovering.registry->registerTool(failing);
    recovering.planner->addPlan(call(1, true));
    recovering.planner->addPlan(call(2, true));
    recovering.planner->addPlan(call(3, false));
    recovering.planner->addPlan(call(4, true));
    recovering.planner->addPlan(call(5, true));
    recovering.planner->addPlan(answerPlan("Made it."));
    result = recovering.run();
    EXPECT_EQ(result.message, "Made it.");
    // Prompt 3 follows the clean third step, so the feedback of the two failures before it must be
    // gone.
    EXPECT_EQ(recovering.planner->userPrompts().at(3).find("Feedback:"), std::string::npos);
}

TEST(AgentRunnerLoopTests, AStepThatOnlyRepeatsWhatWasSeenEndsTheRunAtTheNoProgressLimit)
{
    auto parameters = testParameters();
    // At a limit of 1 the first step is new and passes; the second, which brings nothing new, is
    // already enough to end the run.
    parameters.maxConsecutiveNoProgressSteps = 1;
    RunnerHarness harness(parameters);
    std::atomic<int> calls = 0;
    // The same rows each time, under a new request id, a new time and a new UUID.
    harness.registry->registerTool(std::make_shared<AnyAgentTool>(toolSpec("read_rows"), [&](const AnyCodableValue&, const AgentToolContext&, std::stop_token) {
        // The call number feeds the request id and picks the timestamp, so the two outputs differ
        // as text. They count as the same only when ids, times and UUIDs are left out of the
        // comparison.
        const int call = ++calls;
        return AnyCodableValue(JsonObject {
            { "rows", JsonArray { "a", "b" } },
            { "request_id", "req-" + std::to_string(call) },
            { "timestamp", call == 1 ? "2026-01-01T10:00:00Z" : "2026-01-01T10:00:05.250Z" },
            { "ref", Uuid::random().uppercaseString() },
        });
    }));
    harness.planner->addPlan(callPlan({ { "read_rows", JsonObject { { "table", "T" } } } }));
    harness.planner->addPlan(callPlan({ { "read_rows", JsonObject { { "table", "T" } } } }, std::nullopt, 0.44));
    harness.planner->addPlan(answerPlan("Never reached."));
    RunnerLogCapture log;

    const auto result = harness.run();

    EXPECT_EQ(result.message, apology);
    // As with the other limits, the confidence is that of the latest plan, here the second.
    EXPECT_EQ(result.confidence, 0.44);
    EXPECT_TRUE(log.contains("reason=Unable to make progress after 1 consecutive steps."));
    // The last step's observation was added before the test.
    EXPECT_EQ(result.observations.size(), 2u);
    // The step keeps its observation here, unlike the step that ends a run through failed tools.
    EXPECT_TRUE(result.steps[1].observation);
}

TEST(AgentRunnerLoopTests, TheExpansionLevelRisesWithEachStepThatNeedsMoreInfoUpToItsCeiling)
{
    RunnerHarness harness;
    CountingTool counter("read_rows");
    harness.registry->registerTool(counter.tool);
    // The last argument marks the plan as needing more information. A new page each time keeps the
    // steps from looking like repeats, which could end the run first.
    for (int i = 0; i < 3; ++i)
        harness.planner->addPlan(callPlan({ { "read_rows", JsonObject { { "page", i } } } }, std::nullopt, 0.6, true));
    harness.planner->addPlan(answerPlan("Done."));

    harness.run();

    const auto prompts = harness.planner->userPrompts();
    ASSERT_EQ(prompts.size(), 4u);
    // The first prompt is written before any plan, so it has level 0. The three plans raise it to
    // 1, then 2, and the third changes nothing because 2 is the ceiling.
    const std::vector<std::string> levels { "0", "1", "2", "2" };
    for (size_t i = 0; i < prompts.size(); ++i)
        EXPECT_NE(prompts[i].find("\n\nRetrieval expansion level: " + levels[i] + "\n"), std::string::npos) << i;
}

TEST(AgentRunnerLoopTests, AToolCallStepReportsItsToolEventsBetweenPlanReadyAndTheNextPlanning)
{
    RunnerHarness harness;
    harness.registry->registerTool(constantTool("read_rows", JsonObject { { "status", "ok" }, { "count", 2 } }));
    harness.registry->registerTool(std::make_shared<AnyAgentTool>(toolSpec("broken"), [](const AnyCodableValue&, const AgentToolContext&, std::stop_token) -> AnyCodableValue {
        throw AgentError::invalidPlan("broken needs a card id.");
    }));
    // One call succeeds and one throws in the same step. The run goes on to the answer, so a
    // single failed step is not an ending.
    harness.planner->addPlan(callPlan({ { "read_rows", JsonObject { { "page", 1 } } }, { "broken", JsonObject {} } }));
    harness.planner->addPlan(answerPlan("There are two rows."));

    const auto result = harness.run();

    expectMatchesGolden(harness.eventTranscript(), "Agent/Runner/tool-step.events.txt");
    ASSERT_EQ(result.steps.size(), 2u);
    // With more than one call the step's plural field is used, and it holds the failed call beside
    // the good one.
    ASSERT_TRUE(result.steps[0].observations);
    EXPECT_EQ(result.steps[0].observations->size(), 2u);
    // The prefix belongs to the error's own description and is passed on unchanged, although the
    // error came from a tool and not from the planner.
    EXPECT_EQ(result.observations.at(1).error, "Invalid plan: broken needs a card id.");
}

} // namespace
} // namespace tolvin
