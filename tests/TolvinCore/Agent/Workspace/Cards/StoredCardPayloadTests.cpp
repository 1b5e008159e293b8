/*
 * Checks how a card's runtime payload is split into a stored description and side files, and how
 * the two are joined again. A write plan holds the payload to store and the files to write; the
 * files must be on disk before the stored payload is resolved against the project folder. The
 * tests go from single text and table sources, through whole round trips and the paths that plans
 * use, to the exact failure messages and the strict reading of stored JSON. Tests that touch files
 * use a fixture with its own temporary project, so they do not affect one another.
 */
#include "Agent/Workspace/Cards/StoredCardContent.hpp"
#include "Agent/Workspace/Cards/StoredCardPath.hpp"
#include "Agent/Workspace/Cards/StoredCardPayload.hpp"
#include "CardStorageTestSupport.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Url.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace tolvin;
using tolvin::testing::canonical;
using tolvin::testing::storageError;
namespace fs = std::filesystem;

namespace {

using Kind = StoredCardStorageError::Kind;
const Uuid& cardID = tolvin::testing::storageCardID;
const std::string& ID = tolvin::testing::storageCardIDText;
// Uses the upper-case spelling of the id, which is how the expected card paths are written. The
// header defines the id text earlier in this translation unit, so it is initialised before this
// string is built from it.
const std::string cardRoot = "resources/cards/" + ID;

AnyCodableValue json(std::string_view text)
{
    return AnyCodableValue::parse(text);
}

// Standardises the path first, because resolved payloads name files by their standardised form and
// the tests compare whole strings.
std::string fileURL(const fs::path& path)
{
    return Url::fromFilePath(FileSystem::standardized(path)).string();
}

// Stands for one project on disk. GoogleTest makes a new fixture object for each test, so every
// test begins with an empty folder and has to plant what it reads.
class StoredCardPayloadTest : public ::testing::Test {
protected:
    // Writes the bytes as given, past any write plan. That lets a test set up content a plan would
    // not produce, such as invalid UTF-8 or broken CSV.
    void plant(const std::string& relativePath, std::string_view bytes)
    {
        const fs::path file = m_project.path() / relativePath;
        FileSystem::createDirectories(file.parent_path());
        FileSystem::writeFileAtomically(file, bytes);
    }

    // Plans, writes the side files, stores the payload as JSON text, reads it back and
    // resolves it: the way a card goes to disk and returns.
    StoredCardResolvedPayload roundTrip(const AnyCodableValue& runtime, StoredCardContentStorageMode mode)
    {
        // The plan only describes the files. Without the write that follows, resolving an external
        // payload would end in a missing side file.
        const auto plan = StoredCardPayload::writePlan(runtime, cardID, mode);
        plan.writeSidecarFiles(project(), cardID);
        // Goes through JSON text instead of reusing the plan's object, so a field lost in writing
        // or reading shows up as a difference from the plan.
        const auto stored = decodeJSON<StoredCardPayload>(plan.payload.toJSON().serialized());
        EXPECT_EQ(stored, plan.payload);
        return stored.resolvedPayload(project(), cardID);
    }

