// The files sidebar's item actions on a temporary project and a real board: click
// selection, rename and new items on disk, the row menu, the Trash with the bound cards,
// drags and placing on the canvas.

#include "Model/Kit/KeyTable.hpp"
#include "Model/Utilities/DragTypes.hpp"
#include "Model/ViewModels/Sidebar/FilesSidebarItemActions.hpp"

#include "Platform/FileSystem.hpp"
#include "TolvinDesktop/Board/BoardTestSupport.hpp"
#include "support/desktop/PDFFixtures.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using testing::MainLoopPump;
using tolvin::testing::TestFolder;
using PathSet = std::set<std::string>;
using Action = FilesSidebarItemActions::MenuAction;

// Moves items into a folder of its own, or refuses them all.
class FolderTrash final : public FileTrash {
public:
    // Stands in for the system's trash, so tests can look at what was moved.
    explicit FolderTrash(fs::path folder) : m_folder(std::move(folder)) { }
    bool moveToTrash(const fs::path& item) override
    {
        // Noted before the refusal, so the list counts attempts and not successes.
        asked.push_back(item);
        if (refuse)
            return false;
        // The error code overload turns a failed move into a false result instead of an exception.
        std::error_code error;
        fs::rename(item, m_folder / item.filename(), error);
        return !error;
    }
    bool refuse = false;
    std::vector<fs::path> asked;

private:
    fs::path m_folder;
};

class LeftSidebarFilesActions : public ::testing::Test {
protected:
    LeftSidebarFilesActions()
    {
        // The model's beeps and those of the actions go into one counter, so a test sees a beep
        // whichever of them gave it.
        model.hooks.beep = [this] { ++beeps; };
        // The names are chosen to collide: "ab.md" starts with the name of folder "a" without
        // lying in it, and "taken.md" is there to be clashed with.
        project.write("a/x/y.md", "y");
        project.write("a/z.md", "z");
        project.write("ab.md", "ab");
        project.write("notes.md", "notes");
        project.write("taken.md", "taken");
        fs::create_directories(project.path() / "src");
        // Loading the tree takes work on the scheduler, so it is pumped here; without that, node()
        // would find no rows at the start of a test.
        state.show(project.path(), &model);
        pump.runWorkersAndPending();
    }

    // Looks among visible rows only, so a file in a collapsed folder needs tree.expand first. A
    // miss marks the test as failed but does not stop it; the caller goes on with an empty node.
    FilesystemSidebarNode node(const std::string& path) const
    {
        for (const auto& row : state.orderedVisibleNodes()) {
            if (row.relativePath == path)
                return row;
        }
        ADD_FAILURE() << "no visible row " << path;
        return {};
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> paths;
        for (const auto& row : state.orderedVisibleNodes())
            paths.push_back(row.relativePath);
        return paths;
    }
    std::string contents(const std::string& path) const { return FileSystem::readFile(project.path() / path); }
    // Asks about the entry itself and not what it points to, so a dangling link counts as
    // existing.
    bool exists(const std::string& path) const { return fs::exists(fs::symlink_status(project.path() / path)); }
    // Where the card was asked to stand: its centre.
    Point centre(const Uuid& id) const
    {
        // A pending centre wins over the position. Otherwise the centre comes from the top left
        // corner: a card at 10, 20 that is 100 wide and 50 high gives 60, 45. An unknown id gives
        // the origin.
        if (const auto pending = model.pendingCenterById.find(id); pending != model.pendingCenterById.end())
            return pending->second;
        const CanvasCard* card = model.card(id);
        return card ? Point { card->position.x + card->actualWidth / 2, card->position.y + card->actualHeight / 2 } : Point {};
    }
    // A failure is reported with the path, and the test continues with a default id.
    Uuid placeBound(const std::string& path)
    {
        const auto id = model.ingestFilesystemNativeProjectPathURL(project.path() / path, { 0, 0 }, false, false);
        EXPECT_TRUE(id) << path;
        return id.value_or(Uuid {});
    }

