/*
 * Loads project folders from disk and checks the snapshot: metadata, card records, diagnostics,
 * number of files read and fingerprint. Most tests write content files and a board file through
 * ProjectFolder, call load() and compare the result. Two levels of failure run through them: a
 * board file that cannot be read or decoded throws and ends the load, while a bad content file
 * becomes a diagnostic and the remaining cards still load. Cards and diagnostics are separate
 * lists in board order, so an index into either skips the entries that went to the other. Further
 * tests cover entries loaded piece by piece, paths and links that leave the project, and special
 * files.
 */
#include "Agent/Workspace/Cards/TableCSV.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotError.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"
#include "TolvinCore/Agent/Workspace/Cards/CardStorageTestSupport.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Url.hpp"
#include "WorkspaceProjectTestSupport.hpp"
#include "support/FixtureBoards.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sys/stat.h>

using namespace tolvin;
using namespace tolvin::testing;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

const WorkspaceProjectSnapshotStore store;

WorkspaceProjectSnapshot load(const ProjectFolder& project)
{
    return store.loadSnapshot(project.path());
}

// Front matter with the link marker makes a Markdown file load as a link card; the text after it
// becomes the link's richText.
const std::string linkMarkdown = "---\ntolvin-kind: link\nurl: https://example.com\n---\nBody\n";

TEST(WorkspaceProjectSnapshotStore, FolderWithoutBoardFileIsAnEmptyBoard)
{
    const ProjectFolder project;
    const auto snapshot = load(project);
    EXPECT_EQ(snapshot.storageMode, WorkspaceProjectStorageMode::filesystem);
    EXPECT_TRUE(snapshot.cards.empty());
    EXPECT_TRUE(snapshot.loadDiagnostics.empty());
    EXPECT_EQ(snapshot.checkedFiles, 0);
    EXPECT_EQ(snapshot.metadata.structureVersion, 1);
    // Without a board file there is no stored id, so the hash of the folder's path takes its
    // place.
    EXPECT_EQ(snapshot.metadata.projectId, sha256Hex(project.path().native()));
    // The id follows the folder, however its path is spelt.
    EXPECT_EQ(store.loadSnapshot(project.path() / "." / "").metadata.projectId, snapshot.metadata.projectId);
    // The dates are default values and not the time of the load, so loading an untouched folder
    // again gives the same metadata.
    EXPECT_EQ(snapshot.metadata.createdAt, Date {});
    EXPECT_EQ(snapshot.metadata.updatedAt, Date {});
    EXPECT_EQ(snapshot.metadata.backgroundStyle, "Dots");
    EXPECT_EQ(snapshot.metadata.resourcesFolderName, "resources");
    EXPECT_TRUE(snapshot.metadata.agentAffinityByScope.empty());
    ASSERT_EQ(snapshot.folders.size(), 1u);
    EXPECT_EQ(snapshot.folders[0], (WorkspaceProjectSnapshot::FolderRecord { .path = "." }));
    EXPECT_EQ(snapshot.projectFingerprint, sha256Hex(""));
}

