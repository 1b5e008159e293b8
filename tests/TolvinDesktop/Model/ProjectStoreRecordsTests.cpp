// The board's records and the board file's JSON: required and optional keys, defaults,
// and what they are written back as.
#include "CardCodingTestSupport.hpp"
#include "CardSamples.hpp"
#include "Model/Models/FilesystemWorkspaceState.hpp"
#include "Model/Models/ProjectDocument.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using namespace testing;

// Leaves out the optional “snapConstraints”. The closing brace must stay the last character,
// because a test below inserts another key in front of it.
constexpr std::string_view layoutJSON = R"({"id": "00000000-0000-4000-8000-000000000001", "position": {"x": 1, "y": 2},
    "zIndex": 3, "actualWidth": 4, "actualHeight": 5})";
constexpr std::string_view uiStateJSON = R"({"backgroundStyle": "Dots", "agentAffinityByScope": {}, "viewportCentersByFolder": {},
    "zoomLevelsByFolder": {}})";

// The smallest entry these tests read: ownership, shadow and path are missing. The extra text goes
// in before the closing brace, so it must be empty or start with a comma.
std::string entryJSON(std::string_view extra)
{
    return R"({"id": "00000000-0000-4000-8000-000000000001", "kindRawValue": "richText", "title": "T",
        "createdAt": "2024-01-01T00:00:00Z", "layout": )"
        + std::string(layoutJSON) + R"(, "payload": {"type": "richText", "richText": {"markdown": "m"}})" + std::string(extra) + "}";
}

TEST(ProjectStoreRecords, NodeShadowDefaultsToTrueAndIsAlwaysWritten)
{
    // A missing key and an explicit null must both end up as true. Writing then spells the default
    // out, so a second read no longer depends on it.
    for (const std::string_view shadow : { "", R"(, "shadowEnabled": null)" }) {
        const auto node = readBoard<ProjectNode>(R"({"id": "00000000-0000-4000-8000-000000000001", "title": "T",
            "createdAt": "2024-01-01T00:00:00Z", "payload": {"type": "richText", "richText": {"markdown": ""}})"
            + std::string(shadow) + "}");
        EXPECT_TRUE(node.shadowEnabled);
        EXPECT_EQ(encodeBoard(node).objectValue()->find("shadowEnabled")->boolValue(), true);
    }
}

TEST(ProjectStoreRecords, SnapConstraintsKeepAbsentApartFromEmpty)
{
    const auto bare = readBoard<CardLayout>(layoutJSON);
    EXPECT_FALSE(bare.snapConstraints);
    EXPECT_FALSE(encodeBoard(bare).objectValue()->contains("snapConstraints"));

    std::string withEmpty(layoutJSON);
    // size() - 1 is the place of the closing brace, so the new key lands inside the object.
    withEmpty.insert(withEmpty.size() - 1, R"(, "snapConstraints": {})");
    const auto empty = readBoard<CardLayout>(withEmpty);
    ASSERT_TRUE(empty.snapConstraints);
    EXPECT_EQ(*empty.snapConstraints, CardSnapConstraints {});
    EXPECT_EQ(encodeBoard(empty).objectValue()->find("snapConstraints")->serialized(), "{}");
}

TEST(ProjectStoreRecords, SnapSideReadsOnlyItsExactNames)
{
    const auto constraint = [](std::string_view side) {
        return R"({"anchorId": "00000000-0000-4000-8000-000000000002", "side": ")" + std::string(side)
            + R"(", "crossOffset": 0, "localOffset": {"x": 0, "y": 0}, "gap": 36})";
    };
    EXPECT_EQ(readBoard<CardSnapConstraint>(constraint("left")).side, CardSnapSide::left);
    // “Left” fails where “left” is read, and the error names the key at fault instead of falling
    // back to a default side.
    const auto error = decodingError<CardSnapConstraint>(constraint("Left"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->codingPathText(), "side");
}

TEST(ProjectStoreRecords, UIStateRequiresItsMapsAndWritesThemEvenEmpty)
{
    for (const std::string_view missing : { "backgroundStyle", "zoomLevelsByFolder" }) {
        auto value = AnyCodableValue::parse(uiStateJSON);
        value.objectValue()->erase(missing);
        EXPECT_THROW(CardCoding::decode<ProjectUIState>(value, CardCodingProfile::board), DecodingError) << missing;
    }
    // The exact text pins key order, indentation and the spaces around the colons. A default state
    // writes its three maps as “{}”, while the unset sidebar width leaves no key.
    EXPECT_EQ(CardCoding::write(ProjectUIState {}, CardCodingProfile::board),
        "{\n  \"agentAffinityByScope\" : {},\n  \"backgroundStyle\" : \"Dots\",\n  \"viewportCentersByFolder\" : {},\n"
        "  \"zoomLevelsByFolder\" : {}\n}");
}

TEST(ProjectStoreRecords, PointsEqualAcrossNegativeZero)
{
    EXPECT_EQ(CGPointCodable(0.0, -0.0), CGPointCodable(-0.0, 0.0));
    // 0.0 and -0.0 compare equal but differ in their bits. A hash taken from the raw bits could
    // put equal points into different buckets, so the hash has to treat both zeros alike.
    EXPECT_EQ(hashValue(CGPointCodable(0.0, -0.0)), hashValue(CGPointCodable(-0.0, 0.0)));
    EXPECT_EQ(CGPointCodable(Point { 3, 4 }).cgPoint(), (Point { 3, 4 }));
}

