/*
 * Checks how the project snapshot's records are read from and written to JSON, how they compare
 * and hash, and the texts of its errors. Most tests decode a literal, look at the fields, then
 * write the value back and compare the text or decode it again, so reader and writer are held to
 * the same keys. The tests share only the anchor constant and the constraint builder below.
 */
#include "Agent/Workspace/Project/WorkspaceProjectSnapshot.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotError.hpp"
#include "TolvinCore/Agent/Workspace/Cards/CardStorageTestSupport.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tolvin;
using tolvin::testing::canonical;
using Snapshot = WorkspaceProjectSnapshot;

namespace {

const std::string anchorText = "2F1C3B7A-8E4D-4C21-9A6B-0D5E7F9A1B2C";

// extra is spliced in before the closing brace, so it must be empty or start with a comma; passing
// an empty text drops the gap key.
std::string constraintJSON(std::string_view side, std::string_view extra = R"(,"gap":8)")
{
    return R"({"anchorId":"2f1c3b7a-8e4d-4c21-9a6b-0d5e7f9a1b2c","side":")" + std::string(side)
        + R"(","crossOffset":0,"localOffset":{"x":1,"y":2})" + std::string(extra) + "}";
}

TEST(WorkspaceProjectSnapshot, SnapConstraintsKeepAbsentSidesApartFromEmpty)
{
    const auto none = decodeJSON<Snapshot::SnapConstraints>("{}");
    EXPECT_TRUE(none.all().empty());
    EXPECT_EQ(none.toJSON().serialized(), "{}");
    EXPECT_EQ(decodeJSON<Snapshot::SnapConstraints>(none.toJSON().serialized()), none);

    // An explicit null reads as an absent side and is dropped on writing.
    const auto nullLeft = decodeJSON<Snapshot::SnapConstraints>(R"({"left":null})");
    EXPECT_FALSE(nullLeft.left);
    EXPECT_EQ(nullLeft.toJSON().serialized(), "{}");

    // all() goes left, right, top, bottom whatever the slots' own sides say.
    const auto topAndLeft = decodeJSON<Snapshot::SnapConstraints>(
        R"({"top":)" + constraintJSON("top") + R"(,"left":)" + constraintJSON("bottom") + "}");
    // The left slot holds a constraint that says bottom, and top comes first in the JSON, so this
    // order can come from neither the side texts nor the key order.
    const auto sides = topAndLeft.all();
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(sides[0].side, "bottom");
    EXPECT_EQ(sides[1].side, "top");
    EXPECT_EQ(decodeJSON<Snapshot::SnapConstraints>(R"({"bottom":)" + constraintJSON("bottom") + "}").all().size(), 1u);

    // Equality has to see whether the optional is set, not only that there are no sides in it.
    Snapshot::CardRecord withNone { .snapConstraints = none };
    EXPECT_FALSE(withNone == Snapshot::CardRecord {});
}

TEST(WorkspaceProjectSnapshot, RecordsFailWholeOnMissingOrMistypedKeys)
{
    const auto constraint = decodeJSON<Snapshot::SnapConstraint>(constraintJSON("left"));
    // Read in either case, written upper case.
    EXPECT_EQ(*constraint.toJSON()["anchorId"], AnyCodableValue(anchorText));
    EXPECT_EQ(Snapshot::SnapConstraint::fromJSON(constraint.toJSON()), constraint);

    const auto point = decodeJSON<Snapshot::Point>(R"({"x":10,"y":-2.5})");
    EXPECT_EQ(point, (Snapshot::Point { 10.0, -2.5 }));

    // The axis is plain text: an unusual word decodes and is written back unchanged.
    const auto stack = decodeJSON<Snapshot::GroupStack>(R"({"axis":"diagonal","anchorId":")" + anchorText + R"(","orderedIds":[],"crossOffset":4})");
    EXPECT_EQ(stack.axis, "diagonal");
    EXPECT_EQ(canonical(stack.toJSON()), R"({"anchorId":")" + anchorText + R"(","axis":"diagonal","crossOffset":4,"orderedIds":[]})");

    // Each text breaks one thing in an otherwise complete constraint. A null gap is an error,
    // unlike a null side in SnapConstraints.
    for (const std::string& bad : {
             constraintJSON("left", ""),                                 // no gap
             constraintJSON("left", R"(,"gap":null)"),                   // null gap
             std::string(R"({"anchorId":"not-a-uuid","side":"left","crossOffset":0,"localOffset":{"x":0,"y":0},"gap":1})"),
             constraintJSON("left", R"(,"gap":"8")"),                    // text for a number
         }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJSON<Snapshot::SnapConstraint>(bad), DecodingError);
    }
    EXPECT_THROW(decodeJSON<Snapshot::Point>(R"({"x":1})"), DecodingError);
}