    // The order of these members matters: the pump lends its clock, executor and scheduler to
    // those below, so it must be built first and destroyed last.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    TestFolder home { "tolvin-sidebar-home" };
    TestFolder project { "tolvin-sidebar-actions" };
    TestFolder trashFolder { "tolvin-sidebar-trash" };
    CanvasViewModel model { std::make_unique<ProjectStore>(project.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center, .taskScheduler = &pump.scheduler() } };
    UserDefaults defaults { home.path() / "settings.json" };
    FilesystemSidebarModel tree { defaults, pump.scheduler() };
    FilesTreeState state { tree, center };
    FolderTrash trash { trashFolder.path() };
    std::vector<std::vector<fs::path>> revealed;
    int openPanels = 0;
    int beeps = 0;
    // Comes last because it refers to the state, the model and the trash above. Its callbacks only
    // count or record, so no real panel or file manager opens.
    FilesSidebarItemActions actions { state, model,
        { .trash = &trash, .scheduler = &pump.scheduler(), .beep = [this] { ++beeps; }, .openFolder = [this] { ++openPanels; },
            .reveal = [this](const std::vector<fs::path>& items) { revealed.push_back(items); } } };
};

TEST_F(LeftSidebarFilesActions, ClicksSelectByTheirModifiers)
{
    // Only "a" is opened, so "a/x" shows as a row while its "y.md" stays hidden. At each level
    // folders come before files, and the root row has the empty path.
    tree.expand("a");
        // The board keeps its pictures in "resources".
    ASSERT_EQ(rows(), (std::vector<std::string> { "", "a", "a/x", "a/z.md", "resources", "src", "ab.md", "notes.md", "taken.md" }));
    const auto shift = ModifierFlags::shift, command = ModifierFlags::command;

    state.selectedPaths = PathSet { "a", "a/x", "a/z.md", "src", "ab.md" };
    // A plain click on a row that is already selected still narrows the selection to that row.
    actions.handleTap(node("src"), 0);
    EXPECT_EQ(state.selectedPaths.get(), PathSet { "src" });
    EXPECT_EQ(state.selectionAnchorPath, "src");
    EXPECT_EQ(state.activeSelectionPath, "src");

    // Command on the only selected row empties the selection, and the anchor and active row go
    // with it.
    actions.handleTap(node("src"), command);
    EXPECT_TRUE(state.selectedPaths.get().empty());
    EXPECT_FALSE(state.selectionAnchorPath || state.activeSelectionPath);

    actions.handleTap(node("notes.md"), command);
    actions.handleTap(node("a/z.md"), command);
    actions.handleTap(node("a"), command);
    EXPECT_EQ(state.activeSelectionPath, "a") << "an added row becomes anchor and active";
    // Removing the row that was anchor and active needs a successor. It is picked by tree order,
    // not by the order of clicks, in which "notes.md" came first.
    actions.handleTap(node("a"), command);
    EXPECT_EQ(state.selectedPaths.get(), (PathSet { "a/z.md", "notes.md" }));
    EXPECT_EQ(state.selectionAnchorPath, "a/z.md") << "the topmost remaining row";
    EXPECT_EQ(state.activeSelectionPath, "a/z.md");

    // Command with Shift extends as Shift alone does.
    actions.handleTap(node("ab.md"), shift | command);
    // The range runs from the anchor "a/z.md" to "ab.md" in row order. "notes.md" lies outside it
    // and is dropped, even though Command is held.
    EXPECT_EQ(state.selectedPaths.get(), (PathSet { "a/z.md", "resources", "src", "ab.md" }));
    EXPECT_EQ(state.activeSelectionPath, "ab.md");
}

