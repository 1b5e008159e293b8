// The undo-history file: its property-list form, the JSON form earlier versions wrote, and
// bytes that hold no history.
#include "BoardTestSupport.hpp"

#include "Model/Services/CanvasHistory/ProjectHistoryFile.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"

#include <gmock/gmock.h>
#include <plist/plist.h>

#include <limits>

namespace tolvin::desktop::testing {
namespace {

using namespace std::chrono_literals;

// A whole-microsecond time: what a property-list date keeps.
constexpr Date at(int64_t secondsSince2001) { return DateTime::referenceDate + std::chrono::seconds(secondsSince2001) + 250us; }

// The two steps mirror each other: one's before is the other's after. The redo step alone has a
// merge key, so an optional goes through the coding both present and absent.
PersistedProjectHistoryState sampleState()
{
    CanvasCard moved = makeCard({ .id = fixedId(1), .position = { 10.5, -3 }, .createdAt = at(600) });
    CanvasHistorySnapshot before { .cards = { makeSharedCard(moved) }, .selectedCardIds = { fixedId(1) } };
    moved.position = { 40, 50 };
    CanvasHistorySnapshot after { .cards = { makeSharedCard(moved) }, .currentFolderId = fixedId(9), .backgroundStyle = CanvasBackgroundStyle::grid };
    // The signature lies close to the lowest 64-bit integer, which a detour through a double would
    // not keep: doubles of that size are 1024 apart.
    return { .historyState = { .undoStack = { { .label = "Update Cards", .before = before, .after = after, .timestamp = at(700) } },
                 .redoStack = { { .label = "Edit Card", .before = after, .after = before, .mergeKey = "edit-X", .timestamp = at(800) } } },
        .historyCompatibilitySignature = std::numeric_limits<int64_t>::min() + 5 };
}

// Follows the path from the root, reading a step as an index where the node is an array and as a
// key otherwise. A step that leads nowhere gives PLIST_NONE, which lets a test ask for absence
// too. The nodes stay owned by the root.
plist_type nodeType(plist_t root, std::initializer_list<std::string_view> path)
{
    plist_t node = root;
    for (const auto& step : path) {
        if (!node)
            return PLIST_NONE;
        node = plist_get_node_type(node) == PLIST_ARRAY ? plist_array_get_item(node, std::stoi(std::string(step)))
                                                        : plist_dict_get_item(node, std::string(step).c_str());
    }
    return node ? plist_get_node_type(node) : PLIST_NONE;
}

TEST(BoardSyncHistoryFile, AHistoryIsABinaryPropertyListWithRealDatesAndReadsBackAsItWas)
{
    const PersistedProjectHistoryState state = sampleState();
    const std::string bytes = ProjectHistoryFile::encode(state);
    ASSERT_TRUE(bytes.starts_with("bplist00"));
    EXPECT_EQ(ProjectHistoryFile::decode(bytes), state);

    // The bytes are read again with libplist itself, since a round trip through the project's own
    // coder would not show a date stored as text or as a number.
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(nodeType(root, { "historyCompatibilitySignature" }), PLIST_UINT);
    EXPECT_EQ(nodeType(root, { "historyState", "undoStack", "0", "timestamp" }), PLIST_DATE);
    EXPECT_EQ(nodeType(root, { "historyState", "undoStack", "0", "before", "cards", "0", "createdAt" }), PLIST_DATE);
    EXPECT_EQ(nodeType(root, { "historyState", "undoStack", "0", "mergeKey" }), PLIST_NONE);
    EXPECT_EQ(nodeType(root, { "historyState", "redoStack", "0", "mergeKey" }), PLIST_STRING);
    int32_t seconds = 0, micros = 0;
    plist_get_date_val(plist_dict_get_item(plist_array_get_item(plist_dict_get_item(plist_dict_get_item(root, "historyState"), "undoStack"), 0),
                           "timestamp"),
        &seconds, &micros);
    EXPECT_EQ(seconds, 700) << "property-list dates count from 2001";
    EXPECT_EQ(micros, 250);
    // Frees the whole tree; the nodes fetched above are borrowed from it and must not be freed on
    // their own.
    plist_free(root);
}

// Today's dates fill a double to its last bit, and a file's microseconds come back truncated,
// sometimes one early: a history read from its file and stored again (quitting without an
// edit) must leave the file as it is.
TEST(BoardSyncHistoryFile, AHistoryReadBackIsNotWrittenAgain)
{
    tolvin::testing::TestFolder folder;
    const std::filesystem::path file = folder.path() / "history";
    PersistedProjectHistoryState state = sampleState();
    int rewritten = 0;
    // A step of 9,973 gives 101 fractions, from 0 to 997,300 microseconds, with varied last
    // digits.
    for (int64_t micros = 0; micros < 1'000'000; micros += 9'973) {
        // At this size a double is good to 2^-23 seconds, about 0.12 microseconds, so a fraction
        // is usually stored a little high or low, and truncating a low one loses a whole
        // microsecond.
        state.historyState.undoStack[0].timestamp
            = DateTime::referenceDate + std::chrono::seconds(819'300'000) + std::chrono::microseconds(micros);
        ASSERT_TRUE(ProjectHistoryFile::write(state, file));
        const std::string written = FileSystem::readFile(file);
        const auto read = ProjectHistoryFile::read(folder.path(), "history");
        ASSERT_TRUE(read);
        ASSERT_TRUE(ProjectHistoryFile::write(*read, file));
        // The files are compared as bytes, since that is what must not change. Differences are
        // counted so that the report says how many of the times went wrong.
        if (FileSystem::readFile(file) != written)
            ++rewritten;
    }
    EXPECT_EQ(rewritten, 0);
}

TEST(BoardSyncHistoryFile, EarlierJSONFilesAreReadWithTheirDateForms)
{
    const PersistedProjectHistoryState state = sampleState();
    AnyCodableValue json;
    {
        // The strategy holds for this block alone: it is in force while the JSON is written and
        // gone when decode() runs below, which must know the date forms by itself.
        const DateCodingScope dates(DateCodingStrategy::iso8601);
        json = JsonKeyedWriter().encode("historyState", state.historyState).encode("historyCompatibilitySignature", int64_t(42)).finish();
    }
    auto& undo = *(*json.objectValue()->find("historyState")->objectValue()->find("undoStack")->arrayValue())[0].objectValue();
    auto& redo = *(*json.objectValue()->find("historyState")->objectValue()->find("redoStack")->arrayValue())[0].objectValue();
    // Seconds since 1970, and ISO 8601 text with fractional seconds.
    undo.set("timestamp", AnyCodableValue(978307200.0 + 700.5));
    // 13 minutes and 20.125 seconds are the 800125 ms expected below; in the line above, 978307200
    // is the start of 2001 counted from 1970.
    redo.set("timestamp", AnyCodableValue(std::string("2001-01-01T00:13:20.125Z")));

    const auto read = ProjectHistoryFile::decode(json.serialized());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->historyCompatibilitySignature, 42);
    EXPECT_EQ(read->historyState.undoStack[0].timestamp, DateTime::referenceDate + 700500ms);
    EXPECT_EQ(read->historyState.redoStack[0].timestamp, DateTime::referenceDate + 800125ms);
    // Whole-second text, as the cards' creation times were written.
    EXPECT_EQ(read->historyState.undoStack[0].before.cards[0]->createdAt, DateTime::referenceDate + 600s);

