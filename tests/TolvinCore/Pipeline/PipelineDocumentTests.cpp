/*
 * Loads pipeline documents from disk or from text, writes them back as JSON, and edits them in
 * memory, checking each step against fixed expectations. Document texts come from the all-nodes
 * fixture folder or from small JSON strings spliced together here, while the lookup and edit tests
 * build their nodes in code. Loading from a path also pulls the content of external files into
 * import nodes, which loading from text does not do. Lookups, edits and file resolution share one
 * reach: top-level nodes and the direct children of their branches. The last test pins the message
 * of each error kind.
 */
#include "Pipeline/Pipeline.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Platform/FileSystem.hpp"
#include "PipelineTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace tolvin;
using tolvin::testing::branchNode;
using tolvin::testing::jsonNode;
using tolvin::testing::testID;
namespace fs = std::filesystem;

namespace {

const fs::path fixtureFolder = fs::path(TOLVIN_FIXTURES_DIR) / "Pipeline" / "all-nodes";

// Puts the number into the last four hex digits of the fixture's common identifier, so 0x12 ends
// in 0A0012. The buffer holds 36 characters and the terminator; a number above 0xFFFF would have
// its last digit cut off by snprintf.
Uuid fixtureID(unsigned last)
{
    char text[37];
    std::snprintf(text, sizeof text, "0A7C36D4-1B7E-4F3A-9C55-3D2E1F0A%04X", last);
    return *Uuid::fromString(text);
}

// Returns a copy, so the result does not depend on the pipeline staying alive. Neither the lookup
// nor the cast is checked: the node must exist within reach of node() and be an import node.
ImportFileNode importNode(const Pipeline& pipeline, unsigned last)
{
    return *pipeline.node(fixtureID(last))->as<ImportFileNode>();
}

// Splices its arguments in unescaped, so the nodes must already be valid JSON. The creation date
// is put between quotes, which means even plain digits reach the loader as a string.
std::string documentText(std::string_view nodesJSON, std::string_view createdAt = "2024-05-01T09:30:00Z")
{
    return R"({"id":"0a7c36d4-1b7e-4f3a-9c55-3d2e1f0a0001","name":"n","createdAt":")" + std::string(createdAt)
        + R"(","updatedAt":"2024-05-01T09:30:00Z","nodes":)" + std::string(nodesJSON) + "}";
}

// Both dates start at the reference date, so an edit that moves updatedAt shows up as a later
// value.
Pipeline emptyPipeline()
{
    return Pipeline { testID(1), "p", std::nullopt, {}, DateTime::referenceDate, DateTime::referenceDate };
}

// Catches the named error type alone; an exception of another type passes through and fails the
// test. The text returned when nothing is thrown matches none of the expected messages.
template<typename Error>
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "<no error>";
}

} // namespace

TEST(PipelineDocument, LoadsFolderAndResolvesExternalFilesOneLevelIntoBranches)
{
    // A folder and the path of the pipeline.json inside it must load to the same pipeline,
    // external files included.
    for (const fs::path& location : { fixtureFolder, fixtureFolder / "pipeline.json" }) {
        SCOPED_TRACE(location.string());
        Pipeline pipeline = Pipeline::load(location);
        EXPECT_EQ(pipeline.name, "Every node kind");
        EXPECT_EQ(pipeline.nodes.size(), 8u);
        EXPECT_EQ(pipeline.createdAt, *DateTime::parseISO8601("2024-05-01T09:30:00Z"));

        ImportFileNode topLevel = importNode(pipeline, 0x12);
        EXPECT_EQ(topLevel.files[0].content, "external text\n");
        EXPECT_EQ(topLevel.files[0].filePath, "data/notes.txt");
        EXPECT_EQ(topLevel.files[1].content, "iVBORw0KGgo=");
        EXPECT_EQ(importNode(pipeline, 0x20).files[0].content, "external text\n");
        // Inside a branch of a branch child: neither found nor resolved.
        EXPECT_FALSE(pipeline.node(fixtureID(0x30)));
        // The node is reached by index because node() does not look this deep: eighth top-level
        // node, second branch, its first child, that child's first branch, first node.
        const auto& nested = pipeline.nodes[7].as<BranchNode>()->branches[1].nodes[0].as<BranchNode>()->branches[0].nodes[0];
        EXPECT_EQ(nested.as<ImportFileNode>()->files[0].content, "");
    }
}

TEST(PipelineDocument, EveryNodeKindRoundTripsThroughJSON)
{
    std::string text = FileSystem::readFile(fixtureFolder / "pipeline.json");
    Pipeline pipeline = Pipeline::loadFromText(text);
    // Loading from text reads no external file.
    EXPECT_EQ(importNode(pipeline, 0x12).files[0].content, "");

    // The fixture holds its dates as ISO 8601 strings, so writing has to happen under the same
    // strategy for the comparison to hold. Loading above ran without this scope.
    DateCodingScope dates(DateCodingStrategy::iso8601);
    AnyCodableValue written = pipeline.toJSON();
    // Objects compare without regard to member order, so this checks that no key is lost, added or
    // changed, not the order in which they are written.
    EXPECT_EQ(written, AnyCodableValue::parse(text));
    auto reread = Pipeline::loadFromData(written.serialized());
    EXPECT_EQ(reread.nodes, pipeline.nodes);
    EXPECT_EQ(*written["id"]->stringValue(), "0A7C36D4-1B7E-4F3A-9C55-3D2E1F0A0001");
}