TEST(WorkspaceProjectSnapshotStore, ReadsMetadataRootFolderAndCardRecords)
{
    // The "extra" key is unknown to the loader and must still come through in the card's payload.
    const ProjectFolder project;
    const std::string stacks = R"({"type":"folder","folder":{"groupStacks":[{"axis":"vertical","anchorId":")" + testID(2)
        + R"(","orderedIds":[")" + testID(2) + R"("],"crossOffset":0}]},"extra":{"kept":true}})";
    // The folder card's layout has an unknown key and a null snap constraint, and both must be
    // accepted. The second card's relativePath is blank, which counts as having no content file.
    project.writeBoard({
                           { .id = testID(1), .kind = "folder", .payload = stacks,
                               .layout = R"({"position":{"x":10,"y":-2.5},"zIndex":7,"actualWidth":300,"actualHeight":200,"ignored":1,)"
                                         R"("snapConstraints":{"left":null}})" },
                           { .id = testID(2), .relativePath = "  ", .parentID = testID(1), .payload = R"({"type":"image","image":{"url":"a.png"}})" },
                       },
        R"({"backgroundStyle":"Grid","viewportCenter":{"x":1,"y":2},"zoomLevelsByFolder":{"root":1.5,"other":3},"chatSidebarOpen":false,)"
        R"("agentAffinityByScope":{"board":")" + testID(9) + R"("}})");
    const auto snapshot = load(project);
    ASSERT_EQ(snapshot.cards.size(), 2u);
    EXPECT_EQ(snapshot.metadata.structureVersion, 3);
    EXPECT_EQ(snapshot.metadata.projectId, "test-project");
    EXPECT_EQ(DateTime::formatISO8601(snapshot.metadata.updatedAt), "2024-05-02T10:00:00Z");
    EXPECT_EQ(snapshot.metadata.backgroundStyle, "Grid");
    EXPECT_EQ(snapshot.metadata.chatSidebarOpen, false);
    EXPECT_FALSE(snapshot.metadata.leftSidebarOpen);
    EXPECT_EQ(snapshot.metadata.agentAffinityByScope.at("board"), Uuid::fromString(testID(9)));
    // The root folder's record takes the zoom level stored under "root", 1.5, and not the 3 stored
    // under "other".
    EXPECT_EQ(snapshot.folders[0], (WorkspaceProjectSnapshot::FolderRecord { .path = ".", .viewportCenter = WorkspaceProjectSnapshot::Point { 1, 2 }, .zoomLevel = 1.5 }));

    const auto& folder = snapshot.cards[0];
    // A card without a content file is addressed by the board file's path, a "#" and the card's
    // id.
    EXPECT_EQ(folder.path, ".tolvin/workspace.json#" + testID(1));
    EXPECT_EQ(folder.frame, (WorkspaceProjectSnapshot::Frame { 10, -2.5, 300, 200 }));
    EXPECT_EQ(folder.zIndex, 7);
    // A snapConstraints object whose one value is null loads as present but empty. The child card,
    // which has no such key, gets no constraints at all.
    ASSERT_TRUE(folder.snapConstraints);
    EXPECT_TRUE(folder.snapConstraints->all().empty());
    EXPECT_EQ(folder.payload, AnyCodableValue::parse(stacks));
    ASSERT_EQ(folder.groupStacks.size(), 1u);
    EXPECT_EQ(folder.groupStacks[0].axis, "vertical");
    EXPECT_FALSE(folder.folderID);

    const auto& child = snapshot.cards[1];
    EXPECT_EQ(child.parentID, Uuid::fromString(testID(1)));
    EXPECT_EQ(child.path, ".tolvin/workspace.json#" + testID(2));
    EXPECT_FALSE(child.snapConstraints);
    EXPECT_TRUE(child.groupStacks.empty());
    // Only the board file counts as read: the image URL in the second card's payload is not
    // opened.
    EXPECT_EQ(snapshot.checkedFiles, 1);
}

