/*
 * These tests cover the nodes that bring data into a pipeline, store it or check it: file import,
 * JSON input, file saving and schema validation. Each runs through the plain execute call with a
 * context whose file registry, where there is one, is the link between nodes. Import writes its
 * files there under their names, saving writes its input, and validation can read its schema from
 * there. RecordingRegistry lets the tests compare the sequence of saves as well as the final
 * contents.
 */
#include "Pipeline/Execution/ExecutableNode.hpp"
#include "Pipeline/InMemoryFileRegistry.hpp"
#include "Pipeline/PipelineError.hpp"
#include "TolvinCore/Pipeline/PipelineTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::testID;

namespace {

// Keeps every save with its type, in order.
class RecordingRegistry final : public FileRegistryProtocol {
public:
    struct Save {
        std::string name;
        std::string content;
        SavedFile::FileType type;
        // The defaulted comparison lets a test check name, content and type of a whole list of
        // saves at once.
        bool operator==(const Save&) const = default;
    };

    std::vector<std::string> allFileNames() const override { return m_files.allFileNames(); }
    std::optional<std::string> fileContent(std::string_view named) const override { return m_files.fileContent(named); }
    // The list keeps a save even when a later one of the same name replaces it in the map behind
    // fileContent, so the two can be checked apart.
    void saveFile(const std::string& name, const std::string& content, SavedFile::FileType type) override
    {
        saves.push_back({ name, content, type });
        m_files.saveFile(name, content, type);
    }

    std::vector<Save> saves;

private:
    InMemoryFileRegistry m_files;
};

ImportedFile file(unsigned n, std::string name, ImportedFile::FileType type, std::string content, std::optional<std::string> imageURL = {})
{
    return { testID(n), std::move(name), type, std::move(content), std::move(imageURL) };
}

ImportFileNode importNode(std::vector<ImportedFile> files)
{
    return { testID(1), "import", {}, std::move(files) };
}

struct FileRun {
    // Held by its concrete type so that tests can read the saves; the context gets the same object
    // through the interface.
    std::shared_ptr<RecordingRegistry> registry = std::make_shared<RecordingRegistry>();
    PipelineContext context;

    FileRun() { context.fileRegistry = registry; }
};

using Type = ImportedFile::FileType;
using Saved = RecordingRegistry::Save;

} // namespace

TEST(ImportFileNodeRun, OutputsAndSavesItsFiles)
{
    {
        FileRun run;
        // A node without files yields the empty output, not an empty JSON object.
        EXPECT_EQ(execute(importNode({}), NodeOutput::empty(), run.context), NodeOutput::empty());
        EXPECT_TRUE(run.registry->saves.empty());
    }
    {
        FileRun run;
        EXPECT_EQ(execute(importNode({ file(2, "notes", Type::text, "hello") }), NodeOutput::empty(), run.context), NodeOutput::string("hello"));
        EXPECT_EQ(run.registry->saves, (std::vector<Saved> { { "notes", "hello", SavedFile::FileType::text } }));
    }
    {
        FileRun run;
        EXPECT_EQ(execute(importNode({ file(2, "list", Type::json, "[1, 2]") }), NodeOutput::empty(), run.context), NodeOutput::json(JsonArray { 1, 2 }));
        // The output is the parsed value, but the registry keeps the text as it was given, space
        // included.
        EXPECT_EQ(run.registry->saves, (std::vector<Saved> { { "list", "[1, 2]", SavedFile::FileType::json } }));
    }
    {
        // The file is saved before its content fails to parse.
        FileRun run;
        EXPECT_THROW(execute(importNode({ file(2, "bad", Type::json, "{nope") }), NodeOutput::empty(), run.context), DecodingError);
        EXPECT_EQ(run.registry->saves.size(), 1u);
    }
    {
        FileRun run;
        const auto output = execute(importNode({ file(2, "logo", Type::image, "iVBORw0KGgo=", "https://x.test/l.png") }), NodeOutput::empty(), run.context);
        // No image type was passed in, so image/png is worked out from the data.
        EXPECT_EQ(output, NodeOutput::json(JsonObject { { "dataURI", "data:image/png;base64,iVBORw0KGgo=" }, { "url", "https://x.test/l.png" }, { "fileName", "logo" } }));
        ASSERT_EQ(run.registry->saves.size(), 1u);
        EXPECT_EQ(run.registry->saves[0].type, SavedFile::FileType::json);
        // The saved record differs from the output: it adds a type and the bare base64 and leaves
        // the file name out, which is already the key. It is parsed before comparing, so the order
        // of its members does not matter.
        EXPECT_EQ(AnyCodableValue::parse(run.registry->saves[0].content),
            AnyCodableValue(JsonObject { { "type", "image" }, { "dataURI", "data:image/png;base64,iVBORw0KGgo=" }, { "url", "https://x.test/l.png" }, { "base64", "iVBORw0KGgo=" } }));
        // The record is written on one line, unlike JSON from a binding, which is indented.
        EXPECT_EQ(run.registry->saves[0].content.find('\n'), std::string::npos);
    }
    {
        FileRun run;
        // With no content the data URI stays empty instead of becoming a prefix without data, and
        // a missing URL turns into an empty string.
        EXPECT_EQ(execute(importNode({ file(2, "blank", Type::image, "") }), NodeOutput::empty(), run.context),
            NodeOutput::json(JsonObject { { "dataURI", "" }, { "url", "" }, { "fileName", "blank" } }));
    }
}