TEST(WorkspaceProjectSnapshot, MetadataWritesTheAffinityMapAlwaysAndOptionalsOnlyWhenSet)
{
    // Must be set up before the first decode, since the dates below are ISO 8601 text in both
    // directions.
    const DateCodingScope dates(DateCodingStrategy::iso8601);
    const std::string base = R"({"structureVersion":2,"projectId":"p","createdAt":"2024-05-01T09:30:00Z","updatedAt":"2024-05-01T09:30:00Z",)"
                             R"("resourcesFolderName":"resources","backgroundStyle":"Grid")";
    // base has no closing brace so that each case can append keys. Closed as it stands, it lacks
    // just agentAffinityByScope, which is required even when empty.
    EXPECT_THROW(decodeJSON<Snapshot::ProjectMetadata>(base + "}"), DecodingError);

    const auto metadata = decodeJSON<Snapshot::ProjectMetadata>(base + R"(,"agentAffinityByScope":{}})");
    EXPECT_TRUE(metadata.agentAffinityByScope.empty());
    EXPECT_FALSE(metadata.leftSidebarOpen || metadata.chatSidebarWidth || metadata.chatSidebarOpen || metadata.currentFolderId
        || metadata.boardAgentGuideCardId);
    EXPECT_EQ(canonical(metadata.toJSON()),
        R"({"agentAffinityByScope":{},"backgroundStyle":"Grid","createdAt":"2024-05-01T09:30:00Z","projectId":"p",)"
        R"("resourcesFolderName":"resources","structureVersion":2,"updatedAt":"2024-05-01T09:30:00Z"})");

    const auto full = decodeJSON<Snapshot::ProjectMetadata>(base + R"(,"leftSidebarOpen":true,"chatSidebarWidth":320.5,"agentAffinityByScope":{"board":")"
        + anchorText + R"("},"currentFolderId":")" + anchorText + R"("})");
    EXPECT_EQ(Snapshot::ProjectMetadata::fromJSON(full.toJSON()), full);
    EXPECT_NE(full, metadata);
    // The hash is taken from a separately decoded copy, because equal values must hash alike even
    // when they are different objects.
    EXPECT_EQ(hashValue(Snapshot::ProjectMetadata::fromJSON(full.toJSON())), hashValue(full));
}

TEST(WorkspaceProjectSnapshot, StorageModeFrameAndErrorTexts)
{
    EXPECT_EQ(fromRawValue<WorkspaceProjectStorageMode>("filesystem"), WorkspaceProjectStorageMode::filesystem);
    EXPECT_FALSE(fromRawValue<WorkspaceProjectStorageMode>("Filesystem"));
    EXPECT_FALSE(fromRawValue<WorkspaceProjectStorageMode>(""));
    EXPECT_THROW(fromJSONValue<WorkspaceProjectStorageMode>(AnyCodableValue("Filesystem")), DecodingError);

    // The center is the origin plus half the size: 0 + 100 / 2 = 50. A negative width is not
    // clamped, so 10 + (-20) / 2 = 0.
    EXPECT_EQ((Snapshot::Frame { 3, 4, 0, 0 }.center()), (Snapshot::Point { 3, 4 }));
    EXPECT_EQ((Snapshot::Frame { 0, 0, 100, 50 }.center()), (Snapshot::Point { 50, 25 }));
    EXPECT_EQ((Snapshot::Frame { 10, 0, -20, 0 }.center().x), 0);

    // Zero and negative zero are one value, for equality and hashing alike.
    EXPECT_EQ((Snapshot::Point { 0.0, 1 }), (Snapshot::Point { -0.0, 1 }));
    // Hashing the raw bits would fail here, as the two zeros differ in their sign bit.
    EXPECT_EQ(hashValue(Snapshot::Point { 0.0, 1 }), hashValue(Snapshot::Point { -0.0, 1 }));

    // The reason passed in already ends in a full stop and none is added, while missingProjectFile
    // puts its own after the path.
    EXPECT_STREQ(WorkspaceProjectSnapshotError::decodeFailed("notes.md", "Expected UTF-8 text.").what(),
        "Failed to decode notes.md: Expected UTF-8 text.");
    EXPECT_STREQ(WorkspaceProjectSnapshotError::missingProjectFile("/p/.tolvin/workspace.json").what(),
        "Missing project file at /p/.tolvin/workspace.json.");
}

} // namespace
