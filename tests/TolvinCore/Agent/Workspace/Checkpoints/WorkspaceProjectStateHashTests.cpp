/*
 * Pins what enters the state hash and card hash of a project snapshot and what stays out. A
 * fixture board of two linked cards is hashed, altered by one small function at a time and hashed
 * again, and the result must stay or differ as the tables say. A golden file and a literal digest
 * fix the canonical JSON text and the hash of the whole board. Numbers that JSON cannot hold take
 * a second path, marked by a "hash_error:" prefix, which must still tell boards apart.
 */
#include "support/GoldenFile.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"
#include "Platform/Crypto.hpp"
#include "TolvinCore/Agent/Workspace/Project/WorkspaceProjectTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

using namespace tolvin;
using namespace tolvin::testing;
using Store = WorkspaceProjectMutationCheckpointStore;
using Snapshot = WorkspaceProjectSnapshot;

namespace {

// Turns a small number into a full UUID, so the fixture's parent, snap and group links can be
// followed by eye.
Uuid id(int number)
{
    return *Uuid::fromString(testID(number));
}

// A folder card holding a note card that snaps to it, stored child first.
Snapshot fixtureBoard()
{
    Snapshot snapshot;
    snapshot.rootURL = "/boards/fixture";
    snapshot.metadata = {
        .structureVersion = 3,
        .projectId = "proj/1",
        .createdAt = *DateTime::parseISO8601("2024-05-01T09:30:00Z"),
        .updatedAt = *DateTime::parseISO8601("2024-05-02T10:00:00Z"),
        .resourcesFolderName = "resources",
        .backgroundStyle = "Dots",
        .currentFolderId = id(1),
        .chatSidebarWidth = 320,
    };
    snapshot.folders = { { .path = ".", .zoomLevel = 1.5 } };
    // Index 0 holds id(2), the note, and index 1 holds id(1), the folder. Tests below use these
    // positions directly, so reordering the entries would change which card they edit.
    snapshot.cards = {
        {
            .id = id(2),
            .parentID = id(1),
            .title = "Notes/Ideas — é",
            .createdAt = *DateTime::parseISO8601("2024-05-01T09:30:00Z"),
            .path = "notes/a.md",
            .frame = { 10.5, -20, 120, 80 },
            .zIndex = 2,
            .snapConstraints = Snapshot::SnapConstraints { .left = Snapshot::SnapConstraint { id(1), "left", 0, { 1.5, 0 }, 8 } },
            .payload = JsonObject { { "type", "richText" },
                { "richText", JsonObject { { "markdown", "# Hi/there\n\tok" }, { "sourceURL", nullptr }, { "B", 1 }, { "a", 2.0 } } } },
        },
        {
            .id = id(1),
            .title = "Folder",
            .path = ".tolvin/workspace.json#" + testID(1),
            .frame = { 0, 0, 400, 300 },
            .payload = JsonObject { { "type", "folder" }, { "folder", JsonObject { { "layout", "stack" } } } },
            .groupStacks = { { "vertical", id(2), { id(2) }, 12.25 } },
        },
    };
    snapshot.checkedFiles = 2;
    snapshot.projectFingerprint = std::string(64, 'f');
    return snapshot;
}

// A SHA-256 digest is 32 bytes, hence 64 hex characters. Uppercase letters are rejected, and so is
// text carrying the "hash_error:" prefix.
bool isDigest(std::string_view text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Looks the card up by id because one case reverses the array. The id must be present, as the
// search result is dereferenced directly, and the reference lasts only as long as the snapshot's
// card array is left alone.
const Snapshot::CardRecord& card(const Snapshot& snapshot, int number)
{
    return *std::find_if(snapshot.cards.begin(), snapshot.cards.end(), [&](const auto& record) { return record.id == id(number); });
}

TEST(WorkspaceProjectStateHash, CanonicalTextOfTheFixtureBoardMatchesItsGoldenFile)
{
    const auto board = fixtureBoard();
    const auto text = Store::stateHashPayload(board).serialized(JsonWriteOptions::canonical());
    // A mismatch here shows which part of the text moved; the digest below can only tell that
    // something did.
    expectMatchesGolden(text, "Agent/WorkspaceCheckpoints/state-hash-canonical.json");
    // Any change to this digest changes every hash already stored in checkpoint files.
    EXPECT_EQ(Store::stateHash(board), "44d7a28d287febbb1b347b83b0bede707243b5570d39b04cc051bbc1ad47ced8");
    // Ties the card hash to its definition: SHA-256 in hex over the canonical JSON of the card's
    // payload, with nothing else mixed in.
    EXPECT_EQ(Store::cardHash(board.cards[1]), sha256Hex(Store::cardHashPayload(board.cards[1]).serialized(JsonWriteOptions::canonical())));
}

TEST(WorkspaceProjectStateHash, IgnoresEntryOrderTimesViewStateAndLoadDetails)
{
    const auto board = fixtureBoard();
    const auto hash = Store::stateHash(board);
    // Each function changes its own copy of the board, so a failure points to one field. The
    // fields listed here could be touched by moving, reopening or merely viewing a board, and must
    // not look like a content change.
    const std::pair<const char*, std::function<void(Snapshot&)>> unchanged[] = {
        { "cards in another order", [](Snapshot& s) { std::reverse(s.cards.begin(), s.cards.end()); } },
        { "project update time", [](Snapshot& s) { s.metadata.updatedAt += std::chrono::hours(5); } },
        { "card creation time", [](Snapshot& s) { s.cards[0].createdAt += std::chrono::hours(5); } },
        { "sidebars", [](Snapshot& s) { s.metadata.leftSidebarOpen = true; s.metadata.chatSidebarWidth = 500; } },
        { "folder viewport and zoom", [](Snapshot& s) { s.folders[0].viewportCenter = Snapshot::Point { 4, 4 }; s.folders[0].zoomLevel = 3; } },
        { "agent-guide card", [](Snapshot& s) { s.metadata.boardAgentGuideCardId = id(2); } },
        { "load details", [](Snapshot& s) { s.checkedFiles = 9; s.projectFingerprint = "x"; s.rootURL = "/elsewhere"; } },
    };
    for (const auto& [name, change] : unchanged) {
        auto changed = board;
        change(changed);
        EXPECT_EQ(Store::stateHash(changed), hash) << name;
        // Card 2 is found by id, since after the reversal it sits at index 1. The creation-time
        // case edits this very card, so it also proves that the time stays out of the card hash.
        EXPECT_EQ(Store::cardHash(card(changed, 2)), Store::cardHash(card(board, 2))) << name;
    }
}

TEST(WorkspaceProjectStateHash, ChangesWithEveryFieldThatShapesTheBoard)
{
    const auto board = fixtureBoard();
    const auto stateHash = Store::stateHash(board);
    // The reference is the note at index 0, the one card that the card edits below touch.
    const auto cardHash = Store::cardHash(board.cards[0]);
    // The last field tells whether the card's own hash changes too.
    const std::tuple<const char*, std::function<void(Snapshot&)>, bool> changes[] = {
        { "current folder", [](Snapshot& s) { s.metadata.currentFolderId.reset(); }, false },
        { "background", [](Snapshot& s) { s.metadata.backgroundStyle = "Grid"; }, false },
        { "title", [](Snapshot& s) { s.cards[0].title += "!"; }, true },
        { "frame", [](Snapshot& s) { s.cards[0].frame.width = 121; }, true },
        { "stacking order", [](Snapshot& s) { s.cards[0].zIndex = 3; }, true },
        { "parent", [](Snapshot& s) { s.cards[0].parentID.reset(); }, true },
        { "snap constraints", [](Snapshot& s) { s.cards[0].snapConstraints->left->gap = 9; }, true },
        { "group stacks", [](Snapshot& s) { s.cards[0].groupStacks.push_back({ "horizontal", id(1), {}, 0 }); }, true },
        { "content", [](Snapshot& s) { (*s.cards[0].payload.objectValue())["type"] = "text"; }, true },
    };
    for (const auto& [name, change, cardChanges] : changes) {
        auto changed = board;
        change(changed);
        EXPECT_NE(Store::stateHash(changed), stateHash) << name;
        // Compares two booleans so that both outcomes are tested. For "background" the card hash
        // stays equal, giving false as the table says; for "frame", width 120 becomes 121 and the
        // result must be true.
        EXPECT_EQ(Store::cardHash(changed.cards[0]) != cardHash, cardChanges) << name;
    }
}

TEST(WorkspaceProjectStateHash, EqualBoardsLoadedFromDifferentlyOrderedFilesHashAlike)
{
    const ProjectFolder first, second;
    const BoardEntry a { .id = testID(1), .payload = R"({"type":"text","text":{"value":"a/b"}})" };
    const BoardEntry b { .id = testID(2), .kind = "image", .payload = R"({"type":"image","image":{"url":"x.png","w":120.0}})" };
    // The same two entries are written in opposite order, so equal hashes mean that file order
    // does not leak through the loader into the state hash.
    first.writeBoard({ a, b });
    second.writeBoard({ b, a });
    const WorkspaceProjectSnapshotStore loader;
    EXPECT_EQ(Store::stateHash(loader.loadSnapshot(first.path())), Store::stateHash(loader.loadSnapshot(second.path())));
    // Even a default-constructed snapshot gets a proper digest, not an empty string or an error
    // marker.
    EXPECT_TRUE(isDigest(Store::stateHash(Snapshot {})));
}

TEST(WorkspaceProjectStateHash, CardsSharingAnIdAreBothHashedInSnapshotOrder)
{
    auto board = fixtureBoard();
    // With distinct ids the order of cards does not matter, as the reversal above shows. Once both
    // share an id, the id cannot order them, so their place in the snapshot decides and swapping
    // them changes the hash. Were one of them dropped or the tie broken by content, this would
    // need to be thought through again.
    board.cards[1].id = board.cards[0].id;
    auto swapped = board;
    std::swap(swapped.cards[0], swapped.cards[1]);
    EXPECT_NE(Store::stateHash(board), Store::stateHash(swapped));
}

// Repaired: with a bare "hash_error" every board holding a NaN hashed alike, so a change
// to such a card left no difference in its mutation checkpoint.
TEST(WorkspaceProjectStateHash, NumbersJSONCannotHoldStillTellBoardsApart)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    auto board = fixtureBoard();
    board.cards[0].frame.width = nan;

    const auto cardHash = Store::cardHash(board.cards[0]);
    ASSERT_TRUE(cardHash.starts_with("hash_error:")) << cardHash;
    // 11 is the length of "hash_error:"; what follows must be a full digest, which is what keeps
    // different contents apart.
    EXPECT_TRUE(isDigest(std::string_view(cardHash).substr(11))) << cardHash;
    // One such number in a single card marks the hash of the whole board.
    EXPECT_TRUE(Store::stateHash(board).starts_with("hash_error:"));
    // NaN never equals itself, yet the same content keeps giving the same text.
    const auto copy = board;
    EXPECT_EQ(Store::cardHash(copy.cards[0]), cardHash);
    EXPECT_EQ(Store::stateHash(copy), Store::stateHash(board));

    // The words, like the canonical text, are part of every stored hash of such a board.
    EXPECT_EQ(Store::digestHex(JsonArray { nan, infinity, -infinity, 1.0 }), "hash_error:" + sha256Hex("[NaN,Infinity,-Infinity,1]"));

    const std::pair<const char*, std::function<void(Snapshot&)>> otherBoards[] = {
        { "another title", [](Snapshot& s) { s.cards[0].title = "Other"; } },
        { "infinity for NaN", [&](Snapshot& s) { s.cards[0].frame.width = infinity; } },
        { "negative infinity", [&](Snapshot& s) { s.cards[0].frame.width = -infinity; } },
        { "NaN in the payload instead", [&](Snapshot& s) {
             // Puts the finite width back, so the payload holds the only NaN. The marked form must
             // therefore be chosen by looking inside the payload too, not just at the frame.
             s.cards[0].frame.width = 120;
             (*s.cards[0].payload.objectValue())["ratio"] = nan;
         } },
    };
    for (const auto& [name, change] : otherBoards) {
        auto other = board;
        change(other);
        // Each variant still holds a NaN or an infinity, so its hash has the prefix as well and
        // the difference must come from the digest part.
        EXPECT_NE(Store::cardHash(other.cards[0]), cardHash) << name;
        EXPECT_NE(Store::stateHash(other), Store::stateHash(board)) << name;
        EXPECT_TRUE(Store::cardHash(other.cards[0]).starts_with("hash_error:")) << name;
    }
}

} // namespace