TEST(WorkspaceProjectSnapshotStore, BoardFileThatDoesNotDecodeFailsTheWholeLoad)
{
    // The entry text stops before its closing brace and the head before its closing bracket. Each
    // case below adds its own last fields and then "}]}", which closes the entry, the list and the
    // board.
    const std::string entry = R"({"id":")" + testID(1) + R"(","kindRawValue":"richText","title":"T","createdAt":"2024-05-01T09:30:00Z",)"
                              R"("layout":{"position":{"x":0,"y":0},"zIndex":0,"actualWidth":1,"actualHeight":1})";
    const std::string head = R"({"version":1,"projectId":"p","createdAt":"2024-05-01T09:30:00Z","updatedAt":"2024-05-01T09:30:00Z","uiState":{},"entries":[)";
    // This board has no entries, so the fraction in createdAt is the only thing that can make it
    // fail.
    const std::string fractional = R"({"version":1,"projectId":"p","createdAt":"2024-05-01T09:30:00.5Z","updatedAt":"2024-05-01T09:30:00Z","uiState":{},"entries":[]})";
    for (const std::string& board : {
             head + entry + R"(,"payload":null}]})",                       // no shadowEnabled
             head + entry + R"(,"shadowEnabled":true}]})",                 // no payload
             fractional,
             head + entry + R"(,"shadowEnabled":true,"payload":1,"parentID":7}]})", // mistyped optional
             std::string("{not json"),
             std::string("\xff\xfe"),
             // An integer beyond 64 bits takes the slower reader, which must stop at the
             // nesting limit too.
             R"({"n":18446744073709551616,"a":)" + std::string(20'000, '[') + std::string(20'000, ']') + "}",
         }) {
        // The trace is cut to 80 characters because the deeply nested board is more than 40,000
        // characters long.
        SCOPED_TRACE(board.substr(0, 80));
        const ProjectFolder project;
        project.write(".tolvin/workspace.json", board);
        try {
            load(project);
            ADD_FAILURE() << "loaded";
        } catch (const WorkspaceProjectSnapshotError& error) {
            EXPECT_EQ(error.kind(), WorkspaceProjectSnapshotError::Kind::decodeFailed);
            EXPECT_EQ(error.path(), ".tolvin/workspace.json");
            EXPECT_TRUE(std::string(error.what()).starts_with("Failed to decode .tolvin/workspace.json: ")) << error.what();
        }
    }
}

TEST(WorkspaceProjectSnapshotStore, LargeBoardLoadsInOrderAndFailsAtItsFirstBadEntry)
{
    // Large enough for the entries to be decoded on several threads.
    const auto entries = [](std::map<int, std::function<void(BoardEntry&)>> spoiled) {
        std::vector<BoardEntry> entries;
        // Entry i gets id number i + 1 and z-index i, so a card that lands in the wrong place
        // shows up in both fields.
        for (int i = 0; i < 3000; ++i) {
            entries.push_back({ .id = testID(i + 1), .layout = R"({"position":{"x":0,"y":0},"zIndex":)" + std::to_string(i) + R"(,"actualWidth":1,"actualHeight":1})" });
            // The contains() check comes first because operator[] would insert an empty function
            // for a missing key, and calling that throws.
            if (spoiled.contains(i))
                spoiled[i](entries.back());
        }
        return entries;
    };
    const ProjectFolder project;
    project.writeBoard(entries({}));
    const auto snapshot = load(project);
    ASSERT_EQ(snapshot.cards.size(), 3000u);
    for (size_t i = 0; i < snapshot.cards.size(); ++i) {
        ASSERT_EQ(snapshot.cards[i].id, Uuid::fromString(testID(int(i) + 1)));
        ASSERT_EQ(snapshot.cards[i].zIndex, int64_t(i));
    }

    // Writes the board with the given entries spoiled and returns the load's error text, or
    // "loaded" if nothing was thrown. The same folder is used again, so each call replaces the
    // previous board.
    const auto failure = [&](std::map<int, std::function<void(BoardEntry&)>> spoiled) {
        project.writeBoard(entries(std::move(spoiled)));
        try {
            load(project);
        } catch (const WorkspaceProjectSnapshotError& error) {
            return std::string(error.what());
        }
        return std::string("loaded");
    };
    const auto badLayout = [](BoardEntry& entry) { entry.layout = "7"; };
    const auto badParent = [](BoardEntry& entry) { entry.parentID = "not-an-id"; };
    // Entry 1500 alone gives the reference text. Entry 2900 alone must give a different one, or
    // the last check could not tell which entry was reported. With both spoiled, the earlier entry
    // must win, whichever thread meets its error first.
    const std::string first = failure({ { 1500, badLayout } });
    EXPECT_NE(first, "loaded");
    EXPECT_NE(failure({ { 2900, badParent } }), first);
    EXPECT_EQ(failure({ { 1500, badLayout }, { 2900, badParent } }), first);
}

// A cache that reloads single entries must get what a whole load makes of them: on every
// fixture board, the entries read from their texts alone give the whole load's records and
// diagnostics in order, with the files they read, and a board that fails to load fails
// there too (its rest does not decode, or an entry does not).
TEST(WorkspaceProjectSnapshotStore, EntriesLoadedFromTheirTextsAloneAsTheWholeLoadLoadsThem)
{
    const auto boards = fixtureBoards();
    // Guards against a test that passes because hardly any boards were found.
    ASSERT_GE(boards.size(), 10u);
    for (const auto& board : boards) {
        SCOPED_TRACE(board.string());
        std::optional<WorkspaceProjectSnapshot> whole;
        try {
            // Recording sources supplies the entry texts, entry sources and read files compared
            // below. The fingerprint plays no part here and is turned off.
            whole = store.loadSnapshot(board, { .fingerprint = false, .recordSources = true });
        } catch (const std::exception&) {
        }
        // These live outside the try block because they are compared afterwards, and because the
        // string views made inside it point into the bytes that entries holds.
        std::optional<WorkspaceProjectSnapshotStore::BoardFileEntries> entries;
        std::vector<WorkspaceProjectSnapshotStore::EntryLoad> loads;
        bool piecesLoad = true;
        try {
            entries = store.readBoardFileEntries(board);
            std::vector<std::string_view> texts;
            // The reader may return nothing, and then the loop runs over an empty vector. The
            // offsets are positions in the board file's bytes, so each view is one entry's own
            // text.
            for (const auto& text : entries ? entries->entries : std::vector<WorkspaceProjectSnapshot::EntryText> {})
                texts.push_back(entries->bytes->view().substr(text.offset, text.length));
            loads = store.loadEntries(board, texts);
        } catch (const std::exception&) {
            piecesLoad = false;
        }
        if (!whole) {
            // Either way of failing will do: no entries are returned, or reading or loading them
            // throws.
            EXPECT_TRUE(!entries || !piecesLoad) << "a board that fails to load";
            continue;
        }
        ASSERT_TRUE(entries && piecesLoad);
        ASSERT_TRUE(whole->entryTexts);
        ASSERT_EQ(entries->entries.size(), whole->entryTexts->size());
        // Texts known from before, wherever they are and whichever are, only spare scanning.
        const auto placesOf = [&](const std::vector<WorkspaceProjectSnapshot::EntryText>& earlier) {
            std::vector<std::pair<uint64_t, uint64_t>> places;
            const auto read = store.readBoardFileEntries(board, earlier);
            for (const auto& text : read->entries)
                places.emplace_back(text.offset, text.hash);
            return places;
        };
        const auto places = placesOf({});
        auto earlier = *whole->entryTexts;
        EXPECT_EQ(placesOf(earlier), places);
        // Spoils every second hint by flipping the lowest bit of its hash, so that it no longer
        // matches its entry.
        for (size_t index = 0; index < earlier.size(); index += 2)
            earlier[index].hash ^= 1;
        // Reverses the first half, rounded up, so hints also stand in the wrong places: with 5
        // entries, 5 - 2 = 3 are turned round. Stale or misplaced hints must not change the
        // offsets or hashes.
        std::reverse(earlier.begin(), earlier.end() - std::ptrdiff_t(earlier.size() / 2));
        EXPECT_EQ(placesOf(earlier), places);
        // The piecewise load gives one outcome per entry, while the whole load splits them into
        // two lists, so each list needs its own counter. Outcomes of record, diagnostic, record
        // are compared with cards[0], loadDiagnostics[0] and cards[1].
        size_t card = 0;
        size_t failure = 0;
        // The board file's read comes first.
        std::vector<WorkspaceProjectSnapshot::ReadFile> readFiles;
        // The entry loads report only the files that entries read, so the board file's record is
        // borrowed from the whole load to line the two lists up.
        if (entries->bytes && !whole->readFiles.empty())
            readFiles.push_back(whole->readFiles.front());
        for (size_t index = 0; index < loads.size(); ++index) {
            EXPECT_EQ(entries->entries[index].hash, (*whole->entryTexts)[index].hash);
            // Entry sources run parallel to the entries, failed ones included, so the entry index
            // is used here and not the card counter.
            EXPECT_EQ(loads[index].relativePath, whole->entrySources[index].relativePath);
            if (const auto* record = std::get_if<WorkspaceProjectSnapshot::CardRecord>(&loads[index].outcome)) {
                ASSERT_LT(card, whole->cards.size());
                EXPECT_EQ(*record, whole->cards[card++]);
            } else {
                ASSERT_LT(failure, whole->loadDiagnostics.size());
                EXPECT_EQ(std::get<WorkspaceCompileDiagnostic>(loads[index].outcome), whole->loadDiagnostics[failure++]);
            }
            readFiles.insert(readFiles.end(), loads[index].readFiles.begin(), loads[index].readFiles.end());
        }
        // Both counters must end at their list's size; otherwise the whole load has cards or
        // diagnostics that the pieces did not give.
        EXPECT_EQ(card, whole->cards.size());
        EXPECT_EQ(failure, whole->loadDiagnostics.size());
        ASSERT_EQ(readFiles.size(), whole->readFiles.size());
        for (size_t index = 0; index < readFiles.size(); ++index) {
            EXPECT_EQ(readFiles[index].path, whole->readFiles[index].path);
            EXPECT_EQ(readFiles[index].contentHash, whole->readFiles[index].contentHash);
        }
    }
}

TEST(WorkspaceProjectSnapshotStore, ReadsEachContentKindIntoItsRuntimePayload)
{
    const ProjectFolder project;
    project.write("notes.md", "# Title\n");
    project.write("data.csv", "a,b\r\n1\r\n");
    project.write("linked.MD", linkMarkdown);
    project.write("old.LINK.json", R"({"url":"https://old.example","sanitizedHTML":"<p>x</p>","rowItems":[{"label":"L","type":"todo","todo":{"is_checked":true}}]})");
    project.write("page/index.html", "<p>hi</p>");
    project.write("page/script.js", "run()");
    // Most stored kinds contradict the file on purpose: notes.md is stored as a link and page as a
    // folder. The checks below show that the content decides the type of the runtime payload.
    project.writeBoard({
        { .id = testID(1), .relativePath = "notes.md", .kind = "link", .payload = R"({"richText":"old","link":{"kept":1}})" },
        { .id = testID(2), .relativePath = "data.csv", .kind = "richText", .payload = R"({"table":{"title":"T","columns":["x"]}})" },
        { .id = testID(3), .relativePath = "linked.MD", .kind = "richText", .payload = R"({"ignored":true})" },
        { .id = testID(4), .relativePath = "old.LINK.json", .kind = "image" },
        { .id = testID(5), .relativePath = "page", .kind = "folder", .payload = R"({"html":"replaced"})" },
        { .id = testID(6), .relativePath = "missing.png", .kind = "image", .payload = R"({"image":{"url":"missing.png"}})" },
    });
    const auto snapshot = load(project);
    ASSERT_TRUE(snapshot.loadDiagnostics.empty()) << snapshot.loadDiagnostics[0].message;
    ASSERT_EQ(snapshot.cards.size(), 6u);

    const auto& richText = snapshot.cards[0].payload;
    // The file's text replaces the stored richText, "old", while the link object beside it is
    // kept.
    EXPECT_EQ(canonical(richText),
        R"({"link":{"kept":1},"richText":{"markdown":"# Title\n","sourceURL":")" + Url::fromFilePath(project.path() / "notes.md").string()
            + R"("},"type":"richText"})");
    // The file's columns replace the stored "x" and the stored title stays. The row "1" has one
    // cell for two columns and is padded with an empty one.
    EXPECT_EQ(canonical(snapshot.cards[1].payload),
        R"({"table":{"columns":["a","b"],"rows":[["1",""]],"title":"T"},"type":"table"})");
    const auto& link = *snapshot.cards[2].payload["link"];
    EXPECT_EQ(*link["url"], AnyCodableValue("https://example.com"));
    EXPECT_EQ(*link["richText"], AnyCodableValue("Body\n"));
    // A link read from Markdown does not carry over unrelated keys of the stored payload.
    EXPECT_FALSE(snapshot.cards[2].payload["ignored"]);

    const auto& legacy = *snapshot.cards[3].payload["link"];
    // The link object is filled out to its full set of 14 keys: a field the file lacks, such as
    // summary, is present as null. The file's sanitizedHTML is not taken over and is null as well.
    EXPECT_EQ(legacy.objectValue()->size(), 14u);
    EXPECT_TRUE(legacy["sanitizedHTML"]->isNull());
    EXPECT_TRUE(legacy["summary"]->isNull());
    EXPECT_EQ(*legacy["source"], AnyCodableValue("remote"));
    // The old row's is_checked of true is turned into the value "completed".
    EXPECT_EQ(*(*legacy["rowItems"])[0]->operator[]("value"), AnyCodableValue("completed"));

    // The folder holds no style sheet, so css is an empty string; its absence is no failure.
    EXPECT_EQ(canonical(snapshot.cards[4].payload), R"x({"html":{"css":"","html":"<p>hi</p>","js":"run()"},"type":"html"})x");
    // An image's file is not read, so the card loads although the file is missing. It keeps its
    // stored payload, takes the file's path and adds nothing to the file count or the fingerprint.
    EXPECT_EQ(snapshot.cards[5].payload, AnyCodableValue::parse(R"({"image":{"url":"missing.png"}})"));
    EXPECT_EQ(snapshot.cards[5].path, "missing.png");

    // Board file, one file per card that read one, two for the HTML folder.
    EXPECT_EQ(snapshot.checkedFiles, 1 + 4 + 2);
    // The fingerprint has one line per file read, its path and the hash of its raw bytes. The HTML
    // folder therefore adds two lines, and the CSV is hashed with its original line ends.
    EXPECT_EQ(snapshot.projectFingerprint, WorkspaceProjectSnapshotStore::makeFingerprint({
        ".tolvin/workspace.json:" + sha256Hex(FileSystem::readFile(project.path() / ".tolvin/workspace.json")),
        "notes.md:" + sha256Hex("# Title\n"),
        "data.csv:" + sha256Hex("a,b\r\n1\r\n"),
        "linked.MD:" + sha256Hex(linkMarkdown),
        "old.LINK.json:" + sha256Hex(FileSystem::readFile(project.path() / "old.LINK.json")),
        "page/index.html:" + sha256Hex("<p>hi</p>"),
        "page/script.js:" + sha256Hex("run()"),
    }));
}

