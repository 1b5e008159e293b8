// Project files on the board: binding cards to files of the project, placing those files
// as cards, drops from outside the board, the drag payloads, saving the selection as
// files and showing cards' files in the file manager. Headless, on temporary projects.
#include "BoardTestSupport.hpp"
#include "Agent/Workspace/Cards/FilesystemMarkdownLinkCardCodec.hpp"
#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/Kit/ModalRunner.hpp"
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Model/Utilities/DragTypes.hpp"
#include "Model/Utilities/ExportFileClaim.hpp"
#include "Platform/FileSystem.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using T = ClipboardTypes;

std::string readAll(const fs::path& path) { return FileSystem::readFile(path); }

// Each showItems call adds one entry to shown, so a test can tell how many times the file manager
// was asked from what it was asked to show. Launched URLs are dropped.
class RecordingLauncher final : public DesktopLauncher {
public:
    void launch(const Url&) override { }
    void showItems(const std::vector<fs::path>& items) override { shown.push_back(items); }
    std::vector<std::vector<fs::path>> shown;
};

// The constructor connects two outputs to the test: the model's beep hook counts into beeps, and
// files to be shown end in the launcher through the opener. Both are set before any test body
// runs, so the counts start at zero for each test.
class ProjectFilesTest : public BoardModelTest {
protected:
    ProjectFilesTest()
    {
        model.hooks.beep = [this] { ++beeps; };
        model.setDesktopOpener(&opener);
    }

    // The reference points into the card the model holds, so use it before the card is deleted.
    // EXPECT_NE records an absent card but does not stop the call, so the id must be known to be
    // on the board; the tests assert the id first.
    const CardData& dataOf(const Uuid& id) const
    {
        const CanvasCard* found = model.card(id);
        EXPECT_NE(found, nullptr);
        return found->card;
    }
    // Asks the model's own store, so it sees a binding as soon as it is made, before any save. No
    // value means the card has no binding.
    std::optional<std::string> boundPath(const Uuid& id) const
    {
        const auto binding = model.projectStore().filesystemBinding(id);
        return binding ? std::optional(binding->relativePath) : std::nullopt;
    }
    // The title argument replaces whatever title the data came with.
    // place(CardData::create(CardKind::browser, "Web")) therefore makes an untitled card, and a
    // test that relies on a title must pass it here.
    Uuid place(CardData data, const std::string& title = "")
    {
        data.title = title;
        return model.addCardData(std::move(data), Point { 0, 0 }, false, true);
    }
    void selectOnly(std::set<Uuid> ids) { model.setSelectedCardIds(std::move(ids)); }

    // Declared before opener, which takes a reference to it: members are built in order of
    // declaration.
    RecordingLauncher launcher;
    DesktopOpener opener { launcher, nullptr, nullptr };
    int beeps = 0;
};

// Builds the JSON form of a link card by joining strings. The url goes in unescaped, so it must
// hold no quote or backslash. Passing false leaves out isTemplate alone, which is enough to make
// the document unreadable as JSON. One of the two images is no URL, so a reader's filtering can be
// seen.
std::string legacyLinkJSON(std::string_view url, bool withTemplateKey = true)
{
    std::string json = R"({"source":"banana","url":")" + std::string(url)
        + R"(","note":"n","richText":"","rowItems":[],"availableFields":[],"hiddenRowItems":[],"images":["not a url","https://e.com/a.png"],)"
          R"("currentImageIndex":0,"availableImages":[])";
    if (withTemplateKey)
        json += R"(,"isTemplate":false)";
    return json + "}";
}

// MARK: Placing project files

