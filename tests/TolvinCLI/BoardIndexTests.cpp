// The board index: every board read tool answers from it exactly as from a fresh load of
// the board, on the fixture boards and on a board edited at random between calls; a
// damaged or foreign index is never trusted; many commands at once share one index.
#include "Agent/Tools/BoardIndex/BoardIndex.hpp"
#include "Agent/Tools/BoardIndex/BoardIndexCoding.hpp"
#include "Agent/Tools/BoardIndex/BoardIndexFile.hpp"
#include "CLITestSupport.hpp"
#include "TolvinCore/Agent/Tools/CLIWorkspace/CLIWorkspaceTestSupport.hpp"
#include "support/FixtureBoards.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

using namespace tolvin;
using namespace tolvin::testing;

namespace {

struct ReadCall {
    std::string tool;
    std::string input;
};

EnvironmentMap settings(const fs::path& cache, bool indexOn)
{
    return { { "XDG_CACHE_HOME", cache.string() }, { "HOME", cache.string() }, { "TOLVIN_BOARD_INDEX", indexOn ? "1" : "0" } };
}

std::string describeError(const std::exception& error)
{
    return std::string("error: ") + error.what() + "\n";
}

// What the read calls return (or throw), and whether the catalogue commands would build.
std::string readOutputs(const fs::path& project, const EnvironmentMap& environment, const std::vector<ReadCall>& calls)
{
    const auto bridge = std::make_shared<const RuntimeControlBridge>();
    std::string text;
    try {
        (void)CLIToolRegistry::build(project, bridge, environment, CLIToolRegistry::BoardCards::catalogueOnly);
        text += "catalogue: ok\n";
    } catch (const std::exception& error) {
        text += "catalogue: " + describeError(error);
    }
    // grep_cards reads the cards as the program has it read them: their search text only.
    std::shared_ptr<AgentToolRegistry> registry;
    std::shared_ptr<AgentToolRegistry> searchTextRegistry;
    try {
        registry = CLIToolRegistry::build(project, bridge, environment);
        searchTextRegistry = CLIToolRegistry::build(project, bridge, environment, CLIToolRegistry::boardCardsFor("grep_cards"));
    } catch (const std::exception& error) {
        return text + describeError(error);
    }
    for (const auto& call : calls) {
        text += call.tool + " " + call.input + " -> ";
        const auto& tools = CLIToolRegistry::boardCardsFor(call.tool) == CLIToolRegistry::BoardCards::searchTextLoaded ? searchTextRegistry : registry;
        try {
            const auto output = tools->tool(call.tool)->run(AnyCodableValue::parse(call.input), AgentToolContext::forIsolatedCall(), {});
            text += output.serialized(JsonWriteOptions::canonical()) + "\n";
        } catch (const std::exception& error) {
            text += describeError(error);
        }
    }
    return text;
}

std::vector<ReadCall> readCalls(const std::vector<std::string>& cardIDs)
{
    std::vector<ReadCall> calls {
        { "list_card_metadata", "{}" },
        { "search_cards", R"({"query":"alpha roadmap welcome","top_k":25,"expansion_level":2})" },
        { "grep_cards", R"({"query":"e"})" },
        { "grep_cards", R"({"query":"[A-Z][a-z]+","mode":"regex","case_sensitive":true})" },
        { "grep_cards", R"({"query":"the","case_sensitive":true,"max_snippets_per_card":1,"top_k":3})" },
        { "grep_cards", R"({"query":"welcome","mode":"word","max_snippets_per_card":10})" },
        { "grep_cards", R"({"query":"\\bthe\\b","mode":"regex","max_snippets_per_card":10,"top_k":200})" },
        { "grep_cards", R"({"query":"Alpha","mode":"equals"})" },
        { "grep_cards", R"({"query":"[^\x00-\x7f]+.?","mode":"regex","top_k":200})" },
        { "grep_cards", R"({"query":"(","mode":"regex"})" },
        { "grep_cards", R"({"query":"STRASSE"})" },
        { "search_cards", R"({"query":"\u00FCberblick strasse na\u00EFve"})" },
        { "get_card_content", "{}" },
        { "get_card_content", R"({"mode":"type_specific"})" },
        { "search_in_card", R"({"query":"a","max_cards":100})" },
    };
    for (const auto& id : cardIDs) {
        calls.push_back({ "get_card_content", R"({"card_ids":[")" + id + R"(","00000000-0000-0000-0000-00000000000F"]})" });
        calls.push_back({ "search_in_card", R"({"query":"beta","card_ids":[")" + id + R"("]})" });
        calls.push_back({ "list_card_metadata", R"({"card_ids":[")" + id + R"("]})" });
        calls.push_back({ "grep_cards", R"({"query":"a","card_ids":[")" + id + R"(","00000000-0000-0000-0000-00000000000F"]})" });
    }
    return calls;
}

// Every card id the board file names (missing and unknown cards included).
std::vector<std::string> boardCardIDs(const fs::path& project)
{
    std::vector<std::string> ids;
    try {
        const auto board = AnyCodableValue::parse(FileSystem::readFile(project / ".tolvin/workspace.json"));
        const auto* entries = board["entries"];
        if (!entries || !entries->arrayValue())
            return ids;
        for (const auto& entry : *entries->arrayValue()) {
            if (const auto* id = entry["id"]; id && id->stringValue())
                ids.push_back(*id->stringValue());
        }
    } catch (const std::exception&) {
    }
    return ids;
}

fs::path indexFile(const fs::path& cache, const fs::path& project)
{
    return BoardIndex::indexPath(cache / "Tolvin", FileSystem::resolvingSymlinks(project).native());
}

// A byte of the welcome board's last stored payload: the payloads follow the texts, which
// hold the same words, and only the board file's entries (no text) follow them.
size_t lastPayloadText(const std::string& index)
{
    const size_t at = index.rfind("next release.");
    EXPECT_NE(at, std::string::npos);
    return at;
}

bool answeredFromIndex(const fs::path& project, const fs::path& cache)
{
    return BoardIndex::load(project, BoardIndexSettings::fromEnvironment(settings(cache, true))).fromIndex;
}

TEST(BoardIndex, FixtureBoardsReadTheSameWithAndWithoutTheIndex)
{
    std::vector<fs::path> boards = fixtureBoards();
    boards.push_back(examplesPath("welcome"));
    ASSERT_GE(boards.size(), 10u);
    for (const auto& board : boards) {
        SCOPED_TRACE(board.string());
        const TemporaryDirectory cache("tolvin-index-cache");
        const auto calls = readCalls(boardCardIDs(board));
        const std::string expected = readOutputs(board, settings(cache.path(), false), calls);
        EXPECT_FALSE(fs::exists(cache.path() / "Tolvin")) << "the index stays off";
        EXPECT_EQ(readOutputs(board, settings(cache.path(), true), calls), expected) << "index built";
        EXPECT_EQ(readOutputs(board, settings(cache.path(), true), calls), expected) << "index read";
    }
}

// A project folder with notes, text, tables, link documents, HTML folders, folders and
// cards held in the board file alone, changed at random.
class EditedBoard {
public:
    explicit EditedBoard(unsigned seed) : m_random(seed)
    {
        FileSystem::writeFileAtomically(m_folder.path() / "outside.md", "alpha outside the project");
        for (int i = 0; i < 24; ++i)
            addCard();
        writeBoard();
    }

    // The project folder; beside it lies "outside.md".
    fs::path path() const { return m_folder.path() / "project"; }

    std::vector<std::string> someIDs()
    {
        std::vector<std::string> ids;
        for (int i = 0; i < 3 && !m_cards.empty(); ++i)
            ids.push_back(cardID(m_cards[pick(m_cards.size())].id));
        return ids;
    }

    // The board file written as the cards stand, mending a broken one.
    void mend() const { writeBoard(); }

    // One random change; returns what it did.
    std::string edit()
    {
        switch (pick(16)) {
        case 0:
            addCard();
            writeBoard();
            return "card added";
        case 1:
            if (!m_cards.empty())
                m_cards.erase(m_cards.begin() + long(pick(m_cards.size())));
            writeBoard();
            return "card removed";
        case 2: {
            Card* card = cardWithFile();
            if (!card || !fs::exists(fs::symlink_status(path() / *card->file)))
                return "nothing to rename";
            const std::string renamed = fs::path(*card->file).parent_path() / ("renamed-" + std::to_string(m_next++) + fs::path(*card->file).extension().string());
            fs::rename(path() / *card->file, path() / renamed);
            card->file = renamed;
            writeBoard();
            return "file renamed";
        }
        case 3:
            return rewriteInPlace() ? "file rewritten with its size and time" : "nothing to rewrite";
        case 4: {
            Card* card = cardWithFile();
            if (!card)
                return "nothing to replace";
            if (card->kind != "html") {
                writeFile(*card->file, contents(*card, m_next++));
                return "file replaced";
            }
            // An HTML card's style file comes or goes.
            if (fs::exists(path() / *card->file / "styles.css"))
                fs::remove(path() / *card->file / "styles.css");
            else if (fs::is_directory(path() / *card->file))
                writeFile(*card->file + "/styles.css", "p { color: blue; }");
            return "HTML part replaced";
        }
        case 5:
            writeBoard();
            return "board file rewritten as it was";
        case 6:
            if (Card* card = cardWithFile())
                fs::remove_all(path() / *card->file);
            return "file removed";
        case 7:
            if (Card* card = cardWithFile(); card && card->kind == "richText") {
                fs::remove(path() / *card->file);
                fs::create_symlink(pick(2) ? "../outside.md" : "shared.md", path() / *card->file);
                writeFile("shared.md", "alpha shared note");
            }
            return "file made a link";
        case 8:
            if (!m_cards.empty())
                m_cards[pick(m_cards.size())].title = word(m_next++) + " retitled";
            writeBoard();
            return "title changed";
        case 9: {
            Card* card = cardWithFile();
            if (!card || !fs::exists(path() / *card->file))
                return "no file to append to";
            const std::string file = card->kind == "html" ? *card->file + "/index.html" : *card->file;
            if (!fs::is_regular_file(path() / file))
                return "no file to append to";
            writeFile(file, FileSystem::readFile(path() / file) + word(m_next++) + " added line\n");
            return "line added to a file";
        }
        case 10:
            if (!m_cards.empty())
                m_cards[pick(m_cards.size())].x += 40;
            writeBoard();
            return "card moved";
        case 11:
            if (m_cards.size() > 1)
                std::swap(m_cards[pick(m_cards.size())], m_cards[pick(m_cards.size())]);
            writeBoard();
            return "cards reordered";
        case 12:
            m_compact = !m_compact;
            writeBoard();
            return "board file reformatted";
        case 13:
            writeBoard(pick(2) ? Breakage::entry : Breakage::rest);
            return "board file broken";
        case 14:
            if (!m_cards.empty())
                m_cards.push_back(m_cards[pick(m_cards.size())]);
            writeBoard();
            return "card repeated";
        default:
            m_cards.push_back({ .id = m_next++, .kind = "unknown" });
            writeBoard();
            return "card of no known kind added";
        }
    }

private:
    struct Card {
        int id = 0;
        std::string kind;
        std::optional<std::string> file;
        std::optional<int> parent;
        std::string title = word(id) + " card " + std::to_string(id);
        int x = 0;
    };
    // A board file that does not load: an entry that does not decode, or the rest.
    enum class Breakage { none, entry, rest };

    size_t pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }

    Card* cardWithFile()
    {
        std::vector<Card*> candidates;
        for (auto& card : m_cards) {
            if (card.file)
                candidates.push_back(&card);
        }
        return candidates.empty() ? nullptr : candidates[pick(candidates.size())];
    }

    // Words outside ASCII too: at the start of a text and after a long ASCII run (which
    // the index converts to UTF-16 apart), and ß, which case folds to "ss".
    static std::string word(int n)
    {
        static const char* words[] = { "alpha", "beta", "gamma", "roadmap", "Welcome", "Delta", "\u00DCberblick", "long-standing-roadmap-na\u00EFve Stra\u00DFe" };
        return words[n % 8];
    }

    std::string contents(const Card& card, int version) const
    {
        const std::string text = word(version) + " " + word(card.id + version) + " version " + std::to_string(version);
        if (card.kind == "table")
            return "Name,Status\n" + word(version) + ",Open\nbeta," + std::to_string(version) + "\n";
        if (card.kind == "link")
            return "---\ntolvin-kind: link\nurl: https://example.com/" + std::to_string(version) + "\nnote: " + text + "\n---\n" + text + "\n";
        return "# " + text + "\n\n" + text + " beta\n";
    }

    void writeFile(const std::string& relative, const std::string& bytes) const
    {
        FileSystem::createDirectories((path() / relative).parent_path());
        FileSystem::writeFileAtomically(path() / relative, bytes);
    }

    // Same length, same modification time, same file: only the change time tells (an HTML
    // card's folder, whose entries stay as they are, does not change at all).
    bool rewriteInPlace()
    {
        Card* card = cardWithFile();
        if (!card)
            return false;
        const fs::path file = card->kind == "html" ? path() / *card->file / "index.html" : path() / *card->file;
        if (!fs::is_regular_file(fs::symlink_status(file)))
            return false;
        std::string bytes = FileSystem::readFile(file);
        if (bytes.empty())
            return false;
        const auto modified = fs::last_write_time(file);
        const size_t at = pick(bytes.size());
        bytes[at] = bytes[at] == 'a' ? 'e' : 'a';
        std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << bytes;
        fs::last_write_time(file, modified);
        return true;
    }

    void addCard()
    {
        static const char* kinds[] = { "richText", "richText", "table", "link", "html", "folder", "inline", "text" };
        Card card { .id = m_next++, .kind = kinds[pick(8)] };
        if (!m_cards.empty() && pick(3) == 0)
            card.parent = m_cards[pick(m_cards.size())].id;
        const std::string n = std::to_string(card.id);
        if (card.kind == "richText") {
            card.file = "notes/n" + n + ".md";
        } else if (card.kind == "text") {
            card.kind = "richText";
            card.file = "notes/t" + n + ".txt";
        } else if (card.kind == "table") {
            card.file = "tables/t" + n + ".csv";
        } else if (card.kind == "link") {
            card.file = "links/l" + n + ".md";
        } else if (card.kind == "html") {
            card.file = "pages/p" + n;
            writeFile(*card.file + "/index.html", "<p>" + word(card.id) + " page</p>");
            if (pick(2))
                writeFile(*card.file + "/styles.css", "p { color: red; }");
        }
        if (card.file && card.kind != "html")
            writeFile(*card.file, contents(card, card.id));
        m_cards.push_back(card);
    }

    void writeBoard(Breakage breakage = Breakage::none) const
    {
        JsonArray entries;
        for (const auto& card : m_cards) {
            EntrySpec spec { .id = card.id, .kind = card.kind == "inline" ? "richText" : card.kind, .parent = card.parent, .relativePath = card.file, .title = card.title };
            if (card.kind == "folder")
                spec.payload = JsonObject { { "folder", JsonObject { { "layout", "grid" } } } };
            else if (card.kind == "inline")
                spec.payload = JsonObject { { "richText", JsonObject { { "markdown", "inline " + word(card.id + 1) } } } };
            else if (card.kind == "table")
                spec.payload = JsonObject { { "type", "table" }, { "table", JsonObject { { "title", "T" } } } };
            else if (card.kind == "link" || card.kind == "html")
                spec.payload = AnyCodableValue();
            else if (card.kind == "unknown")
                spec.payload = JsonObject { { "mystery", JsonObject { { "note", "?" } } } };
            AnyCodableValue entry = boardEntry(spec);
            AnyCodableValue& layout = *entry.objectValue()->find("layout");
            layout.objectValue()->set("position", JsonObject { { "x", card.x }, { "y", 0 } });
            entries.push_back(std::move(entry));
        }
        if (breakage == Breakage::entry)
            entries.push_back(JsonObject { { "id", cardID(999) }, { "title", 5 } });
        const AnyCodableValue board = JsonObject { { "version", breakage == Breakage::rest ? AnyCodableValue("one") : AnyCodableValue(1) }, { "projectId", "edited" },
            { "createdAt", "2026-01-05T09:00:00Z" }, { "updatedAt", "2026-01-05T09:00:00Z" }, { "uiState", JsonObject {} }, { "entries", std::move(entries) } };
        writeFile(".tolvin/workspace.json", board.serialized(m_compact ? JsonWriteOptions {} : JsonWriteOptions::pretty()));
    }

    static std::string cardID(int n) { return tolvin::testing::cardID(n); }

    TemporaryDirectory m_folder { "tolvin-edited-board" };
    std::mt19937 m_random;
    std::vector<Card> m_cards;
    int m_next = 1;
    bool m_compact = false;
};

// Everything a load gives the read tools: each card's fields, search chunks, whole card and
// the chunks' UTF-16 texts (unless left out: a call reads one or the other), and the load
// diagnostics (or what the load throws).
enum class Described { everything, wholeCards, searchText };

std::string describeLoad(const std::function<IndexedBoard()>& load, Described described = Described::everything)
{
    std::string text;
    try {
        const IndexedBoard board = load();
        for (size_t index = 0; index < board.cards->size(); ++index) {
            const auto& cards = *board.cards;
            const auto parent = cards.parentID(index);
            text += cards.id(index).uppercaseString() + " " + (parent ? parent->uppercaseString() : "-") + " " + std::string(rawValue(cards.type(index))) + " "
                + std::string(cards.title(index)) + "\n";
            for (const auto& chunk : cards.chunks(index))
                text += "  " + std::string(chunk.label) + ": " + std::string(chunk.text) + " / " + std::string(chunk.matchingText) + "\n";
            if (described != Described::searchText)
                text += "  " + cards.card(index).toJSON().serialized(JsonWriteOptions::canonical()) + "\n";
            if (described != Described::wholeCards) {
                for (const auto utf16 : cards.utf16Texts(index))
                    text += "  " + unicode::fromUTF16(utf16) + "\n";
            }
        }
        text += toJSONValue(board.loadDiagnostics).serialized(JsonWriteOptions::canonical());
    } catch (const std::exception& error) {
        text += describeError(error);
    }
    return text;
}

TEST(BoardIndex, RandomlyEditedBoardReadsTheSameWithAndWithoutTheIndex)
{
    const TemporaryDirectory cache("tolvin-index-cache");
    const auto indexOn = BoardIndexSettings::fromEnvironment(settings(cache.path(), true));
    const auto indexOff = BoardIndexSettings::fromEnvironment(settings(cache.path(), false));
    EditedBoard board(20260517);
    std::string history;
    int refreshes = 0;
    // Every round's edits land within the racy window of the load before it, so changed
    // files are also told by their bytes. The first command after an edit varies: a call
    // that reads whole cards, one that reads their search text (each refreshing the index
    // and answering from what it made), or the catalogue check (refreshing it on the way).
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE("after: " + history);
        const auto calls = readCalls(board.someIDs());
        if (round % 3 != 2) {
            const auto reading = round % 3 == 0 ? BoardIndex::Reading::wholeCards : BoardIndex::Reading::searchText;
            bool refreshed = false;
            const std::string expected = describeLoad([&] { return BoardIndex::load(board.path(), indexOff); });
            ASSERT_EQ(describeLoad([&] {
                auto loaded = BoardIndex::load(board.path(), indexOn, reading);
                refreshed = loaded.refreshed;
                return loaded;
            }),
                expected);
            refreshes += refreshed;
        }
        const std::string expected = readOutputs(board.path(), settings(cache.path(), false), calls);
        ASSERT_EQ(readOutputs(board.path(), settings(cache.path(), true), calls), expected);
        // Some rounds change two things at once (the board file and a card's file, say).
        for (int edits = round % 4 == 1 ? 2 : 1; edits > 0; --edits)
            history += board.edit() + "; ";
    }
    EXPECT_GE(refreshes, 25) << "most edits are followed by refreshing the index, not by loading the board whole";
    // Files changed within the racy window that the load could not read (a link out of the
    // project) keep the index from being trusted until the window has passed; the clock is
    // moved past it so that the check does not depend on how fast the rounds ran.
    board.mend();
    auto later = indexOn;
    const int64_t afterTheWindow = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count()
        + later.racyWindow.count() + 1'000'000'000;
    later.now = [=] { return afterTheWindow; };
    (void)BoardIndex::load(board.path(), later);
    EXPECT_TRUE(BoardIndex::load(board.path(), later).fromIndex) << "an unchanged board is answered from its index";
}