TEST(WorkspaceProjectSnapshotStore, FilesAndFoldersDecideTheKindWhereTheyCan)
{
    const ProjectFolder project;
    project.write("plain.markdown", "no front matter");
    project.write("withindex/index.html", "<p/>");
    project.write("empty/.keep", "");
    // Markdown without front matter loads as rich text even when stored as a link, and a folder
    // with index.html as HTML even when stored as a folder. A folder without index.html keeps its
    // stored payload unless its kind is html, which needs that file. The path "." is the project
    // root itself and is allowed.
    project.writeBoard({
        { .id = testID(1), .relativePath = "plain.markdown", .kind = "link" },
        { .id = testID(2), .relativePath = "withindex", .kind = "folder" },
        { .id = testID(3), .relativePath = "empty", .kind = "table", .payload = R"({"folder":{}})" },
        { .id = testID(4), .relativePath = "empty", .kind = "html" },
        { .id = testID(5), .relativePath = ".", .kind = "richText", .payload = "7" },
    });
    const auto snapshot = load(project);
    ASSERT_EQ(snapshot.cards.size(), 4u);
    EXPECT_EQ(*snapshot.cards[0].payload["type"], AnyCodableValue("richText"));
    EXPECT_EQ(*snapshot.cards[1].payload["type"], AnyCodableValue("html"));
    EXPECT_EQ(snapshot.cards[2].payload, AnyCodableValue::parse(R"({"folder":{}})"));
    // Index 3 is the fifth entry, because the fourth failed and left no card.
    EXPECT_EQ(snapshot.cards[3].path, ".");
    EXPECT_EQ(snapshot.cards[3].payload, AnyCodableValue(7));
    ASSERT_EQ(snapshot.loadDiagnostics.size(), 1u);
    EXPECT_EQ(snapshot.loadDiagnostics[0].message, "Failed to decode empty: HTML folder is missing index.html.");
}