TEST_F(ProjectFilesTest, EachKindOfProjectFileBecomesItsCardAndBindingAndASecondDropRevealsIt)
{
    // The dots in these names test how titles are cut: a folder keeps its whole name, notes.v1.md
    // loses only its last extension, and old.LINK.JSON loses both parts. The capitals in
    // .LINK.JSON and .CSV show that the kind is found without regard to case.
    folder.write("site.v2/index.html", "<p>hi</p>");
    fs::create_directories(folder.path() / "plain");
    folder.write("old.LINK.JSON", legacyLinkJSON("https://example.com"));
    FilesystemMarkdownLinkCardDocument document;
    document.url = "https://example.org";
    folder.write("saved.md", FilesystemMarkdownLinkCardCodec::encode(document));
    folder.write("data.CSV", "a,b\n1,2\n");
    // With no header or row to read, this file becomes a plain unbound link card, while data.CSV
    // becomes a table.
    folder.write("empty.csv", "");
    folder.write("notes.v1.md", "# Heading\n\nBody\n");
    folder.write("clip.mp4", "video");
    folder.write("photo.png", "png");
    folder.write("report.bin", "x");

    struct Case {
        const char* path;
        CardKind kind;
        // The binding's kind; none: the card is not bound.
        std::optional<CardKind> bound;
        // Empty means the title is not compared, as for the video and the image.
        std::string title;
    };
    const Case cases[] {
        { "site.v2", CardKind::html, CardKind::html, "site.v2" },
        { "plain", CardKind::link, std::nullopt, "plain" },
        { "old.LINK.JSON", CardKind::link, CardKind::link, "old" },
        { "saved.md", CardKind::link, CardKind::link, "saved" },
        { "data.CSV", CardKind::table, CardKind::table, "data" },
        { "empty.csv", CardKind::link, std::nullopt, "empty" },
        { "notes.v1.md", CardKind::richText, CardKind::richText, "notes.v1" },
        { "clip.mp4", CardKind::video, CardKind::video, "" },
        { "photo.png", CardKind::image, CardKind::image, "" },
        { "report.bin", CardKind::link, std::nullopt, "report" },
    };
    // All cases share one board, so cards pile up from case to case. Each count is therefore taken
    // just before the second drop and compared with that, not with a fixed number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto id = model.ingestDroppedLocalPathURL(folder.path() / c.path, { 100, 100 }, false, false);
        ASSERT_TRUE(id);
        const CardData& data = dataOf(*id);
        EXPECT_EQ(data.kind, c.kind);
        if (!c.title.empty()) {
            EXPECT_EQ(data.title, c.title);
        }
        // The first check compares only whether there is a binding; the details are read inside
        // the if, as an unbound card has none to read.
        const auto binding = model.projectStore().filesystemBinding(*id);
        EXPECT_EQ(binding.has_value(), c.bound.has_value());
        if (binding) {
            EXPECT_EQ(binding->relativePath, c.path);
            EXPECT_EQ(binding->kind(), *c.bound);
            EXPECT_EQ(binding->ownership(), FilesystemCardFileOwnership::userFile);
        }
        const size_t count = model.cards().size();
        // The second drop uses another point, so a card placed again would be a new one at 900,
        // 900. A bound file gives back the first id and selects that card; an unbound one gets a
        // second card.
        const auto again = model.ingestDroppedLocalPathURL(folder.path() / c.path, { 900, 900 }, false, false);
        if (c.bound) {
            EXPECT_EQ(again, id) << "a bound file is revealed, not placed again";
            EXPECT_EQ(model.cards().size(), count);
            EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { *id });
        } else {
            EXPECT_NE(again, id);
            EXPECT_EQ(model.cards().size(), count + 1);
        }
    }
    // Looked up by path rather than kept from the loop, which also shows that the bindings survive
    // the later drops.
    const auto htmlId = model.existingFilesystemBoundCardID("site.v2");
    ASSERT_TRUE(htmlId);
    EXPECT_EQ(dataOf(*htmlId).htmlDocument(), "<p>hi</p>");
    // The folder holds only index.html, so the page has no style sheet text.
    EXPECT_EQ(dataOf(*htmlId).htmlCSS(), "");
    EXPECT_TRUE(dataOf(*htmlId).payload.as<HTMLCardContent>()->allowRemoteAssets);
    const auto legacy = model.existingFilesystemBoundCardID("old.LINK.JSON");
    ASSERT_TRUE(legacy);
    EXPECT_EQ(dataOf(*legacy).linkSource(), LinkCardSource::remote);
    // "not a url" is dropped from the two images in the document and only the https one is kept.
    EXPECT_THAT(dataOf(*legacy).images(), ElementsAre("https://e.com/a.png"));
    const auto text = model.existingFilesystemBoundCardID("notes.v1.md");
    ASSERT_TRUE(text);
    EXPECT_EQ(dataOf(*text).richTextSourceURL(), Url::fromFilePath(folder.path() / "notes.v1.md").string());

    // Saved with the board, and read back.
    ASSERT_TRUE(model.saveProject(true));
    // A second store on the same folder shares no memory with the model, so the binding it finds
    // must have come from disk.
    ProjectStore reread(folder.path());
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.filesystemBinding(*text)->relativePath, "notes.v1.md");
}

TEST_F(ProjectFilesTest, PlacingCentresOnTheDropPointAndOutsideFilesAreImportedInstead)
{
    folder.write("page/index.html", "<p>x</p>");
    const auto html = model.ingestFilesystemNativeProjectPathURL(folder.path() / "page", { 1000, 1000 }, true, true);
    ASSERT_TRUE(html);
    // Position is the top left corner, half the card's size away from its centre: 1000 - 680 = 320
    // and 1000 - 790 = 210, so the page card is 640 by 420. A change of that default size changes
    // these numbers.
    EXPECT_EQ(model.card(*html)->position, (Point { 680, 790 }));
    EXPECT_EQ(model.pendingCenterById.at(*html), (Point { 1000, 1000 }));
    EXPECT_THAT(undoLabels(), ElementsAre("Add HTML"));

    tolvin::testing::TestFolder outside;
    const fs::path file = outside.write("a.md", "# A");
    // Four paths are refused in turn: a file outside the project, the project folder itself, a
    // file that does not exist, and a file inside .tolvin.
    EXPECT_FALSE(model.ingestFilesystemNativeProjectPathURL(file, { 0, 0 }, false, false));
    EXPECT_FALSE(model.ingestFilesystemNativeProjectPathURL(folder.path(), { 0, 0 }, false, false));
    EXPECT_FALSE(model.ingestFilesystemNativeProjectPathURL(folder.path() / "missing.md", { 0, 0 }, false, false));
    // The file is really written, so the refusal below comes from where it lies and not from its
    // absence.
    folder.write(".tolvin/notes.md", "x");
    EXPECT_FALSE(model.ingestFilesystemNativeProjectPathURL(folder.path() / ".tolvin/notes.md", { 0, 0 }, false, false));
    // The outside file refused above is accepted by this more general call, which makes a card but
    // no binding.
    const auto imported = model.ingestLocalFileURL(file, { 0, 0 }, false, false);
    ASSERT_TRUE(imported);
    EXPECT_FALSE(boundPath(*imported));
}

