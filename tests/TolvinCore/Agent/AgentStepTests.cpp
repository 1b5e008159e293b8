#include "Agent/AgentHistoryItem.hpp"
#include "Agent/AgentStep.hpp"
#include "AgentTestSupport.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace tolvin;
using tolvin::testing::sortedKeys;
using Keys = std::vector<std::string>;

namespace {

AgentObservation observation(std::string toolName)
{
    return { .toolName = std::move(toolName), .input = JsonObject {}, .output = JsonObject { { "ok", true } } };
}

AgentPlan callPlan()
{
    return { .decision = AgentPlanDecision::callTool, .confidence = 0.5, .toolCalls = { { "a", JsonObject {} } } };
}

TEST(AgentHistoryItem, WritesOnlyPresentFields)
{
    const AgentHistoryItem bare { .role = AgentHistoryItem::Role::user, .content = "hi" };
    EXPECT_EQ(bare.toJSON().serialized(), R"({"role":"user","content":"hi"})");

    AgentHistoryItem note { .role = AgentHistoryItem::Role::action, .content = "scope", .metadata = std::map<std::string, std::string> {} };
    EXPECT_EQ(note.toJSON().serialized(), R"({"role":"action","content":"scope","metadata":{}})");
    EXPECT_EQ(AgentHistoryItem::fromJSON(note.toJSON()), note);
}

TEST(AgentHistoryItem, FullItemRoundTripsWithReferenceDateSeconds)
{
    const AgentHistoryItem item {
        .role = AgentHistoryItem::Role::assistant,
        .content = "Done",
        .timestamp = DateTime::referenceDate + std::chrono::milliseconds(2250),
        .imageSources = Keys { "/tmp/a.png", "https://x.y/b.jpg" },
        .metadata = std::map<std::string, std::string> { { "kind", "instructions" } },
    };
    const auto value = AnyCodableValue::from(item);
    EXPECT_EQ(*value["timestamp"], AnyCodableValue(2.25));
    EXPECT_EQ(sortedKeys(value), (Keys { "content", "image_sources", "metadata", "role", "timestamp" }));
    EXPECT_EQ(AgentHistoryItem::fromJSON(value), item);
}

TEST(AgentHistoryItem, RejectsUnknownRolesAndMissingKeys)
{
    for (const char* text : { R"({"role":"system","content":"x"})", R"({"role":"User","content":"x"})", R"({"role":"user"})", R"({"content":"x"})",
             R"({"role":"user","content":"x","metadata":{"a":1}})" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJSON<AgentHistoryItem>(text), DecodingError);
    }
}

TEST(AgentHistoryItem, MetadataFillOrderDoesNotMatter)
{
    AgentHistoryItem a { .role = AgentHistoryItem::Role::action, .content = "c", .metadata = std::map<std::string, std::string> {} };
    AgentHistoryItem b = a;
    a.metadata->emplace("x", "1");
    a.metadata->emplace("y", "2");
    b.metadata->emplace("y", "2");
    b.metadata->emplace("x", "1");
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<AgentHistoryItem> {}(a), std::hash<AgentHistoryItem> {}(b));
    EXPECT_EQ((std::unordered_set<AgentHistoryItem> { a, b }).size(), 1u);
}

TEST(AgentObservation, ReadsOptionalFieldsAsAbsent)
{
    const auto bare = decodeJSON<AgentObservation>(R"({"tool_name":"x","error":null})");
    EXPECT_EQ(bare.toolName, "x");
    EXPECT_FALSE(bare.input || bare.output || bare.error || bare.startedAt || bare.completedAt);
    EXPECT_THROW(decodeJSON<AgentObservation>(R"({"input":{}})"), DecodingError);

    // A null output is written, but reads back absent.
    const AgentObservation nullOutput { .toolName = "x", .output = AnyCodableValue() };
    EXPECT_EQ(nullOutput.toJSON().serialized(), R"({"tool_name":"x","output":null})");
    EXPECT_FALSE(AgentObservation::fromJSON(nullOutput.toJSON()).output);

    const AgentObservation failed { .toolName = "y", .input = JsonObject { { "a", 1 } }, .error = "Tool not found: y", .startedAt = DateTime::referenceDate, .completedAt = DateTime::referenceDate + std::chrono::seconds(1) };
    EXPECT_EQ(AgentObservation::fromJSON(failed.toJSON()).toJSON(), failed.toJSON());
}

TEST(AgentStep, ObservationsGoToExactlyOneField)
{
    const AgentStep answering { .index = 0, .plan = { .decision = AgentPlanDecision::answer, .confidence = 1, .answer = "a" } };
    EXPECT_EQ(sortedKeys(answering.toJSON()), (Keys { "index", "plan" }));
    EXPECT_TRUE(answering.allObservations().empty());

    struct Case {
        size_t made;
        Keys keys;
    };
    const Case cases[] = {
        { 1, { "index", "observation", "plan" } },
        { 2, { "index", "observations", "plan" } },
        { 0, { "index", "observations", "plan" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        AgentStep step { .index = 3, .plan = callPlan() };
        step.recordObservations(std::vector<AgentObservation>(c.made, observation("a")));
        const auto json = step.toJSON();
        EXPECT_EQ(sortedKeys(json), c.keys);
        if (const auto* list = json["observations"]) {
            EXPECT_EQ(list->arrayValue()->size(), c.made);
        }
        EXPECT_EQ(step.allObservations().size(), c.made);

        const auto read = AgentStep::fromJSON(json);
        EXPECT_EQ(read.toJSON(), json);
        EXPECT_EQ(read.allObservations().size(), c.made);
    }
}

TEST(AgentStep, RejectsMissingOrMalformedParts)
{
    for (const char* text : { R"({"plan":{"decision":"answer","confidence":1,"need_more_info":false,"tool_calls":[]}})", R"({"index":0})",
             R"({"index":0,"plan":{"decision":"answer","confidence":1,"need_more_info":false,"tool_calls":[]},"observations":[{}]})" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJSON<AgentStep>(text), DecodingError);
    }
}

} // namespace