TEST(WorkspaceProjectSnapshotStore, FailedEntriesBecomeParseCardDiagnosticsAndLoadingGoesOn)
{
    // The fields are std::string and not const char* because the last case has a NUL inside its
    // path and message, which a C string would cut short.
    struct Case {
        std::string relativePath;
        std::string kind;
        std::string message;
    };
    // 4,000 header cells over 4,000 blank lines: 16 million empty cells if padded.
    std::string sparseCSV(3'999, ',');
    sparseCSV += std::string(4'001, '\n');
    // The number is 2 to the power of 64, one more than an unsigned 64-bit integer holds, so the
    // nesting limit is tested here on the reader for such numbers.
    const std::string deepLink = R"({"url":"https://example.org","n":18446744073709551616,"images":)" + std::string(20'000, '[') + std::string(20'000, ']') + "}";
    // Messages show the path as the board has it, while the check sees it trimmed: " /abs.md" is
    // refused as absolute despite its leading space. For an HTML folder the message names the file
    // that failed inside it.
    const std::vector<Case> cases {
        { "/etc/hosts", "richText", "Failed to decode /etc/hosts: Invalid relative path." },
        { " /abs.md", "richText", "Failed to decode  /abs.md: Invalid relative path." },
        { "../outside.md", "richText", "Failed to decode ../outside.md: Resolved path escapes the project root." },
        { "sub/../../x.md", "richText", "Failed to decode sub/../../x.md: Resolved path escapes the project root." },
        { "latin1.md", "richText", "Failed to decode latin1.md: Expected UTF-8 text." },
        { "quote.csv", "table", "Failed to decode quote.csv: Expected valid UTF-8 CSV content." },
        { "latin1.txt.csv", "table", "Failed to decode latin1.txt.csv: Expected valid UTF-8 CSV content." },
        { "bad.link.json", "link", "Failed to decode bad.link.json: Expected to decode Int but found a string instead. (at currentImageIndex)" },
        { "kindless", "link", "Failed to decode kindless: Markdown front matter is missing `tolvin-kind: link`." },
        { "web", "html", "Failed to decode web/script.js: Expected UTF-8 text." },
        { "deep.link.json", "link", "Failed to decode deep.link.json: The given data was not valid JSON." },
        { "sparse.csv", "table",
            "Failed to decode sparse.csv: Rows are too short for the table's 4000 columns: padding them would add 15996000 empty cells, "
            "more than the " + std::to_string(maximumCSVPaddingCells(sparseCSV.size())) + " allowed for a text of " + std::to_string(sparseCSV.size()) + " bytes." },
        // The system call would stop at the NUL and open a path no check has seen.
        { "x.md\0/../../y.md"s, "richText", "Failed to decode x.md\0/../../y.md: Invalid relative path."s },
    };
    const ProjectFolder project;
    // The byte E9 would need continuation bytes after it in UTF-8, so this text is invalid.
    project.write("latin1.md", "caf\xe9");
    // The quote opens in the middle of an unquoted field, which the CSV reader refuses.
    project.write("quote.csv", "a,b\n1,x\"y\"\n");
    project.write("latin1.txt.csv", "caf\xe9");
    project.write("bad.link.json", R"({"currentImageIndex":"1"})");
    project.write("kindless", "---\ntolvin-kind: note\n---\n");
    project.write("web/index.html", "<p/>");
    project.write("web/script.js", "\xff");
    project.write("deep.link.json", deepLink);
    project.write("sparse.csv", sparseCSV);
    std::vector<BoardEntry> entries;
    // Ids and diagnostics follow the order of the cases, so case i can be checked against
    // diagnostic i and id number i + 1.
    for (size_t i = 0; i < cases.size(); ++i)
        entries.push_back({ .id = testID(int(i) + 1), .relativePath = cases[i].relativePath, .kind = cases[i].kind });
    entries.push_back({ .id = testID(99), .relativePath = " missing.md ", .kind = "richText" });
    entries.push_back({ .id = testID(100) });
    project.writeBoard(entries);

    const auto snapshot = load(project);
    ASSERT_EQ(snapshot.loadDiagnostics.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].relativePath);
        const auto& diagnostic = snapshot.loadDiagnostics[i];
        if (cases[i].relativePath == "kindless") {
            // The codec's own wording, whatever it is, after the path.
            EXPECT_TRUE(diagnostic.message.starts_with("Failed to decode kindless: ")) << diagnostic.message;
        } else {
            EXPECT_EQ(diagnostic.message, cases[i].message);
        }
        EXPECT_EQ(diagnostic.code, "parse.card");
        // The diagnostic's path is the entry's relativePath, even where the message names a file
        // inside that folder, as for "web".
        EXPECT_EQ(diagnostic.path, cases[i].relativePath);
        EXPECT_EQ(diagnostic.cardID, Uuid::fromString(testID(int(i) + 1)));
        EXPECT_EQ(diagnostic.hint, "Repair the referenced content file or `.tolvin/workspace.json`, then re-run validation.");
        EXPECT_EQ(diagnostic.owner, WorkspaceCompileDiagnosticOwner::user);
        EXPECT_EQ(diagnostic.actionability, WorkspaceCompileDiagnosticActionability::fixable);
    }
    // A missing file: the path as written, spaces and all; the system's not-found text.
    const auto& missing = snapshot.loadDiagnostics.back();
    EXPECT_EQ(missing.path, " missing.md ");
    EXPECT_NE(missing.message.find("No such file or directory"), std::string::npos) << missing.message;

    // Only the card without a content file loaded; nothing the failures read counts.
    ASSERT_EQ(snapshot.cards.size(), 1u);
    EXPECT_EQ(snapshot.checkedFiles, 1);
    EXPECT_EQ(snapshot.projectFingerprint, WorkspaceProjectSnapshotStore::makeFingerprint({
        ".tolvin/workspace.json:" + sha256Hex(FileSystem::readFile(project.path() / ".tolvin/workspace.json")) }));
}