TEST(BoardIndex, DamagedOrForeignIndexIsIgnoredAndRebuilt)
{
    const TemporaryDirectory cache("tolvin-index-cache");
    const fs::path board = examplesPath("welcome");
    const fs::path other = fs::path(TOLVIN_FIXTURES_DIR) / "CLI/Projects/warnings-board";
    const auto calls = readCalls(boardCardIDs(board));
    const std::string expected = readOutputs(board, settings(cache.path(), false), calls);
    (void)readOutputs(other, settings(cache.path(), true), {});
    const std::string foreign = FileSystem::readFile(indexFile(cache.path(), other));

    // The board file's record comes first, in the lead of the sources, and again among them.
    static constexpr std::string_view boardFile = BoardIndexFile::boardFilePath;
    const std::vector<std::pair<std::string, std::function<std::string(std::string)>>> damages {
        { "truncated", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); } },
        { "one byte changed", [](std::string bytes) { bytes[bytes.size() * 2 / 3] ^= 0x20; return bytes; } },
        { "the board file's record changed", [](std::string bytes) { bytes[bytes.find(boardFile)] ^= 0x20; return bytes; } },
        { "another source's record changed", [](std::string bytes) { bytes[bytes.find(boardFile, bytes.find(boardFile) + 1)] ^= 0x20; return bytes; } },
        { "a payload changed", [](std::string bytes) { bytes[lastPayloadText(bytes)] ^= 0x01; return bytes; } },
        { "garbage", [](std::string bytes) { return std::string(bytes.size(), 'x'); } },
        { "empty", [](std::string) { return std::string(); } },
        { "another board's", [&](std::string) { return foreign; } },
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        (void)readOutputs(board, settings(cache.path(), true), {});
        ASSERT_TRUE(answeredFromIndex(board, cache.path()));
        const fs::path file = indexFile(cache.path(), board);
        FileSystem::writeFileAtomically(file, damage(FileSystem::readFile(file)), 0600);
        EXPECT_FALSE(answeredFromIndex(board, cache.path()));
        EXPECT_TRUE(answeredFromIndex(board, cache.path())) << "rebuilt";
        FileSystem::writeFileAtomically(file, damage(FileSystem::readFile(file)), 0600);
        EXPECT_EQ(readOutputs(board, settings(cache.path(), true), calls), expected);
    }
}