// Repaired: undoing the placement of a project file and redoing it (or deleting the card
// and undoing that) brought the card back without its file: saved inline from then on,
// its file left behind. The card comes back to its file, which nothing rewrites.
TEST_F(ProjectFilesTest, UndoAndRedoBringACardBackToItsFile)
{
    // Quotes around plain words and CRLF line ends are legal CSV, but the exporter would write
    // step,done with bare line feeds. Writing the table out in that form would change the bytes
    // and fail the comparison at the end of the loop.
    folder.write("tables/plan.csv", "\"step\",\"done\"\r\n\"1\",\"yes\"\r\n");
    const auto table = model.ingestFilesystemNativeProjectPathURL(folder.path() / "tables/plan.csv", { 0, 0 }, false, false);
    ASSERT_TRUE(table);
    ASSERT_TRUE(model.saveProject(true));
    // Reads the binding from disk through a new store on each call, where boundPath asks the live
    // model. The loop needs both, since a card can be bound in memory while the saved board has
    // lost the entry.
    const auto entryPath = [&]() -> std::optional<std::string> {
        ProjectStore reread(folder.path());
        const auto document = reread.load();
        const auto binding = reread.filesystemBinding(*table);
        EXPECT_TRUE(document);
        return binding ? std::optional(binding->relativePath) : std::nullopt;
    };
    const std::string written = readAll(folder.path() / "tables/plan.csv");
    // The second round starts from the card that the first round brought back, so the order
    // matters: deletion is tried on a card that has already been through undo and redo.
    for (const bool throughDeletion : { false, true }) {
        SCOPED_TRACE(throughDeletion ? "delete, undo" : "undo, redo");
        if (throughDeletion)
            model.deleteCardsWithHistory({ *table });
        // Undoes until the card is gone, whatever number of steps its placement took. canUndo ends
        // the loop if the card never goes, and the assertion after it then reports that.
        while (!throughDeletion && model.card(*table) && model.canUndo.get())
            model.undo();
        ASSERT_EQ(model.card(*table), nullptr);
        ASSERT_TRUE(model.saveProject(true));
        // Saving while the card is away must drop its entry, so the entry found after the card
        // returns was written anew and is no leftover.
        EXPECT_FALSE(entryPath());
        if (throughDeletion)
            model.undo();
        while (!throughDeletion && model.canRedo.get())
            model.redo();
        ASSERT_NE(model.card(*table), nullptr);
        ASSERT_TRUE(model.saveProject(true));
        EXPECT_EQ(boundPath(*table), "tables/plan.csv");
        EXPECT_EQ(entryPath(), "tables/plan.csv");
        EXPECT_EQ(readAll(folder.path() / "tables/plan.csv"), written);
    }
}

// MARK: Binding queries

TEST_F(ProjectFilesTest, BindingQueriesMatchAPathAndWhatLiesBelowItButNoSibling)
{
    // The three names are chosen to tell paths from prefixes: a/x.md and a/deep/y.md lie below a,
    // while ab.md merely begins with the same letter.
    const fs::path a = folder.write("a/x.md", "x");
    folder.write("a/deep/y.md", "y");
    folder.write("ab.md", "z");
    const auto x = model.ingestFilesystemNativeProjectPathURL(a, { 0, 0 }, false, false);
    const auto y = model.ingestFilesystemNativeProjectPathURL(folder.path() / "a/deep/y.md", { 0, 0 }, false, false);
    const auto ab = model.ingestFilesystemNativeProjectPathURL(folder.path() / "ab.md", { 0, 0 }, false, false);
    ASSERT_TRUE(x && y && ab);
    EXPECT_THAT(model.filesystemPlacedRelativePaths(), UnorderedElementsAre("a/x.md", "a/deep/y.md", "ab.md"));
    // Slashes at either end are ignored, so "/a/" means a. Without the flag only a card bound to
    // exactly that path counts, and no card is bound to the folder a; with it, the cards at any
    // depth below count too.
    EXPECT_EQ(model.filesystemBackedCardIDs("/a/", false), std::set<Uuid> {});
    EXPECT_EQ(model.filesystemBackedCardIDs("/a/", true), (std::set<Uuid> { *x, *y }));
    EXPECT_EQ(model.filesystemBackedCardIDs("ab.md/", false), std::set<Uuid> { *ab });
    // This lookup trims blanks and line ends but not a leading slash, so "/ab.md" finds nothing,
    // unlike in the query above.
    EXPECT_EQ(model.existingFilesystemBoundCardID("  ab.md\n"), ab);
    EXPECT_FALSE(model.existingFilesystemBoundCardID("/ab.md"));

    // One file, one card.
    EXPECT_FALSE(model.registerFilesystemBindingIfProjectFile(*x, Url::fromFilePath(folder.path() / "ab.md"), CardKind::richText));
    // The card that already holds the file may register it again; the refusal above is for a
    // different card.
    EXPECT_TRUE(model.registerFilesystemBindingIfProjectFile(*ab, Url::fromFilePath(folder.path() / "ab.md"), CardKind::richText));

    // A link inside the project stands for its target.
    fs::create_symlink(folder.path() / "a", folder.path() / "alias");
    EXPECT_EQ(model.nativeProjectRelativePath(folder.path() / "alias/x.md"), "a/x.md");
    // The .tolvin folder itself has a relative path, but what lies inside it has none and so
    // cannot be bound.
    EXPECT_EQ(model.nativeProjectRelativePath(folder.path() / ".tolvin"), ".tolvin");
    EXPECT_FALSE(model.nativeProjectRelativePath(folder.path() / ".tolvin/workspace.json"));

    const size_t steps = undoLabels().size();
    // Both cards go in one undo step, as the count of labels grows by one and not two. The ids
    // come back to the caller, and a second call finds no cards left and returns an empty set.
    EXPECT_EQ(model.deleteFilesystemBackedCards("a", true, true), (std::set<Uuid> { *x, *y }));
    EXPECT_EQ(undoLabels().size(), steps + 1);
    EXPECT_EQ(model.cards().size(), 1u);
    EXPECT_EQ(model.filesystemBackedCardIDs("a", true), std::set<Uuid> {}) << "bindings of deleted cards count for nothing";
    EXPECT_TRUE(model.deleteFilesystemBackedCards("a", true, true).empty());
}