TEST(WorkspaceProjectSnapshotStore, PathsInsideTheProjectLoadAsWritten)
{
    const ProjectFolder project;
    project.write("sub/notes.md", "n");
    // The sibling's full path starts with the project's: /tmp/p is a prefix of /tmp/p-sibling. A
    // containment test on plain text, without regard to path components, would let it through.
    const auto sibling = project.path().native() + "-sibling";
    FileSystem::createDirectories(sibling);
    FileSystem::writeFileAtomically(sibling + "/x.md", "outside");
    project.writeBoard({
        { .id = testID(1), .relativePath = "sub/../sub/notes.md" },
        { .id = testID(2), .relativePath = "\n sub/notes.md\t" },
        { .id = testID(3), .relativePath = "../" + project.path().filename().string() + "-sibling/x.md" },
    });
    const auto snapshot = load(project);
    // Removed before the first ASSERT, which would leave the test on failure and the folder on
    // disk.
    fs::remove_all(sibling);
    ASSERT_EQ(snapshot.cards.size(), 2u);
    // The ".." inside the path is kept as written, since it resolves to a place within the
    // project. Only the white space around a path is trimmed, as the next card shows.
    EXPECT_EQ(snapshot.cards[0].path, "sub/../sub/notes.md");
    EXPECT_EQ(snapshot.cards[1].path, "sub/notes.md");
    ASSERT_EQ(snapshot.loadDiagnostics.size(), 1u);
    EXPECT_TRUE(snapshot.loadDiagnostics[0].message.ends_with("Resolved path escapes the project root."));
}