TEST(PipelineDocument, LoadFailuresCarryTheirMessages)
{
    TemporaryDirectory folder;
    fs::create_directories(folder.path() / "empty");
    EXPECT_EQ(messageOf<PipelineError>([&] { Pipeline::load(folder.path() / "missing"); }),
        "Invalid input: Pipeline not found at " + (folder.path() / "missing").string());
    EXPECT_EQ(messageOf<PipelineError>([&] { Pipeline::load(folder.path() / "empty"); }),
        "Invalid input: pipeline.json not found in folder " + (folder.path() / "empty").string());
    // The byte 0xFF cannot occur in UTF-8. The failure has to arrive as a PipelineError, not as
    // the error type of the JSON layer.
    EXPECT_EQ(messageOf<PipelineError>([] { Pipeline::loadFromText("{\"id\":\"\xff\"}"); }), "Invalid input: Invalid UTF-8 string");

    // Dates are accepted in one form: fractional seconds are refused, and so is a string of
    // digits.
    EXPECT_THROW(Pipeline::loadFromText(documentText("[]", "2024-05-01T09:30:00.250Z")), DecodingError);
    EXPECT_THROW(Pipeline::loadFromText(documentText("[]", "736248600")), DecodingError);
    // A node is an object with a single key naming its kind. Two known kinds in one object are
    // refused before it matters that their payloads are empty.
    EXPECT_EQ(messageOf<DecodingError>([] { Pipeline::loadFromText(documentText(R"([{"urlInput":{"_0":{}},"branch":{"_0":{}}}])")); }),
        "Invalid number of keys found, expected one.");
    EXPECT_THROW(Pipeline::loadFromText(documentText(R"([{"jsonInput":{"_0":{"id":"x","name":"","inputRefs":[],"json":""}}}])")),
        DecodingError);
}

TEST(PipelineDocument, ExternalFilesMustBeReadableTextInsideTheDocumentFolder)
{
    // The content is left empty, so text found there after loading can only come from the file.
    // The path is inserted unescaped and must hold no quote or backslash.
    auto documentWithPath = [](const std::string& filePath) {
        return documentText(R"([{"importFile":{"_0":{"id":"00000000-0000-4000-8000-000000000001","name":"i","inputRefs":[],"files":[)"
            R"({"id":"00000000-0000-4000-8000-000000000002","fileName":"f","fileType":"text","content":"","filePath":")"
            + filePath + R"("}]}}}])");
    };
    TemporaryDirectory root;
    fs::path folder = root.path() / "doc";
    fs::create_directories(folder / "sub");
    // The secret file really exists and is readable, one level above the document folder. The
    // refusals below therefore come from where it lies, not from a failed read.
    FileSystem::writeFileAtomically(root.path() / "secret.txt", "secret");
    FileSystem::writeFileAtomically(folder / "binary.txt", "\xff\xfe");
    FileSystem::writeFileAtomically(folder / "sub" / "ok.txt", "fine");
    fs::create_symlink(root.path() / "secret.txt", folder / "link.txt");

    // Tells the two failures apart: a refused path gives a PipelineError, while a path that is
    // allowed but cannot be read as text gives a FileSystemError.
    struct Case {
        std::string filePath;
        bool refused;
    };
    // Three ways lead out of the folder: a parent step, an absolute path, and a symbolic link
    // whose own name lies inside but whose target does not.
    const Case failures[] = { { "missing.txt", false }, { "binary.txt", false }, { "../secret.txt", true },
        { (root.path() / "secret.txt").string(), true }, { "link.txt", true } };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.filePath);
        FileSystem::writeFileAtomically(folder / "pipeline.json", documentWithPath(failure.filePath));
        if (failure.refused)
            EXPECT_THROW(Pipeline::load(folder), PipelineError);
        else
            EXPECT_THROW(Pipeline::load(folder), FileSystemError);
    }

    // A parent step is not refused as such. This path ends at sub/ok.txt within the folder, so it
    // loads.
    FileSystem::writeFileAtomically(folder / "pipeline.json", documentWithPath("sub/../sub/ok.txt"));
    EXPECT_EQ(Pipeline::load(folder).nodes[0].as<ImportFileNode>()->files[0].content, "fine");
}