TEST_F(ProjectFilesTest, LinkDocumentsReadInTheirJSONOrMarkdownForm)
{
    EXPECT_TRUE(CanvasViewModel::readNativeFilesystemLinkCard(folder.write("a.link.json", legacyLinkJSON("https://a.com"))));
    // A JSON document missing a required key is read as markdown, which it is not.
    EXPECT_FALSE(CanvasViewModel::readNativeFilesystemLinkCard(folder.write("b.link.json", legacyLinkJSON("https://b.com", false))));
    // Markdown is accepted only in the form the link codec writes; ordinary notes are refused,
    // which is why notes.v1.md becomes a text card and saved.md a link.
    EXPECT_FALSE(CanvasViewModel::readNativeFilesystemLinkCard(folder.write("c.md", "# plain notes")));
    EXPECT_FALSE(CanvasViewModel::readNativeFilesystemLinkCard(folder.path() / "missing.md"));
}

// MARK: Drag payloads and drop reading

TEST(ProjectFilesPayloads, CodecsKeepFirstOccurrencesAndReadNothingElse)
{
    // Encoding keeps the order and drops repeats: a, b, a is written as a, b in capitals. An empty
    // list gives no payload at all, and a payload with an empty list reads as none, so a caller
    // never gets an empty result to handle.
    const Uuid a = fixedId(1), b = fixedId(2);
    EXPECT_EQ(BrowserInboxDragPayloadCodec::data({ a, b, a }), R"({"ids":[")" + a.uppercaseString() + R"(",")" + b.uppercaseString() + R"("]})");
    EXPECT_FALSE(BrowserInboxDragPayloadCodec::data({}));
    EXPECT_EQ(BrowserInboxDragPayloadCodec::ids(*BrowserInboxDragPayloadCodec::data({ b, a, b })), (std::vector<Uuid> { b, a }));
    EXPECT_FALSE(BrowserInboxDragPayloadCodec::ids(R"({"ids":[]})"));
    // A bare id is read too, in lower case and with a line end after it. Other text and bytes that
    // are not UTF-8 give nothing.
    EXPECT_EQ(BrowserInboxDragPayloadCodec::ids(a.lowercaseString() + "\n"), std::vector<Uuid> { a });
    EXPECT_FALSE(BrowserInboxDragPayloadCodec::ids("not an id"));
    EXPECT_FALSE(BrowserInboxDragPayloadCodec::ids("\xff\xfe"));

    // Paths are normalised before repeats are dropped: /p/x/../a.md becomes /p/a.md, which is
    // already listed. Slashes are written as \/ but are read in either form, as the next check of
    // urls shows.
    EXPECT_EQ(FilesystemSidebarDragPayloadCodec::data({ "/p/a.md", "/p/x/../a.md", "/p/b" }), R"({"absolutePaths":["\/p\/a.md","\/p\/b"]})");
    EXPECT_FALSE(FilesystemSidebarDragPayloadCodec::data({}));
    EXPECT_EQ(FilesystemSidebarDragPayloadCodec::urls(R"({"absolutePaths":["/p/a.md","/p/./x/../a.md"]})"), std::vector<fs::path> { "/p/a.md" });
    // A bare path is not accepted here, unlike a bare id in the inbox payload.
    EXPECT_FALSE(FilesystemSidebarDragPayloadCodec::urls("/p/a.md"));
    EXPECT_FALSE(FilesystemSidebarDragPayloadCodec::urls(R"({"absolutePaths":[]})"));
}

