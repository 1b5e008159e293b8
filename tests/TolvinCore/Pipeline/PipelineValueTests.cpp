#include "Pipeline/Nodes/FieldBinding.hpp"
#include "Pipeline/NodeOutput.hpp"
#include "Pipeline/Nodes/NodeRef.hpp"
#include "Pipeline/PipelineBindings.hpp"
#include "Platform/CodingError.hpp"
#include "PipelineTestSupport.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace tolvin;
using tolvin::testing::testID;

TEST(NodeOutput, ConversionsFollowTheCase)
{
    NodeOutput mixed = NodeOutput::array({ NodeOutput::string("a"), NodeOutput::empty(), NodeOutput::json(1) });
    EXPECT_EQ(mixed.asJSON(), AnyCodableValue(JsonArray { "a", 1 }));
    EXPECT_FALSE(mixed.asString());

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

    EXPECT_EQ(NodeOutput::fromJSON(AnyCodableValue::parse(R"({"string":{"_0":"s"},"note":1})")), NodeOutput::string("s"));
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

TEST(FieldBinding, JSONFormAndAccessors)
{
    FieldBinding registry = FieldBinding::registry("schema.json");
    FieldBinding script = FieldBinding::script("return 1;");
    EXPECT_EQ(registry.toJSON().serialized(), R"({"registry":{"id":"schema.json"}})");
    EXPECT_EQ(script.toJSON().serialized(), R"({"script":{"code":"return 1;"}})");
    EXPECT_EQ(FieldBinding::fromJSON(script.toJSON()), script);
    EXPECT_EQ(FieldBinding::fromJSON(AnyCodableValue::parse(R"({"registry":{"id":"a"},"other":{}})")), FieldBinding::registry("a"));

    EXPECT_FALSE(registry.isScript());
    EXPECT_EQ(registry.registryID(), "schema.json");
    EXPECT_FALSE(registry.scriptCode());
    EXPECT_TRUE(script.isScript());
    EXPECT_EQ(script.scriptCode(), "return 1;");
    EXPECT_FALSE(script.registryID());
    EXPECT_NE(FieldBinding::registry("x"), FieldBinding::script("x"));

    EXPECT_THROW(FieldBinding::fromJSON(AnyCodableValue::parse(R"({"registry":{"id":"a"},"script":{"code":"b"}})")), DecodingError);
    EXPECT_THROW(FieldBinding::fromJSON(AnyCodableValue::parse(R"({"script":{"id":"a"}})")), DecodingError);
}

TEST(NodeRef, OutputKeyIsOptionalAndPartOfIdentity)
{
    NodeRef whole { testID(1), std::nullopt };
    NodeRef member { testID(1), "html" };
    EXPECT_EQ(whole.toJSON().serialized(), R"({"nodeID":"00000000-0000-4000-8000-000000000001"})");
    EXPECT_EQ(NodeRef::fromJSON(AnyCodableValue::parse(R"({"nodeID":"00000000-0000-4000-8000-000000000001","outputKey":null})")), whole);
    EXPECT_EQ(NodeRef::fromJSON(member.toJSON()), member);
    std::unordered_set<NodeRef> set { whole, member, whole };
    EXPECT_EQ(set.size(), 2u);
}

TEST(PipelineBindings, MapsAreSeparateNamespaces)
{
    PipelineBindings bindings;
    bindings.bindText("text", "k");
    EXPECT_TRUE(bindings.hasBinding("k"));
    EXPECT_FALSE(bindings.jsonValue("k"));

    bindings.bindJSONString("[1]", "k");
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