    const fs::path& project() const { return m_project.path(); }

private:
    TemporaryDirectory m_project;
};

TEST_F(StoredCardPayloadTest, TextSourcesCheckTheirDescriptorInOrder)
{
    using Format = StoredTextContentFormat;
    // Three files for three outcomes: readable text, bytes that can never occur in UTF-8, and a
    // folder whose name looks like a file.
    plant(cardRoot + "/content.md", "# Body");
    plant(cardRoot + "/binary.md", "\xFF\xFE");
    FileSystem::createDirectories(project() / cardRoot / "folder.md");
    const std::string path = cardRoot + "/content.md";
    // The variants start from a descriptor that works and differ in one respect, so a failure can
    // be traced to that change alone.
    auto external = StoredTextContent::external(Format::markdown, path);
    auto withoutEncoding = external;
    withoutEncoding.encoding.reset();
    auto upperEncoding = external;
    upperEncoding.encoding = "UTF-8";
    auto valueAndNoPath = StoredTextContent { .mode = StoredCardContentMode::external, .value = "x" };
    auto emptyPath = StoredTextContent::external(Format::css, "");
    auto utf8Spelled = external;
    utf8Spelled.encoding = "utf8";
    auto inlineWithEncoding = StoredTextContent::inlined(Format::html, "v");
    inlineWithEncoding.encoding = "utf-8";

    // An empty text is still a present value, so an inline source with "" resolves instead of
    // counting as incomplete.
    EXPECT_EQ(StoredTextContent::inlined(Format::markdown, "").resolvedText(project(), cardID), "");
    // The encoding name is compared without regard to case, yet "utf8" without the hyphen is
    // refused in the cases below.
    EXPECT_EQ(upperEncoding.resolvedText(project(), cardID), "# Body");
    // Besides the text, the result lists the file it was read from together with its content, and
    // gives the file's standardised location.
    const auto resolved = external.resolveString(project(), cardID);
    EXPECT_EQ(resolved.sidecars, (std::vector<StoredCardSidecarFile> { { path, "# Body" } }));
    EXPECT_EQ(resolved.sourceURL, FileSystem::standardized(project() / path));

    struct Case {
        StoredTextContent content;
        Kind kind;
        std::string message;
    };
    // The descriptor is judged before the disk is touched. valueAndNoPath breaks two rules, an
    // inline value and no path, and must be reported for the value. An empty path counts as
    // missing, and a folder counts as a missing file. The last path is refused for its ".."
    // segments, whatever they would lead to.
    const Case cases[] = {
        { inlineWithEncoding, Kind::invalidDescriptor, "Inline text source for card " + ID + " must include `value` and omit `path`/`encoding`." },
        { StoredTextContent { .mode = StoredCardContentMode::inlined }, Kind::invalidDescriptor,
            "Inline text source for card " + ID + " must include `value` and omit `path`/`encoding`." },
        { valueAndNoPath, Kind::invalidDescriptor, "External text source for card " + ID + " must omit `value`." },
        { emptyPath, Kind::invalidDescriptor, "External text source for card " + ID + " is missing `path`." },
        { withoutEncoding, Kind::unsupportedEncoding, "External text source `" + path + "` must use encoding `utf-8`." },
        { utf8Spelled, Kind::unsupportedEncoding, "External text source `" + path + "` must use encoding `utf-8`." },
        { StoredTextContent::external(Format::markdown, cardRoot + "/folder.md"), Kind::missingSidecar,
            "Missing sidecar file `" + cardRoot + "/folder.md` for card " + ID + "." },
        { StoredTextContent::external(Format::markdown, cardRoot + "/absent.md"), Kind::missingSidecar,
            "Missing sidecar file `" + cardRoot + "/absent.md` for card " + ID + "." },
        { StoredTextContent::external(Format::markdown, cardRoot + "/binary.md"), Kind::unsupportedEncoding,
            "Sidecar file `" + cardRoot + "/binary.md` is not valid UTF-8." },
        { StoredTextContent::external(Format::markdown, "resources/cards/OTHER/content.md/../../../../etc/passwd"), Kind::invalidPath,
            "Sidecar path `resources/cards/OTHER/content.md/../../../../etc/passwd` must not contain `.` or `..` segments." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The lambda hides the resolved result, so only the kind and message of the thrown error
        // are left to compare.
        const auto [kind, message] = storageError([&] { c.content.resolveString(project(), cardID); });
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(StoredCardPayloadTest, TextSourcesReadResourcesAndOutsideFiles)
{
    plant("resources/notes/a b.md", "resource");
    const TemporaryDirectory elsewhere;
    FileSystem::writeFileAtomically(elsewhere.path() / "n.md", "outside");

    // Backslashes are read as slashes and %20 as a space, so the file "a b.md" is found. The
    // result reports the cleaned path, not the spelling in the descriptor.
    const auto resource = StoredTextContent::external(StoredTextContentFormat::markdown, "resources\\notes\\a%20b.md").resolveString(project(), cardID);
    EXPECT_EQ(resource.text, "resource");
    EXPECT_EQ(resource.sidecars.at(0).relativePath, "resources/notes/a b.md");

    // A file outside the project only for the card storage's own resolution.
    const auto named = StoredTextContent::external(StoredTextContentFormat::markdown, (elsewhere.path() / "n.md").string());
    // Reading outside the project must be asked for explicitly. The same descriptor without this
    // argument fails below with invalidPath.
    const auto outside = named.resolveString(project(), cardID, StoredTextContent::OutsideFiles::read);
    EXPECT_EQ(outside.text, "outside");
    // A file outside has no path relative to the project, so the entry carries its file URL
    // instead.
    EXPECT_EQ(outside.sidecars.at(0).relativePath, fileURL(elsewhere.path() / "n.md"));
    const auto [kind, message] = storageError([&] { named.resolvedText(project(), cardID); });
    EXPECT_EQ(kind, StoredCardStorageError::Kind::invalidPath);
    EXPECT_EQ(message, "Sidecar path `" + (elsewhere.path() / "n.md").string() + "` names a file outside the project for card " + cardID.uppercaseString() + ".");
    // An absolute path into the project reads as its other files do.
    EXPECT_EQ(StoredTextContent::external(StoredTextContentFormat::markdown, (project() / "resources/notes/a b.md").string()).resolvedText(project(), cardID),
        "resource");
}

// Repaired: a side file that was a symbolic link out of the project, a pipe or a device
// was read (or blocked, or read without end). Only regular files below the project are.
TEST_F(StoredCardPayloadTest, TextSourcesReadOnlyRegularFilesOfTheProject)
{
    // Holds the file that a link inside the project will point to. Its text must not come back
    // through the card.
    const TemporaryDirectory elsewhere;
    FileSystem::writeFileAtomically(elsewhere.path() / "secret.md", "secret");
    plant(cardRoot + "/content.md", "x");
    // Planting the file created the card folder; the file itself has to go, because create_symlink
    // fails when the name is already taken.
    fs::remove(project() / cardRoot / "content.md");
    fs::create_symlink(elsewhere.path() / "secret.md", project() / cardRoot / "content.md");
    // This is an ASSERT because a pipe that was not created would simply be a missing file, and
    // the case below would pass without testing anything.
    ASSERT_EQ(::mkfifo((project() / cardRoot / "pipe.md").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", project() / cardRoot / "zero.md");
    // Lies directly under "resources", outside the card folder, so that links are also tried on
    // the path that reads other project resources.
    fs::create_symlink("/etc/passwd", project() / "resources/passwd.md");
    for (const std::string path : { cardRoot + "/content.md", cardRoot + "/pipe.md", cardRoot + "/zero.md", std::string("resources/passwd.md") }) {
        SCOPED_TRACE(path);
        const auto [kind, message] = storageError([&] {
            // Passes OutsideFiles::read on purpose: the permission covers paths that openly name
            // an outside file, not links inside the project that lead to one.
            StoredTextContent::external(StoredTextContentFormat::markdown, path).resolveString(project(), cardID, StoredTextContent::OutsideFiles::read);
        });
        // Either kind will do, since the point is that the read is refused. The loop finishing
        // also shows that neither the pipe nor the endless device was read.
        EXPECT_TRUE(kind == StoredCardStorageError::Kind::missingSidecar || kind == StoredCardStorageError::Kind::invalidPath) << message;
    }
}

TEST_F(StoredCardPayloadTest, TableSourcesCheckTheirDescriptorInOrder)
{
    // The data row has one cell for two columns, and the second file opens a quote that it never
    // closes.
    plant(cardRoot + "/table.csv", "\"a\",\"b\"\r\n\"1\"");
    plant(cardRoot + "/bad.csv", "a\n\"open");
    auto resolved = StoredTableDataSource::external(cardRoot + "/table.csv").resolveTable(project(), cardID);
    EXPECT_EQ(resolved.columns, (std::vector<std::string> { "a", "b" }));
    // The short row is filled up with an empty cell to match the two columns of the header.
    EXPECT_EQ(resolved.rows, (std::vector<std::vector<std::string>> { { "1", "" } }));
    EXPECT_EQ(resolved.sidecars.at(0).relativePath, cardRoot + "/table.csv");
    auto upper = StoredTableDataSource::external(cardRoot + "/table.csv");
    upper.format = "CSV";
    EXPECT_EQ(upper.resolvedTable(project(), cardID).columns.size(), 2u);
    // Inline rows are returned as stored: two cells remain under a single column, so callers
    // cannot count on rows and columns having the same width.
    EXPECT_EQ(StoredTableDataSource::inlined({ "a" }, { { "1", "2" } }).resolvedTable(project(), cardID).rows.at(0).size(), 2u);

    auto inlineWithHeader = StoredTableDataSource::inlined({}, {});
    inlineWithHeader.headerRow = false;
    auto noHeader = StoredTableDataSource::external("p.csv");
    noHeader.headerRow.reset();
    // Ordered by the check that fails, with each external case meeting the demands of the ones
    // before it. The p.csv entries name a file that does not exist and does not lie in the card
    // folder, yet fail on encoding and header, so those checks come before the path. Table files
    // must stay in the card's own folder, unlike text, which may also come from other project
    // resources.
    const StoredTableDataSource cases[] = {
        inlineWithHeader,
        { .mode = StoredCardContentMode::external, .columns = std::vector<std::string> {} },
        { .mode = StoredCardContentMode::external },
        { .mode = StoredCardContentMode::external, .format = "CSV" },
        { .mode = StoredCardContentMode::external, .format = "csv", .path = "p.csv", .encoding = "latin1" },
        noHeader,
        StoredTableDataSource::external("resources/notes/t.csv"),
        StoredTableDataSource::external(cardRoot + "/bad.csv"),
    };
    // Paired with the cases by position, so an entry added to or moved in one array needs the same
    // change in the other.
    const std::pair<Kind, std::string> expected[] = {
        { Kind::invalidDescriptor, "Inline table source for card " + ID + " must include `columns`/`rows` and omit external-only fields." },
        { Kind::invalidDescriptor, "External table source for card " + ID + " must omit inline `columns`/`rows`." },
        { Kind::invalidDescriptor, "External table source for card " + ID + " must use format `csv`." },
        { Kind::invalidDescriptor, "External table source for card " + ID + " is missing `path`." },
        { Kind::unsupportedEncoding, "External table source `p.csv` must use encoding `utf-8`." },
        { Kind::invalidDescriptor, "External table source `p.csv` must set `headerRow` to true." },
        { Kind::invalidPath, "Sidecar path `resources/notes/t.csv` must stay under `" + cardRoot + "/`." },
        { Kind::invalidCSV, "Unterminated quoted cell in `" + cardRoot + "/bad.csv`." },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(expected[i].second);
        EXPECT_EQ(storageError([&] { cases[i].resolveTable(project(), cardID); }), expected[i]);
    }
}

TEST_F(StoredCardPayloadTest, ResolvingAWritePlanGivesBackTheRuntimePayloadWithTheListedDifferences)
{
    const auto inlined = StoredCardContentStorageMode::inlined;
    const auto external = StoredCardContentStorageMode::external;
    // External rich text comes back with a "sourceURL" for its side file even if the runtime
    // payload had none, so the expected text needs this address.
    const std::string contentURL = fileURL(project() / cardRoot / "content.md");
    // The resolved text is compared in canonical form, with sorted keys and compact layout, so the
    // order of keys in the runtime text plays no part. Types other than the exact names richText,
    // table and html pass through whole, unknown members included; "RichText" with a capital and
    // the number 7 are such types.
    struct Case {
        const char* runtime;
        StoredCardContentStorageMode mode;
        std::string resolved;
    };
    // For the known types, recognised members are kept and converted, the others dropped. Markdown
    // 42 becomes "42" and font scale "1.5" becomes 1.5, but " 2" with its leading space is
    // dropped, as is a null colour. Column widths [100,"120","wide",null] become [100,120],
    // whereas row colours keep their positions, so [1,null] becomes ["1",""]. For html the text
    // "false" is not a boolean, so allow_remote_assets falls back to true, and a
    // "public_functions" that is no array disappears.
    const Case cases[] = {
        { R"({"type":"link","link":{"url":"u","x":1},"extra":true})", external, R"({"extra":true,"link":{"url":"u","x":1},"type":"link"})" },
        { R"({"type":7,"x":[1]})", inlined, R"({"type":7,"x":[1]})" },
        { R"({"type":"RichText","richText":{}})", external, R"({"richText":{},"type":"RichText"})" },
        { R"({"type":"richText","other":1,"richText":{"markdown":42,"fontScale":"1.5","fontName":"A","extra":1,"sourceURL":"/x.md","textColor":null}})",
            inlined, R"({"richText":{"fontName":"A","fontScale":1.5,"markdown":"42"},"type":"richText"})" },
        { R"({"type":"richText","richText":{"markdown":"# Hi","summary":"s","rtfData":{"a":[1]},"fontScale":" 2","backgroundColor":"red"}})",
            external, R"({"richText":{"backgroundColor":"red","markdown":"# Hi","rtfData":{"a":[1]},"sourceURL":")" + contentURL + R"(","summary":"s"},"type":"richText"})" },
        { R"({"type":"richText","richText":{"markdown":"m","sourceURL":"https://example.com/a"}})", external,
            R"({"richText":{"markdown":"m","sourceURL":")" + contentURL + R"("},"type":"richText"})" },
        { R"({"type":"table","table":{"columns":["a","b"],"rows":[["1",true],[3.5]],"showsRowHeaders":"true","usesManualSize":false,"columnWidths":[100,"120","wide",null],"rowColors":[1,null],"fontSize":12}})",
            external, R"({"table":{"columnWidths":[100,120],"columns":["a","b"],"fontSize":12,"rowColors":["1",""],"rows":[["1",""],["3.5",""]],"usesManualSize":false},"type":"table"})" },
        // Number texts JSON cannot hold are dropped, or the card could not be stored.
        { R"({"type":"table","table":{"columns":["a"],"rows":[],"columnWidths":["nan","1e999",5],"fontSize":"inf"}})", inlined,
            R"({"table":{"columnWidths":[5],"columns":["a"],"rows":[]},"type":"table"})" },
        { R"({"type":"table","table":{"columns":["a","b"],"rows":[["1",true],[3.5]]}})", inlined,
            R"({"table":{"columns":["a","b"],"rows":[["1",""],["3.5"]]},"type":"table"})" },
        { R"({"type":"table","table":{"columns":["a"],"rows":[]}})", external, R"({"table":{"columns":["a"],"rows":[]},"type":"table"})" },
        { R"({"type":"table","table":{"columns":[],"rows":[]}})", inlined, R"({"table":{"columns":[],"rows":[]},"type":"table"})" },
        { R"({"type":"html","html":{"html":"<p>","allow_remote_assets":"false","public_functions":"bad","x":1}})", external,
            R"({"html":{"allow_remote_assets":true,"css":"","html":"<p>","js":""},"type":"html"})" },
        { R"({"type":"html","html":{"html":"h","css":"c","js":"j","allow_remote_assets":false,"persisted_state":"{}","public_functions":[{"id":"f","name":"F","js_function":"run"}]}})",
            inlined,
            R"({"html":{"allow_remote_assets":false,"css":"c","html":"h","js":"j","persisted_state":"{}","public_functions":[{"aliases":[],"description":"","id":"f","js_function":"run","name":"F","parameters":[]}]},"type":"html"})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runtime);
        // Table cells show where the modes differ. In both, true becomes an empty cell and 3.5
        // becomes "3.5", but the row [3.5] under two columns comes back as ["3.5",""] from a CSV
        // file and as ["3.5"] when stored inline.
        EXPECT_EQ(canonical(roundTrip(json(c.runtime), c.mode).runtimePayload), c.resolved);
    }
}

TEST_F(StoredCardPayloadTest, ExternalPlansWriteOnlyIntoTheCardFolder)
{
    // Only the html text is given. The style and script files are planned all the same, as empty
    // files, because the stored payload refers to all three.
    const auto html = StoredCardPayload::writePlan(json(R"({"type":"html","html":{"html":"<p>é</p>"}})"), cardID, StoredCardContentStorageMode::external);
    EXPECT_EQ(html.sidecarFiles, (std::vector<StoredCardSidecarFile> {
                                     { cardRoot + "/html/index.html", "<p>é</p>" }, { cardRoot + "/html/styles.css", "" }, { cardRoot + "/html/script.js", "" } }));
    // The paths follow from the stored payload alone and must match the planned files.
    EXPECT_EQ(html.payload.referencedSidecarPaths(),
        (std::vector<std::string> { cardRoot + "/html/index.html", cardRoot + "/html/styles.css", cardRoot + "/html/script.js" }));
    const AnyCodableValue stored = html.payload.asStoredRawValue();
    // The stored descriptor names the file and leaves out the text, so the content is held in one
    // place only.
    EXPECT_EQ(canonical(*(*stored["html"])["htmlSource"]),
        R"({"encoding":"utf-8","format":"html","mode":"external","path":")" + cardRoot + R"(/html/index.html"})");
    html.writeSidecarFiles(project(), cardID);
    EXPECT_EQ(FileSystem::readFile(project() / cardRoot / "html/index.html"), "<p>é</p>");

    const auto table = StoredCardPayload::writePlan(json(R"({"type":"table","table":{"columns":["a","b"],"rows":[["x\"y"]]}})"), cardID, StoredCardContentStorageMode::external);
    // Cells are always quoted and a quote inside a cell is doubled, so x"y is written as "x""y".
    // Rows are separated by CR LF with none after the last, and the short row is filled up with an
    // empty quoted cell.
    EXPECT_EQ(table.sidecarFiles, (std::vector<StoredCardSidecarFile> { { cardRoot + "/table.csv", "\"a\",\"b\"\r\n\"x\"\"y\",\"\"" } }));
    EXPECT_EQ(canonical(*(*table.payload.asStoredRawValue()["table"])["dataSource"]),
        R"({"encoding":"utf-8","format":"csv","headerRow":true,"mode":"external","path":")" + cardRoot + R"(/table.csv"})");

    // A plan whose side file would land outside the card folder is refused before writing.
    const TemporaryDirectory outside;
    // The files written above make the folder non-empty, and a link cannot take its name until it
    // is gone.
    fs::remove_all(project() / cardRoot);
    // The planned path still reads as one inside the card folder; only the link on disk leads
    // elsewhere. The check therefore has to look at the real file system when writing, not just at
    // the text of the path.
    fs::create_directory_symlink(outside.path(), project() / cardRoot);
    EXPECT_EQ(storageError([&] { table.writeSidecarFiles(project(), cardID); }).first, Kind::invalidPath);
    // An error alone would not be enough: nothing may have been created at the link's target
    // either.
    EXPECT_FALSE(fs::exists(outside.path() / "table.csv"));
}

TEST_F(StoredCardPayloadTest, RichTextSourceURLBecomesAReferenceUnlessItIsTheCardsOwnFile)
{
    plant("resources/notes/a.md", "from the resource");
    const auto external = StoredCardContentStorageMode::external;
    // Builds a payload whose markdown differs from the resource's text, so the tests can tell
    // which of the two ends up being used.
    const auto referencing = [&](const std::string& sourceURL) {
        JsonObject member { { "markdown", "typed" }, { "sourceURL", sourceURL } };
        return StoredCardPayload::writePlan(JsonObject { { "type", "richText" }, { "richText", member } }, cardID, external);
    };

    // The leading slash and the backslashes are normalised away, leaving the plain project path.
    // No side file is planned, since the text stays with the resource.
    const auto resource = referencing("/resources\\notes\\a.md");
    EXPECT_TRUE(resource.sidecarFiles.empty());
    EXPECT_EQ(resource.payload.as<StoredRichTextPayload>()->markdownSource.path, "resources/notes/a.md");
    EXPECT_EQ(resource.payload.referencedSidecarPaths(), (std::vector<std::string> { "resources/notes/a.md" }));
    // The text now comes from the referenced file; the typed markdown is not stored anywhere.
    EXPECT_EQ(*(*resource.payload.resolvedPayload(project(), cardID).runtimePayload["richText"])["markdown"], AnyCodableValue("from the resource"));

    const auto outsideFile = referencing("file:///tmp/x/../n.md");
    EXPECT_TRUE(outsideFile.sidecarFiles.empty());
    EXPECT_EQ(outsideFile.payload.as<StoredRichTextPayload>()->markdownSource.path, "file:///tmp/n.md");
    // Files outside the project are not listed, so code that uses this list to find a card's files
    // sees project paths only.
    EXPECT_TRUE(outsideFile.payload.referencedSidecarPaths().empty());

    // A resolved card names its own side file in "sourceURL"; storing it again keeps the
    // edited markdown in that side file instead of referring to an absolute path.
    const auto first = StoredCardPayload::writePlan(json(R"({"type":"richText","richText":{"markdown":"v1"}})"), cardID, external);
    // Resolving reads the markdown back from the side file, so the file must be written first.
    first.writeSidecarFiles(project(), cardID);
    AnyCodableValue runtime = first.payload.resolvedPayload(project(), cardID).runtimePayload;
    (*runtime.objectValue())["richText"].objectValue()->set("markdown", "v2");
    // Tries both spellings of the card's own file: the file URL that a resolved payload carries,
    // and the path within the project.
    for (const auto& sourceURL : { *(*runtime["richText"])["sourceURL"]->stringValue(), StoredCardPath::richTextMarkdown(cardID) }) {
        SCOPED_TRACE(sourceURL);
        (*runtime.objectValue())["richText"].objectValue()->set("sourceURL", sourceURL);
        const auto second = StoredCardPayload::writePlan(runtime, cardID, external);
        // The edited "v2" must be in the plan. Were the address taken as a reference to another
        // file, no side file would be planned and the edit would be lost.
        EXPECT_EQ(second.sidecarFiles, (std::vector<StoredCardSidecarFile> { { cardRoot + "/content.md", "v2" } }));
        EXPECT_EQ(second.payload.as<StoredRichTextPayload>()->markdownSource.path, cardRoot + "/content.md");
    }
}

TEST_F(StoredCardPayloadTest, PlansAndStoredFormsFailWithTheirMessages)
{
    const auto external = StoredCardContentStorageMode::external;
    // A missing member and one of the wrong shape have different messages: without "richText" the
    // payload is missing it, with null it must be an object. Scalars are less uniform. A boolean
    // markdown or type counts as missing, although the round trips accept the numbers 42 and 7
    // there. Columns given as a text count as missing, whereas rows given as an object get a
    // message of their own.
    const std::pair<const char*, std::string> planFailures[] = {
        { "{}", "Runtime payload is missing required field `type`." },
        { R"("richText")", "Runtime payload is missing required field `type`." },
        { R"({"type":null})", "Runtime payload is missing required field `type`." },
        { R"({"type":true})", "Runtime payload is missing required field `type`." },
        { R"({"type":{}})", "Runtime payload is missing required field `type`." },
        { R"({"type":"richText"})", "Runtime richText payload is missing `richText`." },
        { R"({"type":"richText","richText":null})", "Runtime richText payload must be an object." },
        { R"({"type":"richText","richText":{"markdown":true}})", "Runtime richText payload is missing `markdown`." },
        { R"({"type":"table"})", "Runtime table payload is missing `table`." },
        { R"({"type":"table","table":[]})", "Runtime table payload must be an object." },
        { R"({"type":"table","table":{"columns":"a","rows":[]}})", "Runtime table payload is missing `columns`." },
        { R"({"type":"table","table":{"columns":["a"]}})", "Runtime table payload is missing `rows`." },
        { R"({"type":"table","table":{"columns":["a"],"rows":{}}})", "Runtime table payload `rows` must be an array." },
        { R"({"type":"table","table":{"columns":["a"],"rows":[["1"],"2"]}})", "Runtime table row must be an array." },
        { R"({"type":"html"})", "Runtime html payload is missing `html`." },
        { R"({"type":"html","html":"<p>"})", "Runtime html payload must be an object." },
        { R"({"type":"html","html":{"css":"c"}})", "Runtime html payload is missing `html`." },
    };
    for (const auto& [runtime, message] : planFailures) {
        SCOPED_TRACE(runtime);
        EXPECT_EQ(storageError([&] { StoredCardPayload::writePlan(json(runtime), cardID, external); }), std::pair(Kind::invalidPayload, message));
    }
    // The same table is accepted inline in the round trips. As a CSV file it needs a header row,
    // and with no columns there is nothing to put in it, hence invalidCSV instead of
    // invalidPayload.
    EXPECT_EQ(storageError([&] { StoredCardPayload::writePlan(json(R"({"type":"table","table":{"columns":[],"rows":[]}})"), cardID, external); }),
        std::pair(Kind::invalidCSV, std::string("Table sidecar requires at least one column.")));

    // The messages say "Stored" where planning says "Runtime", so a log tells which direction
    // failed. A value that is no object, such as [], is reported as having no type.
    const std::pair<const char*, std::string> storedFailures[] = {
        { "[]", "Stored card payload is missing required field `type`." },
        { R"({"type":"richText"})", "Stored richText payload is missing `richText`." },
        { R"({"type":"table"})", "Stored table payload is missing `table`." },
        { R"({"type":"html"})", "Stored html payload is missing `html`." },
    };
    for (const auto& [stored, message] : storedFailures)
        EXPECT_EQ(storageError([&] { StoredCardPayload::fromRawStoredPayload(json(stored)); }), std::pair(Kind::invalidPayload, message));
    // Here the "html" member exists but lacks its style and script sources. Such gaps inside a
    // member surface as DecodingError, so callers have to be ready for both exception types.
    EXPECT_THROW(StoredCardPayload::fromRawStoredPayload(json(R"({"type":"html","html":{"htmlSource":{"mode":"inline","format":"html","value":""}}})")), DecodingError);
}

TEST(StoredStructuredPayloads, ReadTypesStrictlyAndKeepAbsentApart)
{
    // Gives the remote assets flag under two spellings with opposite values, to show which one
    // wins, and a null list of functions.
    const auto html = decodeJSON<StoredHTMLPayload>(R"({"htmlSource":{"mode":"inline","format":"html","value":"h"},
        "cssSource":{"mode":"inline","format":"css","value":""},"jsSource":{"mode":"inline","format":"javascript","value":""},
        "public_functions":null,"allowRemoteAssets":true,"allow_remote_assets":false})");
    // The spelling with underscores takes precedence over allowRemoteAssets when both are present.
    EXPECT_EQ(html.allowRemoteAssets, false);
    // Null is read as an empty list and written back as [], not left out.
    EXPECT_EQ(canonical(*html.toJSON()["public_functions"]), "[]");

    const auto richText = decodeJSON<StoredRichTextPayload>(R"({"markdownSource":{"mode":"inline","format":"markdown","value":"m"}})");
    // Optional members that were absent are left out again, so reading and writing adds no nulls
    // or defaults to a stored card.
    EXPECT_EQ(canonical(richText.toJSON()), R"({"markdownSource":{"format":"markdown","mode":"inline","value":"m"}})");
    auto withEmptySummary = richText;
    // An empty summary and no summary are different states, and equality has to keep them apart.
    withEmptySummary.summary = "";
    EXPECT_NE(withEmptySummary, richText);

    const auto table = decodeJSON<StoredTablePayload>(R"({"dataSource":{"mode":"inline","columns":[],"rows":[]},"columnWidths":[1,2.5]})");
    // Whole and fractional numbers may be mixed in the stored widths; both are read as doubles.
    EXPECT_EQ(table.columnWidths, (std::vector<double> { 1, 2.5 }));
    // Stored JSON is read more strictly than runtime payloads. The format must be "markdown" and
    // not "md", the mode is case-sensitive, and a font scale given as text is refused, although
    // planning would turn the runtime text "1.5" into a number.
    const char* failing[] = {
        R"({"markdownSource":{"mode":"inline","format":"md","value":"m"}})",
        R"({"markdownSource":{"mode":"Inline","format":"markdown"}})",
        R"({"markdownSource":{"mode":"inline","format":"markdown"},"fontScale":"1"})",
    };
    for (const char* text : failing)
        EXPECT_THROW(decodeJSON<StoredRichTextPayload>(text), DecodingError) << text;
    // The number 1 does not pass for true here.
    EXPECT_THROW(decodeJSON<StoredTablePayload>(R"({"dataSource":{"mode":"inline"},"showsRowHeaders":1})"), DecodingError);
    // The data source is required: a table with nothing but display settings cannot be decoded.
    EXPECT_THROW(decodeJSON<StoredTablePayload>(R"({"showsRowHeaders":true})"), DecodingError);
}

} // namespace