TEST(PipelineDocument, DescriptionIsOptionalAndNullReadsAsAbsent)
{
    std::string withNull = documentText("[]");
    // Position 1 is just after the opening brace, so the null member becomes the first one.
    withNull.insert(1, R"("description":null,)");
    Pipeline pipeline = Pipeline::loadFromText(withNull);
    EXPECT_FALSE(pipeline.description);
    DateCodingScope dates(DateCodingStrategy::iso8601);
    EXPECT_FALSE(pipeline.toJSON().objectValue()->contains("description"));
}

TEST(PipelineDocument, LookupsSeeTopLevelNodesAndBranchChildrenOnly)
{
    Pipeline pipeline = emptyPipeline();
    // Node 2 has two branches, one with node 3, the other with nodes 4 and 5. Node 5 is itself a
    // branch node, which puts node 6 two levels down and out of reach of the lookups.
    pipeline.nodes = { jsonNode(1), branchNode(2, { { jsonNode(3) }, { jsonNode(4), branchNode(5, { { jsonNode(6) } }) } }) };

    EXPECT_EQ(pipeline.node(testID(1))->id(), testID(1));
    EXPECT_EQ(pipeline.node(testID(4))->id(), testID(4));
    EXPECT_TRUE(pipeline.node(testID(5)));
    EXPECT_FALSE(pipeline.node(testID(6)));

    EXPECT_FALSE(pipeline.parentBranchID(testID(1)));
    EXPECT_EQ(pipeline.parentBranchID(testID(4)), testID(2));
    EXPECT_EQ(pipeline.parentBranchID(testID(5)), testID(2));
    // Node 6 does sit inside branch node 5, but the answer is the same as for the unknown node 99,
    // because the search stops at direct branch children.
    EXPECT_FALSE(pipeline.parentBranchID(testID(6)));
    EXPECT_FALSE(pipeline.parentBranchID(testID(99)));
}

TEST(PipelineDocument, EditsReplaceInPlaceAndMoveUpdatedAt)
{
    Pipeline pipeline = emptyPipeline();
    pipeline.nodes = { jsonNode(1), branchNode(2, { { jsonNode(3) } }), jsonNode(6) };

    // No node has identifier 99, so nothing is replaced and updatedAt must stay where it was.
    pipeline.updateNode(jsonNode(99, "[]"));
    EXPECT_EQ(pipeline.updatedAt, DateTime::referenceDate);

    pipeline.updateNode(jsonNode(3, "[1]"));
    EXPECT_GT(pipeline.updatedAt, DateTime::referenceDate);
    EXPECT_EQ(pipeline.nodes[1].as<BranchNode>()->branches[0].nodes[0].as<JSONInputNode>()->json, "[1]");

    // Set back so that the next edit's own change of the date can be seen.
    pipeline.updatedAt = DateTime::referenceDate;
    // Removal looks at top-level nodes alone: child 3 stays in its branch and three nodes remain,
    // yet updatedAt moves.
    pipeline.removeNode(testID(3));
    EXPECT_GT(pipeline.updatedAt, DateTime::referenceDate);
    EXPECT_EQ(pipeline.nodes.size(), 3u);
    EXPECT_TRUE(pipeline.node(testID(3)));

    // Adding does not check for a repeated identifier. The new node goes to the end, index 3, and
    // both lookup and update then act on the first match, index 0.
    pipeline.addNode(jsonNode(1, "[\"second\"]"));
    EXPECT_EQ(pipeline.node(testID(1))->as<JSONInputNode>()->json, "{}");
    pipeline.updateNode(jsonNode(1, "\"updated\""));
    EXPECT_EQ(pipeline.nodes[0].as<JSONInputNode>()->json, "\"updated\"");
    EXPECT_EQ(pipeline.nodes[3].as<JSONInputNode>()->json, "[\"second\"]");

    // Removal takes out each top-level node with this identifier, so the four nodes become two.
    pipeline.removeNode(testID(1));
    ASSERT_EQ(pipeline.nodes.size(), 2u);
    EXPECT_EQ(pipeline.nodes[0].id(), testID(2));
    EXPECT_EQ(pipeline.nodes[1].id(), testID(6));
}

TEST(PipelineError, DescriptionsNameTheCase)
{
    // The node identifier prints in upper case although testID formats it in lower case, and the
    // index range is printed with its upper bound excluded: two branches give 0..<2.
    const std::pair<PipelineError, const char*> cases[] = {
        { PipelineError::missingService("fileRegistry"), "Missing required service: fileRegistry" },
        { PipelineError::invalidInput("x"), "Invalid input: x" },
        { PipelineError::encodingError("y"), "Encoding error: y" },
        { PipelineError::nodeNotFound(testID(10)), "Node not found: 00000000-0000-4000-8000-00000000000A" },
        { PipelineError::nodeError("ValidateNode: Input is not valid JSON"), "ValidateNode: Input is not valid JSON" },
        { PipelineError::branchConditionFailed("z"), "Branch condition failed: z" },
        { PipelineError::branchIndexOutOfRange(-1, 2), "Branch index -1 out of range (0..<2)" },
    };
    for (const auto& [error, description] : cases)
        EXPECT_STREQ(error.what(), description);
}