TEST(ImportFileNodeRun, SeveralFilesBecomeOneObject)
{
    FileRun run;
    const auto output = execute(importNode({
                                    file(2, "a", Type::text, "text"),
                                    file(3, "b", Type::json, "{broken"),
                                    file(4, "", Type::text, "anonymous"),
                                    file(5, "pic", Type::image, "/9j/4AAQ"),
                                    file(6, "a", Type::text, "later"),
                                }),
        NodeOutput::empty(), run.context);
    // Names become keys, so the second "a" replaces the first and the unnamed file has no place.
    // Broken JSON becomes an empty object here, while a lone broken file throws. An image entry
    // carries no fileName, since its key says it.
    EXPECT_EQ(output, NodeOutput::json(JsonObject {
                          { "a", "later" },
                          { "b", JsonObject {} },
                          { "pic", JsonObject { { "dataURI", "data:image/jpeg;base64,/9j/4AAQ" }, { "url", "" } } },
                      }));
    // Five files give four saves: a, b, pic and a again. The unnamed one is skipped, and replacing
    // an entry in the output does not suppress the earlier save.
    EXPECT_EQ(run.registry->saves.size(), 4u);
    EXPECT_EQ(run.registry->fileContent("a"), "later");
    EXPECT_EQ(run.registry->fileContent(""), std::nullopt);

    // A lone anonymous file is output but not saved.
    FileRun single;
    EXPECT_EQ(execute(importNode({ file(2, "", Type::text, "x") }), NodeOutput::empty(), single.context), NodeOutput::string("x"));
    EXPECT_TRUE(single.registry->saves.empty());

    // Without a registry nothing is saved and the output is the same.
    PipelineContext bare;
    EXPECT_EQ(execute(importNode({ file(2, "notes", Type::text, "hello") }), NodeOutput::empty(), bare), NodeOutput::string("hello"));
}

TEST(ImportFileNodeRun, BindingsReplaceFilesOfTheirName)
{
    FileRun run;
    auto bindings = std::make_shared<PipelineBindings>();
    // "page" is bound both as JSON and as text. The JSON binding is used although the text was
    // bound later.
    bindings->bindJSON(JsonObject { { "b", 1 }, { "a", 2 } }, "page");
    bindings->bindText("bound text", "page");
    // The declared type is image/png, but the output below says image/gif: the type found in the
    // data wins.
    bindings->bindImageBase64("R0lGOD", "image/png", "shot");
    bindings->bindText("unused", "");
    run.context.bindings = bindings;

    const auto output = execute(importNode({
                                    file(2, "page", Type::text, "original"),
                                    file(3, "shot", Type::text, "original"),
                                    file(4, "kept", Type::text, "as stored"),
                                }),
        NodeOutput::empty(), run.context);
    EXPECT_EQ(output, NodeOutput::json(JsonObject {
                          { "page", JsonObject { { "a", 2 }, { "b", 1 } } },
                          { "shot", JsonObject { { "dataURI", "data:image/gif;base64,R0lGOD" }, { "url", "" } } },
                          { "kept", "as stored" },
                      }));
    // Three files give three saves, so the binding with an empty name added nothing; bindings
    // replace listed files and do not create new ones.
    ASSERT_EQ(run.registry->saves.size(), 3u);
    // The bound value sets the saved type, so a file listed as text is stored as JSON, indented
    // and with sorted keys.
    EXPECT_EQ(run.registry->saves[0], (Saved { "page", "{\n  \"a\" : 2,\n  \"b\" : 1\n}", SavedFile::FileType::json }));
    EXPECT_EQ(run.registry->saves[2], (Saved { "kept", "as stored", SavedFile::FileType::text }));
}