TEST(ProjectStoreRecords, EntryDefaultsAndDerivedValues)
{
    const auto entry = readBoard<FilesystemWorkspaceEntry>(entryJSON(""));
    // No ownership key means the file is the user's; the default is then written out, while an
    // absent path or parent is left out again.
    EXPECT_EQ(entry.ownership(), FilesystemCardFileOwnership::userFile);
    EXPECT_TRUE(entry.shadowEnabled);
    const auto written = encodeBoard(entry);
    EXPECT_EQ(*written.objectValue()->find("ownershipRawValue")->stringValue(), "userFile");
    EXPECT_EQ(written.objectValue()->find("shadowEnabled")->boolValue(), true);
    EXPECT_FALSE(written.objectValue()->contains("relativePath"));
    EXPECT_FALSE(written.objectValue()->contains("parentID"));

    auto mystery = readBoard<FilesystemWorkspaceEntry>(entryJSON(R"(, "ownershipRawValue": "tolvinManagedArtifact")"));
    EXPECT_EQ(mystery.ownership(), FilesystemCardFileOwnership::managedArtifact);
    // An unknown kind name is survived, not refused: this entry answers rich text, while a binding
    // with the same name answers link.
    mystery.kindRawValue = "mystery";
    EXPECT_EQ(mystery.kind(), CardKind::richText);
    EXPECT_EQ(FilesystemCardBinding("a.md", CardKind::link, FilesystemCardFileOwnership::userFile).kindRawValue, "link");
    FilesystemCardBinding mysteryBinding;
    mysteryBinding.kindRawValue = "mystery";
    EXPECT_EQ(mysteryBinding.kind(), CardKind::link);
}

TEST(ProjectStoreRecords, BoardFileDatesAreWholeSeconds)
{
    const std::string state = R"({"version": 7, "projectId": "any text", "createdAt": "2024-01-01T00:00:00Z",
        "updatedAt": "2024-01-01T00:00:00Z", "uiState": )"
        + std::string(uiStateJSON) + R"(, "entries": [)" + entryJSON("") + "]}";
    // The version number is not checked on decoding: 7 is read and kept. The project id may be any
    // text.
    EXPECT_EQ(readBoard<FilesystemWorkspaceState>(state).version, 7);
    std::string fractional = state;
    // find hits the first match, which is createdAt. The nine characters of “00:00:00Z” are
    // replaced by a time with half a second, and the file is refused instead of rounded.
    fractional.replace(fractional.find("00:00:00Z"), 9, "00:00:00.5Z");
    EXPECT_THROW(readBoard<FilesystemWorkspaceState>(fractional), DecodingError);
    std::string badPayload = state;
    // The 15 characters of the markdown pair give way to one with a number. A fault that deep in
    // one entry refuses the whole file.
    badPayload.replace(badPayload.find(R"("markdown": "m")"), 15, R"("markdown": 1)");
    EXPECT_THROW(readBoard<FilesystemWorkspaceState>(badPayload), DecodingError);
}

// A board file read where it stands takes its entries out of the parsed values one by one:
// the board, or the error and its coding path, are those of decoding the values in full.
TEST(ProjectStoreRecords, ABoardFileReadInPlaceDecodesAsItsValues)
{
    const std::string head = R"({"version": 1, "projectId": "P", "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z", "uiState": )"
        + std::string(uiStateJSON);
    const std::string good = entryJSON("");
    std::string badPayload = good;
    badPayload.replace(badPayload.find(R"("markdown": "m")"), 15, R"("markdown": 1)");
    // In order: three good entries, an empty list, a bad payload after a good entry, a number
    // among the entries, null, an object instead of a list, and no entries key.
    const std::string cases[] = {
        head + R"(, "entries": [)" + good + "," + good + "," + entryJSON(R"(, "relativePath": "Note.md")") + "]}",
        head + R"(, "entries": [])" + "}",
        head + R"(, "entries": [)" + good + "," + badPayload + "]}",
        head + R"(, "entries": [)" + good + R"(, 5]})",
        head + R"(, "entries": null})",
        head + R"(, "entries": {}})",
        head + "}",
    };
    for (const std::string& text : cases) {
        // Each way of reading ends in one string, the board or the error with its path, so a
        // single comparison covers success, failure and one of each.
        std::string inPlace;
        std::string inFull;
        try {
            inPlace = encodeBoard(CardCoding::readInPlace<FilesystemWorkspaceState>(text, CardCodingProfile::board)).serialized();
        } catch (const DecodingError& error) {
            inPlace = error.codingPathText() + ": " + error.what();
        }
        try {
            inFull = encodeBoard(CardCoding::read<FilesystemWorkspaceState>(text, CardCodingProfile::board)).serialized();
        } catch (const DecodingError& error) {
            inFull = error.codingPathText() + ": " + error.what();
        }
        EXPECT_EQ(inPlace, inFull) << text;
    }
}

TEST(ProjectStoreRecords, UnknownKeysAreDroppedOnWriting)
{
    auto value = AnyCodableValue::parse(uiStateJSON);
    // The key is accepted on reading but has no field to live in, so reading and writing a UI
    // state loses it.
    value.objectValue()->set("futureKey", AnyCodableValue(true));
    const auto state = CardCoding::decode<ProjectUIState>(value, CardCodingProfile::board);
    EXPECT_FALSE(encodeBoard(state).objectValue()->contains("futureKey"));
}

} // namespace
} // namespace tolvin::desktop
