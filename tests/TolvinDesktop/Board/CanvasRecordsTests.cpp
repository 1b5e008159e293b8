/*
 * Exercises the saved form of a board: cards, history snapshots, history states and history
 * entries are turned into JSON, and the first three are read back and compared as whole records.
 * The decoding checks start from a valid encoding and drop or replace a key in a copy of it, so a
 * thrown error can be traced to that key. The last test leaves JSON aside and compares content
 * signatures, showing which edits to a card or snapshot count as a change of content and which do
 * not.
 */
#include "BoardTestSupport.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

TEST(BoardCoreRecords, CanvasCardReadsDefaultsAndWritesOptionalKeysOnlyWhenSet)
{
    // The parent and the snap constraints are the two optional parts. With both set the object has
    // 9 keys, while the bare card below has 7, so an unset part leaves no key behind.
    CanvasCard full = makeCard({ .id = fixedId(1), .position = { 3, 4 }, .parent = fixedId(2) });
    full.snapConstraints = CardSnapConstraints { .left = CardSnapConstraint(fixedId(3), CardSnapSide::left, 1, { 2, 3 }, 4) };
    EXPECT_EQ(full.toJSON().objectValue()->size(), 9u);
    EXPECT_EQ(CanvasCard::fromJSON(full.toJSON()), full);

    CanvasCard bare = makeCard({ .id = fixedId(1) });
    const AnyCodableValue bareJSON = bare.toJSON();
    EXPECT_EQ(bareJSON.objectValue()->size(), 7u);
    EXPECT_FALSE(bareJSON.objectValue()->contains("parentID"));

    // Id, card and position are copied from a valid encoding. The width key is present but holds a
    // default-constructed value and still reads as 360; height and z-index are absent and read as
    // 1200 and 0.
    JsonObject minimal;
    minimal.set("id", *bareJSON.objectValue()->find("id"));
    minimal.set("card", *bareJSON.objectValue()->find("card"));
    minimal.set("position", *bareJSON.objectValue()->find("position"));
    minimal.set("actualWidth", AnyCodableValue());
    const CanvasCard read = CanvasCard::fromJSON(AnyCodableValue(minimal));
    EXPECT_EQ(read.actualWidth, 360);
    EXPECT_EQ(read.actualHeight, 1200);
    EXPECT_EQ(read.zIndex, 0);
    EXPECT_FALSE(read.parentID);
    EXPECT_FALSE(read.snapConstraints);

    // A width of the wrong type throws rather than falling back to 360, unlike the empty width
    // above.
    JsonObject wrongType = minimal;
    wrongType.set("actualWidth", AnyCodableValue(std::string("wide")));
    EXPECT_THROW(CanvasCard::fromJSON(AnyCodableValue(wrongType)), DecodingError);
    JsonObject noPosition = minimal;
    noPosition.erase("position");
    EXPECT_THROW(CanvasCard::fromJSON(AnyCodableValue(noPosition)), DecodingError);
}

TEST(BoardCoreRecords, SnapshotsNeedTheirRequiredKeysAndRoundTrip)
{
    CanvasHistorySnapshot snapshot { .cards = makeCards({ { .id = fixedId(1) } }), .backgroundStyle = CanvasBackgroundStyle::grid };
    const AnyCodableValue json = snapshot.toJSON();
    EXPECT_FALSE(json.objectValue()->contains("currentFolderId"));
    EXPECT_EQ(CanvasHistorySnapshot::fromJSON(json), snapshot);

    // Each pass erases from a fresh copy, so a throw comes from the key named in the trace and not
    // from an earlier removal.
    for (const char* key : { "cards", "selectedCardIds", "backgroundStyle", "agentAffinityByScope" }) {
        SCOPED_TRACE(key);
        JsonObject missing = *json.objectValue();
        missing.erase(key);
        EXPECT_THROW(CanvasHistorySnapshot::fromJSON(AnyCodableValue(missing)), DecodingError);
    }
    // An unrecognised style string is an error too; it is not replaced by a default background.
    JsonObject lowerCase = *json.objectValue();
    lowerCase.set("backgroundStyle", AnyCodableValue(std::string("dots")));
    EXPECT_THROW(CanvasHistorySnapshot::fromJSON(AnyCodableValue(lowerCase)), DecodingError);

    const CanvasHistoryState empty;
    EXPECT_EQ(CanvasHistoryState::fromJSON(empty.toJSON()), empty);
    const CanvasHistoryEntry entry { .label = "Move Cards", .before = snapshot, .after = snapshot };
    EXPECT_FALSE(entry.toJSON().objectValue()->contains("mergeKey"));
}

TEST(BoardCoreRecords, TheContentSignatureFollowsContentNotSelectionCreationTimeOrSnaps)
{
    // The x of 0 matters to the negative zero row: -0.0 equals 0 but has a different sign bit, so
    // a signature built from the raw bits would change.
    const CanvasCard base = makeCard({ .id = fixedId(1), .position = { 0, 5 } });
    // The cards are assigned after the change has run, so a row must edit the card it is handed;
    // anything it put in snapshot.cards would be overwritten.
    auto signatureWith = [&](const std::function<void(CanvasCard&, CanvasHistorySnapshot&)>& change) {
        CanvasCard card = base;
        CanvasHistorySnapshot snapshot;
        change(card, snapshot);
        snapshot.cards = { makeSharedCard(card) };
        return snapshot.contentSignature();
    };
    const uint64_t original = signatureWith([](CanvasCard&, CanvasHistorySnapshot&) { });

    struct Case {
        const char* name;
        std::function<void(CanvasCard&, CanvasHistorySnapshot&)> change;
        bool changesSignature;
    };
    const Case cases[] = {
        { "selection", [](CanvasCard&, CanvasHistorySnapshot& s) { s.selectedCardIds = { fixedId(1) }; }, false },
        { "creation time", [](CanvasCard& c, CanvasHistorySnapshot&) { c.createdAt += std::chrono::hours(5); }, false },
        { "snap constraints", [](CanvasCard& c, CanvasHistorySnapshot&) { c.snapConstraints = CardSnapConstraints {}; }, false },
        { "negative zero", [](CanvasCard& c, CanvasHistorySnapshot&) { c.position.x = -0.0; }, false },
        { "width", [](CanvasCard& c, CanvasHistorySnapshot&) { c.actualWidth = 400; }, true },
        { "height", [](CanvasCard& c, CanvasHistorySnapshot&) { c.actualHeight = 400; }, true },
        { "z-index", [](CanvasCard& c, CanvasHistorySnapshot&) { c.zIndex = 1; }, true },
        { "parent", [](CanvasCard& c, CanvasHistorySnapshot&) { c.parentID = fixedId(9); }, true },
        { "title", [](CanvasCard& c, CanvasHistorySnapshot&) { c.card.title = "Other"; }, true },
        { "background", [](CanvasCard&, CanvasHistorySnapshot& s) { s.backgroundStyle = CanvasBackgroundStyle::plain; }, true },
    };
    // The signature is compared with the unchanged one for inequality, so a single expectation
    // covers both the rows that must differ and those that must not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(signatureWith(c.change) != original, c.changesSignature);
    }

    // Both snapshots share the same two card objects, so their order in the list is the sole
    // difference and must count as content.
    const auto two = makeCards({ { .id = fixedId(1) }, { .id = fixedId(2) } });
    EXPECT_NE((CanvasHistorySnapshot { .cards = two }).contentSignature(),
        (CanvasHistorySnapshot { .cards = { two[1], two[0] } }).contentSignature());
}

} // namespace
} // namespace tolvin::desktop::testing