// Symbolic links are followed before the containment test, so a link that the text of a
// path cannot show never leads a read out of the project.
TEST(WorkspaceProjectSnapshotStore, SymbolicLinksOutOfTheProjectAreRefused)
{
    const TemporaryDirectory outside("tolvin-outside");
    FileSystem::writeFileAtomically(outside.path() / "secret.md", "secret");
    FileSystem::writeFileAtomically(outside.path() / "index.html", "<p>secret</p>");
    const ProjectFolder project;
    project.write("inside.md", "inside");
    fs::create_symlink(outside.path() / "secret.md", project.path() / "leak.md");
    // Here the link is a folder in the middle of the path and the last component is an ordinary
    // file, so checking the last component alone would miss it.
    fs::create_symlink(outside.path(), project.path() / "linkedfolder");
    fs::create_directories(project.path() / "page");
    // The page folder itself is real and lies inside the project; only its index.html leads out.
    // The test must therefore be applied to each file read from the folder as well as to the
    // folder.
    fs::create_symlink(outside.path() / "index.html", project.path() / "page" / "index.html");
    // Links as such are allowed: this one stays inside the project and its target's text is
    // loaded.
    fs::create_symlink("inside.md", project.path() / "alias.md");
    project.writeBoard({
        { .id = testID(1), .relativePath = "leak.md" },
        { .id = testID(2), .relativePath = "linkedfolder/secret.md" },
        { .id = testID(3), .relativePath = "page", .kind = "html" },
        { .id = testID(4), .relativePath = "alias.md" },
    });
    const auto snapshot = load(project);
    ASSERT_EQ(snapshot.loadDiagnostics.size(), 3u);
    EXPECT_EQ(snapshot.loadDiagnostics[0].message, "Failed to decode leak.md: Resolved path escapes the project root.");
    EXPECT_EQ(snapshot.loadDiagnostics[1].message, "Failed to decode linkedfolder/secret.md: Resolved path escapes the project root.");
    EXPECT_EQ(snapshot.loadDiagnostics[2].message, "Failed to decode page/index.html: Resolved path escapes the project root.");
    ASSERT_EQ(snapshot.cards.size(), 1u);
    EXPECT_EQ(*(*snapshot.cards[0].payload["richText"])["markdown"], AnyCodableValue("inside"));

    // The board file too: a link to a device or a kernel file could block the read.
    fs::remove(project.path() / ".tolvin/workspace.json");
    // /dev/zero never reaches an end, so a read that followed this link would not finish.
    fs::create_symlink("/dev/zero", project.path() / ".tolvin/workspace.json");
    try {
        load(project);
        ADD_FAILURE() << "loaded";
    } catch (const WorkspaceProjectSnapshotError& error) {
        EXPECT_STREQ(error.what(), "Failed to decode .tolvin/workspace.json: Resolved path escapes the project root.");
    }
}

