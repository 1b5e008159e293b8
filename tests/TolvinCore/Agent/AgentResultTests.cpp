#include "Agent/AgentResult.hpp"
#include "Agent/AgentRunnerEvent.hpp"
#include "AgentTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::sortedKeys;
using Keys = std::vector<std::string>;

namespace {

const Uuid runID = *Uuid::fromString("0f8fad5b-d9cb-469f-a165-70867728950e");

TEST(AgentResult, AlwaysWritesBothListsAndConfidenceOnlyWhenPresent)
{
    AgentResult result { .outcome = AgentOutcome::failed, .message = "Timed out." };
    EXPECT_EQ(result.toJSON().serialized(), R"({"outcome":"failed","message":"Timed out.","steps":[],"observations":[]})");
    const auto read = AgentResult::fromJSON(result.toJSON());
    EXPECT_TRUE(read.steps.empty() && read.observations.empty());
    EXPECT_FALSE(read.confidence);

    result.confidence = 0;
    EXPECT_EQ(*result.toJSON()["confidence"], AnyCodableValue(0.0));
}

TEST(AgentResult, RoundTripsStepsAndObservations)
{
    AgentStep step { .index = 0, .plan = { .decision = AgentPlanDecision::callTool, .confidence = 0.9, .toolCalls = { { "list_tools", JsonObject {} } } } };
    step.recordObservations({ { .toolName = "list_tools", .output = JsonObject { { "tools", JsonArray {} } } } });
    const AgentResult result { .outcome = AgentOutcome::askUser, .message = "Which one?", .steps = { step }, .observations = { *step.observation }, .confidence = 0.9 };
    const auto json = result.toJSON();
    EXPECT_EQ(*json["outcome"], AnyCodableValue("ask_user"));
    EXPECT_EQ(decodeJSON<AgentResult>(json.serialized()).toJSON(), json);
}

TEST(AgentResult, RejectsMissingListsAndUnknownOutcomes)
{
    for (const char* text : { R"({"outcome":"answer","message":"m","steps":[]})", R"({"outcome":"cancelled","message":"m","steps":[],"observations":[]})",
             R"({"outcome":"askUser","message":"m","steps":[],"observations":[]})", R"({"outcome":"answer","steps":[],"observations":[]})" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJSON<AgentResult>(text), DecodingError);
    }
    EXPECT_EQ(decodeJSON<AgentResult>(R"({"outcome":"exhausted","message":"m","steps":[],"observations":[],"confidence":null})").outcome, AgentOutcome::exhausted);
}

TEST(AgentRunnerEvent, WritesFieldNamesAndOnlyPresentFields)
{
    const auto at = DateTime::referenceDate + std::chrono::milliseconds(500);
    struct Case {
        AgentRunnerEvent event;
        Keys keys;
    };
    const Case cases[] = {
        { { .stage = AgentRunnerStage::started, .runID = runID, .message = "Agent run started.", .timestamp = at }, { "message", "runID", "stage", "timestamp" } },
        { { .stage = AgentRunnerStage::planning, .runID = runID, .stepIndex = 0, .attempt = 1, .thinkingDelta = "hmm", .timestamp = at },
            { "attempt", "runID", "stage", "stepIndex", "thinkingDelta", "timestamp" } },
        { { .stage = AgentRunnerStage::toolCall, .runID = runID, .stepIndex = 2, .toolName = "fetch_url", .thinkingDelta = "fetching", .timestamp = at },
            { "runID", "stage", "stepIndex", "thinkingDelta", "timestamp", "toolName" } },
    };
    for (const auto& c : cases) {
        const auto json = AnyCodableValue::from(c.event);
        EXPECT_EQ(sortedKeys(json), c.keys);
        EXPECT_EQ(*json["runID"], AnyCodableValue("0F8FAD5B-D9CB-469F-A165-70867728950E"));
        EXPECT_EQ(*json["timestamp"], AnyCodableValue(0.5));
        EXPECT_EQ(AgentRunnerEvent::fromJSON(json).toJSON(), c.event.toJSON());
    }
}

TEST(AgentRunnerEvent, RoundTripsDecisionAndOutcome)
{
    const AgentRunnerEvent event { .stage = AgentRunnerStage::planReady, .runID = runID, .stepIndex = 1, .toolName = "a",
        .decision = AgentPlanDecision::callTool, .outcome = AgentOutcome::answer, .message = "Plan ready.", .responseDelta = "r", .timestamp = DateTime::referenceDate };
    const auto json = event.toJSON();
    EXPECT_EQ(*json["stage"], AnyCodableValue("plan_ready"));
    EXPECT_EQ(*json["decision"], AnyCodableValue("call_tool"));
    const auto read = AgentRunnerEvent::fromJSON(json);
    EXPECT_EQ(read.toJSON(), json);
    EXPECT_EQ(read.runID, runID);
}

TEST(AgentRunnerEvent, RejectsUnknownStagesAndSnakeCaseKeys)
{
    for (const char* text : { R"({"stage":"done","runID":"0F8FAD5B-D9CB-469F-A165-70867728950E","timestamp":0})",
             R"({"stage":"planReady","runID":"0F8FAD5B-D9CB-469F-A165-70867728950E","timestamp":0})",
             R"({"stage":"started","run_id":"0F8FAD5B-D9CB-469F-A165-70867728950E","timestamp":0})",
             R"({"stage":"started","runID":"0F8FAD5B-D9CB-469F-A165-70867728950E"})" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJSON<AgentRunnerEvent>(text), DecodingError);
    }
    const auto event = decodeJSON<AgentRunnerEvent>(R"({"stage":"failed","runID":"0f8fad5b-d9cb-469f-a165-70867728950e","timestamp":1,"step_index":4,"message":null})");
    EXPECT_EQ(event.stage, AgentRunnerStage::failed);
    EXPECT_FALSE(event.stepIndex);
    EXPECT_FALSE(event.message);
}

TEST(AgentEnums, ConvertToAndFromTheirTexts)
{
    EXPECT_EQ(rawValue(AgentOutcome::askUser), "ask_user");
    EXPECT_EQ(fromRawValue<AgentOutcome>("ask_user"), AgentOutcome::askUser);
    EXPECT_FALSE(fromRawValue<AgentOutcome>("askUser"));
    EXPECT_EQ(rawValue(AgentRunnerStage::toolResult), "tool_result");
    EXPECT_FALSE(fromRawValue<AgentRunnerStage>("done"));
}

} // namespace