TEST(BoardIndex, PartialChecksTrustOnlyThePartsTheyRead)
{
    const TemporaryDirectory cache("tolvin-index-cache");
    const fs::path board = examplesPath("welcome");
    const auto indexSettings = BoardIndexSettings::fromEnvironment(settings(cache.path(), true));
    const auto searchText = [&] { return BoardIndex::load(board, indexSettings, BoardIndex::Reading::searchText); };
    (void)BoardIndex::load(board, indexSettings);
    const fs::path file = indexFile(cache.path(), board);
    const std::string intact = FileSystem::readFile(file);
    std::string bytes = intact;
    bytes[lastPayloadText(bytes)] ^= 0x01;
    FileSystem::writeFileAtomically(file, bytes, 0600);

    // The payloads are damaged: a catalogue check, which reads only the board file's
    // records, and a search of the cards' text, which reads no payload, still answer from
    // the file and leave it alone (a payload read all the same fails); a command that reads
    // whole cards rebuilds it.
    BoardIndex::checkLoadable(board, indexSettings);
    const auto searched = searchText();
    EXPECT_TRUE(searched.fromIndex);
    EXPECT_THROW((void)searched.cards->card(0), BoardIndexDamaged);
    EXPECT_EQ(FileSystem::readFile(file), bytes);
    EXPECT_FALSE(BoardIndex::load(board, indexSettings).fromIndex);
    EXPECT_NE(FileSystem::readFile(file), bytes);
    EXPECT_TRUE(BoardIndex::load(board, indexSettings).fromIndex);

    // A source other than the board file is damaged: the catalogue check reads only the
    // lead of the sources and leaves the file alone; any read of cards rebuilds it.
    bytes = intact;
    const size_t secondRecord = intact.find(BoardIndexFile::boardFilePath, intact.find(BoardIndexFile::boardFilePath) + 1);
    ASSERT_NE(secondRecord, std::string::npos);
    bytes[secondRecord] ^= 0x20;
    FileSystem::writeFileAtomically(file, bytes, 0600);
    BoardIndex::checkLoadable(board, indexSettings);
    EXPECT_EQ(FileSystem::readFile(file), bytes);
    EXPECT_FALSE(searchText().fromIndex);
    EXPECT_TRUE(BoardIndex::load(board, indexSettings).fromIndex);

    // The search text is damaged (a unit of the UTF-16 copy of "Welcome"): a command that
    // reads whole cards, and never that copy, still answers from the file (a read of it
    // fails); the search rebuilds the index.
    const std::u16string word = u"Welcome";
    const size_t at = intact.find(std::string(reinterpret_cast<const char*>(word.data()), word.size() * sizeof(char16_t)));
    ASSERT_NE(at, std::string::npos);
    bytes = intact;
    bytes[at] ^= 0x20;
    FileSystem::writeFileAtomically(file, bytes, 0600);
    const auto wholeCards = BoardIndex::load(board, indexSettings);
    EXPECT_TRUE(wholeCards.fromIndex);
    EXPECT_THROW((void)wholeCards.cards->utf16Texts(0), BoardIndexDamaged);
    EXPECT_EQ(FileSystem::readFile(file), bytes);
    EXPECT_FALSE(searchText().fromIndex);
    EXPECT_NE(FileSystem::readFile(file), bytes);
    EXPECT_TRUE(searchText().fromIndex);
}

