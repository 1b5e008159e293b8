#include "Agent/AgentToolCoding.hpp"
#include "Agent/AnyAgentTool.hpp"
#include "AgentTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

using namespace tolvin;
using tolvin::testing::sortedKeys;

namespace {

struct Sized {
    std::string name;
    int64_t width = 0;
    std::optional<std::string> note;
    std::optional<Date> at;

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter().encode("name", name).encode("width", width).encodeIfPresent("note", note).encodeIfPresent("at", at).finish();
    }
    static Sized fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return { reader.decode<std::string>("name"), reader.decode<int64_t>("width"), reader.decodeIfPresent<std::string>("note"), reader.decodeIfPresent<Date>("at") };
    }
};

struct Anything {
    AnyCodableValue toJSON() const { return JsonObject {}; }
    static Anything fromJSON(const AnyCodableValue&) { return {}; }
};

TEST(AgentError, DescriptionIsPrefixFollowedByMessage)
{
    struct Case {
        AgentError error;
        std::string_view description;
    };
    const Case cases[] = {
        { AgentError::invalidPlan(""), "Invalid plan: " },
        { AgentError::invalidPlan("create_cards needs cards"), "Invalid plan: create_cards needs cards" },
        { AgentError::toolNotFound("abc"), "Tool not found: abc" },
        { AgentError::plannerFailed("timeout"), "Planner failed: timeout" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string_view(c.error.what()), c.description);
        EXPECT_EQ(c.description.substr(c.description.size() - c.error.message().size()), c.error.message());
    }
    EXPECT_EQ(AgentError::toolNotFound("x").kind(), AgentError::Kind::toolNotFound);
}

TEST(AnyAgentTool, PassesHandlerValueAndErrorThroughUnchanged)
{
    AgentToolSpec spec { .name = "echo", .summary = "Echo.", .inputSchema = JsonObject { { "type", "object" } }, .mediaOutputPaths = std::vector<std::string> { "a[*].b" } };
    int calls = 0;
    AnyAgentTool tool(spec, [&](const AnyCodableValue& input, const AgentToolContext& context, std::stop_token) -> AnyCodableValue {
        ++calls;
        if (input.isNull())
            throw AgentError::invalidPlan("echo needs input");
        return JsonObject { { "input", input }, { "step", context.stepIndex } };
    });
    EXPECT_EQ(tool.spec(), spec);

    const AgentToolContext context(Uuid::random(), 4, 2, DateTime::referenceDate, {});
    EXPECT_EQ(tool.run(JsonArray { 1, "x" }, context, {}), AnyCodableValue(JsonObject { { "input", JsonArray { 1, "x" } }, { "step", 4 } }));
    try {
        tool.run(nullptr, context, {});
        FAIL() << "expected AgentError";
    } catch (const AgentError& error) {
        EXPECT_EQ(std::string_view(error.what()), "Invalid plan: echo needs input");
    }

    AnyAgentTool copy = tool;
    copy.run(1, context, {});
    EXPECT_EQ(calls, 3) << "copies share one handler";
}

TEST(AgentToolContext, IsolatedCallStartsAFreshRun)
{
    const auto before = std::chrono::system_clock::now();
    const auto a = AgentToolContext::forIsolatedCall();
    const auto b = AgentToolContext::forIsolatedCall();
    EXPECT_NE(a.runID, b.runID);
    EXPECT_EQ(a.stepIndex, 0);
    EXPECT_EQ(a.attempt, 1);
    EXPECT_GE(a.startedAt, before);
    EXPECT_FALSE(a.thinkingHandler);
}

TEST(AgentToolCoding, DecodeReadsThePrintedJSON)
{
    // Whole doubles print without a fraction, so an integer field accepts them.
    auto sized = decode<Sized>(JsonObject { { "name", "n" }, { "width", 2.0 }, { "extra", true } });
    EXPECT_EQ(sized.width, 2);
    EXPECT_THROW(decode<Sized>(JsonObject { { "name", "n" }, { "width", 2.5 } }), DecodingError);
}

TEST(AgentToolCoding, DecodeFailures)
{
    try {
        decode<Sized>(JsonObject { { "width", 1 } });
        FAIL() << "expected DecodingError";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
    }
    try {
        decode<Anything>(JsonArray { std::nan("") });
        FAIL() << "expected AgentError";
    } catch (const AgentError& error) {
        EXPECT_EQ(error.kind(), AgentError::Kind::invalidPlan);
        EXPECT_EQ(std::string_view(error.what()), "Invalid plan: Unable to serialize AnyCodableValue for decode.");
    }
    // Non-object values reach the record unchanged: a record without fields takes them.
    for (const AnyCodableValue& value : { AnyCodableValue("text"), AnyCodableValue(3), AnyCodableValue() })
        EXPECT_NO_THROW(decode<Anything>(value));
    EXPECT_THROW(decode<Sized>("text"), DecodingError);
}

TEST(AgentToolCoding, FromEncodableLeavesAbsentFieldsOutAndWritesDatesAsReferenceSeconds)
{
    EXPECT_EQ(sortedKeys(fromEncodable(Sized { "n", 1, std::nullopt, std::nullopt })), (std::vector<std::string> { "name", "width" }));

    const auto value = fromEncodable(Sized { "n", 1, "x", DateTime::referenceDate + std::chrono::milliseconds(1500) });
    EXPECT_EQ(*value["at"], AnyCodableValue(1.5));
    EXPECT_EQ(*value["note"], AnyCodableValue("x"));
}

} // namespace
