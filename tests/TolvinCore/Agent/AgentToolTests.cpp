/*
 * Checks how values reach an agent tool and how errors leave it: error texts, a callable wrapped
 * as a tool, the context of a lone call, and the coding of typed records. The bulk compares two
 * ways of reading a value. Each sample goes through decodeThroughText and through decode,
 * outcomeOf turns either result into an Outcome, and expectSameAsThroughText demands that the two
 * be equal, errors included. The small records declared here supply the field kinds those
 * comparisons need.
 */
#include "Agent/AgentToolCoding.hpp"
#include "Agent/AnyAgentTool.hpp"
#include "Agent/Workspace/Project/WorkspaceCompileDiagnostics.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardContentRequest.hpp"
#include "AgentTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string_view>

using namespace tolvin;
using tolvin::testing::sortedKeys;

namespace {

// Two required and two optional fields, so the tests can try a missing key, a wrong kind and an
// absent value on one record.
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
        // A braced list is evaluated from left to right, so of several bad fields the first one
        // here gives the error: a bad name is reported before a bad width.
        return { reader.decode<std::string>("name"), reader.decode<int64_t>("width"), reader.decodeIfPresent<std::string>("note"), reader.decodeIfPresent<Date>("at") };
    }
};

// Reads no field and takes whatever it is given, so an error from decode<Anything> has to arise
// before fromJSON is reached.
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
        // The message must be the tail of the description. For "Tool not found: abc" that is 19 -
        // 3 = 16, and the text from there is "abc"; an empty message gives an empty tail, which
        // substr allows at the very end.
        EXPECT_EQ(c.description.substr(c.description.size() - c.error.message().size()), c.error.message());
    }
    EXPECT_EQ(AgentError::toolNotFound("x").kind(), AgentError::Kind::toolNotFound);
}

TEST(AnyAgentTool, PassesHandlerValueAndErrorThroughUnchanged)
{
    AgentToolSpec spec { .name = "echo", .summary = "Echo.", .inputSchema = JsonObject { { "type", "object" } }, .mediaOutputPaths = std::vector<std::string> { "a[*].b" } };
    int calls = 0;
    // The handler counts through a reference, so calls must outlive the tool and its copies. It
    // counts before it looks at the input, so a call that throws is counted too.
    AnyAgentTool tool(spec, [&](const AnyCodableValue& input, const AgentToolContext& context, std::stop_token) -> AnyCodableValue {
        ++calls;
        if (input.isNull())
            throw AgentError::invalidPlan("echo needs input");
        return JsonObject { { "input", input }, { "step", context.stepIndex } };
    });
    EXPECT_EQ(tool.spec(), spec);

    const AgentToolContext context(Uuid::random(), 4, 2, DateTime::referenceDate, {});
    EXPECT_EQ(tool.run(JsonArray { 1, "x" }, context, {}), AnyCodableValue(JsonObject { { "input", JsonArray { 1, "x" } }, { "step", 4 } }));
    // EXPECT_THROW would check the type alone; catching by hand lets the text be compared as well.
    // FAIL covers the case where run returns normally.
    try {
        tool.run(nullptr, context, {});
        FAIL() << "expected AgentError";
    } catch (const AgentError& error) {
        EXPECT_EQ(std::string_view(error.what()), "Invalid plan: echo needs input");
    }

    AnyAgentTool copy = tool;
    copy.run(1, context, {});
    // Two runs on the original, one of which threw, and one on the copy.
    EXPECT_EQ(calls, 3) << "copies share one handler";
}

TEST(AgentToolContext, IsolatedCallStartsAFreshRun)
{
    // Taken before either context is made, so it is a lower bound for startedAt.
    const auto before = std::chrono::system_clock::now();
    const auto a = AgentToolContext::forIsolatedCall();
    const auto b = AgentToolContext::forIsolatedCall();
    EXPECT_NE(a.runID, b.runID);
    EXPECT_EQ(a.stepIndex, 0);
    EXPECT_EQ(a.attempt, 1);
    EXPECT_GE(a.startedAt, before);
    EXPECT_FALSE(a.thinkingHandler);
}

TEST(AgentToolCoding, DecodeReadsTheValueAsItsJSONTextReads)
{
    // Whole doubles are written without a fraction, so an integer field accepts them.
    auto sized = decode<Sized>(JsonObject { { "name", "n" }, { "width", 2.0 }, { "extra", true } });
    EXPECT_EQ(sized.width, 2);
    // Unlike 2.0, this value still has its fraction when printed, so it can't fill an integer
    // field.
    EXPECT_THROW(decode<Sized>(JsonObject { { "name", "n" }, { "width", 2.5 } }), DecodingError);
}