TEST(JSONInputNodeRun, ParsesItsTextAsIs)
{
    PipelineContext context;
    EXPECT_EQ(execute(JSONInputNode { testID(1), "n", {}, "42" }, NodeOutput::empty(), context), NodeOutput::json(42));
    // The placeholder comes out unchanged although an input is present: this node fills in no
    // templates.
    EXPECT_EQ(execute(JSONInputNode { testID(1), "n", {}, R"({"t":"{{input}}"})" }, NodeOutput::string("x"), context),
        NodeOutput::json(JsonObject { { "t", "{{input}}" } }));
    // Empty text is a decoding error and not an empty output.
    EXPECT_THROW(execute(JSONInputNode { testID(1), "n", {}, "" }, NodeOutput::empty(), context), DecodingError);
}

TEST(SaveFileNodeRun, SavesItsInputByShape)
{
    const SaveFileNode node { testID(1), "save", {}, "out" };
    struct Case {
        NodeOutput input;
        Saved expected;
    };
    // A string or empty input is stored as text, the others as indented JSON with sorted keys and
    // escaped slashes. In the array the empty element is dropped, so three elements become two.
    const Case cases[] {
        { NodeOutput::string("hello"), { "out", "hello", SavedFile::FileType::text } },
        { NodeOutput::json(JsonObject { { "b", 1 }, { "a", "x/y" } }), { "out", "{\n  \"a\" : \"x\\/y\",\n  \"b\" : 1\n}", SavedFile::FileType::json } },
        { NodeOutput::empty(), { "out", "", SavedFile::FileType::text } },
        { NodeOutput::array({ NodeOutput::string("s"), NodeOutput::empty(), NodeOutput::json(3) }), { "out", "[\n  \"s\",\n  3\n]", SavedFile::FileType::json } },
    };
    for (const auto& testCase : cases) {
        FileRun run;
        // The node passes its input on unchanged, so saving can sit in the middle of a chain.
        EXPECT_EQ(execute(node, testCase.input, run.context), testCase.input);
        EXPECT_EQ(run.registry->saves, (std::vector<Saved> { testCase.expected }));
    }

    // Import runs without a registry, but this node has no other purpose than saving and so
    // reports the missing service.
    PipelineContext bare;
    try {
        execute(node, NodeOutput::string("x"), bare);
        ADD_FAILURE();
    } catch (const PipelineError& error) {
        EXPECT_EQ(error.kind(), PipelineError::Kind::missingService);
        EXPECT_STREQ(error.what(), "Missing required service: fileRegistry");
    }
}

