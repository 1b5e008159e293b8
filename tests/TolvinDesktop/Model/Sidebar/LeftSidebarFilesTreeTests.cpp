// The files tree model on a temporary project folder: listing, order, remembered
// expansion, and the filter scan run on the test's worker.

#include "Model/ViewModels/Sidebar/FilesystemSidebarModel.hpp"

#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tolvin::desktop {
namespace {

namespace fs = std::filesystem;
using testing::MainLoopPump;
using tolvin::testing::TestFolder;
using Paths = std::vector<std::string>;
using Tree = std::map<std::string, Paths>;

// Reduces nodes to their paths in the order given, so that one comparison checks both content and
// sorting.
Paths relativePaths(const std::vector<FilesystemSidebarNode>& nodes)
{
    Paths paths;
    for (const auto& node : nodes)
        paths.push_back(node.relativePath);
    return paths;
}

// Turns a node map into plain paths, parent to children. A parent with an empty list keeps its
// key, so comparing with an empty Tree also proves that no stray parent was left behind.
Tree tree(const FilesystemSidebarModel::NodeMap& map)
{
    Tree result;
    for (const auto& [parent, nodes] : map)
        result[parent] = relativePaths(nodes);
    return result;
}

// A project with visible and hidden entries, and a settings file outside it. The pump is declared
// before the tests create their models, which work through its scheduler, and a model made inside
// a test is gone before these members are.
class LeftSidebarFilesTree : public ::testing::Test {
protected:
    LeftSidebarFilesTree()
    {
        project.write("docs/readme.md", "r");
        project.write("docs/guide/intro.md", "i");
        // The accents serve the filter cases, where the text matches with and without them.
        project.write("Résumé.md", "cv");
        project.write("notes.txt", "n");
        project.write(".hidden", "h");
        project.write(".tolvin/state.json", "{}");
        project.write("docs/.tolvin/cache", "c");
        // The file name matches the filter text "readme", so a scan that went into hidden folders
        // would show up in the results.
        project.write("docs/.secret/readme.md", "s");
    }

    // Models made here share the same settings, so a second one can read the expansion that the
    // first one stored.
    std::unique_ptr<FilesystemSidebarModel> makeModel()
    {
        return std::make_unique<FilesystemSidebarModel>(defaults, pump.scheduler());
    }

    // Starts the scan's task, runs it on the worker and delivers its result.
    void finishScans() { pump.runWorkersAndPending(); }