// Nested records, lists, maps, a narrow integer and a raw value: every coder a request
// may reach.
struct Outer {
    std::vector<Sized> items;
    std::map<std::string, int32_t> counts;
    AnyCodableValue extra;
    std::optional<double> scale;

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter().encode("items", items).encode("counts", counts).encode("extra", extra).encodeIfPresent("scale", scale).finish();
    }
    static Outer fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return {
            reader.decode<std::vector<Sized>>("items", {}),
            reader.decode<std::map<std::string, int32_t>>("counts", {}),
            reader.decode<AnyCodableValue>("extra", {}),
            reader.decodeIfPresent<double>("scale"),
        };
    }
};

// How tool inputs used to be read, kept to compare with: the value printed as JSON
// text and that text parsed.
template<typename T>
T decodeThroughText(const AnyCodableValue& value)
{
    // The result is empty when the value has no JSON text, as with NaN. The error thrown then has
    // to match the one from decode word for word, because Outcome compares the text.
    auto text = value.jsonString();
    if (!text)
        throw AgentError::invalidPlan("Unable to serialize AnyCodableValue for decode.");
    return decodeJSON<T>(*text);
}

// The record read (its JSON form, kinds included), or the error: type, kind, coding path
// and text.
struct Outcome {
    // Holding the record as JSON lets records without an equality operator be compared, and shows
    // a difference in number kind that the record's own fields might hide.
    std::optional<AnyCodableValue> record;
    std::string error;

    bool operator==(const Outcome&) const = default;
};

// Both decoders have the same signature, so one function can run either. An exception of a type
// not caught below leaves the function and fails the test.
template<typename T>
Outcome outcomeOf(T (*decoder)(const AnyCodableValue&), const AnyCodableValue& value)
{
    try {
        // toJSON runs inside the try as well, so an error while writing the record back is also
        // recorded as an outcome.
        return { .record = decoder(value).toJSON(), .error = {} };
    } catch (const DecodingError& error) {
        return { .record = {}, .error = "DecodingError " + std::to_string(int(error.kind())) + " " + error.codingPathText() + ": " + error.what() };
    } catch (const AgentError& error) {
        return { .record = {}, .error = std::string("AgentError: ") + error.what() };
    } catch (const AnyCodableValueError& error) {
        return { .record = {}, .error = std::string("AnyCodableValueError: ") + error.what() };
    }
}

template<typename T>
void expectSameAsThroughText(const JsonArray& values)
{
    for (const auto& value : values) {
        const Outcome reference = outcomeOf<T>(decodeThroughText<T>, value);
        // Just one branch is evaluated, so a value is serialized for the trace only if the
        // reference could read it; otherwise the reference error labels the failure.
        SCOPED_TRACE(reference.error.empty() ? value.serialized({ .nonFiniteAsWords = true }) : reference.error);
        const Outcome direct = outcomeOf<T>(decode<T>, value);
        EXPECT_EQ(direct, reference);
    }
}

// Wraps an empty array from the inside out: 1 gives [], 3 gives [[[]]]. Passing 0 also gives [],
// since the loop doesn't run.
AnyCodableValue nestedArrays(size_t levels)
{
    AnyCodableValue value = JsonArray {};
    for (size_t i = 1; i < levels; ++i) {
        JsonArray array;
        array.push_back(std::move(value));
        value = std::move(array);
    }
    return value;
}

