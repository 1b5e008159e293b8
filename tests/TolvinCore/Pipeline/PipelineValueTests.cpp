/*
 * Converts node outputs to JSON values, text and their stored form, and binds values to names. An
 * output is one of string, JSON, array or empty, and the stored form is an object with that case
 * as its key. Bindings keep text, JSON and images apart, so one name can hold a value in each.
 */
#include "Pipeline/NodeOutput.hpp"
#include "Pipeline/PipelineBindings.hpp"
#include "Platform/CodingError.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

TEST(NodeOutput, ConversionsFollowTheCase)
{
    // Empty elements are dropped from the JSON form, so three outputs become the two-element array
    // ["a", 1].
    NodeOutput mixed = NodeOutput::array({ NodeOutput::string("a"), NodeOutput::empty(), NodeOutput::json(1) });
    EXPECT_EQ(mixed.asJSON(), AnyCodableValue(JsonArray { "a", 1 }));
    EXPECT_FALSE(mixed.asString());

    // Text that looks like JSON is not parsed: it becomes a JSON string, and indexing it by key
    // finds nothing.
    NodeOutput text = NodeOutput::string("{\"a\":1}");
    EXPECT_EQ(text.asJSON(), AnyCodableValue("{\"a\":1}"));
    EXPECT_EQ(NodeOutput::json(JsonObject { { "b", 1 }, { "a", "x/y" } }).asString(), "{\n  \"a\" : \"x\\/y\",\n  \"b\" : 1\n}");
    EXPECT_FALSE(NodeOutput::empty().asJSON());

    NodeOutput object = NodeOutput::json(JsonObject { { "title", "T" } });
    EXPECT_EQ(object["title"], NodeOutput::json("T"));
    EXPECT_FALSE(object["missing"]);
    EXPECT_FALSE(text["title"]);
}

TEST(NodeOutput, JSONFormHasOneCaseMember)
{
    NodeOutput nested = NodeOutput::array({ NodeOutput::string("s"), NodeOutput::json(nullptr), NodeOutput::empty() });
    AnyCodableValue json = nested.toJSON();
    EXPECT_EQ(json.serialized(), R"({"array":{"_0":[{"string":{"_0":"s"}},{"json":{"_0":null}},{"empty":{}}]}})");
    EXPECT_EQ(NodeOutput::fromJSON(json), nested);

    // Keys that name no case are not counted, so "note" does no harm beside "string".
    EXPECT_EQ(NodeOutput::fromJSON(AnyCodableValue::parse(R"({"string":{"_0":"s"},"note":1})")), NodeOutput::string("s"));
    // Two known keys, none at all, and one in the wrong letter case, which counts as none.
    for (const char* bad : { R"({"string":{"_0":"s"},"json":{"_0":1}})", R"({})", R"({"String":{"_0":"s"}})" }) {
        SCOPED_TRACE(bad);
        try {
            NodeOutput::fromJSON(AnyCodableValue::parse(bad));
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
    EXPECT_THROW(NodeOutput::fromJSON(AnyCodableValue::parse(R"({"string":{}})")), DecodingError);
    EXPECT_THROW(NodeOutput::fromJSON(AnyCodableValue::parse(R"({"empty":true})")), DecodingError);
}

TEST(PipelineBindings, MapsAreSeparateNamespaces)
{
    PipelineBindings bindings;
    bindings.bindText("text", "k");
    EXPECT_TRUE(bindings.hasBinding("k"));
    EXPECT_FALSE(bindings.jsonValue("k"));

    bindings.bindJSONString("[1]", "k");
    // The failed parse must leave the earlier binding in place, as the next check shows.
    EXPECT_THROW(bindings.bindJSONString("[1", "k"), DecodingError);
    EXPECT_EQ(bindings.jsonValue("k"), AnyCodableValue(JsonArray { 1 }));
    EXPECT_EQ(bindings.textValue("k"), "text");

    bindings.bindImageBase64("AAAA", "image/png", "img");
    EXPECT_EQ(bindings.imageValue("img")->dataURI(), "data:image/png;base64,AAAA");
    EXPECT_FALSE(bindings.imageValue("img")->url);

    bindings.clear();
    EXPECT_FALSE(bindings.hasBinding("k"));
    EXPECT_FALSE(bindings.hasBinding("img"));
}