    MainLoopPump pump;
    TestFolder home { "tolvin-sidebar-home" };
    TestFolder project { "tolvin-sidebar-project" };
    UserDefaults defaults { home.path() / "settings.json" };
};

TEST_F(LeftSidebarFilesTree, ListsOneFolderWithoutHiddenEntriesFoldersFirstByNameIgnoringCase)
{
    TestFolder folder;
    // The names pin down the order: "B.txt" between "a.txt" and "c.txt" shows that case is
    // ignored, and "file10" before "file2" shows that digits compare as characters and not as
    // numbers.
    for (const char* name : { "file2", "c.txt", "B.txt", "file10", "a.txt", ".dot" })
        folder.write(name, "x");
    fs::create_directories(folder.path() / "zeta");
    fs::create_directories(folder.path() / "Alpha");
    fs::create_directories(folder.path() / ".tolvin");
    fs::create_directories(folder.path() / ".git");
    fs::create_symlink(folder.path() / "zeta", folder.path() / "linked");

    // The first path is the root that relative paths start from, the second the folder to list.
    // Here they are the same, so each path is just a name.
    const auto nodes = FilesystemSidebarModel::childNodes(folder.path(), folder.path());
    EXPECT_EQ(relativePaths(nodes), (Paths { "Alpha", "zeta", "a.txt", "B.txt", "c.txt", "file10", "file2", "linked" }));
    const auto linked = std::ranges::find(nodes, std::string("linked"), &FilesystemSidebarNode::name);
    EXPECT_FALSE(linked->isDirectory) << "a linked folder is a file of the tree";
    EXPECT_TRUE(nodes.front().isDirectory);
    EXPECT_EQ(nodes.front().url, folder.path() / "Alpha");

    // The bare listing throws for a missing folder and for a file. The model doesn't pass this on:
    // there, a folder that can't be listed gets an empty list.
    EXPECT_THROW(FilesystemSidebarModel::childNodes(folder.path(), folder.path() / "missing"), FileSystemError);
    EXPECT_THROW(FilesystemSidebarModel::childNodes(folder.path(), folder.path() / "a.txt"), FileSystemError);
}

TEST_F(LeftSidebarFilesTree, NodeDepthCountsComponents)
{
    // The project folder has the empty path and so depth 0; "docs/guide/intro.md" has three parts
    // and depth 3.
    EXPECT_EQ((FilesystemSidebarNode {}).depth(), 0u);
    EXPECT_EQ((FilesystemSidebarNode { .relativePath = "docs" }).depth(), 1u);
    EXPECT_EQ((FilesystemSidebarNode { .relativePath = "docs/guide/intro.md" }).depth(), 3u);
}

TEST_F(LeftSidebarFilesTree, FirstBindExpandsOnlyTheProjectRowAndExpansionIsRememberedPerFolder)
{
    auto model = makeModel();
    model->bind(project.path());
    // Nothing is stored for this folder yet, and in that case the project row alone is open.
    EXPECT_EQ(model->expanded.get(), (std::set<std::string> { "" }));
    // The model's visible nodes leave out the project row, which the sidebar state puts in front
    // of them.
    EXPECT_EQ(relativePaths(model->visibleNodes()), (Paths { "docs", "notes.txt", "Résumé.md" }));
    EXPECT_FALSE(defaults.object(FilesystemSidebarModel::expansionKey(project.path()))) << "binding never writes";

    model->expand("docs");
    model->expand("docs/guide");
    EXPECT_EQ(relativePaths(model->visibleNodes()),
        (Paths { "docs", "docs/guide", "docs/guide/intro.md", "docs/readme.md", "notes.txt", "Résumé.md" }));
    // Closing docs hides what lies below it but leaves "docs/guide" in the expanded set, so it is
    // open again as soon as docs is.
    model->collapse("docs");
    EXPECT_EQ(relativePaths(model->visibleNodes()), (Paths { "docs", "notes.txt", "Résumé.md" }));
    EXPECT_TRUE(model->nodesByParent.get().contains("docs")) << "a collapsed folder keeps its list";
    model->toggle("docs");
    // Closes the project row, which is why "" is missing from the stored list below.
    model->toggle("");

    // The key is the standardised path: a path spelt with "." and a trailing "/" is the same folder.
    const std::string key = std::string(FilesystemSidebarModel::expandedKeyPrefix) + project.path().native();
    EXPECT_EQ(FilesystemSidebarModel::expansionKey(project.path() / "docs" / ".." / "."), key);
    // value() throws when nothing is stored, which ends the test right here. The list is sorted
    // first because its stored order is not part of the check.
    auto stored = defaults.stringArray(key).value();
    std::ranges::sort(stored);
    EXPECT_EQ(stored, (std::vector<std::string> { "docs", "docs/guide" }));

    auto again = makeModel();
    // Another spelling of the same folder must find the stored expansion.
    again->bind(project.path() / "docs" / "..");
    EXPECT_EQ(again->expanded.get(), (std::set<std::string> { "docs", "docs/guide" }));
    // The project row is closed in this model, yet the nodes are listed: visibleNodes doesn't take
    // that row's own state into account.
    EXPECT_EQ(relativePaths(again->visibleNodes()),
        (Paths { "docs", "docs/guide", "docs/guide/intro.md", "docs/readme.md", "notes.txt", "Résumé.md" }));

    // A stored value of another kind reads as nothing expanded.
    TestFolder other;
    // A string where a list belongs. This differs from having no value at all, which would open
    // the project row.
    defaults.set(FilesystemSidebarModel::expansionKey(other.path()), AnyCodableValue("docs"));
    again->bind(other.path());
    EXPECT_TRUE(again->expanded.get().empty());
}

TEST_F(LeftSidebarFilesTree, ReloadDropsVanishedFoldersWhileRebindingTheSameFolderKeepsThem)
{
    auto model = makeModel();
    model->bind(project.path());
    model->expand("docs");
    model->expand("docs/guide");
    // Both changes happen behind the model's back; the bind and the reload below then treat them
    // differently.
    fs::remove_all(project.path() / "docs" / "guide");
    project.write("later.md", "l");

    // Binding the same folder again reads the disk, so "later.md" appears, but it keeps the
    // expanded set. The vanished folder stays in that set with an empty list and has no row, since
    // its parent no longer lists it.
    model->bind(project.path());
    EXPECT_TRUE(model->expanded.get().contains("docs/guide"));
    EXPECT_TRUE(model->nodesByParent.get().at("docs/guide").empty()) << "a folder that cannot be listed shows empty";
    EXPECT_EQ(relativePaths(model->visibleNodes()), (Paths { "docs", "docs/readme.md", "later.md", "notes.txt", "Résumé.md" }));

    // Reload also prunes: the vanished folder leaves the expanded set, the lists and the stored
    // value.
    model->reload();
    EXPECT_EQ(model->expanded.get(), (std::set<std::string> { "", "docs" }));
    EXPECT_FALSE(model->nodesByParent.get().contains("docs/guide"));
    auto stored = defaults.stringArray(FilesystemSidebarModel::expansionKey(project.path())).value();
    std::ranges::sort(stored);
    EXPECT_EQ(stored, (std::vector<std::string> { "", "docs" }));
}

TEST_F(LeftSidebarFilesTree, LinkedFoldersAreNeverWalked)
{
    fs::create_symlink(project.path() / "docs", project.path() / "shortcut");
    auto model = makeModel();
    model->bind(project.path());
    // The path is accepted into the expanded set, but the link is not followed: its list stays
    // empty although docs, its target, has entries.
    model->expand("shortcut");
    EXPECT_TRUE(model->nodesByParent.get().at("shortcut").empty());
    model->reload();
    EXPECT_FALSE(model->expanded.get().contains("shortcut")) << "a link is no folder to keep expanded";

    // Had the scan followed the link, "shortcut/readme.md" would be a second match.
    model->updateFilterQuery("readme");
    finishScans();
    EXPECT_EQ(tree(model->filteredNodesByParent.get()), (Tree { { "", { "docs" } }, { "docs", { "docs/readme.md" } } }));
}

TEST_F(LeftSidebarFilesTree, FilterKeepsMatchesWithTheFoldersThatLeadToThem)
{
    // The expected tree is the complete result, with the folders that lead to a match; {} means no
    // match.
    struct Case {
        const char* text;
        Tree expected;
    };
    // The text is trimmed and compared without regard to case or accents against the whole
    // relative path, which is why "docs/rea" matches across the slash. The last two texts occur
    // only in hidden entries and so find nothing.
    const Case cases[] = {
        { "readme", { { "", { "docs" } }, { "docs", { "docs/readme.md" } } } },
        { "  README\n", { { "", { "docs" } }, { "docs", { "docs/readme.md" } } } },
        { "docs/rea", { { "", { "docs" } }, { "docs", { "docs/readme.md" } } } },
        { "resume", { { "", { "Résumé.md" } } } },
        { "RÉSUMÉ", { { "", { "Résumé.md" } } } },
        // A folder's name matches everything below it through the relative paths.
        { "guide", { { "", { "docs" } }, { "docs", { "docs/guide" } }, { "docs/guide", { "docs/guide/intro.md" } } } },
        { "docs", { { "", { "docs" } }, { "docs", { "docs/guide", "docs/readme.md" } }, { "docs/guide", { "docs/guide/intro.md" } } } },
        // One string, never split into words.
        { "readme notes", {} },
        { "tolvin", {} },
        { "secret", {} },
    };
    auto model = makeModel();
    model->bind(project.path());
    // One model runs through the cases, so each query also has to clear away the result of the one
    // before.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        model->updateFilterQuery(test.text);
        // The flag is set and the old result emptied at once, before the scan has run;
        // finishScans() then brings the new result.
        EXPECT_TRUE(model->isFiltering.get());
        EXPECT_TRUE(model->filteredNodesByParent.get().empty());
        finishScans();
        EXPECT_FALSE(model->isFiltering.get());
        EXPECT_EQ(tree(model->filteredNodesByParent.get()), test.expected);
    }
    EXPECT_EQ(model->filterQuery.get(), "secret");