// A refresh copies nothing it has not checked: the entries it reads must check out, and the
// cards it keeps stay in the full file with their own checksums, so a section that was
// damaged fails every read of it until a call that reads it at once rebuilds the index.
TEST(BoardIndex, DamageIsNeverRefreshedIntoSoundIndex)
{
    TestProject project;
    project.writeBoard({ { .id = 1, .relativePath = "a.md" }, { .id = 2, .relativePath = "b.md" },
        { .id = 3, .payload = JsonObject { { "richText", JsonObject { { "markdown", "inline words" } } } } } });
    project.write("a.md", "alpha note");
    project.write("b.md", "beta note");
    const std::u16string alpha = u"alpha";
    using Reading = BoardIndex::Reading;
    struct Damage {
        std::string name;
        std::function<size_t(const std::string&)> place;
        // The reading that checks the section as it opens the index (any reads the entries).
        std::optional<Reading> checkedBy;
    };
    const std::vector<Damage> damages {
        { "the board file's entries", [](const std::string& bytes) { return bytes.size() - 1; }, std::nullopt },
        { "a payload", [](const std::string& bytes) { return bytes.rfind("inline words"); }, Reading::wholeCards },
        { "the UTF-16 texts", [&](const std::string& bytes) { return bytes.find(std::string(reinterpret_cast<const char*>(alpha.data()), alpha.size() * sizeof(char16_t))); },
            Reading::searchText },
    };
    int edits = 0;
    for (const auto& damage : damages) {
        for (const auto reading : { Reading::wholeCards, Reading::searchText }) {
            SCOPED_TRACE(damage.name + (reading == Reading::wholeCards ? ", whole cards" : ", search text"));
            const TemporaryDirectory cache("tolvin-index-cache");
            const auto indexOn = BoardIndexSettings::fromEnvironment(settings(cache.path(), true));
            const auto indexOff = BoardIndexSettings::fromEnvironment(settings(cache.path(), false));
            ASSERT_FALSE(BoardIndex::load(project.path(), indexOn).fromIndex);
            const fs::path file = indexFile(cache.path(), project.path());
            std::string bytes = FileSystem::readFile(file);
            const size_t at = damage.place(bytes);
            ASSERT_LT(at, bytes.size());
            bytes[at] ^= 0x01;
            FileSystem::writeFileAtomically(file, bytes, 0600);
            project.write("a.md", "alpha note, edit " + std::to_string(++edits));

            // What the call reads answers as a load does.
            const auto described = reading == Reading::wholeCards ? Described::wholeCards : Described::searchText;
            bool refreshed = false;
            EXPECT_EQ(describeLoad(
                          [&] {
                              auto board = BoardIndex::load(project.path(), indexOn, reading);
                              refreshed = board.refreshed;
                              return board;
                          },
                          described),
                describeLoad([&] { return BoardIndex::load(project.path(), indexOff); }, described));
            if (!damage.checkedBy || reading == *damage.checkedBy) {
                EXPECT_FALSE(refreshed);
            }
            // A call that reads the damaged section rebuilds the index.
            const Reading checking = damage.checkedBy.value_or(reading);
            EXPECT_EQ(describeLoad([&] { return BoardIndex::load(project.path(), indexOn, checking); }),
                describeLoad([&] { return BoardIndex::load(project.path(), indexOff); }));
            EXPECT_TRUE(BoardIndex::load(project.path(), indexOn, checking).fromIndex) << "rebuilt";
        }
    }

    // A damaged delta is never read either: the full file is rebuilt.
    const TemporaryDirectory cache("tolvin-index-cache");
    const auto indexOn = BoardIndexSettings::fromEnvironment(settings(cache.path(), true));
    (void)BoardIndex::load(project.path(), indexOn);
    project.write("b.md", "beta note, edited");
    ASSERT_TRUE(BoardIndex::load(project.path(), indexOn).refreshed);
    const fs::path delta = BoardIndexFile::deltaPath(indexFile(cache.path(), project.path()));
    std::string bytes = FileSystem::readFile(delta);
    bytes[bytes.find("b.md")] ^= 0x20;
    FileSystem::writeFileAtomically(delta, bytes, 0600);
    {
        const auto rebuilt = BoardIndex::load(project.path(), indexOn);
        EXPECT_FALSE(rebuilt.fromIndex || rebuilt.refreshed);
    }
    EXPECT_FALSE(fs::exists(delta)) << "gone with the full file it no longer matches";
    EXPECT_TRUE(BoardIndex::load(project.path(), indexOn).fromIndex);

    // A delta of an earlier full file (one a whole load has since replaced, while another
    // command wrote the delta) is passed over: its cards' bulk is not in the new file.
    project.write("b.md", "beta note, edited twice");
    ASSERT_TRUE(BoardIndex::load(project.path(), indexOn).refreshed);
    const std::string earlierDelta = FileSystem::readFile(delta);
    project.write("b.md", "beta note, edited three times");
    fs::remove(indexFile(cache.path(), project.path()));
    ASSERT_FALSE(BoardIndex::load(project.path(), indexOn).fromIndex);
    FileSystem::writeFileAtomically(delta, earlierDelta, 0600);
    bool fromIndex = false;
    EXPECT_EQ(describeLoad([&] {
        auto board = BoardIndex::load(project.path(), indexOn);
        fromIndex = board.fromIndex;
        return board;
    }),
        describeLoad([&] { return BoardIndex::load(project.path(), BoardIndexSettings::fromEnvironment(settings(cache.path(), false))); }));
    EXPECT_TRUE(fromIndex) << "the full file answers alone";
}

