#include "Agent/AgentPlan.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace tolvin;

namespace {

TEST(AgentPlan, AnswerPlanWritesRequiredKeysOnly)
{
    const AgentPlan plan { .decision = AgentPlanDecision::answer, .confidence = 0.75, .needMoreInfo = false, .answer = "Done." };
    EXPECT_EQ(plan.toJSON().serialized(), R"({"decision":"answer","confidence":0.75,"need_more_info":false,"answer":"Done.","tool_calls":[]})");
    EXPECT_EQ(AgentPlan::fromJSON(plan.toJSON()), plan);
}

TEST(AgentPlan, ToolCallsRoundTripWithTheirArguments)
{
    const AgentPlan plan {
        .decision = AgentPlanDecision::callTool,
        .confidence = 1,
        .needMoreInfo = true,
        .toolCalls = { { "list_tools", nullptr }, { "fetch_url", JsonObject { { "url", "https://x.y/z" } } } },
        .toolCallMode = AgentToolCallMode::parallel,
    };
    const auto json = plan.toJSON();
    EXPECT_EQ(*json["tool_call_mode"], AnyCodableValue("parallel"));
    EXPECT_EQ(*json["decision"], AnyCodableValue("call_tool"));
    const auto read = decodeJSON<AgentPlan>(json.serialized());
    EXPECT_EQ(read, plan);
    EXPECT_TRUE(read.toolCalls[0].args.isNull());
    EXPECT_EQ(std::hash<AgentPlan> {}(read), std::hash<AgentPlan> {}(plan));
}

TEST(AgentPlan, ReadingIsStrict)
{
    const char* failing[] = {
        R"({"decision":"answer","confidence":1,"need_more_info":false,"answer":"a"})",
        R"({"decision":"answer","confidence":1,"need_more_info":1,"tool_calls":[]})",
        R"({"decision":"askUser","confidence":1,"need_more_info":false,"tool_calls":[]})",
        R"({"decision":"Answer","confidence":1,"need_more_info":false,"tool_calls":[]})",
        R"({"decision":"answer","confidence":"1","need_more_info":false,"tool_calls":[]})",
        R"({"decision":"answer","confidence":1,"need_more_info":false,"tool_calls":null})",
        R"({"decision":"call_tool","confidence":1,"need_more_info":false,"tool_calls":[{"name":"x"}]})",
        R"({"decision":"call_tool","confidence":1,"need_more_info":false,"tool_calls":[{"name":1,"args":{}}]})",
        R"({"decision":"call_tool","confidence":1,"need_more_info":false,"tool_calls":[],"tool_call_mode":"Serial"})",
        R"({"decision":"answer","confidence":1,"need_more_info":false,"tool_calls":[],"answer":5})",
        R"([])",
    };
    for (const char* text : failing) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJSON<AgentPlan>(text), DecodingError);
    }

    const auto plan = decodeJSON<AgentPlan>(R"({"decision":"ask_user","confidence":1,"need_more_info":false,"question":"Which?","answer":null,"tool_calls":[],"tool_call_mode":null,"extra":[1]})");
    EXPECT_EQ(plan.decision, AgentPlanDecision::askUser);
    EXPECT_EQ(plan.confidence, 1.0);
    EXPECT_EQ(plan.question, "Which?");
    EXPECT_FALSE(plan.answer);
    EXPECT_FALSE(plan.toolCallMode);
}

TEST(AgentPlan, EqualityComparesArgumentsStructurally)
{
    const AgentToolCall a { "t", JsonObject { { "x", 1 }, { "y", 2 } } };
    const AgentToolCall b { "t", JsonObject { { "y", 2 }, { "x", 1 } } };
    const AgentToolCall c { "t", JsonObject { { "x", 1 } } };
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ((std::unordered_set<AgentToolCall> { a, b, c }).size(), 2u);
}

} // namespace
