/*
 * Checks how a card is stored on disk, from one record's JSON up to a folder of card files. A
 * record is decoded, checked against the current contract version in a separate step, and its
 * payload is then resolved together with side files lying under the project folder. The contract
 * tests swap the resource lookup for a temporary folder, so they can plant and rewrite version
 * files. The loader tests fill a fresh folder with files and look at which names are picked up,
 * what is derived from the payload, and when a load fails as a whole.
 */
#include "Agent/Workspace/Cards/StoredCardRecord.hpp"
#include "Agent/Workspace/Cards/WorkspaceBoardLoader.hpp"
#include "Agent/Workspace/Cards/WorkspaceCardContractRegistry.hpp"
#include "CardStorageTestSupport.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvin;
using tolvin::testing::canonical;
using tolvin::testing::storageError;
namespace fs = std::filesystem;

namespace {

const Uuid& cardID = tolvin::testing::storageCardID;
const std::string& ID = tolvin::testing::storageCardIDText;

// The extra text is pasted straight before the closing brace, so it must be empty or start with a
// comma. Nothing is merged: a key that the template already has will then appear twice in the
// text.
std::string recordJSON(int64_t version, std::string_view extra = "")
{
    return R"({"meta":{"version":)" + std::to_string(version) + R"(},"id":")" + ID + R"(","title":"T",)"
        + R"("payload":{"type":"video","video":{"url":"v"}},"createdAt":700000000.5,"position":{"x":1,"y":-2.5},)"
        + R"("zIndex":3,"actualWidth":320,"actualHeight":200)" + std::string(extra) + "}";
}

TEST(StoredCardRecord, ReadsDefaultsAndWritesKeysInOrder)
{
    // The template has no shadowEnabled, so the value true checked below is the default. An
    // explicit null for parentID reads as no parent, and the unknown key "extra" is accepted.
    const auto record = decodeJSON<StoredCardRecord>(recordJSON(1, R"(,"parentID":null,"extra":[1])"));
    EXPECT_TRUE(record.shadowEnabled);
    EXPECT_FALSE(record.parentID);
    EXPECT_EQ(record.createdAt, DateTime::fromTimeIntervalSinceReferenceDate(700000000.5));
    // Comparing the whole text pins the key order as well as the values. The defaulted
    // shadowEnabled is written out between title and payload, while the null parentID and the
    // unknown key are left out.
    EXPECT_EQ(record.toJSON().serialized({ false, false, false }),
        R"({"meta":{"version":1},"id":")" + ID + R"(","title":"T","shadowEnabled":true,"payload":{"type":"video","video":{"url":"v"}},)"
            + R"("createdAt":700000000.5,"position":{"x":1,"y":-2.5},"zIndex":3,"actualWidth":320,"actualHeight":200})");

    // An object, an array and a bare number all have to survive unchanged, because the record
    // carries this member as free-form JSON and doesn't impose a shape on it.
    for (const char* snap : { R"({"anchorId":"a","crossOffset":[1,2]})", "[1,{}]", "4.25" }) {
        SCOPED_TRACE(snap);
        const auto withSnap = decodeJSON<StoredCardRecord>(recordJSON(1, std::string(R"(,"snapConstraints":)") + snap));
        EXPECT_EQ(*withSnap.toJSON()["snapConstraints"], AnyCodableValue::parse(snap));
        EXPECT_EQ(StoredCardRecord::fromJSON(withSnap.toJSON()), withSnap);
    }

    // The record keeps its own date form whatever the caller's coder uses.
    const DateCodingScope iso(DateCodingStrategy::iso8601);
    EXPECT_EQ(StoredCardRecord::fromJSON(record.toJSON()), record);
    // The text now holds zIndex twice, 3 from the template and 1.5 from the extra part, and the
    // fraction has to make the decode fail.
    EXPECT_THROW(decodeJSON<StoredCardRecord>(recordJSON(1, R"(,"zIndex":1.5)")), DecodingError);
}

TEST(StoredCardRecord, AcceptsOnlyTheCurrentContractVersion)
{
    const int64_t current = WorkspaceCardContractRegistry::currentVersion();
    EXPECT_NO_THROW(decodeJSON<StoredCardRecord>(recordJSON(current)).validateCurrentContract());
    // Versions one below and one above the current one still decode; it is validateCurrentContract
    // that refuses them. Code that reads a record and skips that call gets no version check.
    for (int64_t version : { current - 1, current + 1 }) {
        const auto record = decodeJSON<StoredCardRecord>(recordJSON(version));
        EXPECT_EQ(storageError([&] { record.validateCurrentContract(); }),
            std::pair(StoredCardStorageError::Kind::invalidPayload, std::string("Card file uses an unsupported internal storage format for this build.")));
    }
    EXPECT_EQ(StoredCardMetadata::current().version, current);
}

TEST(StoredCardRecord, EveryKindRoundTripsThroughItsStoredFormAndSideFiles)
{
    // One payload per kind, with text that is easily damaged on its way through a file: quotes, a
    // non-ASCII letter, a trailing newline, a table cell holding a comma, quotes and CRLF, and a
    // table row of two empty strings.
    const WorkspaceCardPayload payloads[] = {
        WorkspaceLinkPayload { .url = "https://a", .note = "n", .rowItems = { WorkspaceRowItem("k", "v") }, .images = { "i" } },
        WorkspaceImagePayload { .url = "resources/img.png", .summary = "i" },
        WorkspaceChatPayload { .messages = { { "user", "hi" }, { "assistant", "hello" } }, .isInvisible = false },
        WorkspaceRichTextPayload { .summary = "s", .markdown = "# Title\n\nBody with \"quotes\" and é\n" },
        WorkspaceHTMLPayload { .summary = "h", .html = "<p id=x>", .css = "p{}", .js = "run()", .allowRemoteAssets = false,
            .persistedState = "{\"n\":1}", .publicFunctions = { { .id = "f", .name = "F", .jsFunction = "f", .parameters = { { .name = "n" } } } } },
        WorkspaceBrowserPayload { .currentURL = "https://b", .pageTitle = "B" },
        WorkspaceFolderPayload { .layout = "grid", .nodeRole = "group", .groupKind = "regular", .slideLayoutMode = "adaptive" },
        WorkspaceTablePayload { .summary = "t", .columns = { "a", "b" }, .rows = { { "1", "x,\"y\"\r\nz" }, { "", "" } }, .showsRowHeaders = true },
        WorkspaceVideoPayload { .url = "v.mp4", .sourceType = "local", .summary = "v" },
    };
    const TemporaryDirectory project;
    for (const auto& payload : payloads) {
        const std::string kind(rawValue(payload.type()));
        SCOPED_TRACE(kind);
        // The payload's own JSON is keyed by kind, as in {"video":{...}}, and has no type member.
        // The stored form names its kind, so it is added here before the plan is made.
        JsonObject runtime = *payload.toJSON().objectValue();
        runtime.set("type", kind);

        // The plan splits the content in two: a payload to put in the record and the side files
        // that go with it. Both halves must come from the same plan, and the side files are
        // written before resolvedPayload is called, since it looks for them under the project
        // folder.
        const auto plan = StoredCardPayload::writePlan(runtime, cardID, StoredCardContentStorageMode::external);
        plan.writeSidecarFiles(project.path(), cardID);
        const StoredCardRecord record {
            .meta = StoredCardMetadata::current(),
            .id = cardID,
            .title = kind,
            .payload = plan.payload,
            .createdAt = DateTime::fromTimeIntervalSinceReferenceDate(700000000),
            .position = { 10, 20 },
            .actualWidth = 300,
            .actualHeight = 200,
        };
        // All kinds share one project folder and one card id, so the kind in the file name keeps
        // the record files apart.
        const fs::path file = project.path() / ("card_" + kind + ".json");
        FileSystem::writeFileAtomically(file, record.toJSON().serialized(JsonWriteOptions::pretty()));

        const auto read = decodeJSON<StoredCardRecord>(FileSystem::readFile(file));
        EXPECT_EQ(read, record);
        read.validateCurrentContract();
        const auto resolved = read.payload.resolvedPayload(project.path(), cardID);
        // Equality with the starting payload shows that content moved out to side files is put
        // back. The next check ties the references found while resolving to the planned files, so
        // a file that was written but is not referred to would fail the test.
        EXPECT_EQ(WorkspaceCardPayload::fromJSON(resolved.runtimePayload), payload);
        EXPECT_EQ(resolved.referencedSidecars, plan.sidecarFiles);
    }
}

TEST(WorkspaceCardContractRegistry, LoadsTheBundledCurrentContract)
{
    const auto current = WorkspaceCardContractRegistry::currentContract();
    EXPECT_EQ(current.version, WorkspaceCardContractRegistry::currentVersion());
    EXPECT_EQ(current.cardMeta.field, "meta");
    EXPECT_EQ(WorkspaceCardContractRegistry::contract(current.version), current);
    EXPECT_EQ(WorkspaceCardContractDescriptor::fromJSON(current.toJSON()), current);

    const std::string guidance = WorkspaceCardContractRegistry::filesystemEditGuidance();
    // One newline means two lines of guidance. The checks that follow look at the start, the end
    // and the places where sentences join, including the break after the validate command.
    EXPECT_EQ(std::count(guidance.begin(), guidance.end(), '\n'), 1);
    EXPECT_TRUE(guidance.starts_with("Filesystem-first rule for boards: the project root is a normal folder. Board-only metadata lives in "
                                     "`{project_root}/.tolvin/workspace.json`."));
    EXPECT_NE(guidance.find("and link cards use `.md` with `tolvin-kind: \"link\"` front matter. When editing"), std::string::npos);
    EXPECT_NE(guidance.find("then run `tolvin project validate`.\nWhen direct edits touch existing card envelopes, do not remove"), std::string::npos);
    EXPECT_TRUE(guidance.ends_with("under `resources/cards/{card_id}/...`; preserve those sidecar paths and edit the referenced resource "
                                   "files instead of flattening or moving content."));
}

TEST(WorkspaceCardContractRegistry, ReadsVersionedContractsAfreshFromTheLookup)
{
    const TemporaryDirectory resources;
    // Stands in for the resource lookup by mapping a relative path into the temporary folder, with
    // nullopt for a file that isn't there. It holds the folder by reference, so it must not
    // outlive it.
    const auto lookup = [&](std::string_view path) -> std::optional<fs::path> {
        const fs::path file = resources.path() / path;
        return fs::exists(file) ? std::optional(file) : std::nullopt;
    };
    // The version in the body is independent of the file name, which lets a test make the two
    // disagree. The note is inserted without escaping, so it has to be plain text.
    const auto contractText = [](int64_t version, std::string_view note) {
        return R"({"version":)" + std::to_string(version) + R"(,"status":"legacy","canonicalEnvelope":"E","cardMeta":{"required":false},)"
            + R"("projectStructureVersions":[2],"storageModes":["inline"],"sidecarLayout":{"richText":["a"]},"notes":[")" + std::string(note) + R"("]})";
    };
    const int64_t current = WorkspaceCardContractRegistry::currentVersion();
    FileSystem::createDirectories(resources.path() / "CardContracts/versions");
    // A file planted under the current version's number must have no effect: the lookup below
    // still has to return the bundled contract, not the one that says 99.
    FileSystem::writeFileAtomically(resources.path() / ("CardContracts/versions/" + std::to_string(current) + ".json"), contractText(99, "planted"));
    // The numbers 7 and 8 are used as versions other than the current one. If either became
    // current, its planted file would be passed over and the checks on it would no longer hold.
    FileSystem::writeFileAtomically(resources.path() / "CardContracts/versions/7.json", contractText(5, "first"));

    EXPECT_EQ(WorkspaceCardContractRegistry::contract(current, lookup), WorkspaceCardContractRegistry::currentContract());
    // The file name selects the contract, but the version reported is the one in the body: asking
    // for 7 gives 5. A cardMeta without a field reads as unset and is written back without that
    // key.
    const auto seven = WorkspaceCardContractRegistry::contract(7, lookup);
    EXPECT_EQ(seven.version, 5);
    EXPECT_FALSE(seven.cardMeta.field);
    EXPECT_EQ(canonical(seven.cardMeta.toJSON()), R"({"required":false})");
    // Rewriting the same file and seeing the new note shows that an earlier result is not kept
    // between calls.
    FileSystem::writeFileAtomically(resources.path() / "CardContracts/versions/7.json", contractText(5, "second"));
    EXPECT_EQ(WorkspaceCardContractRegistry::contract(7, lookup).notes, std::vector<std::string> { "second" });

    try {
        // A negative number gets no range check of its own; it becomes the path "-3.json" and
        // fails as a missing resource.
        WorkspaceCardContractRegistry::contract(-3, lookup);
        ADD_FAILURE();
    } catch (const WorkspaceCardContractRegistryError& error) {
        EXPECT_STREQ(error.what(), "Missing bundled card contract resource: CardContracts/versions/-3.json");
        EXPECT_EQ(WorkspaceCardContractRegistryError::code, 1);
    }
    // Compared with the text built above, this body lacks notes, so that list is required even
    // though empty lists are accepted for the others.
    FileSystem::writeFileAtomically(resources.path() / "CardContracts/versions/8.json", R"({"version":8,"status":"s","canonicalEnvelope":"E",
        "cardMeta":{"required":true},"projectStructureVersions":[],"storageModes":[],"sidecarLayout":{}})");
    EXPECT_THROW(WorkspaceCardContractRegistry::contract(8, lookup), DecodingError);
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// folder.
class WorkspaceBoardLoaderTest : public ::testing::Test {
protected:
    void write(const std::string& name, std::string_view text) { FileSystem::writeFileAtomically(m_folder.path() / name, text); }
    std::vector<WorkspaceCard> load() const { return WorkspaceBoardLoader::loadCards(m_folder.path()); }
    const fs::path& folder() const { return m_folder.path(); }

private:
    TemporaryDirectory m_folder;
};

// A comma is always placed before the members, so they must not be empty.
std::string cardFileText(std::string_view id, std::string_view members)
{
    return R"({"id":")" + std::string(id) + R"(","title":"T",)" + std::string(members) + "}";
}

TEST_F(WorkspaceBoardLoaderTest, LoadsOnlyCardFilesAndDerivesKindAndSummary)
{
    EXPECT_TRUE(load().empty());
    // Each name misses the card_*.json pattern in one way, such as letter case, a missing
    // underscore or an extra suffix. Their content isn't JSON, so opening one of them as a card
    // would throw instead of giving an empty list.
    const char* const ignored[] = { "card_c.JSON", "cards.json", "Card_d.json", "card_e.json.bak", "notes.txt" };
    for (const char* name : ignored)
        write(name, "not json");
    EXPECT_TRUE(load().empty());

    // The stored type "link" and isLoading true contradict the table payload on purpose. The
    // loaded card must take its type and summary from the payload and come back as not loading.
    write("card_a.json", cardFileText(ID, R"("parentID":null,"type":"link","isLoading":true,"payload":{"table":{"summary":"S","columns":[],"rows":[],"showsRowHeaders":false}})"));
    // Nothing stands between the prefix and the extension here, and the name still counts as a
    // card file.
    write("card_.json", cardFileText("00000000-0000-0000-0000-000000000001", R"("parentID":")" + ID + R"(","payload":{"richText":{"markdown":"m"}})"));
    auto cards = load();
    ASSERT_EQ(cards.size(), 2u);
    // Sorting by id frees the checks from the order in which files are loaded; the card whose id
    // is nearly all zeros comes first.
    std::sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    EXPECT_EQ(cards[0].parentID, cardID);
    EXPECT_EQ(cards[0].type, WorkspaceCardType::richText);
    EXPECT_FALSE(cards[0].summary);
    EXPECT_EQ(cards[1].type, WorkspaceCardType::table);
    EXPECT_EQ(cards[1].summary, "S");
    EXPECT_FALSE(cards[1].isLoading);
    EXPECT_FALSE(cards[1].parentID);

    const WorkspaceCardFile file { .id = cardID, .title = "T", .payload = WorkspaceImagePayload { .url = "u" } };
    // The file form has no type, summary or isLoading, which is why the loader has to supply them.
    EXPECT_EQ(file.toJSON().serialized({ false, false, false }), R"({"id":")" + ID + R"(","title":"T","payload":{"image":{"url":"u"}}})");
    EXPECT_EQ(WorkspaceCardFile::fromJSON(file.toJSON()), file);
}

TEST_F(WorkspaceBoardLoaderTest, OneBadCardFileFailsTheWholeLoad)
{
    write("card_a.json", cardFileText(ID, R"("payload":{"link":{"url":"u"}})"));
    // The payload kind "text" is unknown. The valid card_a.json beside it must not be returned as
    // a partial result.
    write("card_b.json", cardFileText(ID, R"("payload":{"text":{}})"));
    EXPECT_THROW(load(), DecodingError);
    // Removing the bad file leaves the directory as the sole cause of the next failure. Its name
    // matches the card pattern, so it is treated as a card file and the read fails, rather than
    // being skipped.
    fs::remove(folder() / "card_b.json");
    FileSystem::createDirectories(folder() / "card_x.json");
    EXPECT_THROW(load(), FileSystemError);
    // A missing folder is an error, unlike an empty one, which gives an empty list.
    EXPECT_THROW(WorkspaceBoardLoader::loadCards(folder() / "missing"), FileSystemError);
}

} // namespace
