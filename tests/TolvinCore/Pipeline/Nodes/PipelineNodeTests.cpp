/*
 * Checks the pipeline's node types as values and as JSON: which keys are required, which are left
 * out when unset, and which errors malformed records raise. Most tests decode a small record or
 * build a node directly, then compare the written form or decode it again. A second group checks
 * output schemas, which are sample values showing the shape of a node's output. The helpers at the
 * top build records with one key removed or replaced, so that each failure has a single cause.
 */
#include "Pipeline/Nodes/FieldBinding.hpp"
#include "Pipeline/Nodes/NodeRef.hpp"
#include "Pipeline/Nodes/PipelineNode.hpp"
#include "Pipeline/Pipeline.hpp"
#include "Platform/FileSystem.hpp"
#include "TolvinCore/Pipeline/PipelineTestSupport.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace tolvin;
using tolvin::testing::branchNode;
using tolvin::testing::jsonNode;
using tolvin::testing::testID;

namespace {

// The text form of testID(1), for records written as raw JSON.
constexpr const char* someID = "00000000-0000-4000-8000-000000000001";

AnyCodableValue json(std::string_view text)
{
    return AnyCodableValue::parse(text);
}

// Returns a marker when decoding succeeds, so a comparison with an expected message fails
// readably. Exceptions other than DecodingError pass through.
std::string decodingMessage(std::string_view text)
{
    try {
        PipelineNode::fromJSON(json(text));
    } catch (const DecodingError& error) {
        return error.debugDescription();
    }
    return "<decoded>";
}

// An LLM request node object with every required key; `without` drops one, `with`
// sets one (as raw JSON).
AnyCodableValue llmRecord(std::string_view without = {}, std::pair<std::string, std::string> with = {})
{
    AnyCodableValue record = json(R"({"id":"00000000-0000-4000-8000-000000000001","name":"ask","inputRefs":[],
        "userPromptTemplate":"Hi","temperature":0.5,"maxTokens":100,"enableSearch":false,"enableReasoning":false,
        "outputType":"text","imageAttachments":[]})");
    // With the default empty name this removes nothing, because the record has no such key.
    record.objectValue()->erase(without);
    // The value is parsed as JSON, so a string has to bring its own quotes, as in "\"json\"". It
    // is set after the removal and may replace a key that is already there.
    if (!with.first.empty())
        record.objectValue()->set(with.first, json(with.second));
    return record;
}

// The schema is assigned after decoding, which lets a test use a missing schema or text that is
// not JSON.
LLMRequestNode structuredNode(std::optional<std::string> schemaJSON)
{
    LLMRequestNode node = LLMRequestNode::fromJSON(llmRecord());
    node.outputType = LLMRequestNode::OutputType::structured;
    node.schemaJSON = std::move(schemaJSON);
    return node;
}

// Files made here share one ID, so they differ only in the name, type and content given. The two
// optional members at the end stay unset.
ImportedFile file(std::string name, ImportedFile::FileType type, std::string content = "")
{
    return { testID(50), std::move(name), type, std::move(content), std::nullopt, std::nullopt };
}

} // namespace

