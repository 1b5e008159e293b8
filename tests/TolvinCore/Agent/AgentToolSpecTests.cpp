#include "Agent/AgentToolCatalogEntry.hpp"
#include "AgentTestSupport.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace tolvin;
using tolvin::testing::sortedKeys;

namespace {

AgentToolSpec fullSpec()
{
    return {
        .name = "create_cards",
        .summary = "Create cards.",
        .inputSchema = JsonObject { { "type", "object" }, { "required", JsonArray { "cards" } } },
        .outputSchema = JsonObject { { "type", "object" } },
        .mediaOutputPaths = std::vector<std::string> { "results[*].content.image.url" },
        .examples = JsonArray { JsonObject { { "cards", JsonArray {} } } },
        .notes = "Use carefully.",
        .execution = AgentToolExecutionMode::parallel,
    };
}

TEST(AgentToolSpec, WritesKeysInFieldOrderAndRoundTrips)
{
    const auto spec = fullSpec();
    const auto json = spec.toJSON();
    EXPECT_EQ(json.objectValue()->keys(), (std::vector<std::string> { "name", "summary", "input_schema", "output_schema", "media_output_paths", "examples", "notes", "execution" }));
    EXPECT_EQ(*json["execution"], AnyCodableValue("parallel"));
    EXPECT_EQ(AgentToolSpec::fromJSON(AnyCodableValue::parse(json.serialized())), spec);

    const AgentToolSpec minimal { .name = "a", .summary = "b" };
    EXPECT_EQ(minimal.toJSON().serialized(), R"({"name":"a","summary":"b"})");
}

TEST(AgentToolSpec, OptionalKeysReadNullAsAbsent)
{
    const auto spec = decodeJSON<AgentToolSpec>(R"({"name":"a","summary":"b","execution":null,"notes":null,"examples":null,"other":1})");
    EXPECT_EQ(spec, (AgentToolSpec { .name = "a", .summary = "b" }));

    // A schema that is present but null is written as null and reads back absent.
    const AgentToolSpec nullSchema { .name = "a", .summary = "b", .inputSchema = AnyCodableValue() };
    EXPECT_EQ(nullSchema.toJSON().serialized(), R"({"name":"a","summary":"b","input_schema":null})");
    EXPECT_FALSE(decodeJSON<AgentToolSpec>(nullSchema.toJSON().serialized()).inputSchema);
}

TEST(AgentToolSpec, ExamplesAreReadUnchanged)
{
    const auto spec = decodeJSON<AgentToolSpec>(R"({"name":"a","summary":"b","examples":[null,1,"x",[true],{"k":2.5}]})");
    ASSERT_TRUE(spec.examples);
    EXPECT_EQ(*spec.examples, (JsonArray { nullptr, 1, "x", JsonArray { true }, JsonObject { { "k", 2.5 } } }));
}

TEST(AgentToolSpec, MalformedObjectsFailAsAWhole)
{
    const char* cases[] = {
        R"({"summary":"b"})",
        R"({"name":"a"})",
        R"({"name":1,"summary":"b"})",
        R"({"name":"a","summary":"b","execution":"Serial"})",
        R"({"name":"a","summary":"b","execution":"PARALLEL"})",
        R"({"name":"a","summary":"b","execution":"serial "})",
        R"({"name":"a","summary":"b","media_output_paths":[1]})",
        R"({"name":"a","summary":"b","examples":{}})",
        R"({"name":"a","summary":"b","notes":false})",
        R"(["name","summary"])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJSON<AgentToolSpec>(text), DecodingError);
    }
    // An entry has no media paths or examples, so it ignores those keys.
    EXPECT_NO_THROW(decodeJSON<AgentToolCatalogEntry>(R"({"name":"a","summary":"b","media_output_paths":[1],"examples":{}})"));
    EXPECT_THROW(decodeJSON<AgentToolCatalogEntry>(R"({"name":"a","summary":"b","execution":"Serial"})"), DecodingError);
}

TEST(AgentToolSpec, EqualityAndHashIgnoreSchemaKeyOrder)
{
    auto a = fullSpec();
    auto b = fullSpec();
    b.inputSchema = JsonObject { { "required", JsonArray { "cards" } }, { "type", "object" } };
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<AgentToolSpec> {}(a), std::hash<AgentToolSpec> {}(b));
    b.notes = std::nullopt;
    EXPECT_NE(a, b);
    EXPECT_EQ((std::unordered_set<AgentToolSpec> { a, b, fullSpec() }).size(), 2u);
}

TEST(AgentToolCatalogEntry, CarriesTheSpecsShortFormInItsOwnKeyOrder)
{
    const auto entry = AgentToolCatalogEntry::of(fullSpec());
    const auto json = entry.toJSON();
    EXPECT_EQ(json.objectValue()->keys(), (std::vector<std::string> { "name", "summary", "execution", "notes", "input_schema" }));
    EXPECT_EQ(*json["input_schema"], *fullSpec().inputSchema);
    EXPECT_EQ(AgentToolCatalogEntry::fromJSON(json), entry);

    const auto bare = AgentToolCatalogEntry::of({ .name = "a", .summary = "b", .examples = JsonArray { 1 } });
    EXPECT_EQ(sortedKeys(bare.toJSON()), (std::vector<std::string> { "name", "summary" }));
}

} // namespace