TEST(ProjectFilesPayloads, DropsAreAcceptedByTypeAndReadInTheirOrder)
{
    // The sizes are pinned so that adding or removing a type has to be matched by a change here.
    EXPECT_EQ(ClipboardTypes::supportedPasteboardTypes().size(), 19u);
    EXPECT_EQ(ClipboardTypes::supportedTextPasteboardTypes().size(), 9u);
    const auto accepted = [](std::vector<std::string> types) { return PasteboardSnapshot::isAcceptedDrop(types); };
    EXPECT_TRUE(accepted({ std::string(T::linkImageDragPasteboardType) }));
    EXPECT_TRUE(accepted({ std::string(T::tolvinBrowserInboxItem) }));
    EXPECT_TRUE(accepted({ std::string(T::uriList) }));
    EXPECT_TRUE(accepted({ "image/jpeg" }));
    EXPECT_TRUE(accepted({ "text/rtf" }));
    EXPECT_TRUE(accepted({ std::string(T::octetStream) }));
    EXPECT_FALSE(accepted({ "application/x-unknown" }));
    EXPECT_FALSE(accepted({}));

    PasteboardSnapshot both;
    both.dataByType.emplace(T::png, "PNG");
    both.dataByType.emplace(T::jpeg, "JPG");
    // With both images on offer, PNG wins over JPEG.
    EXPECT_EQ(both.readImageData()->pathExtension, "png");
    PasteboardSnapshot jpeg;
    // An empty PNG entry is passed over rather than returned as an image without data, so the JPEG
    // is read.
    jpeg.dataByType.emplace(T::png, "");
    jpeg.dataByType.emplace(T::jpeg, "JPG");
    EXPECT_EQ(jpeg.readImageData(), (DroppedImageData { "JPG", "jpg", "dropped-image" }));

    PasteboardSnapshot text;
    text.dataByType.emplace(T::tolvinMarkdown, "**md**");
    text.plainText = "md";
    EXPECT_EQ(text.readText(), "**md**");
    // Assigned through the index because emplace would leave the earlier value in place. The byte
    // is not valid UTF-8, so reading falls back to the plain text.
    text.dataByType[std::string(T::tolvinMarkdown)] = "\xff";
    EXPECT_EQ(text.readText(), "md");

    // The sidebar's payload first; files of the uri list otherwise.
    PasteboardSnapshot files;
    files.dataByType.emplace(T::uriList, "file:///tmp/listed\n");
    // A sidebar payload without paths counts as absent, which lets the uri list be read instead of
    // ending the drop with no files.
    files.dataByType.emplace(T::tolvinFilesystemSidebarFiles, R"({"absolutePaths":[]})");
    EXPECT_THAT(files.readFileURLs(), ElementsAre(fs::path("/tmp/listed")));
    const std::vector<std::string> offered { std::string(T::tolvinFilesystemSidebarFiles), std::string(T::uriList) };
    EXPECT_EQ(PasteboardSnapshot::dropTypesToRead(offered), offered);

    // The whole text must be one http link, bare, in angle brackets or as a markdown link, with
    // blanks around it allowed. Words before it, a space inside, a second line, another scheme, a
    // scheme in capitals or no scheme give nothing.
    const std::pair<const char*, std::optional<std::string>> links[] {
        { "  https://a.com/x  ", "https://a.com/x" },
        { "https://a.com/x y", std::nullopt },
        { "<https://a.com>", "https://a.com" },
        { "[a](https://a.com)", "https://a.com" },
        { "[a](ftp://a.com)", std::nullopt },
        { "see https://a.com", std::nullopt },
        { "https://a.com\nhttps://b.com", std::nullopt },
        { "HTTPS://a.com", std::nullopt },
        { "a.com", std::nullopt },
    };
    for (const auto& [input, expected] : links)
        EXPECT_EQ(PasteboardSnapshot::extractURLString(input), expected) << input;
}

TEST_F(ProjectFilesTest, ASidebarPathThroughALinkOutOfTheProjectIsNeverBound)
{
    tolvin::testing::TestFolder outside;
    const fs::path secret = outside.write("secret.md", "# Secret");
    // The path through escape looks as if it were in the project, but its target is not. Reading
    // the drop resolves the link first, so the placing code is handed the outside path and makes
    // an unbound card.
    fs::create_symlink(outside.path(), folder.path() / "escape");
    PasteboardSnapshot drop;
    drop.offeredTypes = { std::string(T::tolvinFilesystemSidebarFiles) };
    drop.dataByType.emplace(T::tolvinFilesystemSidebarFiles, *FilesystemSidebarDragPayloadCodec::data({ folder.path() / "escape/secret.md" }));
    const auto files = drop.readFileURLs();
    ASSERT_EQ(files.size(), 1u);
    // The expected path is resolved as well, since the temporary folder may itself lie behind a
    // link.
    EXPECT_EQ(files.front(), fs::weakly_canonical(secret));
    const auto id = model.ingestDroppedLocalPathURL(files.front(), { 0, 0 }, false, false);
    ASSERT_TRUE(id);
    EXPECT_FALSE(boundPath(*id));
    EXPECT_TRUE(model.projectStore().filesystemBindingsByCardID().empty());
}

// MARK: Drops