TEST(PipelineNode, EnvelopeHoldsExactlyOneKindKey)
{
    std::string record = R"({"id":")" + std::string(someID) + R"(","name":"n","inputRefs":[],"urls":[]})";
    // A key that names no node kind is ignored on reading and is gone when the node is written
    // again.
    PipelineNode node = PipelineNode::fromJSON(json(R"({"urlInput":{"_0":)" + record + R"(},"comment":"dropped"})"));
    EXPECT_EQ(node.toJSON().serialized(), R"({"urlInput":{"_0":{"id":")" + std::string(someID) + R"(","name":"n","inputRefs":[],"urls":[]}}})");
    EXPECT_EQ(PipelineNode::fromJSON(node.toJSON()), node);

    // No key, two kinds, a kind in the wrong case and a misspelt kind all give the same message,
    // because only known kinds are counted.
    for (std::string bad : { std::string("{}"), R"({"urlInput":{"_0":)" + record + R"(},"branch":{"_0":{}}})",
             R"({"URLInput":{"_0":)" + record + "}}", R"({"urlInpt":{"_0":)" + record + "}}" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(decodingMessage(bad), "Invalid number of keys found, expected one.");
    }
    // Here the kind is known but its payload is missing, which is a different error: it names the
    // missing key and gives the path to it.
    try {
        PipelineNode::fromJSON(json(R"({"urlInput":)" + record + "}"));
        ADD_FAILURE() << "decoded without _0";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        EXPECT_EQ(error.codingPath(), std::vector<std::string>({ "urlInput", "_0" }));
    }
    EXPECT_THROW(PipelineNode::fromJSON(json("[]")), DecodingError);
}

TEST(PipelineNode, KindVocabularyAndSharedFields)
{
    // The expected names follow the order of the nodes in the fixture, with the branch last at
    // index 7. The sizes are asserted before the loop because both lists are read with the same
    // index.
    Pipeline pipeline = Pipeline::load(std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Pipeline" / "all-nodes");
    const std::pair<const char*, const char*> expected[] = {
        { "URL Input", "link" },
        { "JSON Input", "curlybraces" },
        { "Import File", "doc.badge.plus" },
        { "HTML Parser", "safari" },
        { "LLM Request", "brain" },
        { "Save File", "square.and.arrow.down" },
        { "Validate", "checkmark.shield" },
        { "Branch", "arrow.triangle.branch" },
    };
    ASSERT_EQ(pipeline.nodes.size(), std::size(expected));
    for (size_t i = 0; i < pipeline.nodes.size(); ++i) {
        EXPECT_EQ(pipeline.nodes[i].nodeTypeName(), expected[i].first);
        EXPECT_EQ(pipeline.nodes[i].iconName(), expected[i].second);
        EXPECT_EQ(pipeline.nodes[i].isBranch(), i == 7);
    }
    EXPECT_EQ(pipeline.nodes[4].inputRefs().size(), 2u);
    EXPECT_EQ(pipeline.nodes[4].inputRefs()[0].outputKey, "html");

    // This is a copy, and the checks below show that renaming it and replacing its inputs leaves
    // both its branches and the pipeline's own node as they were.
    PipelineNode branch = pipeline.nodes[7];
    branch.setName("Renamed");
    branch.setInputRefs({ { testID(9), std::nullopt } });
    EXPECT_TRUE(branch.isBranch());
    EXPECT_EQ(branch.name(), "Renamed");
    EXPECT_EQ(branch.as<BranchNode>()->branches, pipeline.nodes[7].as<BranchNode>()->branches);
    EXPECT_EQ(pipeline.nodes[7].name(), "Route");
    EXPECT_NE(branch, pipeline.nodes[7]);
}

TEST(PipelineNode, OutputSchemasByKind)
{
    const AnyCodableValue& payload = URLInputNode::normalizedPayloadSchema();
    EXPECT_EQ(payload["images"]->arrayValue()->at(0), AnyCodableValue(JsonObject { { "url", "" }, { "alt", "" }, { "width", 0.0 }, { "height", 0.0 } }));
    // Checks the stored type apart from the value: the zero must be a floating-point number, not
    // an integer.
    EXPECT_TRUE((*payload["images"])[0]->objectValue()->find("width")->isDouble());

    // The schema depends on how many addresses there are. None gives no schema, one gives the
    // payload itself, and three give an array holding a single sample payload, not three.
    URLInputNode urls { testID(1), "u", {}, {} };
    EXPECT_FALSE(urls.outputSchema());
    urls.urls = { "a" };
    EXPECT_EQ(urls.outputSchema(), payload);
    urls.urls = { "a", "b", "c" };
    EXPECT_EQ(urls.outputSchema(), AnyCodableValue(JsonArray { payload }));
    EXPECT_EQ(PipelineNode(HTMLParserNode { testID(2), "h", {} }).outputSchema(), payload);

    // A JSON input node is its own sample: the schema is its text, parsed. Empty text gives none.
    EXPECT_EQ(jsonNode(3, "[1, 2]").outputSchema(), json("[1,2]"));
    EXPECT_FALSE(jsonNode(3, "").outputSchema());
    EXPECT_FALSE(PipelineNode(SaveFileNode { testID(4), "s", {}, "out.txt" }).outputSchema());

    // The schema text is used even though a binding is set as well. Text that does not parse gives
    // no schema instead of an error.
    ValidateNode validate { testID(5), "v", {}, FieldBinding::registry("schema"), "{\"type\":\"object\"}", false };
    EXPECT_EQ(PipelineNode(validate).outputSchema(), json(R"({"type":"object"})"));
    validate.schemaJSON = "{not json";
    EXPECT_FALSE(PipelineNode(validate).outputSchema());

    // The node is copied out of the temporary wrapper, which is gone after this statement. Its
    // outputSchema is plain text and counts for the wrapper only once the mode is typed.
    BranchNode branch = *branchNode(6, {}).as<BranchNode>();
    branch.outputSchema = R"({"type":"object"})";
    EXPECT_FALSE(PipelineNode(branch).outputSchema());
    branch.outputMode = BranchNode::OutputMode::typed;
    EXPECT_EQ(PipelineNode(branch).outputSchema(), json(R"({"type":"object"})"));
    branch.outputSchema.reset();
    EXPECT_FALSE(branch.outputSchemaValue());
}

TEST(ImportFileNode, SchemasNamesAndSingleFileView)
{
    using Type = ImportedFile::FileType;
    // With no files the node reads as a text file and has no schema. Setting the content creates
    // the first file, with an empty name.
    ImportFileNode node { testID(1), "import", {}, {} };
    EXPECT_FALSE(node.outputSchema());
    EXPECT_EQ(node.fileType(), Type::text);
    node.setContent("hello");
    ASSERT_EQ(node.files.size(), 1u);
    EXPECT_EQ(node.files[0].fileName, "");
    EXPECT_EQ(node.files[0].fileType, Type::text);
    EXPECT_EQ(node.outputSchema(), AnyCodableValue("hello"));

    node.setFileType(Type::json);
    // The content is still "hello", which is not JSON, so the sample falls back to an empty
    // object.
    EXPECT_EQ(node.outputSchema(), AnyCodableValue(JsonObject {}));
    node.setContent(R"({"a":[1]})");
    EXPECT_EQ(node.outputSchema(), json(R"({"a":[1]})"));
    // An image has a fixed sample with three empty strings, whatever its content is.
    node.setFileType(Type::image);
    EXPECT_EQ(node.outputSchema(), json(R"({"dataURI":"","url":"","fileName":""})"));

    // Several files give an object keyed by file name. The unnamed image is left out, and the two
    // files called a share one entry, which is an empty object and not the content "[1]". The name
    // list, by contrast, keeps the repeated a.
    node.files = { file("a", Type::text, "x"), file("", Type::image), file("b", Type::image), file("a", Type::json, "[1]") };
    EXPECT_EQ(node.outputSchema(), json(R"({"a":{},"b":{"dataURI":"","url":"","fileName":""}})"));
    EXPECT_EQ(node.allFileNames(), std::vector<std::string>({ "a", "b", "a" }));
    EXPECT_EQ(node.imageFileNames(), std::vector<std::string>({ "b" }));

    ImportFileNode single = ImportFileNode::singleFile(testID(2), "one", {}, "f", Type::text, "c");
    EXPECT_EQ(single.fileName(), "f");
    EXPECT_FALSE(single.files[0].imageURL);
    // Each call makes a new file ID, so two nodes built from the same arguments still differ.
    EXPECT_NE(single.files[0].id, ImportFileNode::singleFile(testID(2), "one", {}, "f", Type::text, "c").files[0].id);
}

TEST(ImportedFile, DataURIAndJSONForm)
{
    using Type = ImportedFile::FileType;
    // The media type is chosen from the opening characters of the base64 text. An opening that is
    // not recognised, such as "AAAA", is labelled as JPEG, and empty content gives no address at
    // all.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        { "iVBORw0K", "data:image/png;base64,iVBORw0K" },
        { "/9j/4AAQ", "data:image/jpeg;base64,/9j/4AAQ" },
        { "R0lGODlh", "data:image/gif;base64,R0lGODlh" },
        { "UklGRiQA", "data:image/webp;base64,UklGRiQA" },
        { "AAAA", "data:image/jpeg;base64,AAAA" },
        { "", std::nullopt },
    };
    for (const auto& [content, uri] : cases)
        EXPECT_EQ(file("i", Type::image, content).imageDataURI(), uri) << content;
    // The type decides first: content that begins like a PNG gives nothing when the file is marked
    // as text.
    EXPECT_FALSE(file("t", Type::text, "iVBORw0K").imageDataURI());

    ImportedFile plain = file("t", Type::text, "c");
    EXPECT_FALSE(plain.isExternal());
    // An empty path counts the same as no path. It is reset afterwards so that the written record
    // below has no key for it.
    plain.filePath = "";
    EXPECT_FALSE(plain.isExternal());
    plain.filePath.reset();
    AnyCodableValue written = plain.toJSON();
    EXPECT_EQ(written.objectValue()->keys(), std::vector<std::string>({ "id", "fileName", "fileType", "content" }));
    EXPECT_EQ(ImportedFile::fromJSON(written), plain);
    // File type names are matched with their exact case.
    written.objectValue()->set("fileType", "Text");
    EXPECT_THROW(ImportedFile::fromJSON(written), DecodingError);

    EXPECT_EQ(displayName(Type::image), "Image");
    EXPECT_TRUE(isBinary(Type::image));
    EXPECT_FALSE(isBinary(Type::json));
    EXPECT_EQ(allCases<Type>(), (std::array { Type::json, Type::text, Type::image }));
}

TEST(URLInputNode, UrlsAreRequired)
{
    // The record is left without its closing brace so that each check can finish it differently.
    std::string prefix = R"({"id":")" + std::string(someID) + R"(","name":"n","inputRefs":[])";
    EXPECT_THROW(URLInputNode::fromJSON(json(prefix + "}")), DecodingError);
    EXPECT_TRUE(URLInputNode::fromJSON(json(prefix + R"(,"urls":[]})")).urls.empty());
}

TEST(LLMRequestNode, RequiredKeysAndAbsentOptionals)
{
    LLMRequestNode node = LLMRequestNode::fromJSON(llmRecord());
    AnyCodableValue written = node.toJSON();
    // The optional fields are unset, so the written record holds just the required keys, in this
    // fixed order.
    EXPECT_EQ(written.objectValue()->keys(),
        std::vector<std::string>({ "id", "name", "inputRefs", "userPromptTemplate", "temperature", "maxTokens", "enableSearch",
            "enableReasoning", "outputType", "imageAttachments" }));
    EXPECT_EQ(LLMRequestNode::fromJSON(written), node);

    for (const char* required : { "imageAttachments", "temperature", "userPromptTemplate", "maxTokens", "outputType" })
        EXPECT_THROW(LLMRequestNode::fromJSON(llmRecord(required)), DecodingError) << required;
    EXPECT_THROW(LLMRequestNode::fromJSON(llmRecord({}, { "outputType", "\"json\"" })), DecodingError);
    // A fractional token count is refused, not rounded. In the next check a null for an optional
    // key reads the same as leaving it out.
    EXPECT_THROW(LLMRequestNode::fromJSON(llmRecord({}, { "maxTokens", "1.5" })), DecodingError);
    EXPECT_FALSE(LLMRequestNode::fromJSON(llmRecord({}, { "modelID", "null" })).modelID);
}

TEST(LLMRequestNode, ImageSourcesHaveOneCaseKey)
{
    using Source = LLMRequestNode::ImageAttachment::ImageSource;
    // The imported file names its value fileName, while the other two forms use _0. The written
    // address has escaped slashes because that is what serialized() does without options.
    const std::pair<Source, const char*> forms[] = {
        { Source::fieldBinding(FieldBinding::script("return x;")), R"({"fieldBinding":{"_0":{"script":{"code":"return x;"}}}})" },
        { Source::importedFile("shot.png"), R"({"importedFile":{"fileName":"shot.png"}})" },
        { Source::url("https://a/b.png"), R"({"url":{"_0":"https:\/\/a\/b.png"}})" },
    };
    for (const auto& [source, text] : forms) {
        EXPECT_EQ(source.toJSON().serialized(), text);
        EXPECT_EQ(Source::fromJSON(json(text)), source);
    }
    for (const char* bad : { R"({"url":{"_0":"u"},"importedFile":{"fileName":"f"}})", "{}" }) {
        try {
            Source::fromJSON(json(bad));
            ADD_FAILURE() << bad;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
    // The kind is right here, but the value sits under the key that belongs to the other forms.
    EXPECT_THROW(Source::fromJSON(json(R"({"importedFile":{"_0":"f"}})")), DecodingError);
}

TEST(LLMRequestNode, OutputSchemaIsASampleOfTheSchema)
{
    LLMRequestNode text = LLMRequestNode::fromJSON(llmRecord());
    // The schema is ignored while the output type is text. A structured node with no schema, or
    // with one that does not parse, gives the same empty string.
    text.schemaJSON = R"({"type":"object","properties":{"a":{"type":"string"}}})";
    EXPECT_EQ(text.outputSchema(), AnyCodableValue(""));
    EXPECT_EQ(structuredNode(std::nullopt).outputSchema(), AnyCodableValue(""));
    EXPECT_EQ(structuredNode("{nope").outputSchema(), AnyCodableValue(""));

    // Each property becomes an empty value of its type: "" for a string, 0 for an integer, false
    // for a boolean. The nested object is sampled in turn, but the array's item schema is copied
    // as it stands, so nodes becomes [{"type":"string"}].
    LLMRequestNode example = structuredNode(R"({
        "type": "object",
        "properties": {
            "name": {"type": "string"},
            "id": {"type": "integer"},
            "strict": {"type": "boolean"},
            "nodes": {"type": "array", "items": {"type": "string"}},
            "source": {"type": "object", "properties": {"url": {"type": "number"}}}
        },
        "required": ["name", "id"]
    })");
    EXPECT_EQ(example.outputSchema(), json(R"({"name":"","id":0,"strict":false,"nodes":[{"type":"string"}],"source":{"url":0}})"));
    EXPECT_TRUE(example.outputSchema()["id"]->isInt());

    // At the top level, array items are sampled, which gives one object with an empty name. An
    // array schema without items, and a schema that is not an object, come back unchanged.
    EXPECT_EQ(structuredNode(R"({"type":"array","items":{"type":"object","properties":{"name":{"type":"string"}}}})").outputSchema(),
        json(R"([{"name":""}])"));
    EXPECT_EQ(structuredNode(R"({"type":"array"})").outputSchema(), json(R"({"type":"array"})"));
    EXPECT_EQ(structuredNode("[1]").outputSchema(), json("[1]"));

    // A property with no usable type is treated as an object if it has properties, and otherwise
    // becomes null; the type 7 is handled like a missing one. An array without items becomes an
    // empty list here, unlike the top-level case above. A value that is not an object is returned
    // as it is.
    const std::pair<const char*, const char*> properties[] = {
        { R"({"type":"null"})", "null" },
        { R"({"description":"x"})", "null" },
        { "{}", "null" },
        { R"({"properties":{"a":{"type":"boolean"}}})", R"({"a":false})" },
        { R"({"type":"array"})", "[]" },
        { R"({"type":7,"properties":{"b":{"type":"number"}}})", R"({"b":0})" },
        { "\"text\"", "\"text\"" },
    };
    for (const auto& [property, sample] : properties)
        EXPECT_EQ(LLMRequestNode::extractPropertyType(json(property)), json(sample)) << property;
}

TEST(BranchNode, JSONFormAndOptionalFields)
{
    // The record is left open so that each check can add the output mode and other keys before
    // closing it.
    std::string base = R"({"id":")" + std::string(someID) + R"(","name":"b","inputRefs":[],"conditionScript":"return 0;","branches":[)"
        R"({"id":")" + std::string(someID) + R"(","name":"only","nodes":[]}])";
    BranchNode node = BranchNode::fromJSON(json(base + R"(,"outputMode":"typed"})"));
    EXPECT_FALSE(node.lastSelectedBranchIndex);
    EXPECT_FALSE(node.outputSchemaValue());
    EXPECT_FALSE(node.toJSON().objectValue()->contains("lastSelectedBranchIndex"));
    EXPECT_FALSE(node.toJSON().objectValue()->contains("outputSchema"));

    // The record has one branch, yet the index 3 is kept: decoding does not compare it with the
    // number of branches.
    BranchNode withIndex = BranchNode::fromJSON(json(base + R"(,"outputMode":"passthrough","lastSelectedBranchIndex":3})"));
    EXPECT_EQ(withIndex.lastSelectedBranchIndex, 3);
    EXPECT_EQ(BranchNode::fromJSON(withIndex.toJSON()), withIndex);

    // The three refusals are a mode in the wrong case, a missing mode, and a branch without its
    // list of nodes.
    EXPECT_THROW(BranchNode::fromJSON(json(base + R"(,"outputMode":"Typed"})")), DecodingError);
    EXPECT_THROW(BranchNode::fromJSON(json(base + "}")), DecodingError);
    EXPECT_THROW(BranchNode::fromJSON(json(R"({"id":")" + std::string(someID)
                     + R"(","name":"b","inputRefs":[],"conditionScript":"","branches":[{"id":")" + someID
                     + R"(","name":"x"}],"outputMode":"typed"})")),
        DecodingError);
}

TEST(ValidateNode, StrictIsRequiredAndOptionalsAreLeftOut)
{
    std::string base = R"({"id":")" + std::string(someID) + R"(","name":"v","inputRefs":[])";
    EXPECT_THROW(ValidateNode::fromJSON(json(base + "}")), DecodingError);
    // A null binding reads as unset, and an unset field is not written back, so neither schema key
    // appears in the list below.
    ValidateNode node = ValidateNode::fromJSON(json(base + R"(,"schemaBinding":null,"strict":false})"));
    EXPECT_FALSE(node.schemaBinding);
    EXPECT_EQ(node.toJSON().objectValue()->keys(), std::vector<std::string>({ "id", "name", "inputRefs", "strict" }));
}

TEST(FieldBinding, JSONFormAndAccessors)
{
    FieldBinding registry = FieldBinding::registry("schema.json");
    FieldBinding script = FieldBinding::script("return 1;");
    EXPECT_EQ(registry.toJSON().serialized(), R"({"registry":{"id":"schema.json"}})");
    EXPECT_EQ(script.toJSON().serialized(), R"({"script":{"code":"return 1;"}})");
    EXPECT_EQ(FieldBinding::fromJSON(script.toJSON()), script);
    // An unknown key beside a known one is ignored, whereas two known kinds together are refused
    // further down.
    EXPECT_EQ(FieldBinding::fromJSON(AnyCodableValue::parse(R"({"registry":{"id":"a"},"other":{}})")), FieldBinding::registry("a"));

    EXPECT_FALSE(registry.isScript());
    EXPECT_EQ(registry.registryID(), "schema.json");
    EXPECT_FALSE(registry.scriptCode());
    EXPECT_TRUE(script.isScript());
    EXPECT_EQ(script.scriptCode(), "return 1;");
    EXPECT_FALSE(script.registryID());
    // The kind is part of the comparison, so bindings with the same text differ.
    EXPECT_NE(FieldBinding::registry("x"), FieldBinding::script("x"));

    EXPECT_THROW(FieldBinding::fromJSON(AnyCodableValue::parse(R"({"registry":{"id":"a"},"script":{"code":"b"}})")), DecodingError);
    // Each kind requires its own value key: a script record that holds id instead of code fails.
    EXPECT_THROW(FieldBinding::fromJSON(AnyCodableValue::parse(R"({"script":{"id":"a"}})")), DecodingError);
}

TEST(NodeRef, OutputKeyIsOptionalAndPartOfIdentity)
{
    NodeRef whole { testID(1), std::nullopt };
    NodeRef member { testID(1), "html" };
    EXPECT_EQ(whole.toJSON().serialized(), R"({"nodeID":"00000000-0000-4000-8000-000000000001"})");
    // A null output key reads as an absent one.
    EXPECT_EQ(NodeRef::fromJSON(AnyCodableValue::parse(R"({"nodeID":"00000000-0000-4000-8000-000000000001","outputKey":null})")), whole);
    EXPECT_EQ(NodeRef::fromJSON(member.toJSON()), member);
    // Three insertions leave two elements: the repeated reference is merged, while the same node
    // with an output key stays separate. Equality and hashing therefore both have to take the key
    // into account.
    std::unordered_set<NodeRef> set { whole, member, whole };
    EXPECT_EQ(set.size(), 2u);
}