TEST_F(LeftSidebarFilesActions, RenameMovesOnlyOntoAFreeName)
{
    // A link to nothing still occupies its name, which a check that follows links would miss.
    fs::create_symlink(project.path() / "nowhere", project.path() / "dangling");
    // The first four names end the edit silently: one is unchanged once trimmed, the others are
    // not valid names. The next two are taken, so they beep. The last is trimmed to "Renamed.md"
    // and moves the file; it has to come last because the rows before it expect "notes.md" to be
    // there.
    struct Case {
        std::string typed;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        int beeps;
    } const cases[] = {
        { "  notes.md \n", { "notes.md" }, {}, 0 },
        { "a/b", { "notes.md" }, { "a/b" }, 0 },
        { "..", { "notes.md" }, {}, 0 },
        { "   ", { "notes.md" }, {}, 0 },
        { "taken.md", { "notes.md", "taken.md" }, {}, 1 },
        { "dangling", { "notes.md" }, {}, 1 },
        { " Renamed.md ", { "Renamed.md" }, { "notes.md" }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        beeps = 0;
        const auto target = exists("notes.md") ? node("notes.md") : node("Renamed.md");
        actions.beginRename(target);
        EXPECT_EQ(state.editingName, target.name);
        EXPECT_EQ(state.editingPath, target.relativePath);
        // Plays the part of the user typing into the field between the start and the commit.
        state.editingName = c.typed;
        actions.commitRename(target);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_FALSE(state.editingPath) << "the rename always ends";
        EXPECT_EQ(state.editingName, "");
        for (const auto& path : c.present)
            EXPECT_TRUE(exists(path)) << path;
        for (const auto& path : c.absent)
            EXPECT_FALSE(exists(path)) << path;
    }
    EXPECT_EQ(contents("Renamed.md"), "notes");
    EXPECT_EQ(contents("taken.md"), "taken") << "a name clash keeps both files";
    // The link is neither replaced nor followed by the refused rename.
    EXPECT_EQ(fs::read_symlink(project.path() / "dangling"), project.path() / "nowhere");
    EXPECT_THAT(rows(), ::testing::Contains("Renamed.md")) << "the tree reloads after a rename";

    EXPECT_FALSE(FilesSidebarItemActions::isValidLeafName(""));
    EXPECT_FALSE(FilesSidebarItemActions::isValidLeafName("."));
    // The length is given because a plain literal would end at the null character and test the
    // valid name "a".
    EXPECT_FALSE(FilesSidebarItemActions::isValidLeafName(std::string("a\0b", 3)));
    // The check takes the name as it stands; trimming belongs to the commit.
    EXPECT_TRUE(FilesSidebarItemActions::isValidLeafName(" x "));
}

TEST_F(LeftSidebarFilesActions, NewItemsAreCreatedExclusivelyAndFoldersShowOpen)
{
    // An empty "created" means nothing may appear. Invalid names end silently, and so does a new
    // file whose name is taken, while a new folder on a taken name beeps. A parent that does not
    // exist beeps for both kinds.
    struct Case {
        std::string parent;
        bool isDirectory;
        std::string typed;
        std::string created;
        int beeps;
    } const cases[] = {
        { "", false, " plan ", "plan", 0 },
        { "src", true, "docs", "src/docs", 0 },
        { "", false, "", "", 0 },
        { "", false, "a/b", "", 0 },
        { "", false, "taken.md", "", 0 },
        { "", true, "src", "", 1 },
        { "", true, "ab.md", "", 1 },
        { "gone", true, "new", "", 1 },
        { "gone", false, "new", "", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent + " + " + c.typed);
        beeps = 0;
        // Leftover text shows that starting a new item clears the field.
        state.editingName = "left from a rename";
        actions.startNewItem(c.parent, c.isDirectory);
        EXPECT_EQ(state.editingName, "");
        EXPECT_TRUE(state.renameFieldFocused);
        // The parent is opened at once, so the row being named, and later the new item, can be
        // seen.
        EXPECT_TRUE(tree.expanded.get().contains(c.parent));
        state.editingName = c.typed;
        // Read just before the commit, so the comparison below covers the commit alone.
        const auto before = state.selectedPaths.get();
        actions.commitNewItem(c.parent, c.isDirectory);
        EXPECT_FALSE(state.pendingNewItem);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(state.selectedPaths.get(), before) << "the new item is not selected";
        if (!c.created.empty()) {
            EXPECT_EQ(fs::is_directory(project.path() / c.created), c.isDirectory);
            EXPECT_THAT(rows(), ::testing::Contains(c.created));
        }
    }
    EXPECT_EQ(contents("plan"), "") << "an empty file, no extension added";
    // A new folder is itself expanded, not only its parent.
    EXPECT_TRUE(tree.expanded.get().contains("src/docs"));
    // Creating a file on a taken name must leave the old contents alone.
    EXPECT_EQ(contents("taken.md"), "taken");
    EXPECT_TRUE(fs::is_regular_file(project.path() / "ab.md"));

    actions.startNewItem("", false);
    actions.cancelNewItem();
    EXPECT_FALSE(state.pendingNewItem);
}

TEST_F(LeftSidebarFilesActions, TheMenuDependsOnTheRowTheSelectionAndThePlacedCard)
{
    using Entry = FilesSidebarItemActions::MenuEntry;
    const Entry separator {};
    const auto entry = [](std::string_view title, Action action, bool destructive = false) { return Entry { std::string(title), action, destructive }; };
    const Entry reveal = entry("Reveal in File Manager", Action::reveal);
    const Entry rename = entry("Rename", Action::rename), trashIt = entry("Move to Trash", Action::moveToTrash, true);

    // The root row offers neither renaming nor the trash, as the project folder is not an item of
    // its own tree.
    EXPECT_THAT(actions.contextMenu(node("")), ElementsAre(reveal, separator, entry("Open Folder\u2026", Action::openFolder)));
    EXPECT_THAT(actions.contextMenu(node("src")),
        ElementsAre(reveal, separator, entry("New File", Action::newFile), entry("New Folder", Action::newFolder), separator, rename, trashIt));
    EXPECT_THAT(actions.contextMenu(node("notes.md")), ElementsAre(reveal, separator, entry("Place on Canvas", Action::placeOnCanvas), separator, rename, trashIt));

    // Index 2 below is the canvas entry, after the reveal entry and the separator.
    state.selectedPaths = PathSet { "ab.md", "notes.md", "src" };
    EXPECT_EQ(actions.contextMenu(node("notes.md"))[2].title, "Place Selected on Canvas");
    EXPECT_EQ(actions.contextMenu(node("taken.md"))[2].title, "Place on Canvas") << "an unselected row";
    // Once the file has a card, the entry focuses that card, even though the row is still part of
    // a selection of three.
    placeBound("notes.md");
    EXPECT_EQ(actions.contextMenu(node("notes.md"))[2], entry("Focus Card on Canvas", Action::focusCard));
    EXPECT_TRUE(actions.isPlaced(node("notes.md")));

    // "src" is one of three selected rows, yet it alone is revealed.
    actions.perform(Action::reveal, node("src"));
    EXPECT_THAT(revealed, ElementsAre(ElementsAre(project.path() / "src")));
    actions.perform(Action::openFolder, node(""));
    EXPECT_EQ(openPanels, 1);
    actions.perform(Action::newFolder, node("src"));
    EXPECT_EQ(state.pendingNewItem, (FilesTreeState::NewItemRequest { "src", true }));
}

TEST_F(LeftSidebarFilesActions, TrashTakesTheBoundCardsUnderTheFolderButNotItsNamesakes)
{
    // "a/x" stays collapsed, so the card of "y.md" has to be found by its path and not through a
    // visible row.
    tree.expand("a");
    const Uuid inside = placeBound("a/z.md"), deep = placeBound("a/x/y.md"), sibling = placeBound("ab.md");
    state.selectedPaths = PathSet { "a", "a/z.md", "ab.md", "notes.md" };
    state.selectionAnchorPath = "a";
    state.activeSelectionPath = "notes.md";
    // Counted after the cards are placed, so the difference below is due to the trash alone.
    const size_t steps = model.history().undoStack().size();

    actions.trashItem(node("a"));
    // The folder is handed over once, as a whole, and not file by file.
    EXPECT_THAT(trash.asked, ElementsAre(project.path() / "a"));
    EXPECT_FALSE(model.card(inside));
    EXPECT_FALSE(model.card(deep));
    EXPECT_TRUE(model.card(sibling)) << "ab.md is not under a/";
    EXPECT_EQ(model.history().undoStack().size(), steps + 1) << "one undoable step";
    EXPECT_EQ(state.selectedPaths.get(), (PathSet { "ab.md", "notes.md" }));
    // The anchor "a" is gone while the active "notes.md" is still there, yet both move to the
    // topmost row that remains selected.
    EXPECT_EQ(state.selectionAnchorPath, "ab.md");
    EXPECT_EQ(state.activeSelectionPath, "ab.md");
    EXPECT_THAT(rows(), ElementsAre("", "resources", "src", "ab.md", "notes.md", "taken.md"));
    EXPECT_TRUE(fs::exists(trashFolder.path() / "a/x/y.md"));

    // A trash that refuses changes nothing, and nothing is deleted in its place.
    trash.refuse = true;
    actions.trashItem(node("ab.md"));
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(exists("ab.md"));
    EXPECT_TRUE(model.card(sibling));
    EXPECT_EQ(state.selectedPaths.get(), (PathSet { "ab.md", "notes.md" }));

    // The project folder itself never goes.
    trash.refuse = false;
    actions.trashItem(node(""));
    // The two entries are "a" and the refused "ab.md"; the root never reached the trash.
    EXPECT_EQ(trash.asked.size(), 2u);
    EXPECT_TRUE(fs::is_directory(project.path()));
}

TEST_F(LeftSidebarFilesActions, DragsCarryTheVisibleSelectionInTreeOrder)
{
    tree.expand("a");
    const auto urls = [&](const std::string& path) { return actions.draggedURLs(node(path)); };
    const auto at = [&](const std::string& path) { return project.path() / path; };
    state.selectedPaths = PathSet { "notes.md", "a/z.md", "src" };
    EXPECT_THAT(urls("taken.md"), ElementsAre(at("taken.md"))) << "an unselected row alone";
    // Tree order puts the folder "src" before "notes.md", whereas the set itself, sorted by text,
    // has them the other way round.
    EXPECT_THAT(urls("notes.md"), ElementsAre(at("a/z.md"), at("src"), at("notes.md")));
    // Decoding the payload again must give the same files in the same order.
    const auto payload = actions.dragPayload(node("notes.md"));
    ASSERT_TRUE(payload);
    EXPECT_THAT(*FilesystemSidebarDragPayloadCodec::urls(*payload), ElementsAre(at("a/z.md"), at("src"), at("notes.md")));

    state.selectedPaths = PathSet { "", "notes.md" };
    EXPECT_THAT(urls("notes.md"), ElementsAre(project.path(), at("notes.md"))) << "the root row first";

    tree.collapse("a");
    // The selection still names two rows under "a", but only rows on show are dragged.
    state.selectedPaths = PathSet { "a/z.md", "a/x", "ab.md" };
    EXPECT_THAT(urls("ab.md"), ElementsAre(at("ab.md"))) << "fellows inside collapsed folders are left out";
}

TEST_F(LeftSidebarFilesActions, PlacingLaysSixToARowAndAPDFBecomesASliderGroupLater)
{
    // Eight files in all: six here, then a PDF and one more text file, so the seventh and eighth
    // fall into a second row.
    for (int i = 0; i < 6; ++i)
        project.write("p/f" + std::to_string(i) + ".md", "# " + std::to_string(i));
    testing::CairoDocument document;
    document.pages = { { 400, 300, { "One" } }, { 400, 300, { "Two" } } };
    testing::writeCairoPDF(project.path() / "p/g.pdf", document);
    project.write("p/h.md", "# h");
    // These files were written after the fixture loaded the tree, so it has to be read again
    // before "p" can be opened.
    state.show(project.path(), &model);
    tree.reload();
    tree.expand("p");
    // The first card is centred here, and the grid grows to the right and down from it.
    model.liveViewportCenter = { 1000, 2000 };

    std::set<std::string> chosen;
    for (const auto& row : state.orderedVisibleNodes()) {
        // The trailing slash keeps the row of the folder "p" itself out.
        if (row.relativePath.starts_with("p/"))
            chosen.insert(row.relativePath);
    }
    ASSERT_EQ(chosen.size(), 8u);
    state.selectedPaths = chosen;
    EXPECT_EQ(actions.contextMenu(node("p/h.md"))[2].title, "Place Selected on Canvas");
    actions.perform(Action::placeOnCanvas, node("p/h.md"));

    // The cards of the other files are there at once, each centred on its grid point.
    std::map<std::string, Point> centres;
    for (const auto& [id, binding] : model.projectStore().filesystemBindingsByCardID())
        centres[binding.relativePath] = centre(id);
    // Seven and not eight, because the PDF has no bound card yet.
    EXPECT_EQ(centres.size(), 7u);
    // Points lie 96 apart, six to a row: index 5 stands at 1000 + 5 * 96 = 1480. The PDF has index
    // 6 and keeps the first place of the second row, so "p/h.md" with index 7 stands at 1096,
    // 2096.
    const std::vector<std::pair<std::string, Point>> expected { { "p/f0.md", { 1000, 2000 } }, { "p/f1.md", { 1096, 2000 } },
        { "p/f2.md", { 1192, 2000 } }, { "p/f3.md", { 1288, 2000 } }, { "p/f4.md", { 1384, 2000 } }, { "p/f5.md", { 1480, 2000 } },
        { "p/h.md", { 1096, 2096 } } };
    for (const auto& [path, point] : expected)
        EXPECT_EQ(centres[path], point) << path;
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { *actions.placedCardID(node("p/h.md")) }) << "only the last is focused";

    // The PDF's slider group follows, at its own point.
    const auto sliders = [&] {
        return std::ranges::count_if(model.cards(), [](const auto& card) { return card->card.isGroupNode() && card->card.groupDisplayMode() == GroupDisplayMode::slider; });
    };
    // Checked before the pump runs, which shows that the group is made by later work and does not
    // hold up the other cards.
    EXPECT_EQ(sliders(), 0);
    pump.runUntil([&] { return sliders() == 1; });
    EXPECT_EQ(sliders(), 1);

    // A placed file is only revealed again.
    const size_t cards = model.cards().size();
    // With the selection cleared, the call concerns this one file.
    state.selectedPaths = PathSet {};
    actions.placeOnCanvas(node("p/f0.md"));
    EXPECT_EQ(model.cards().size(), cards);
}