TEST(BoardIndex, FilesChangedJustBeforeTheLoadAreComparedByBytesUntilTheIndexIsRestamped)
{
    const TemporaryDirectory cache("tolvin-index-cache");
    TestProject project;
    project.writeBoard({ { .id = 1, .relativePath = "a.md" }, { .id = 2, .relativePath = "b.md" } });
    project.write("a.md", "alpha");
    project.write("b.md", "beta");
    auto indexSettings = BoardIndexSettings::fromEnvironment(settings(cache.path(), true));
    const int64_t built = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    indexSettings.now = [&] { return built; };
    ASSERT_FALSE(BoardIndex::load(project.path(), indexSettings).fromIndex);
    const auto loadTime = [&] { return BoardIndexFile::open(indexFile(cache.path(), project.path()))->loadStartedNanoseconds(); };
    ASSERT_EQ(loadTime(), built);

    EXPECT_TRUE(BoardIndex::load(project.path(), indexSettings).fromIndex) << "recent files, unchanged bytes";
    EXPECT_EQ(loadTime(), built) << "still within the window";

    const int64_t later = built + indexSettings.racyWindow.count() + 1'000'000;
    indexSettings.now = [&] { return later; };
    EXPECT_TRUE(BoardIndex::load(project.path(), indexSettings).fromIndex);
    EXPECT_EQ(loadTime(), later) << "every file compared by its bytes after the window: restamped";

    project.write("b.md", "bets");
    EXPECT_FALSE(BoardIndex::load(project.path(), indexSettings).fromIndex);
}