TEST_F(ProjectFilesTest, DroppedTextBecomesATableALinkOrAMarkdownCardAndBlankTextIsRefused)
{
    ScriptedModalRunner modals;
    // Offers nothing but plain text, so what the text says decides the kind of card.
    const auto dropText = [&](std::string text, Point at = { 500, 500 }) {
        PasteboardSnapshot drop;
        drop.offeredTypes = { std::string(T::plainTextUTF8) };
        drop.plainText = std::move(text);
        return model.performExternalDrop(drop, at, std::nullopt, nullptr, modals);
    };
    EXPECT_FALSE(dropText(" \n\t"));
    EXPECT_TRUE(model.cards().empty());

    ASSERT_TRUE(dropText("# Title\n\nBody"));
    const CanvasCard& markdown = *model.cards().back();
    EXPECT_EQ(markdown.card.kind, CardKind::richText);
    EXPECT_EQ(markdown.card.title, "Title");
    // The card's own size is used, as a text card's size is not fixed. The drop point is its
    // centre, so half the width and height are taken off.
    EXPECT_EQ(markdown.position, (Point { 500 - markdown.actualWidth / 2, 500 - markdown.actualHeight / 2 }));
    EXPECT_EQ(undoLabels().back(), "Add Document");

    ASSERT_TRUE(dropText("| a | b |\n|---|---|\n| 1 | 2 |\n"));
    EXPECT_EQ(model.cards().back()->card.kind, CardKind::table);
    EXPECT_FALSE(model.cards().back()->card.tableShowsRowHeaders());

    // With a chat open beside the board the card takes the chat column's width.
    model.activeChatCardId = fixedId(77);
    model.setChatSidebarWidth(420);
    // Must be set before the drop, which measures the text while placing it. The card comes out
    // 388 wide, 32 less than the 420 of the sidebar, and the measured 9000 is cut to a height of
    // 500.
    model.hooks.measureRichTextHeight = [](const std::string&, double) { return 9000.0; };
    ASSERT_TRUE(dropText("A long paragraph"));
    EXPECT_EQ(model.cards().back()->actualWidth, 388);
    EXPECT_EQ(model.cards().back()->actualHeight, 500);

    PasteboardSnapshot nothing;
    nothing.offeredTypes = { "application/x-unknown" };
    const size_t count = model.cards().size();
    EXPECT_FALSE(model.performExternalDrop(nothing, { 0, 0 }, std::nullopt, nullptr, modals));
    EXPECT_EQ(model.cards().size(), count);
}

TEST_F(ProjectFilesTest, DroppedFilesLieOnAGridAndGoIntoTheFolderUnderThePoint)
{
    ScriptedModalRunner modals;
    // This board is built on the pump's clock, executor and scheduler, so work put off by the drop
    // runs only when the test calls runPending.
    CanvasViewModel board { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center, .taskScheduler = &pump.scheduler() } };
    const Uuid target = board.addCardData(CardData::create(CardKind::folder, "Folder"), Point { 0, 0 }, false, true);
    tolvin::testing::TestFolder outside;
    PasteboardSnapshot drop;
    drop.offeredTypes = { std::string(T::uriList), std::string(T::plainTextUTF8) };
    drop.dataByType.emplace(T::uriList,
        Url::fromFilePath(outside.write("a.txt", "a")).string() + "\r\n" + Url::fromFilePath(outside.write("b.txt", "b")).string() + "\r\n");
    drop.plainText = "ignored: files come first";
    ASSERT_TRUE(board.performExternalDrop(drop, { 200, 200 }, target, nullptr, modals));
    // Waits for the folder and the two files' cards, three in all. The limit of 20 turns keeps a
    // drop that never finishes from hanging the test; the assertion then reports the count.
    for (int turn = 0; turn < 20 && board.cards().size() < 3; ++turn)
        pump.runPending();
    ASSERT_EQ(board.cards().size(), 3u);
    std::set<Uuid> created;
    for (const auto& card : board.cards()) {
        if (card->id != target) {
            created.insert(card->id);
            EXPECT_EQ(card->parentID, target);
            EXPECT_EQ(card->card.kind, CardKind::richText);
        }
    }
    EXPECT_EQ(created.size(), 2u);
}

// MARK: Saving the selection as files

TEST_F(ProjectFilesTest, ExportsAreNamedByTitleAndNeverReplaceAFile)
{
    // plan.md and plan-1.md are both taken, so the card titled Plan is saved as plan-2.md and the
    // old contents are checked afterwards.
    folder.write("plan.md", "old");
    folder.write("plan-1.md", "older");
    CardData::Parameters text;
    text.richText = "Plan text";
    const Uuid plan = place(CardData::create(CardKind::richText, "", text), "Plan");
    selectOnly({ plan });
    EXPECT_THAT(model.saveSelectionIntoCurrentFolder(), ElementsAre(folder.path() / "plan-2.md"));
    EXPECT_EQ(readAll(folder.path() / "plan-2.md"), "Plan text");
    EXPECT_EQ(readAll(folder.path() / "plan.md"), "old");
    EXPECT_EQ(boundPath(plan), "plan-2.md");
    EXPECT_EQ(dataOf(plan).richTextSourceURL(), Url::fromFilePath(folder.path() / "plan-2.md").string());
    // Saved again from the same folder: the bound file, unchanged.
    EXPECT_THAT(model.saveSelectionIntoCurrentFolder(), ElementsAre(folder.path() / "plan-2.md"));
    EXPECT_FALSE(fs::exists(folder.path() / "plan-3.md"));

    // A name taken between the look and the write moves on to the next counter.
    CardData::Parameters table;
    table.tableColumns = { "name", "note" };
    // Each row tries a CSV rule: a comma and quotes inside cells, a row shorter than the header,
    // then line breaks in cells and one cell too many. Quotes are doubled, the short row becomes
    // "plain,", and the cell "cut" beyond the second column is left out.
    table.tableRows = { { "a,b", "say \"hi\"" }, { "plain" }, { "x\ny", "r\rs", "cut" } };
    const Uuid grid = place(CardData::create(CardKind::table, "", table), "Grid");
    tolvin::testing::TestFolder elsewhere;
    // Called with a name that looked free, before it is claimed. Writing grid.csv at that moment
    // makes the claim fail, so the export goes on to grid-1.csv and leaves the other file's text
    // alone.
    model.exportClaimObserver = [](const fs::path& candidate) {
        if (candidate.filename() == "grid.csv")
            FileSystem::writeFileAtomically(candidate, "someone else's");
    };
    EXPECT_EQ(model.saveTableExport(*model.card(grid), elsewhere.path()), elsewhere.path() / "grid-1.csv");
    // Left in place, the observer would also take grid.csv in the project folder, where the next
    // save expects that very name.
    model.exportClaimObserver = nullptr;
    EXPECT_EQ(readAll(elsewhere.path() / "grid.csv"), "someone else's");
    EXPECT_EQ(readAll(elsewhere.path() / "grid-1.csv"), "name,note\n\"a,b\",\"say \"\"hi\"\"\"\nplain,\n\"x\ny\",\"r\rs\"");
    // Saved into the project, the table is bound to its file.
    selectOnly({ grid });
    EXPECT_THAT(model.saveSelectionIntoCurrentFolder(), ElementsAre(folder.path() / "grid.csv"));
    EXPECT_EQ(boundPath(grid), "grid.csv");

    // Two cards: one "selection" file of sections.
    CardData::Parameters link;
    link.link = "https://example.com";
    const Uuid linked = place(CardData::create(CardKind::link, "", link), "Site");
    const Uuid chat = place(CardData::create(CardKind::chat, "Talk"), "Talk");
    selectOnly({ linked, chat });
    const auto files = model.saveSelectionIntoCurrentFolder();
    ASSERT_THAT(files, ElementsAre(folder.path() / "selection.md"));
    // The link's section lists its URL, the chat adds only its heading, and a rule separates them.
    // A file shared by several cards cannot stand for one of them, so the link stays unbound.
    EXPECT_EQ(readAll(files.front()), "# Site\n\n- URL: [https://example.com](<https://example.com>)\n\n---\n\n# Talk");
    EXPECT_FALSE(boundPath(linked));
}

