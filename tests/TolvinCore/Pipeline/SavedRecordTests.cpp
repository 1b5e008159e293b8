/*
 * Writes saved files, saved results and workspace exports to JSON and reads them back, checking
 * which keys appear and in what order. Absent optional fields leave no key behind, while an empty
 * array that is present is kept. Several tests then damage a written value by changing or erasing
 * one member and expect decoding to fail. Nested nodes and link previews are decoded as part of
 * their owner, so an error inside them fails the whole read.
 */
#include "Pipeline/SavedFile.hpp"
#include "Pipeline/SavedResult.hpp"
#include "Pipeline/WorkspaceExport.hpp"
#include "PipelineTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::testID;

namespace {

AnyCodableValue json(std::string_view text)
{
    return AnyCodableValue::parse(text);
}

// Keys come in member order, so the tests that compare this list also fix the order of writing.
// The value must be an object.
std::vector<std::string> keysOf(const AnyCodableValue& value)
{
    return value.objectValue()->keys();
}

} // namespace

TEST(SavedFile, JSONValueOnlyForValidJSONFiles)
{
    // The content is valid JSON from the start, but the file is marked as text, so it has no JSON
    // value until the type changes.
    SavedFile file { "a", "{\"x\":1}", SavedFile::FileType::text, DateTime::referenceDate, DateTime::referenceDate };
    EXPECT_FALSE(file.jsonValue());
    file.type = SavedFile::FileType::json;
    EXPECT_EQ(file.jsonValue(), json(R"({"x":1})"));
    // Broken content gives no value instead of an error, and the file can still be written and
    // read back.
    file.content = "{broken";
    EXPECT_FALSE(file.jsonValue());
    EXPECT_EQ(file.id(), "a");

    // Under this strategy the reference date is written as 2001-01-01T00:00:00Z, which the
    // expected text relies on.
    DateCodingScope dates(DateCodingStrategy::iso8601);
    AnyCodableValue written = file.toJSON();
    EXPECT_EQ(written.serialized(),
        R"({"name":"a","content":"{broken","type":"json","createdAt":"2001-01-01T00:00:00Z","updatedAt":"2001-01-01T00:00:00Z"})");
    EXPECT_EQ(SavedFile::fromJSON(written), file);
    // Type names match by exact letter case, so "JSON" is not accepted for "json".
    written.objectValue()->set("type", "JSON");
    EXPECT_THROW(SavedFile::fromJSON(written), DecodingError);
    EXPECT_EQ(fromRawValue<SavedFile::FileType>("json"), SavedFile::FileType::json);
    EXPECT_FALSE(fromRawValue<SavedFile::FileType>("Text"));
}

TEST(SavedResult, OptionalKeysAreLeftOutAndNullReadsAsAbsent)
{
    // Only the fields without which a result cannot be read are filled, so the keys listed below
    // are the smallest set written.
    SavedResult bare { testID(1), "run", DateTime::referenceDate, {}, {}, {}, {}, "input", "output", true, {}, {}, {} };
    AnyCodableValue written = bare.toJSON();
    EXPECT_EQ(keysOf(written), std::vector<std::string>({ "id", "name", "createdAt", "inputDescription", "rawOutput", "success" }));
    EXPECT_EQ(SavedResult::fromJSON(written), bare);
    // A key that is present with null must read the same as a missing key.
    written.objectValue()->set("tokensUsed", nullptr);
    EXPECT_FALSE(SavedResult::fromJSON(written).tokensUsed);

    SavedResult full { testID(2), "run", DateTime::referenceDate, testID(3), "pipe", testID(4), "node", "in", "out", false, "failed", 12, 340 };
    EXPECT_EQ(SavedResult::fromJSON(full.toJSON()), full);
    EXPECT_EQ(*full.toJSON()["pipelineID"]->stringValue(), "00000000-0000-4000-8000-000000000003");

    // Unlike the optional fields, success has no default: without it the result does not decode.
    written.objectValue()->erase("success");
    EXPECT_THROW(SavedResult::fromJSON(written), DecodingError);
}

TEST(WorkspaceExport, NestedNodesAndEmptyArraysAreKept)
{
    ExportedNode leaf { testID(2), "text", {}, {}, {}, "body", {}, Point { 1.5, -2 }, {} };
    ExportedNode group { testID(1), "group", "Title", {}, {}, {}, {}, {}, std::vector<ExportedNode> { leaf } };
    // The children are present but empty, unlike those of the leaf, which are absent. The first is
    // written as "children":[], the second leaves no key.
    ExportedNode childless { testID(3), "note", {}, {}, {}, {}, {}, {}, std::vector<ExportedNode> {} };

    AnyCodableValue leafJSON = leaf.toJSON();
    EXPECT_EQ(leafJSON.serialized(), R"({"id":"00000000-0000-4000-8000-000000000002","type":"text","text":"body","position":[1.5,-2]})");
    EXPECT_EQ(childless.toJSON().serialized(), R"({"id":"00000000-0000-4000-8000-000000000003","type":"note","children":[]})");

    // The lists of an export are not optional, so they are written even when empty.
    WorkspaceExport empty { DateTime::referenceDate, {}, {}, {} };
    EXPECT_EQ(keysOf(empty.toJSON()), std::vector<std::string>({ "exportedAt", "nodes", "poles", "selection" }));

    WorkspaceExport board { DateTime::referenceDate, { group, childless }, { "pole" }, { testID(2) } };
    WorkspaceExport reread = WorkspaceExport::fromJSON(board.toJSON());
    ASSERT_EQ(reread.nodes.size(), 2u);
    ASSERT_TRUE(reread.nodes[0].children);
    EXPECT_EQ((*reread.nodes[0].children)[0].position, (Point { 1.5, -2 }));
    EXPECT_EQ(reread.nodes[1].children->size(), 0u);
    EXPECT_EQ(reread.selection, std::vector<Uuid>({ testID(2) }));

    leafJSON.objectValue()->erase("type");
    EXPECT_THROW(ExportedNode::fromJSON(leafJSON), DecodingError);
    // The first exported node is the group. Its only child is replaced by one whose identifier is
    // not a UUID, and the error has to travel up from there to the whole export.
    AnyCodableValue badChild = board.toJSON();
    (*badChild.objectValue()->find("nodes")->arrayValue())[0].objectValue()->set("children", json(R"([{"id":"x","type":"t"}])"));
    EXPECT_THROW(WorkspaceExport::fromJSON(badChild), DecodingError);
}

TEST(WorkspaceExport, LinkPreviewIsNestedWhole)
{
    LinkPreview linkPreview;
    linkPreview.title = "Page";
    linkPreview.url = "https://example.com";
    AnyCodableValue preview = linkPreview.toJSON();
    AnyCodableValue node = json(R"({"id":"00000000-0000-4000-8000-000000000001","type":"link"})");
    // The preview is set as a complete object. Decoding and writing the node again must give an
    // equal value, so nothing within the preview is dropped.
    node.objectValue()->set("linkPreview", preview);
    ExportedNode decoded = ExportedNode::fromJSON(node);
    ASSERT_TRUE(decoded.linkPreview);
    EXPECT_EQ(decoded.linkPreview->title, "Page");
    EXPECT_EQ(decoded.toJSON(), node);

    node.objectValue()->set("linkPreview", json(R"({"title":1})"));
    EXPECT_THROW(ExportedNode::fromJSON(node), DecodingError);
}