TEST(AgentToolCoding, DecodeMatchesReadingThePrintedText)
{
    const double nan = std::nan("");
    // The byte 0xFF can't occur in valid UTF-8, so this string is malformed both as a value and as
    // a key.
    const std::string badUTF8 = "a\xff";
    const size_t limit = AnyCodableValue::maximumNestingDepth;
    auto sized = [](AnyCodableValue width) { return AnyCodableValue(JsonObject { { "name", "n" }, { "width", std::move(width) } }); };
    // Agreement is what counts, not success. 9.2e18 lies inside the int64_t range, 1e19 lies
    // beyond it, and -9223372036854775808.0 is exactly its minimum. Faults under "unused" matter
    // because the text route prints the whole value, including keys Sized never reads. The
    // surrounding object adds a level, so nestedArrays(limit) makes limit + 1 containers in all.
    // The record with both a malformed name and too deep a nesting checks which fault wins.
    expectSameAsThroughText<Sized>({
        sized(2),
        sized(2.0),
        sized(-0.0),
        sized(1e3),
        sized(2.5),
        sized(9.2e18),
        sized(1e19),
        sized(-9223372036854775808.0),
        sized("2"),
        sized(nullptr),
        sized(JsonArray { 2 }),
        JsonObject { { "name", "n" } },
        JsonObject { { "name", "n" }, { "width", 1 }, { "at", 2.0 }, { "note", "x" } },
        JsonObject { { "name", "n" }, { "width", 1 }, { "at", "yesterday" } },
        JsonObject { { "name", "n" }, { "width", 1 }, { "unused", nan } },
        JsonObject { { "name", badUTF8 }, { "width", 1 } },
        JsonObject { { "name", "n" }, { "width", 1 }, { badUTF8, 1 } },
        JsonObject { { "name", "n" }, { "width", 1 }, { "unused", nestedArrays(limit) } },
        JsonObject { { "name", "n" }, { "width", 1 }, { "unused", nestedArrays(limit + 1) } },
        JsonObject { { "name", badUTF8 }, { "width", 1 }, { "unused", nestedArrays(limit + 1) } },
        JsonArray {},
        "text",
        AnyCodableValue(),
    });
    // The counts are int32_t: 3e9 is above 2147483647, while -2147483648.0 is the lowest value
    // that fits. The "extra" samples check which number kinds survive in a field that keeps its
    // value raw.
    expectSameAsThroughText<Outer>({
        JsonObject { { "items", JsonArray { sized(3.0), sized(4) } }, { "counts", JsonObject { { "a", 1.0 } } }, { "scale", 2.0 } },
        JsonObject { { "items", JsonArray { sized(3.0), sized("x") } } },
        JsonObject { { "counts", JsonObject { { "a", 1.0 }, { "b", 3e9 } } } },
        JsonObject { { "counts", JsonObject { { "a", -2147483648.0 } } } },
        JsonObject { { "extra", JsonObject { { "k", JsonArray { 1.0, 2.5, -0.0, 1e300 } } } } },
        JsonObject { { "extra", JsonArray { nan } } },
    });
    // Real request types get the same treatment, here with a whole and a fractional limit and with
    // a number in a list of paths.
    expectSameAsThroughText<WorkspaceCompileRequest>({
        JsonObject { { "max_diagnostics", 20.0 }, { "mode", "full" } },
        JsonObject { { "max_diagnostics", 20.5 } },
        JsonObject { { "changed_paths", JsonArray { "a", 1.0 } } },
    });
    // Whole and fractional numbers placed several objects deep, where the coding path in the error
    // has to agree too.
    expectSameAsThroughText<WorkspaceCardContentRequest>({
        JsonObject { { "mode", "type_specific" }, { "max_chars", 100.0 },
            { "type_options", JsonObject { { "table", JsonObject { { "row_range", JsonObject { { "start", 0.0 }, { "end", 2.0 } } } } } } } },
        JsonObject { { "mode", "full" }, { "type_options", JsonObject { { "table", JsonObject { { "cell", JsonObject { { "row_index", 1.5 } } } } } } } },
    });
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
        // NaN has no JSON form. Anything reads no fields, so the error can't come from a field and
        // must come from decode itself.
        decode<Anything>(JsonArray { std::nan("") });
        FAIL() << "expected AgentError";
    } catch (const AgentError& error) {
        EXPECT_EQ(error.kind(), AgentError::Kind::invalidPlan);
        EXPECT_EQ(std::string_view(error.what()), "Invalid plan: Unable to serialize AnyCodableValue for decode.");
    }
    // Non-object values reach the record unchanged: a record without fields takes them.
    for (const AnyCodableValue& value : { AnyCodableValue("text"), AnyCodableValue(3), AnyCodableValue() })
        EXPECT_NO_THROW(decode<Anything>(value));
    // The same text that Anything takes fails here, because Sized needs an object to read its keys
    // from.
    EXPECT_THROW(decode<Sized>("text"), DecodingError);
}

TEST(AgentToolCoding, FromEncodableLeavesAbsentFieldsOutAndWritesDatesAsReferenceSeconds)
{
    // Comparing the key list shows that the absent fields are left out altogether and not written
    // as null.
    EXPECT_EQ(sortedKeys(fromEncodable(Sized { "n", 1, std::nullopt, std::nullopt })), (std::vector<std::string> { "name", "width" }));

    // 1500 ms after the reference date is written as 1.5, in seconds and with the fraction kept.
    const auto value = fromEncodable(Sized { "n", 1, "x", DateTime::referenceDate + std::chrono::milliseconds(1500) });
    EXPECT_EQ(*value["at"], AnyCodableValue(1.5));
    EXPECT_EQ(*value["note"], AnyCodableValue("x"));
}

} // namespace