// The exporters write their own form (rows padded to the header, no style sheet of
// blanks); the card bound to the export is not written again in the store's form until it
// changes.
TEST_F(ProjectFilesTest, SavesLeaveAnExportedTableAndPageAsExportedUntilTheCardsChange)
{
    CardData::Parameters table;
    table.tableColumns = { "name", "note" };
    table.tableRows = { { "plain" } };
    const Uuid grid = place(CardData::create(CardKind::table, "", table), "Grid");
    CardData::Parameters page;
    page.htmlDocument = "<p>one</p>";
    page.htmlCSS = "  ";
    const Uuid site = place(CardData::create(CardKind::html, "", page), "Site");
    selectOnly({ grid, site });
    // A table and a page each get a file of their own even when saved together, unlike the link
    // and the chat, which share selection.md.
    EXPECT_THAT(model.saveSelectionIntoCurrentFolder(), ElementsAre(folder.path() / "grid.csv", folder.path() / "site"));
    EXPECT_EQ(readAll(folder.path() / "grid.csv"), "name,note\nplain,");
    EXPECT_FALSE(fs::exists(folder.path() / "site/styles.css"));

    ASSERT_TRUE(model.saveProject(true));
    EXPECT_EQ(readAll(folder.path() / "grid.csv"), "name,note\nplain,");
    EXPECT_FALSE(fs::exists(folder.path() / "site/styles.css"));

    // Both changes touch the part where the forms differ: the padded cell gets a value, and the
    // blank style sheet gets text, so styles.css appears only with the save that follows.
    model.updateCard(grid, [](CardData& card) { card.setTableRows({ { "plain", "edited" } }); });
    model.updateCard(site, [](CardData& card) { card.setHtmlCSS("p {}"); });
    ASSERT_TRUE(model.saveProject(true));
    EXPECT_EQ(readAll(folder.path() / "grid.csv"), "name,note\nplain,edited");
    EXPECT_EQ(readAll(folder.path() / "site/styles.css"), "p {}");
}