    // Trimming leaves nothing of this text, so it ends the filter instead of looking for blanks.
    model->updateFilterQuery(" \n ");
    EXPECT_EQ(model->filterQuery.get(), "");
    EXPECT_FALSE(model->isFiltering.get());
    EXPECT_EQ(pump.worker().runAll() + pump.worker().runAll(), 0u) << "a blank text starts no scan";
}

TEST_F(LeftSidebarFilesTree, OnlyTheLatestQueryIsPublished)
{
    auto model = makeModel();
    model->bind(project.path());
    // A scan that ended before the next query came: its result arrives late and is dropped.
    model->updateFilterQuery("notes");
    // Hands the scan to the worker. It runs there on the next line, but its result is not
    // delivered yet, because the main loop isn't pumped again before the next query.
    pump.runPending();
    EXPECT_EQ(pump.worker().runAll(), 1u);
    model->updateFilterQuery("intro");
    // This delivers the late result for "notes" and starts the scan for "intro", which the next
    // query overtakes before the worker gets to it.
    pump.runPending();
    model->updateFilterQuery("readme");
    pump.runPending();
    // Neither older query may end the activity or fill the result; the scan for "readme" is still
    // waiting for the worker.
    EXPECT_TRUE(model->isFiltering.get());
    EXPECT_TRUE(model->filteredNodesByParent.get().empty());

    finishScans();
    EXPECT_FALSE(model->isFiltering.get());
    EXPECT_EQ(tree(model->filteredNodesByParent.get()), (Tree { { "", { "docs" } }, { "docs", { "docs/readme.md" } } }));
}