TEST(BoardIndex, BoardFileThatNoLongerLoadsFailsEveryCommandDespiteTheIndex)
{
    const TemporaryDirectory cache("tolvin-index-cache");
    TestProject project;
    project.writeBoard({ { .id = 1, .relativePath = "a.md" }, { .id = 2 } });
    project.write("a.md", "alpha");
    (void)readOutputs(project.path(), settings(cache.path(), true), {});
    ASSERT_TRUE(answeredFromIndex(project.path(), cache.path()));

    project.write(".tolvin/workspace.json", "not json");
    const std::string expected = readOutputs(project.path(), settings(cache.path(), false), readCalls({}));
    EXPECT_NE(expected.find("catalogue: error: Failed to load project cards: "), std::string::npos) << expected;
    EXPECT_EQ(readOutputs(project.path(), settings(cache.path(), true), readCalls({})), expected);
}

TEST(BoardIndex, TwentyCommandsAtOnceShareOneIndexSafely)
{
    TestProject project;
    std::vector<EntrySpec> entries;
    for (int id = 1; id <= 60; ++id) {
        entries.push_back({ .id = id, .relativePath = "notes/" + std::to_string(id) + ".md" });
        project.write("notes/" + std::to_string(id) + ".md", "alpha note " + std::to_string(id));
    }
    project.writeBoard(entries);
    const std::vector<std::string> arguments { "agent", "call", "search_cards", "--project", project.path().string(), "--args-json", R"({"query":"alpha note 7"})" };

    CLIProcess withoutIndex;
    withoutIndex.setEnvironment("TOLVIN_BOARD_INDEX", "0");

    const CLIProcess process;
    for (const char* pass : { "no index yet", "index present", "index stale" }) {
        SCOPED_TRACE(pass);
        if (std::string_view(pass) == "index stale")
            project.write("notes/7.md", "alpha note 7, edited since");
        const CLIRun expected = withoutIndex.run(arguments);
        ASSERT_EQ(expected.exitCode, 0) << expected.standardError;
        std::vector<CLIRun> runs(20);
        {
            std::vector<std::jthread> threads;
            for (auto& run : runs)
                threads.emplace_back([&] { run = process.run(arguments); });
        }
        for (const auto& run : runs) {
            EXPECT_EQ(run.exitCode, 0) << run.standardError;
            EXPECT_EQ(run.standardOutput, expected.standardOutput);
            EXPECT_EQ(run.standardError, expected.standardError);
        }
    }
}

} // namespace