    undo.set("timestamp", AnyCodableValue(true));
    EXPECT_EQ(ProjectHistoryFile::decode(json.serialized()), std::nullopt) << "a boolean date was read";
}

TEST(BoardSyncHistoryFile, BytesThatHoldNoHistoryAreNoHistory)
{
    const std::string valid = ProjectHistoryFile::encode(sampleState());
    // Builds a well-formed property list whose historyState is a string and not a dictionary. The
    // dictionary takes over the string node, so freeing the dictionary frees both.
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "historyState", plist_new_string("none"));
    char* foreign = nullptr;
    uint32_t foreignLength = 0;
    plist_to_bin(dict, &foreign, &foreignLength);
    const std::string foreignPlist(foreign, foreignLength);
    plist_to_bin_free(foreign);
    plist_free(dict);

    // The damage ranges from a bare header and half a file to well-formed input of the wrong
    // shape. The JSON object with two empty stacks has no signature, and is refused.
    const std::vector<std::string> damaged {
        "",
        "not a history",
        "bplist00",
        valid.substr(0, valid.size() / 2),
        std::string("bplist00") + std::string(64, '\xff'),
        foreignPlist,
        "null",
        R"({"historyState": {"undoStack": [], "redoStack": []}})",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>historyState</key>",
    };
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(bytes.substr(0, 40));
        EXPECT_EQ(ProjectHistoryFile::decode(bytes), std::nullopt);
    }
    // A history with a value a property list cannot keep is not written.
    PersistedProjectHistoryState withNaN = sampleState();
    CanvasCard odd = *withNaN.historyState.undoStack[0].after.cards[0];
    odd.position.x = std::numeric_limits<double>::quiet_NaN();
    withNaN.historyState.undoStack[0].after.cards = { makeSharedCard(odd) };
    tolvin::testing::TestFolder folder;
    // The refused write must also leave no file behind, not even an empty one.
    EXPECT_FALSE(ProjectHistoryFile::write(withNaN, folder.path() / "history"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "history"));
}

} // namespace
} // namespace tolvin::desktop::testing