TEST_F(LeftSidebarFilesActions, FocusingAPlacedCardMovesTheCameraAndAGoneCardDoesNothing)
{
    int moves = 0;
    const auto token = center.addObserver(CanvasNotifications::animateZoomToDefault, nullptr, [&](const Notification&) { ++moves; });
    const Uuid id = placeBound("notes.md");
    EXPECT_EQ(actions.placedCardID(node("notes.md")), id);
    actions.perform(Action::focusCard, node("notes.md"));
    // The camera request is counted only after pending work has run; the same wait below gives an
    // unwanted move the chance to show.
    pump.runWorkersAndPending();
    EXPECT_EQ(moves, 1);
    EXPECT_FALSE(actions.placedCardID(node("taken.md")));
    // The file has no card, so the count must stay at one.
    actions.focusPlacedCard(node("taken.md"));
    pump.runWorkersAndPending();
    EXPECT_EQ(moves, 1);
}

TEST(LeftSidebarFilesRows, FileSymbolsGoByTheLastExtensionIgnoringCase)
{
    // Only the last extension decides: "b.tar.gz" is judged by "gz" and gets the plain symbol, as
    // do a name without an extension and one that ends in a dot.
    const std::pair<const char*, const char*> cases[] = { { "Makefile", "doc" }, { "README.MD", "doc.text" }, { "a.JPEG", "photo" },
        { "b.tar.gz", "doc" }, { "c.htm", "chevron.left.forwardslash.chevron.right" }, { "d.cpp", "chevron.left.forwardslash.chevron.right" },
        { "e.pdf", "doc.richtext" }, { "f.yml", "curlybraces" }, { "g.tsv", "tablecells" }, { "h.webloc", "link" }, { "i.mov", "film" },
        { "j.flac", "waveform" }, { "k.", "doc" } };
    // The paths need not exist, since the symbol comes from the name alone.
    for (const auto& [name, symbol] : cases)
        EXPECT_EQ(filesSidebarSymbolName(fs::path("/p") / name), symbol) << name;
}

} // namespace
} // namespace tolvin::desktop