TEST(ValidateNodeRun, StrictNodesFailOnMissingSchemaInputOrMismatch)
{
    const std::string requiresKey = R"({"type":"object","required":["k"]})";
    const std::string stringsOnly = R"({"type":"array","items":{"type":"string"}})";
    struct Case {
        std::optional<std::string> schema;
        NodeOutput input;
        // The message expected from the strict node; no value means that the input passes.
        std::optional<std::string> strictError;
    };
    const auto object = [](AnyCodableValue value) { return NodeOutput::json(JsonObject { { "k", std::move(value) } }); };
    // The checks run in a fixed order: schema, then input, then match. The matching is looser than
    // JSON Schema in places: 1.5 passes as an integer and an unknown type name accepts the value.
    // It is stricter in one: a required key whose value is null counts as missing, while 0 counts
    // as present. A property schema that is no object is ignored.
    const Case cases[] {
        { std::nullopt, NodeOutput::json(1), "ValidateNode: No valid schema configured" },
        { "[1]", NodeOutput::json(1), "ValidateNode: No valid schema configured" },
        { "{bad", NodeOutput::json(1), "ValidateNode: No valid schema configured" },
        // A missing schema is reported before a missing input.
        { std::nullopt, NodeOutput::empty(), "ValidateNode: No valid schema configured" },
        { requiresKey, NodeOutput::empty(), "ValidateNode: Input is not valid JSON" },
        { "{}", NodeOutput::json(nullptr), std::nullopt },
        { requiresKey, object(nullptr), "ValidateNode: Input does not match schema" },
        { requiresKey, object(0), std::nullopt },
        { requiresKey, NodeOutput::json(JsonObject {}), "ValidateNode: Input does not match schema" },
        { R"({"type":"integer"})", NodeOutput::json(1.5), std::nullopt },
        { R"({"type":"string"})", NodeOutput::string(R"({"k":1})"), std::nullopt },
        { R"({"type":"boolean"})", NodeOutput::json(0), "ValidateNode: Input does not match schema" },
        { R"({"type":"null"})", NodeOutput::json(nullptr), std::nullopt },
        { R"({"type":"whatever"})", NodeOutput::json(1), std::nullopt },
        { stringsOnly, NodeOutput::json(JsonArray { 1 }), "ValidateNode: Input does not match schema" },
        { stringsOnly, NodeOutput::json(JsonArray {}), std::nullopt },
        { stringsOnly, NodeOutput::array({ NodeOutput::string("a"), NodeOutput::empty() }), std::nullopt },
        { R"({"type":"object","properties":{"k":"not a schema","m":{"type":"string"}}})", object(1), std::nullopt },
        { R"({"type":"object","properties":{"k":{"type":"string"}}})", object(1), "ValidateNode: Input does not match schema" },
    };
    for (const auto& testCase : cases) {
        PipelineContext context;
        const ValidateNode lenient { testID(1), "check", {}, std::nullopt, testCase.schema, false };
        // A lenient node never fails on these cases, whatever the schema or input, and returns the
        // input unchanged.
        EXPECT_EQ(execute(lenient, testCase.input, context), testCase.input) << testCase.schema.value_or("-");
        auto strict = lenient;
        strict.strict = true;
        try {
            EXPECT_EQ(execute(strict, testCase.input, context), testCase.input);
            // Reached when the strict run did not throw, so a case that expects an error fails
            // here.
            EXPECT_FALSE(testCase.strictError) << testCase.schema.value_or("-");
        } catch (const PipelineError& error) {
            EXPECT_EQ(error.kind(), PipelineError::Kind::nodeError);
            // The substitute text matches no real message, so an unexpected error in a passing
            // case is reported as a mismatch.
            EXPECT_EQ(std::string(error.what()), testCase.strictError.value_or("(passes)")) << testCase.schema.value_or("-");
        }
    }
}

TEST(ValidateNodeRun, SchemaBindingsReplaceTheSchemaText)
{
    auto registry = std::make_shared<InMemoryFileRegistry>();
    registry->set("schema", R"({"type":"string"})");
    PipelineContext context;
    context.fileRegistry = registry;
    const auto input = NodeOutput::json(5);
    // The two schemas disagree about the input 5: the node's own text would accept it and the
    // bound one rejects it. The error therefore shows that the binding was used.
    ValidateNode node { testID(1), "check", {}, FieldBinding::registry("schema"), R"({"type":"number"})", true };
    EXPECT_THROW(execute(node, input, context), PipelineError);

    // A binding that yields nothing does not bring back the node's own schema, which would have
    // accepted 5. The node then has no schema at all.
    node.schemaBinding = FieldBinding::registry("missing");
    try {
        execute(node, input, context);
        ADD_FAILURE();
    } catch (const PipelineError& error) {
        EXPECT_STREQ(error.what(), "ValidateNode: No valid schema configured");
    }

    // The script sees the input and the files.
    node.schemaBinding = FieldBinding::script(R"(return input === 5 ? JSON.stringify(files.schema) : '{"type":"string"}';)");
    node.schemaJSON = std::nullopt;
    try {
        execute(node, input, context);
        ADD_FAILURE();
    } catch (const PipelineError& error) {
        EXPECT_STREQ(error.what(), "ValidateNode: Input does not match schema");
    }
    // Any other input takes the script's literal schema, which accepts a string, so the script is
    // run anew for each input.
    EXPECT_EQ(execute(node, NodeOutput::string("s"), context), NodeOutput::string("s"));
}