TEST_F(ProjectFilesTest, HTMLCardsBecomeFoldersAndMediaKeepsItsExtensionCase)
{
    CardData::Parameters page;
    page.htmlDocument = "<p>one</p>";
    page.htmlCSS = "  \n";
    page.htmlJS = "go()";
    const Uuid first = place(CardData::create(CardKind::html, "", page));
    // The parameters carry the card's id, so a second card made from them needs a new one to be a
    // separate card.
    page.id = Uuid::random();
    const Uuid second = place(CardData::create(CardKind::html, "", page));
    selectOnly({ first, second });
    // Neither card has a title, so both fall back to html-card and the second takes the next
    // counter.
    EXPECT_THAT(model.saveSelectionIntoCurrentFolder(), ElementsAre(folder.path() / "html-card", folder.path() / "html-card-1"));
    EXPECT_EQ(boundPath(first), "html-card");
    EXPECT_EQ(boundPath(second), "html-card-1");
    // What the exporter writes, away from the board's own saving of bound cards.
    tolvin::testing::TestFolder elsewhere;
    const auto exported = model.saveHTMLExport(*model.card(first), elsewhere.path());
    ASSERT_EQ(exported, elsewhere.path() / "html-card");
    EXPECT_EQ(readAll(*exported / "index.html"), "<p>one</p>");
    // A style sheet of blanks writes no file, while the script does.
    EXPECT_FALSE(fs::exists(*exported / "styles.css"));
    EXPECT_EQ(readAll(*exported / "script.js"), "go()");
    // A folder name taken between the look and the creation moves on too.
    const auto claimed = ExportFileClaim::createDirectory(elsewhere.path(), "page", [](const fs::path& candidate) {
        // Creates the folder just before the claim does, so page is taken and the next name,
        // page-1, is returned.
        if (candidate.filename() == "page")
            fs::create_directory(candidate);
    });
    EXPECT_EQ(claimed, elsewhere.path() / "page-1");

    tolvin::testing::TestFolder outside;
    // The base name is lowered and its space becomes a hyphen, but the extension is kept as it is:
    // IMG 0042.JPG gives img-0042.JPG. The card then points at the copy in the project.
    const fs::path photo = outside.write("IMG 0042.JPG", "jpeg bytes");
    CardData::Parameters image;
    image.imageURL = Url::fromFilePath(photo).string();
    const Uuid picture = place(CardData::create(CardKind::image, "", image));
    selectOnly({ picture });
    EXPECT_THAT(model.saveSelectionIntoCurrentFolder(), ElementsAre(folder.path() / "img-0042.JPG"));
    EXPECT_EQ(readAll(folder.path() / "img-0042.JPG"), "jpeg bytes");
    EXPECT_EQ(dataOf(picture).imageURL(), Url::fromFilePath(folder.path() / "img-0042.JPG").string());

    // Each run of other characters becomes one hyphen and none is left at the ends, so ": " gives
    // one hyphen and "1.2" gives 1-2. Accented letters are kept and lowered. When nothing remains,
    // the fallback is returned as given, capitals included.
    EXPECT_EQ(CanvasViewModel::sanitizedExportBaseName("  My Notes: release 1.2 ", "x"), "my-notes-release-1-2");
    EXPECT_EQ(CanvasViewModel::sanitizedExportBaseName("Résumé", "x"), "résumé");
    EXPECT_EQ(CanvasViewModel::sanitizedExportBaseName("!!!", "richText"), "richText");

    const Uuid browser = place(CardData::create(CardKind::browser, "Web"));
    selectOnly({ browser });
    // A browser card has no form to be saved in: no save action is offered, and saving anyway
    // returns no files and beeps once.
    EXPECT_FALSE(model.saveSelectionActionForCurrentSelection());
    EXPECT_TRUE(model.saveSelectionIntoCurrentFolder().empty());
    EXPECT_EQ(beeps, 1);
}

TEST_F(ProjectFilesTest, MarkdownLinksPointAtProjectFilesRelativeToTheFile)
{
    fs::create_directories(folder.path() / "notes");
    // The image need not exist, as the target is worked out from the paths alone: up out of notes,
    // then down into resources. Paths outside the project and web links are returned unchanged.
    EXPECT_EQ(model.markdownExportLinkTarget((folder.path() / "resources/a.png").string(), folder.path() / "notes"), "../resources/a.png");
    EXPECT_EQ(model.markdownExportLinkTarget("/elsewhere/b.png", folder.path()), "/elsewhere/b.png");
    EXPECT_EQ(model.markdownExportLinkTarget("https://e.com/c.png", folder.path()), "https://e.com/c.png");
    // A pipe is escaped and a line break becomes a space, since either would break the row. As in
    // the CSV export, extra cells are dropped and short rows filled with empty ones.
    EXPECT_EQ(CanvasViewModel::markdownTableString({ "a", "b" }, { { "x|y", "1\n2", "cut" }, { "z" } }),
        "| a | b |\n| --- | --- |\n| x\\|y | 1 2 |\n| z |  |");
}

// MARK: Showing cards' files

TEST_F(ProjectFilesTest, RevealShowsEachExistingFileOnceAndBeepsForNone)
{
    const fs::path notes = folder.write("notes.md", "# N");
    const auto bound = model.ingestFilesystemNativeProjectPathURL(notes, { 0, 0 }, false, false);
    ASSERT_TRUE(bound);
    CardData::Parameters text;
    text.richText = "other";
    CardData sourcedCard = CardData::create(CardKind::richText, "", text);
    // This card names the file only as its source and has no binding, so two cards reach notes.md
    // by different ways and it must still be shown once.
    sourcedCard.setRichTextSourceURL(Url::fromFilePath(notes).string());
    const Uuid sourced = place(std::move(sourcedCard));
    selectOnly({ *bound, sourced });
    model.revealSelectionInFinder();
    ASSERT_EQ(launcher.shown.size(), 1u);
    EXPECT_THAT(launcher.shown.front(), ElementsAre(notes));

    // A bound file that is gone shows nothing, though the card's side file exists.
    fs::remove(notes);
    folder.write("resources/cards/" + bound->uppercaseString() + "/content.md", "side");
    EXPECT_TRUE(model.finderRevealTargets(*bound).empty());
    const Uuid chat = place(CardData::create(CardKind::chat, "Chat"));
    selectOnly({ chat });
    model.revealSelectionInFinder();
    // Still one entry, so the launcher was not called with an empty list. The single beep belongs
    // to this last request, as the first one had a file to show.
    EXPECT_EQ(launcher.shown.size(), 1u);
    EXPECT_EQ(beeps, 1);
}

} // namespace
} // namespace tolvin::desktop::testing