TEST_F(LeftSidebarFilesTree, ReloadRestartsTheFilterAndAnotherFolderEndsIt)
{
    auto model = makeModel();
    model->bind(project.path());
    model->updateFilterQuery("md");
    finishScans();
    ASSERT_FALSE(model->filteredNodesByParent.get().empty());

    // The file matches the filter but is written after the scan, so only a new scan can find it.
    project.write("docs/changes.md", "c");
    model->reload();
    EXPECT_TRUE(model->isFiltering.get());
    EXPECT_TRUE(model->filteredNodesByParent.get().empty());
    finishScans();
    // The folder comes first, then the files by name, as in the normal listing.
    EXPECT_EQ(relativePaths(model->filteredNodesByParent.get().at("docs")), (Paths { "docs/guide", "docs/changes.md", "docs/readme.md" }));

    model->updateFilterQuery("md");
    // Gets the scan going but leaves its result open, so the switch to another folder falls in the
    // middle of it. Nothing from the old folder may appear afterwards.
    pump.runPending();
    TestFolder other;
    model->bind(other.path());
    finishScans();
    EXPECT_EQ(model->filterQuery.get(), "");
    EXPECT_FALSE(model->isFiltering.get());
    EXPECT_TRUE(model->filteredNodesByParent.get().empty());
}

TEST_F(LeftSidebarFilesTree, AFolderThatCannotBeListedEmptiesTheWholeFilter)
{
    auto model = makeModel();
    // The superuser can list a folder whatever its mode, so mode 0 would not make the scan fail
    // and this part is left out.
    if (geteuid() != 0) {
        model->bind(project.path());
        fs::create_directories(project.path() / "locked");
        ::chmod((project.path() / "locked").c_str(), 0);
        model->updateFilterQuery("readme");
        finishScans();
        ::chmod((project.path() / "locked").c_str(), 0755);
        // The permissions are restored before the checks so that the folder can be removed again.
        // "docs/readme.md" would match, yet the result is empty: a failed scan publishes no
        // partial result.
        EXPECT_FALSE(model->isFiltering.get());
        EXPECT_TRUE(model->filteredNodesByParent.get().empty());
    }

    // The project folder itself gone: the scan fails the same way, also as the superuser.
    TestFolder gone;
    gone.write("readme.md", "r");
    // The folder still exists when it is bound, so the failure comes from the scan and not from
    // the bind.
    model->bind(gone.path());
    fs::remove_all(gone.path());
    model->updateFilterQuery("readme");
    finishScans();
    EXPECT_FALSE(model->isFiltering.get());
    EXPECT_TRUE(model->filteredNodesByParent.get().empty());
    // The failure ends the activity but keeps the query, unlike a blank text, which empties it.
    EXPECT_EQ(model->filterQuery.get(), "readme");
}

TEST_F(LeftSidebarFilesTree, UnboundModelLoadsAndStoresNothing)
{
    auto model = makeModel();
    // Without a folder the toggle only changes the set in memory. The reload leaves "docs" there,
    // as it has no folder to check it against.
    model->toggle("docs");
    model->reload();
    model->updateFilterQuery("readme");
    EXPECT_EQ(model->filterQuery.get(), "readme");
    EXPECT_FALSE(model->isFiltering.get());
    EXPECT_TRUE(model->nodesByParent.get().empty());
    EXPECT_EQ(model->expanded.get(), (std::set<std::string> { "docs" }));
    // The settings file comes into being with the first stored value, so its absence shows that
    // nothing was written.
    EXPECT_FALSE(fs::exists(defaults.file()));
}

TEST(LeftSidebarFilesSnapshot, StopsWhenAsked)
{
    TestFolder folder;
    folder.write("a/b.md", "b");
    std::stop_source stop;
    // The stop is requested before the call, so the outcome doesn't depend on timing. "b" would
    // match "a/b.md", but a stopped scan must throw and not return what it has found.
    stop.request_stop();
    EXPECT_THROW(FilesystemSidebarModel::buildFilterSnapshot(folder.path(), "b", stop.get_token()), FilesystemSidebarModel::ScanStopped);
}

} // namespace
} // namespace tolvin::desktop