// Pipes and other special files are refused at once: reading one would block the load.
TEST(WorkspaceProjectSnapshotStore, SpecialFilesAreRefusedWithoutBlocking)
{
    const ProjectFolder project;
    // No writer ever opens these pipes, so an ordinary blocking open for reading would wait for
    // good and the test would hang, not fail. Markdown and CSV are both tried.
    ASSERT_EQ(::mkfifo((project.path() / "pipe.md").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((project.path() / "pipe.csv").c_str(), 0600), 0);
    project.writeBoard({ { .id = testID(1), .relativePath = "pipe.md" }, { .id = testID(2), .relativePath = "pipe.csv" } });
    const auto snapshot = load(project);
    ASSERT_EQ(snapshot.loadDiagnostics.size(), 2u);
    for (const auto& diagnostic : snapshot.loadDiagnostics)
        EXPECT_NE(diagnostic.message.find("Operation not supported"), std::string::npos) << diagnostic.message;

    fs::remove(project.path() / ".tolvin/workspace.json");
    ASSERT_EQ(::mkfifo((project.path() / ".tolvin/workspace.json").c_str(), 0600), 0);
    // For the board file there is no card to hang a diagnostic on, so the file-system error itself
    // leaves the load.
    EXPECT_THROW(load(project), FileSystemError);
}

TEST(WorkspaceProjectSnapshotStore, FingerprintFollowsContentAndPathsButNotEntryOrder)
{
    const ProjectFolder project;
    project.write("a.md", "A");
    project.write("b.csv", "x\n1\n");
    const std::vector<BoardEntry> entries {
        { .id = testID(1), .relativePath = "a.md" },
        { .id = testID(2), .relativePath = "b.csv", .kind = "table" },
        { .id = testID(3), .relativePath = "gone.md" },
        { .id = testID(4) },
    };
    project.writeBoard(entries);
    const auto first = load(project);
    // The same four entries in reverse order, so the board file's bytes change and the content
    // files do not.
    project.writeBoard({ entries[3], entries[2], entries[1], entries[0] });
    const auto reordered = load(project);

    // Rebuilds the expected fingerprint from the two content files and the board file as it now
    // stands on disk, so it fits only the board written last. The missing gone.md adds no line.
    const auto contentFingerprint = [](const WorkspaceProjectSnapshot& snapshot) {
        // Without the board file's own line, whose bytes the reordering changed.
        std::vector<std::string> lines { "a.md:" + sha256Hex("A"), "b.csv:" + sha256Hex("x\n1\n") };
        lines.push_back(".tolvin/workspace.json:" + sha256Hex(FileSystem::readFile(snapshot.rootURL / ".tolvin/workspace.json")));
        return WorkspaceProjectSnapshotStore::makeFingerprint(lines);
    };
    EXPECT_EQ(reordered.projectFingerprint, contentFingerprint(reordered));
    // The missing file leaves no card, so the ids run 1, 2, 4 in the first load and 4, 2, 1 in the
    // second: index 0 matches index 2.
    EXPECT_EQ(first.cards[0].id, reordered.cards[2].id);
    EXPECT_EQ(first.loadDiagnostics[0].cardID, reordered.loadDiagnostics[0].cardID);

    // The same lines in any order give the same fingerprint.
    std::vector<std::string> lines { "b:2", "a:1", "é:3", "c:4" };
    const auto fingerprint = WorkspaceProjectSnapshotStore::makeFingerprint(lines);
    std::reverse(lines.begin(), lines.end());
    EXPECT_EQ(WorkspaceProjectSnapshotStore::makeFingerprint(lines), fingerprint);
    // The lines are joined by line feeds with none after the last.
    EXPECT_EQ(WorkspaceProjectSnapshotStore::makeFingerprint({ "a:1", "b:2" }), sha256Hex("a:1\nb:2"));

    project.write("a.md", "A!");
    // Compared with the reordered load because that board is still on disk, so the changed content
    // file is the only difference.
    EXPECT_NE(load(project).projectFingerprint, reordered.projectFingerprint);
}

TEST(WorkspaceProjectSnapshotStore, UnreadableGroupStacksLoadAsNone)
{
    const ProjectFolder project;
    // Three ways to be unreadable: a stack without its required fields, a string in place of the
    // list, and a folder value that is no object. None of them may cost the card or add a
    // diagnostic, because the rest of the card is still usable.
    project.writeBoard({
        { .id = testID(1), .kind = "folder", .payload = R"({"folder":{"groupStacks":[{"axis":"x"}]}})" },
        { .id = testID(2), .kind = "folder", .payload = R"({"folder":{"groupStacks":"none"}})" },
        { .id = testID(3), .kind = "folder", .payload = R"({"folder":[]})" },
    });
    const auto snapshot = load(project);
    ASSERT_EQ(snapshot.cards.size(), 3u);
    for (const auto& card : snapshot.cards)
        EXPECT_TRUE(card.groupStacks.empty());
    EXPECT_TRUE(snapshot.loadDiagnostics.empty());
}

} // namespace
