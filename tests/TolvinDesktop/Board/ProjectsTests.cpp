// The project controller's projects: recents and their order, renaming, New Project and
// its checks, Save As with resources and embedding, importing files, the welcome and
// onboarding boards, and the undo history across a restart. Headless, on a private main
// loop with a fake clock, scripted dialogs and XDG folders of the test's own.
#include "BoardTestSupport.hpp"
#include "support/ScopedEnvironmentVariable.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include "Model/Services/ProjectController/ProjectController.hpp"
#include "Model/Services/ProjectController/ProjectResourceRemapping.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Url.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sys/stat.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
namespace fs = std::filesystem;

namespace {

// One process's worth of the application: settings, dialogs and the main loop; each
// start() is one launch of the program on them.
class ProjectsTest : public ::testing::Test {
protected:
    fs::path root() const { return scratch.path(); }
    // Lies inside the folder that XDG_DATA_HOME names below, and start() hands it out as the
    // default projects root, so boards the controller creates on its own land in the scratch
    // folder.
    fs::path projectsRoot() const { return scratch.path() / "data" / "Tolvin"; }

    // Every launch shares the fixture's settings, dialogs, clock and scratch folder, so a test
    // models a restart by destroying one controller and calling start() again; state then passes
    // between the two through the settings and the disk. The lambdas capture the fixture, so a
    // controller must not outlive it.
    std::unique_ptr<ProjectController> start()
    {
        ProjectControllerServices services;
        services.defaults = &defaults;
        services.modalRunner = &dialogs;
        services.taskScheduler = &pump.scheduler();
        services.canvas = CanvasViewModelServices { .clock = &pump.clock(),
            .mainExecutor = &pump.executor(),
            .notificationCenter = &center,
            .folderWatchFactory = [this] { return std::make_unique<FakeFolderWatch>(watch); } };
        // Reads the member at each call, so a test can advance now while a controller is running
        // and that controller sees the new time.
        services.now = [this] { return now; };
        services.defaultProjectsRoot = [this] { return projectsRoot(); };
        services.documentsDirectory = [this] { return std::optional(scratch.path() / "Documents"); };
        // With usesBundledWelcome set, both functions keep their defaults. Otherwise they return
        // whatever the two optionals hold when called, and an empty workspace leads to the
        // one-card fallback board.
        if (!usesBundledWelcome) {
            services.welcomeWorkspaceResource = [this] { return welcomeWorkspace; };
            services.welcomeLogoResource = [this] { return welcomeLogo; };
        }
        // The function is copied at this point, so it has to be assigned before start(); later
        // assignments to the member do not reach a running controller.
        services.semanticSearchProviderFactory = semanticSearchProvider;
        return std::make_unique<ProjectController>(std::move(services));
    }

    // A folder holding a saved board with the given cards.
    fs::path board(const std::string& name, CanvasCardList cards = {})
    {
        // Existing content of the folder stays, so a test may put files into resources before it
        // calls this for the same name. The temporary model is gone when the function returns, and
        // the controller under test then opens a folder that no other model holds.
        const fs::path folder = root() / "boards" / name;
        fs::create_directories(folder);
        CanvasViewModel model(std::make_unique<ProjectStore>(folder), CanvasViewModelServices { .clock = &pump.clock(),
                                                                            .mainExecutor = &pump.executor(),
                                                                            .notificationCenter = &center,
                                                                            .folderWatchFactory = [this] { return std::make_unique<FakeFolderWatch>(watch); } });
        model.setCards(std::move(cards));
        // An EXPECT rather than an ASSERT, because the fatal GoogleTest macros only compile in
        // functions that return void.
        EXPECT_TRUE(model.saveProject(true));
        return folder;
    }

    // Drives a coroutine to its end from a plain test body: the task starts on the pump's
    // scheduler, the loop turns until one of the two callbacks has fired, and the value or the
    // exception is handed to the caller. Dialog answers must be scripted before the call, since it
    // does not return while the flow is under way.
    template<typename T>
    T run(Task<T> task)
    {
        std::optional<T> result;
        // The exception is kept and rethrown below in the test body, where GoogleTest reports it,
        // instead of leaving through the main loop.
        std::exception_ptr failure;
        pump.scheduler().start(std::move(task), [&](T value) { result = std::move(value); }, [&](std::exception_ptr error) { failure = error; });
        pump.runUntil([&] { return result.has_value() || failure; });
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
    // The overload for tasks without a value; a flag takes the place of the optional as the
    // condition that ends the loop.
    void run(Task<void> task)
    {
        bool done = false;
        pump.scheduler().start(std::move(task), [&] { done = true; });
        pump.runUntil([&] { return done; });
    }

    // The list covers the whole test up to now, prompts as well as failure alerts, so tests either
    // compare all of it, look at the last entry or count entries.
    std::vector<std::string> alertMessages() const
    {
        std::vector<std::string> messages;
        for (const auto& alert : dialogs.presented())
            messages.push_back(alert.messageText);
        return messages;
    }

    // Seeds the welcome board from the application's own resources.
    bool usesBundledWelcome = false;
    // The order of these members matters. The environment variables and the settings file take
    // their paths from scratch, and the notification center takes its executor from the pump, so
    // each must be declared after what it uses. Destruction runs in reverse, which leaves the
    // folder in place until its users are gone.
    tolvin::testing::TestFolder scratch { "tolvin-projects" };
    tolvin::testing::ScopedEnvironmentVariable dataHome { "XDG_DATA_HOME", (scratch.path() / "data").string() };
    tolvin::testing::ScopedEnvironmentVariable configHome { "XDG_CONFIG_HOME", (scratch.path() / "config").string() };
    tolvin::testing::ScopedEnvironmentVariable cacheHome { "XDG_CACHE_HOME", (scratch.path() / "cache").string() };
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    FakeWatchControl watch;
    // The settings file sits in the scratch folder and this object lives as long as the test, so
    // recents and the last project carry over from one start() to the next.
    UserDefaults defaults { scratch.path() / "config" / "Tolvin" / "settings.json" };
    ScriptedModalRunner dialogs;
    // A whole second, which matters where dates are stored and compared again: the stored form of
    // the recents keeps no fractions.
    Date now = DateTime::parseISO8601("2026-12-18T10:00:00Z").value();
    std::optional<std::string> welcomeWorkspace {};
    std::optional<std::string> welcomeLogo {};
    // Empty unless a derived fixture sets it in its constructor, which runs before a test body can
    // call start().
    std::function<std::shared_ptr<SemanticSearchProvider>()> semanticSearchProvider {};
};

CardData richText(const std::string& title, const std::string& markdown)
{
    CardCreationParameters parameters;
    parameters.richText = markdown;
    return CardData::create(CardKind::richText, title, parameters);
}

// Lays the cards out in a row 500 apart: three cards land at x 100, 600 and 1100, all at y 100.
// The cards are copied, so the caller's own values stay usable afterwards.
CanvasCardList cardsOf(std::initializer_list<CardData> cards)
{
    CanvasCardList list;
    double x = 100;
    for (const auto& card : cards) {
        list.push_back(makeSharedCard(CanvasCard(card, { x, 100 })));
        x += 500;
    }
    return list;
}

std::string fileURL(const fs::path& path)
{
    return Url::fromFilePath(path).string();
}

// Creates missing parents first, so a test can name a file several folders deep in one call.
void writeFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    FileSystem::writeFileAtomically(path, bytes);
}

// MARK: Recents

TEST_F(ProjectsTest, ProjectsRecentsAddRefreshPruneOrderAndTheLimitOfTen)
{
    auto controller = start();
    std::vector<fs::path> folders;
    // Eleven boards, one more than the list holds. The list ends up as Board 10 down to Board 1,
    // and Board 0 falls off the end.
    for (int index = 0; index < 11; ++index) {
        folders.push_back(root() / "recent" / ("Board " + std::to_string(index)));
        fs::create_directories(folders.back());
        // Each addition gets a time of its own, so a date that moved by mistake would show in the
        // checks further down.
        now += std::chrono::seconds(1);
        ASSERT_TRUE(controller->open(Url::fromFilePath(folders.back())));
    }
    const RecentProjectList& list = controller->recentProjects.get();
    ASSERT_EQ(list.size(), 10u) << "at most ten after an addition";
    EXPECT_EQ(list.front().path, folders[10].string()) << "new entries go to the front";
    for (const auto& item : list)
        EXPECT_NE(item.path, folders[0].string()) << "the earliest added is dropped";

    // Reopening keeps the place and the dates; a save refreshes lastOpened only.
    const Date created = list[3].createdAt;
    // Newest first, index 3 is Board 10 minus 3, which is Board 7; a place in the middle shows
    // that reopening moves the entry neither to the front nor to the end.
    ASSERT_EQ(list[3].path, folders[7].string());
    now += std::chrono::hours(1);
    ASSERT_TRUE(controller->open(Url::fromFilePath(folders[7])));
    EXPECT_EQ(controller->recentProjects.get()[3].path, folders[7].string());
    // Adding an entry gives both dates the same value, so an unchanged lastOpened still equals
    // createdAt although the clock moved on by an hour.
    EXPECT_EQ(controller->recentProjects.get()[3].lastOpened, created);
    ASSERT_TRUE(controller->viewModel().saveProject(true));
    // Gives the main loop a turn, so that work queued by the save has run before lastOpened is
    // read.
    pump.runPending();
    EXPECT_EQ(controller->recentProjects.get()[3].lastOpened, now);
    EXPECT_EQ(controller->recentProjects.get()[3].createdAt, created);
    EXPECT_EQ(RecentProjects::load(defaults), controller->recentProjects.get()) << "every change is stored";

    // Start-up prunes folders that are gone.
    controller.reset();
    // Board 5 is among the ten kept, Board 1 to Board 10, so pruning it must leave nine. The
    // folder goes while no controller is running, which leaves the removal to be noticed at the
    // next start.
    fs::remove_all(folders[5]);
    auto reopened = start();
    EXPECT_EQ(reopened->recentProjects.get().size(), 9u);
    for (const auto& item : reopened->recentProjects.get())
        EXPECT_NE(item.path, folders[5].string());
}

// Covers the two orders the list can be shown in and the behaviour on damaged settings. The paths
// are invented and exist nowhere on disk, which is why the list is put back after each start.
TEST_F(ProjectsTest, ProjectsRecentsDisplayOrderAndStoredForms)
{
    // The two dates differ by whole seconds, so they survive the trip through the settings
    // unchanged.
    const Date early = now;
    const Date late = now + std::chrono::seconds(5);
    const RecentProjectList stored {
        { "/x/Old", "/x/Old", "Old", {}, early, late },
        { "/b/beta", "/b/beta", "beta", {}, late, late },
        { "/a/Beta", "/a/Beta", "Beta", {}, late, late },
        { "/z/Alpha", "/z/Alpha", "Alpha", {}, late, late },
    };
    RecentProjects::store(defaults, stored);
    ASSERT_EQ(RecentProjects::load(defaults), stored) << "the stored form reads back (whole seconds)";

    auto controller = start();
    // Start-up prunes the missing folders; the order is computed on the stored list.
    controller->recentProjects = stored;
    std::vector<std::string> order;
    for (const auto& item : controller->recentProjectsSorted())
        order.push_back(item.path);
    // Each neighbour settles one rule. Old comes last through its earlier fifth value, since its
    // sixth equals that of the others. Alpha precedes both Betas by name although its path sorts
    // last. Names that differ only in case end up in path order, /a before /b.
    EXPECT_THAT(order, ::testing::ElementsAre("/z/Alpha", "/a/Beta", "/b/beta", "/x/Old"));

    controller.reset();
    // Set while no controller exists, so the one started next finds the flag in the settings from
    // the beginning.
    defaults.set(RecentProjects::manualOrderKey, AnyCodableValue(true));
    auto manual = start();
    manual->recentProjects = stored;
    // The stored list begins with Old, which the computed order puts last, so equality here cannot
    // come about by sorting.
    EXPECT_EQ(manual->recentProjectsSorted(), stored) << "the manual order is the stored one";

    // A value that does not decode reads as an empty list.
    for (const std::string bad : { "not json", "[{\"createdAt\":\"2026-01-01T00:00:00Z\"}]", "[{\"path\":\"/a\",\"lastOpened\":\"yesterday\"}]" }) {
        // Writes raw bytes past RecentProjects::store, which could not produce them. The three
        // values fail at different depths: no JSON at all, an entry without a path, and an entry
        // whose date is not a date. One bad entry empties the whole list.
        defaults.setData(RecentProjects::defaultsKey, std::vector<uint8_t>(bad.begin(), bad.end()));
        EXPECT_TRUE(RecentProjects::load(defaults).empty()) << bad;
    }
}

// MARK: Renaming

TEST_F(ProjectsTest, ProjectsRenameRefusesBadNamesAndExistingDestinations)
{
    const fs::path budget = board("Budget.final");
    // An existing but empty folder is the hard case: the POSIX rename call accepts an empty
    // directory as the target of a directory, so the refusal has to come from a check made before
    // the move and not from the move failing.
    fs::create_directories(root() / "boards" / "Taken");
    auto controller = start();
    ASSERT_TRUE(controller->open(Url::fromFilePath(budget)));
    const RecentProjectItem item = *controller->currentRecentProjectItem();
    // The display name leaves off what follows the dot, so it differs from the folder name
    // Budget.final. The last step of this test depends on that difference.
    EXPECT_EQ(item.displayName, "Budget");

    // The name with a NUL is built with an explicit length of 3. Built from the bare literal, the
    // string would end at the NUL and become "a", a name with nothing wrong in it.
    const struct {
        std::string name;
        bool renamed;
    } names[] = {
        { "", false },
        { "  \n", false },
        { ".", false },
        { "..", false },
        { "a/b", false },
        { std::string("a\0b", 3), false },
        { "Taken", false },
    };
    for (const auto& [name, renamed] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(controller->renameRecentProject(item, name), renamed);
        // Checked after each attempt, so a rename that reported failure but still moved the folder
        // is caught at the name that caused it.
        EXPECT_TRUE(fs::exists(budget / ".tolvin" / "workspace.json")) << "the folder stays where it was";
    }
    EXPECT_TRUE(fs::is_empty(root() / "boards" / "Taken")) << "nothing moves into an existing folder";

    // Through the dialog: a name in use shows "Rename Failed"; the same name shows nothing.
    dialogs.scriptText(ModalResponse::firstButton(), "Taken");
    // The second answer is for the failure alert that follows the prompt; both have to be queued
    // before the flow runs.
    dialogs.script(ModalResponse::firstButton());
    EXPECT_FALSE(run(controller->promptRenameCurrentProject()));
    // Exactly these two entries, which also shows that the seven direct calls above presented no
    // alert: reporting belongs to the prompting method, and renameRecentProject just returns
    // false.
    EXPECT_THAT(alertMessages(), ::testing::ElementsAre("Rename Project", "Rename Failed"));
    EXPECT_EQ(dialogs.presented().back().informativeText,
        "The project folder could not be renamed. The new name might already be in use, or the folder may have been moved or "
        "deleted in the file manager.");
    ASSERT_EQ(dialogs.presentedFields().size(), 1u);
    // The field shows the display name, not the folder name with its ending.
    EXPECT_EQ(dialogs.presentedFields()[0], (AlertTextField { "Budget", "Budget" }));
    dialogs.scriptText(ModalResponse::firstButton(), " Budget ");
    EXPECT_FALSE(run(controller->promptRenameCurrentProject()));
    // The third entry is the prompt itself. The typed text is trimmed to "Budget" and compared
    // with the display name, so it counts as no change even though the folder is called
    // Budget.final; the result is false, without an alert.
    EXPECT_EQ(alertMessages().size(), 3u) << "no failure alert for the same name";
}

// The order under test is write, then move, then redirect. A save that still aimed at the old path
// after the move would bring the old folder back, so its absence is checked both after the rename
// and after a later save.
TEST_F(ProjectsTest, ProjectsRenameOfTheOpenBoardWritesItFirstAndFollowsIt)
{
    const fs::path budget = board("Budget.final", cardsOf({ richText("Plan", "first") }));
    auto controller = start();
    ASSERT_TRUE(controller->open(Url::fromFilePath(budget)));
    // This reference is used again after the rename: the controller keeps the same view model and
    // changes the folder it belongs to.
    CanvasViewModel& model = controller->viewModel();
    // The id is kept rather than the card, so the later edit looks the card up again in whatever
    // list the model then holds.
    const Uuid card = model.cards().front()->id;
    model.updateCard(card, [](CardData& data) { data.title = "Unsaved title"; });
    // Makes sure the edit exists only in memory at this point; otherwise finding it in the renamed
    // folder would prove nothing about the write before the move.
    ASSERT_TRUE(model.hasUnsavedChanges());

    // The trailing line break is dropped, and the folder becomes "Budget 2".
    dialogs.scriptText(ModalResponse::firstButton(), "Budget 2\n");
    ASSERT_TRUE(run(controller->promptRenameCurrentProject()));
    const fs::path renamed = root() / "boards" / "Budget 2";
    EXPECT_FALSE(fs::exists(budget)) << "nothing was written to the old path after the move";
    EXPECT_EQ(model.projectURL(), renamed);
    EXPECT_THAT(FileSystem::readFile(renamed / ".tolvin" / "workspace.json"), ::testing::HasSubstr("Unsaved title"));
    EXPECT_EQ(controller->recentProjects.get().front().path, renamed.string());
    EXPECT_EQ(controller->recentProjects.get().front().displayName, "Budget 2");
    // The remembered path has to follow the move, since the next launch would otherwise look for
    // the board in a folder that no longer exists.
    EXPECT_EQ(defaults.string(ProjectBookmarks::lastProjectPathKey), renamed.string());

    // The board goes on saving in its new folder.
    model.updateCard(card, [](CardData& data) { data.title = "After"; });
    ASSERT_TRUE(model.saveProject());
    EXPECT_THAT(FileSystem::readFile(renamed / ".tolvin" / "workspace.json"), ::testing::HasSubstr("After"));
    EXPECT_FALSE(fs::exists(budget));
}

// MARK: New Project

TEST_F(ProjectsTest, ProjectsNewProjectChecksItsFolder)
{
    const fs::path parent = root() / "new";
    fs::create_directories(parent / "empty");
    fs::create_directories(parent / "system-only");
    // Files with these two names do not count as content, so a folder holding nothing else passes
    // as empty.
    writeFile(parent / "system-only" / ".DS_Store", "");
    writeFile(parent / "system-only" / ".localized", "");
    fs::create_directories(parent / "hidden");
    // Being hidden is not enough to be ignored: any other dot file makes the folder count as used.
    writeFile(parent / "hidden" / ".notes", "mine");
    writeFile(parent / "file", "a file");
    // An absent message means that the target is accepted. The first row shows that the ending is
    // compared without regard to case, and the row for Fresh that the folder itself need not exist
    // as long as its parent does.
    const struct {
        fs::path target;
        std::optional<std::string> message;
    } cases[] = {
        { parent / "Old.TOLV", "Choose a folder name without .tolv." },
        { parent / "missing" / "Board", "Choose a valid location." },
        { parent / "Fresh", std::nullopt },
        { parent / "file", "Choose a different name." },
        { parent / "hidden", "Choose an empty folder or a new folder name." },
        { parent / "empty", std::nullopt },
        { parent / "system-only", std::nullopt },
    };
    for (const auto& [target, message] : cases) {
        SCOPED_TRACE(target.string());
        const auto refusal = ProjectController::newProjectTargetRefusal(target);
        // The refusal is reduced to an optional text, so accepted and refused targets go through
        // one comparison.
        EXPECT_EQ(refusal ? std::optional(refusal->messageText) : std::nullopt, message);
    }
    const auto folderRefusal = ProjectController::newProjectTargetRefusal(parent / "hidden");
    EXPECT_EQ(folderRefusal->informativeText, "New Project will not write Tolvin metadata into a folder that already has files.");

    // A refused target creates nothing and shows its row's texts.
    auto controller = start();
    EXPECT_FALSE(controller->createProject(parent / "missing" / "Board"));
    // Lets an alert that waits on the main loop reach the scripted dialogs before the list is
    // read.
    pump.runPending();
    // Not even the missing parent was created on the way to the refusal.
    EXPECT_FALSE(fs::exists(parent / "missing"));
    EXPECT_THAT(alertMessages(), ::testing::ElementsAre("Choose a valid location."));
    EXPECT_EQ(dialogs.presented().back().informativeText, "The parent folder does not exist.");
}

// Follows New Project from a board with unsaved changes, first abandoned and then completed, and
// checks what each step leaves on disk, in the panel and in the settings.
TEST_F(ProjectsTest, ProjectsNewProjectOpensAnEmptyDotsBoardAfterAskingToSave)
{
    const fs::path current = board("Current", cardsOf({ richText("Plan", "first") }));
    auto controller = start();
    ASSERT_TRUE(controller->open(Url::fromFilePath(current)));
    controller->viewModel().updateCard(controller->viewModel().cards().front()->id, [](CardData& data) { data.title = "Edited"; });

    // "Cancel" in the unsaved-changes alert stops the flow.
    dialogs.script(ModalResponse::thirdButton());
    run(controller->newProject());
    // The save question comes before the panel, so cancelling it means that no destination is
    // asked for. The board keeps its unsaved change, which is why the next attempt meets the same
    // question.
    EXPECT_TRUE(dialogs.presentedSavePanels().empty());

    // "Save" writes the board in place, then the panel proposes "New Project" beside it.
    const fs::path target = root() / "boards" / "Second";
    dialogs.script(ModalResponse::firstButton());
    // Queued together with the button answer, since a single run() passes through both the alert
    // and the panel.
    dialogs.scriptSave(SavePanelAnswer { target });
    run(controller->newProject());
    EXPECT_THAT(FileSystem::readFile(current / ".tolvin" / "workspace.json"), ::testing::HasSubstr("Edited"));
    ASSERT_EQ(dialogs.presentedSavePanels().size(), 1u);
    const SavePanel& panel = dialogs.presentedSavePanels()[0];
    EXPECT_EQ(panel.title, "New Project");
    EXPECT_EQ(panel.prompt, "Create");
    EXPECT_EQ(panel.proposedName, "New Project");
    // The proposed folder is the parent of the open board, so the new project would become its
    // neighbour.
    EXPECT_EQ(panel.directory, root() / "boards");

    EXPECT_EQ(controller->viewModel().projectURL(), target);
    EXPECT_TRUE(controller->viewModel().cards().empty());
    EXPECT_EQ(controller->viewModel().backgroundStyle(), CanvasBackgroundStyle::dots);
    EXPECT_EQ(controller->recentProjects.get().front().path, target.string());
    EXPECT_EQ(defaults.string(ProjectBookmarks::lastProjectPathKey), target.string());
    // The last project is remembered twice, as a path and as bookmark data, and both are written
    // here.
    EXPECT_TRUE(defaults.data(ProjectBookmarks::lastProjectBookmarkKey));
}

// MARK: Save As

// The address of the image card the board in `folder` stores.
std::string storedImageURL(const fs::path& folder)
{
    // Reads the board from disk through a store of its own, so the result is what was saved and
    // not what the controller holds in memory. The first image card counts; a board that does not
    // load or has no image gives an empty string.
    ProjectStore store(folder);
    const auto document = store.load();
    // The conditional yields a temporary copy of the nodes, and the range loop keeps that copy
    // alive until it ends.
    for (const auto& node : document ? document->nodes : std::vector<ProjectNode> {}) {
        if (const auto* image = node.payload.as<ImageCardContent>())
            return image->url;
    }
    return {};
}

// Tests the mapping alone, without a controller. None of the folders or files named here is
// created, so the result cannot depend on their being there.
TEST_F(ProjectsTest, ProjectsSaveAsRemapsResourceReferences)
{
    const fs::path source = root() / "boards" / "Source";
    const fs::path destination = root() / "boards" / "Copy";
    const std::string sourceRoot = ProjectResourceRemapping::sourceResourcesRootPath(source);
    const fs::path destinationRoot = ProjectResourceRemapping::destinationResourcesRoot(destination);
    // Only file URLs below the source's resources folder change, and they keep the rest of their
    // path, as deep/x.md does. The resources folder itself, other schemes, plain paths and
    // relative paths come back as they were. Surrounding white space goes even where the address
    // stays, as for elsewhere.png.
    const struct {
        std::string text;
        std::string expected;
    } texts[] = {
        { "  " + fileURL(source / "resources" / "a b.png") + "\n", fileURL(destination / "resources" / "a b.png") },
        { fileURL(source / "resources" / "deep" / "x.md"), fileURL(destination / "resources" / "deep" / "x.md") },
        { " " + fileURL(root() / "elsewhere.png") + " ", fileURL(root() / "elsewhere.png") },
        { fileURL(source / "resources"), fileURL(source / "resources") },
        { "https://example.com/resources/a.png", "https://example.com/resources/a.png" },
        { "tolvin-resource://resources/a.png", "tolvin-resource://resources/a.png" },
        { (source / "resources" / "plain.png").string(), (source / "resources" / "plain.png").string() },
        { "resources/relative.png", "resources/relative.png" },
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(ProjectResourceRemapping::remappedProjectResourceString(text, sourceRoot, destinationRoot), expected) << text;
}

// Goes from two refused destinations to one that works, with the same source open throughout, so
// each refusal is also checked for what it must not have touched.
TEST_F(ProjectsTest, ProjectsSaveAsCopiesTheBoardAndKeepsWhatIsThere)
{
    const fs::path source = root() / "boards" / "Source";
    writeFile(source / "resources" / "photo.png", "photo");
    // The two cards refer to the same photo in the two ways a board can: by an absolute file URL,
    // which has to be rewritten for the copy, and by a project-relative address, which is valid in
    // any folder and must stay.
    CardData image = CardData::create(CardKind::image, "Photo", CardCreationParameters { .imageURL = fileURL(source / "resources" / "photo.png") });
    CardData link = CardData::create(CardKind::link, "Site", CardCreationParameters { .link = "tolvin-resource://resources/photo.png" });
    board("Source", cardsOf({ image, link }));
    auto controller = start();
    ASSERT_TRUE(controller->open(Url::fromFilePath(source)));

    // A folder that already holds a board is refused and left as it was.
    const fs::path other = board("Other");
    // The whole file is kept as text, so even a rewrite with the same cards but different bytes
    // would be noticed.
    const std::string otherBoard = FileSystem::readFile(other / ".tolvin" / "workspace.json");
    EXPECT_FALSE(controller->saveProjectCopy(other, false, true));
    pump.runPending();
    EXPECT_EQ(alertMessages().back(), "Choose a different save destination.");
    EXPECT_EQ(FileSystem::readFile(other / ".tolvin" / "workspace.json"), otherBoard);

    // A file of the same name in the destination's resources stops it before any board.
    const fs::path clash = root() / "boards" / "Clash";
    writeFile(clash / "resources" / "photo.png", "theirs");
    EXPECT_FALSE(controller->saveProjectCopy(clash, false, true));
    pump.runPending();
    EXPECT_EQ(alertMessages().back(), "Save As failed.");
    EXPECT_EQ(FileSystem::readFile(clash / "resources" / "photo.png"), "theirs");
    // The clash over photo.png is found before the board file is written, so a failed copy does
    // not leave a folder that looks like a project.
    EXPECT_FALSE(fs::exists(clash / ".tolvin" / "workspace.json"));
    // After a failure the controller still belongs to the source; it changes over once the copy
    // has succeeded.
    EXPECT_EQ(controller->viewModel().projectURL(), source);

    // Into a folder whose resources hold other files: they stay, the copy joins them.
    const fs::path destination = root() / "boards" / "Copy";
    writeFile(destination / "resources" / "kept.txt", "kept");
    // The false is the state of the check box in the answer: the user cleared it, although the
    // panel offers it ticked, as checked below.
    dialogs.scriptSave(SavePanelAnswer { destination, false });
    ASSERT_TRUE(run(controller->saveAs()));
    ASSERT_EQ(dialogs.presentedSavePanels().size(), 1u);
    EXPECT_EQ(dialogs.presentedSavePanels()[0].checkBoxTitle, "Embed external local links");
    EXPECT_TRUE(dialogs.presentedSavePanels()[0].checkBoxState);
    EXPECT_EQ(dialogs.presentedSavePanels()[0].proposedName, "Source");
    EXPECT_EQ(FileSystem::readFile(destination / "resources" / "kept.txt"), "kept");
    EXPECT_EQ(FileSystem::readFile(destination / "resources" / "photo.png"), "photo");
    // The resource is copied and not moved, so the original board keeps its picture.
    EXPECT_EQ(FileSystem::readFile(source / "resources" / "photo.png"), "photo");

    CanvasViewModel& model = controller->viewModel();
    EXPECT_EQ(model.projectURL(), destination);
    std::map<std::string, std::string> references;
    // An image card keeps its address in imageURL and a link card in link(), so the kind decides
    // which one is read; the titles serve as keys.
    for (const auto& card : model.cards())
        references[card->card.title] = card->card.kind == CardKind::image ? *card->card.imageURL() : card->card.link();
    EXPECT_EQ(references["Photo"], fileURL(destination / "resources" / "photo.png"));
    EXPECT_EQ(references["Site"], "tolvin-resource://resources/photo.png");
    // The model in memory and the file on disk are checked separately, because rewriting only one
    // of them would show up no earlier than the next launch.
    EXPECT_EQ(storedImageURL(destination), fileURL(destination / "resources" / "photo.png"));
    EXPECT_EQ(storedImageURL(source), fileURL(source / "resources" / "photo.png")) << "the source is not changed";
    EXPECT_EQ(controller->recentProjects.get().front().path, destination.string());
    EXPECT_EQ(defaults.string(ProjectBookmarks::lastProjectPathKey), destination.string());

    // The switched board goes on saving in the copy.
    model.updateCard(model.cards().front()->id, [](CardData& data) { data.title = "Later"; });
    ASSERT_TRUE(model.saveProject());
    EXPECT_THAT(FileSystem::readFile(destination / ".tolvin" / "workspace.json"), ::testing::HasSubstr("Later"));
}

// With embedding on, files outside the project are copied into it and their cards are pointed at
// the copies. The cards cover a file used twice, a pipe, a picture, a text with a source address
// and a web address.
TEST_F(ProjectsTest, ProjectsSaveAsEmbedsRegularFilesOnly)
{
    const fs::path outside = root() / "outside";
    writeFile(outside / "notes.pdf", "pdf bytes");
    writeFile(outside / "picture.png", "png bytes");
    // Opening a named pipe for reading normally blocks until something writes to it, so a copy
    // attempted without looking at the kind of file could hang the program.
    ASSERT_EQ(mkfifo((outside / "pipe").c_str(), 0600), 0);
    const auto localLink = [&](const std::string& title, const fs::path& file) {
        return CardData::create(CardKind::link, title, CardCreationParameters { .link = fileURL(file), .linkSource = LinkCardSource::local });
    };
    CardData text = richText("Read", "kept text");
    text.setRichTextSourceURL(fileURL(outside / "read.md"));
    // A and B name the same outside file on purpose: it must be copied once and shared.
    board("Embed",
        cardsOf({ localLink("A", outside / "notes.pdf"), localLink("B", outside / "notes.pdf"), localLink("Pipe", outside / "pipe"),
            CardData::create(CardKind::image, "Picture", CardCreationParameters { .imageURL = fileURL(outside / "picture.png") }), text,
            CardData::create(CardKind::image, "Web", CardCreationParameters { .imageURL = "https://example.com/a.png" }) }));
    auto controller = start();
    ASSERT_TRUE(controller->open(Url::fromFilePath(root() / "boards" / "Embed")));

    const fs::path destination = root() / "boards" / "Embedded";
    ASSERT_TRUE(controller->saveProjectCopy(destination, true, true));
    // The map holds plain pointers into the model's cards, so it is good only while the board
    // stays as it is; the checks that use it all come before the next save.
    std::map<std::string, const CanvasCard*> cards;
    for (const auto& card : controller->viewModel().cards())
        cards[card->card.title] = card.get();
    // Copies are named "<base>-<8 hex digits>.<ext>" in the destination's resources.
    const auto copyIn = [&](const std::string& url, const std::string& base, const std::string& extension) {
        // An address that does not parse, or has no file path, ends as an empty optional, and so
        // does a path outside the destination's resources.
        const auto path = Url::parse(url) ? Url::parse(url)->filePath() : std::nullopt;
        if (!path || path->parent_path() != destination / "resources")
            return std::optional<fs::path> {};
        const std::string name = path->filename().string();
        // The 10 stands for the dash, the eight digits and the dot: notes, 10 more and pdf make 5
        // + 10 + 3 = 18 characters, as in "notes-0123abcd.pdf".
        const bool named = name.size() == base.size() + 10 + extension.size() && name.starts_with(base + "-") && name.ends_with("." + extension);
        return named ? path : std::optional<fs::path> {};
    };
    const auto copied = copyIn(cards["A"]->card.link(), "notes", "pdf");
    ASSERT_TRUE(copied) << cards["A"]->card.link();
    EXPECT_EQ(cards["B"]->card.link(), cards["A"]->card.link()) << "one copy for one outside file";
    EXPECT_EQ(FileSystem::readFile(*copied), "pdf bytes");
    EXPECT_EQ(cards["Pipe"]->card.link(), fileURL(outside / "pipe")) << "a pipe is not copied";
    const auto picture = copyIn(*cards["Picture"]->card.imageURL(), "picture", "png");
    ASSERT_TRUE(picture) << *cards["Picture"]->card.imageURL();
    EXPECT_EQ(FileSystem::readFile(*picture), "png bytes");
    size_t resourceFiles = 0;
    // The entries are only counted: one PDF for A and B together and one picture. A partial or
    // empty file made for the pipe would be the third.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(destination / "resources"))
        ++resourceFiles;
    EXPECT_EQ(resourceFiles, 2u) << "the pipe left nothing behind";
    EXPECT_EQ(*cards["Web"]->card.imageURL(), "https://example.com/a.png");
    // The card carries its text itself, so the copy drops the address of the outside source and
    // loses no content.
    EXPECT_EQ(cards["Read"]->card.richTextSourceURL(), std::nullopt);
    EXPECT_EQ(cards["Read"]->card.richText(), "kept text");

    // Embedding into the board's own folder is refused.
    EXPECT_FALSE(controller->saveProjectCopy(destination, true, true));
    // The first save made the destination the open project, so the repeated call aims at the
    // board's own folder.
    pump.runPending();
    EXPECT_EQ(dialogs.presented().back().informativeText, "Embedding external local links requires saving to a new project copy.");
}

// The pipe is chosen between two regular files, so skipping it must neither stop the import nor
// disturb the order of the ids that come back.
TEST_F(ProjectsTest, ProjectsImportFilesPlacesTheCopiedFilesInOrder)
{
    const fs::path outside = root() / "outside";
    writeFile(outside / "one.bin", "1");
    writeFile(outside / "two.bin", "2");
    ASSERT_EQ(mkfifo((outside / "pipe").c_str(), 0600), 0);
    auto controller = start();
    ASSERT_TRUE(controller->open(Url::fromFilePath(board("Import"))));

    // No answer has been scripted for the files panel yet, and the runner treats that as a
    // cancelled panel.
    EXPECT_TRUE(run(controller->importFilesViaOpenPanel(std::nullopt)).empty()) << "a cancelled panel imports nothing";
    dialogs.scriptFiles({ outside / "one.bin", outside / "pipe", outside / "two.bin" });
    const std::vector<Uuid> ids = run(controller->importFilesViaOpenPanel(Point { 300, 400 }));
    // Three files were chosen but two ids returned: the pipe gets no card, and no empty id stands
    // in for it.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(dialogs.presentedFilesPanels().back().title, "Import Files");
    CanvasViewModel& model = controller->viewModel();
    // Each file became a file card pointing at its copy in the project's resources.
    for (const auto& [id, bytes] : { std::pair { ids[0], "1" }, std::pair { ids[1], "2" } }) {
        const auto url = Url::parse(model.card(id)->card.link());
        const auto copy = url ? url->filePath() : std::nullopt;
        ASSERT_TRUE(copy) << model.card(id)->card.link();
        EXPECT_EQ(copy->parent_path(), model.projectURL() / "resources");
        EXPECT_EQ(FileSystem::readFile(*copy), bytes);
    }
}

// MARK: Welcome and onboarding

TEST_F(ProjectsTest, ProjectsWelcomeBoardIsSeededFromItsResourceOrTheFallback)
{
    // The packaged folder's address appears three times: as the start of a value, in the middle of
    // a value and as the start of a key. Only the first may be replaced with the project's own
    // folder.
    welcomeWorkspace = std::string(R"({"entries":[{"payload":{"image":{"url":"file:///usr/share/tolvin/welcome/logo.png"}}}],)"
                                   R"("note":"not file:///usr/share/tolvin/welcome/ at the start","file:///usr/share/tolvin/welcome/key":1})");
    // Given with its length of 9, one byte above the ASCII range and eight characters. The logo
    // has to arrive byte for byte, not as converted text.
    welcomeLogo = std::string("\x89PNG logo", 9);
    // The welcome texts are assigned before this call because the board is seeded during start-up.
    auto controller = start();
    const fs::path welcome = projectsRoot() / "Welcome to Tolvin";
    // The settings name no last project, so the first launch ends on the welcome board.
    EXPECT_EQ(controller->viewModel().projectURL(), welcome);
    const std::string prefix = fileURL(welcome) + "/";
    // The file is parsed rather than compared as text, since writing the JSON out again may change
    // its layout.
    const AnyCodableValue seeded = AnyCodableValue::parse(FileSystem::readFile(welcome / ".tolvin" / "workspace.json"));
    const JsonObject& object = *seeded.objectValue();
    const AnyCodableValue& entry = (*object.find("entries")->arrayValue())[0];
    EXPECT_EQ(*entry.objectValue()->find("payload")->objectValue()->find("image")->objectValue()->find("url")->stringValue(),
        prefix + "logo.png");
    EXPECT_EQ(*object.find("note")->stringValue(), "not file:///usr/share/tolvin/welcome/ at the start") << "only prefixes are replaced";
    EXPECT_TRUE(object.contains("file:///usr/share/tolvin/welcome/key")) << "keys stay as they are";
    EXPECT_EQ(FileSystem::readFile(welcome / "logo.png"), *welcomeLogo);
    controller->installWelcomeProjectIntoRecentsIfMissing();
    controller->installWelcomeProjectIntoRecentsIfMissing();
    // Two calls leave one entry, so the method can be run at each launch without filling the list
    // with duplicates.
    EXPECT_EQ(std::ranges::count(controller->recentProjects.get(), welcome.string(), &RecentProjectItem::path), 1);
    controller.reset();

    // Without the resource: the one-card board. A file of the user's there stays.
    fs::remove_all(welcome);
    // Only the picture exists, not a board, so the folder still gets seeded; the file already
    // there must win over anything the seeding would write.
    writeFile(welcome / "logo.png", "the user's");
    welcomeWorkspace.reset();
    // Both records of the last project are cleared, so that the second launch starts like a first
    // one and has no earlier board to return to.
    defaults.remove(ProjectBookmarks::lastProjectPathKey);
    defaults.remove(ProjectBookmarks::lastProjectBookmarkKey);
    auto fallback = start();
    ASSERT_EQ(fallback->viewModel().cards().size(), 1u);
    const CanvasCard& card = *fallback->viewModel().cards().front();
    EXPECT_EQ(card.card.title, "Welcome");
    // With its size of 420 by 260 the card's middle is at 44790 + 210 and 44870 + 130, that is
    // 45000 in both directions.
    EXPECT_EQ(card.position, (Point { 44790, 44870 })) << "centred in the first view";
    EXPECT_EQ(card.actualWidth, 420);
    EXPECT_EQ(card.actualHeight, 260);
    // Pins the length of the built-in text, so changing the wording means changing this number as
    // well.
    EXPECT_EQ(card.card.richText().size(), 217u);
    EXPECT_EQ(fallback->viewModel().backgroundStyle(), CanvasBackgroundStyle::dots);
    EXPECT_EQ(FileSystem::readFile(welcome / "logo.png"), "the user's");

    // The bundled resource itself is a board this program opens.
    const std::string bundled = ProjectController::rewriteBundledWelcomeWorkspace("not json {", welcome);
    // Text that does not parse as JSON comes back unchanged instead of raising an error.
    EXPECT_EQ(bundled, "not json {");
}

// The welcome board the application ships: every card within the first view of a
// small window (the camera starts at the canvas centre, at 100 %), texts to read, and a
// picture sharp at its size.
TEST_F(ProjectsTest, ProjectsShippedWelcomeBoardOpensWithItsCardsInTheFirstView)
{
    // Has to be set before start(), which then leaves the resource functions alone so that the
    // application's own files are used.
    usesBundledWelcome = true;
    auto controller = start();
    const fs::path welcome = projectsRoot() / "Welcome to Tolvin";
    const CanvasViewModel& board = controller->viewModel();
    ASSERT_EQ(board.projectURL(), welcome);
    ASSERT_GE(board.cards().size(), 3u);
    const Size smallView { 1000, 560 };
    // The view reaches 500 to the left and right of the canvas centre and 280 above and below it;
    // a card must lie in it with its whole frame, not just its corner.
    const Rect firstView { { CanvasViewModel::canvasCenter.x - smallView.width / 2, CanvasViewModel::canvasCenter.y - smallView.height / 2 },
        smallView };
    size_t texts = 0;
    for (const auto& card : board.cards()) {
        SCOPED_TRACE(card->card.title);
        EXPECT_FALSE(card->parentID);
        const Rect frame { card->position, { card->actualWidth, card->actualHeight } };
        EXPECT_TRUE(firstView.contains(frame)) << "out of the first view";
        if (card->card.kind == CardKind::richText) {
            ++texts;
            EXPECT_GT(card->card.richText().size(), 40u);
        }
        if (const auto* image = card->card.payload.as<ImageCardContent>()) {
            EXPECT_EQ(image->url, fileURL(welcome) + "/logo.png");
            const std::string png = FileSystem::readFile(welcome / "logo.png");
            // A PNG begins with an 8-byte signature, then the length and the type of the IHDR
            // chunk at 4 bytes each, so the width fills bytes 16 to 19 and the height 20 to 23. At
            // least 24 bytes are needed before these are read.
            ASSERT_GE(png.size(), 24u);
            // The step through unsigned char matters where char is signed: a byte of 0x80 would
            // otherwise widen to 0xFFFFFF80 and spoil the sum.
            const auto byteAt = [&](size_t index) { return static_cast<uint32_t>(static_cast<unsigned char>(png[index])); };
            // The width is stored with its highest byte first. Bytes 0, 0, 3 and 72 give 3 * 256 +
            // 72 = 840, just enough for a card 420 wide.
            const uint32_t pixelWidth = byteAt(16) << 24 | byteAt(17) << 16 | byteAt(18) << 8 | byteAt(19);
            EXPECT_GE(pixelWidth, 2 * card->actualWidth) << "the picture is drawn from enough pixels for a scale of 2";
        }
    }
    EXPECT_GE(texts, 2u);
}

// Switching to an onboarding board asks no questions, so the board that is left must be written by
// the controller itself.
TEST_F(ProjectsTest, ProjectsOnboardingBoardsFlushTheBoardLeftAndCountRestarts)
{
    const fs::path current = board("Current", cardsOf({ richText("Plan", "first") }));
    auto controller = start();
    ASSERT_TRUE(controller->open(Url::fromFilePath(current)));
    controller->viewModel().updateCard(controller->viewModel().cards().front()->id, [](CardData& data) { data.title = "Left behind"; });

    // A preferred folder of nothing but white space counts as none, and the default name below the
    // projects root is used.
    const fs::path workspace = controller->ensureOnboardingProject("  \n");
    EXPECT_EQ(workspace, projectsRoot() / "Tolvin Workspace");
    EXPECT_THAT(FileSystem::readFile(current / ".tolvin" / "workspace.json"), ::testing::HasSubstr("Left behind"));
    EXPECT_EQ(controller->viewModel().projectURL(), workspace);
    EXPECT_TRUE(controller->viewModel().cards().empty());

    // A preferred folder that holds a board is only opened.
    const std::string before = FileSystem::readFile(current / ".tolvin" / "workspace.json");
    // The spaces around the path are trimmed before use. The card found afterwards and the
    // unchanged bytes show that the existing board was loaded and not replaced by an empty one.
    EXPECT_EQ(controller->ensureOnboardingProject(" " + current.string() + " "), current);
    EXPECT_EQ(controller->viewModel().cards().size(), 1u);
    EXPECT_EQ(FileSystem::readFile(current / ".tolvin" / "workspace.json"), before);

    // Two restarts within one second.
    const fs::path first = controller->restartOnboardingProject();
    // The fixture's time stands still between the two calls, so both arrive at the same stamp and
    // the second has to step aside with a number.
    const fs::path second = controller->restartOnboardingProject();
    EXPECT_THAT(first.filename().string(), ::testing::MatchesRegex("Tolvin Workspace [0-9]{8}-[0-9]{6}"));
    EXPECT_EQ(second.filename().string(), first.filename().string() + " 1");
    EXPECT_TRUE(ProjectController::projectStorageExists(first));
    EXPECT_TRUE(ProjectController::projectStorageExists(second));
    EXPECT_EQ(controller->viewModel().projectURL(), second);
}

// MARK: History across launches

TEST_F(ProjectsTest, ProjectsUndoWorksAfterClosingAndReopening)
{
    const fs::path folder = board("History", cardsOf({ richText("Plan", "first") }));
    auto controller = start();
    ASSERT_TRUE(controller->open(Url::fromFilePath(folder)));
    controller->viewModel().mutateCards(std::nullopt,
        [](MutationScope& scope) { scope.append(CanvasCard(richText("Added", "new"), { 900, 100 })); });
    ASSERT_EQ(controller->viewModel().cards().size(), 2u);
    // Writes the board and its history the way quitting does; the controller is then destroyed, so
    // the next one has only the files to go by.
    ASSERT_TRUE(controller->flushCurrentProjectForTermination());
    controller.reset();

    auto reopened = start();
    CanvasViewModel& model = reopened->viewModel();
    // No open() call is needed: the new controller returns to the last project named in the
    // settings.
    ASSERT_EQ(model.projectURL(), folder);
    ASSERT_EQ(model.cards().size(), 2u);
    // This model was built after the restart and has made no change of its own, so the step it can
    // undo must have come from disk.
    ASSERT_TRUE(model.canUndo.get());
    model.undo();
    EXPECT_EQ(model.cards().size(), 1u);
}

} // namespace

// MARK: Browser inbox items through the controller

namespace {

// Scores each text by a table.
class TitleScores final : public SemanticSearchProvider {
public:
    std::map<std::string, float> scores;
    // Lets a test show that a capture was turned away before the provider was asked at all.
    int calls = 0;
    void loadModel(const Progress&, std::stop_token) override { }
    void indexNodes(const std::vector<std::shared_ptr<Node>>&) override { }
    void removeNodes(const std::set<Uuid>&) override { }
    // Finds nothing, so scores reach the routing through similarityScores alone.
    std::vector<Match> searchSimilar(std::string_view, int, float) override { return {}; }
    std::vector<float> similarityScores(std::string_view, const std::vector<std::string>& texts) override
    {
        ++calls;
        std::vector<float> row;
        // One score for each text, in the order given, whatever the query is. A title without an
        // entry in the table scores 0, because the map creates it on first use.
        for (const auto& text : texts)
            row.push_back(scores[text]);
        return row;
    }
};

// Adds a scoring provider that the test controls to the ordinary fixture, so the routing decision
// rests on numbers written in the test and not on a language model.
class DropboxRoutingProjectsTest : public ProjectsTest {
protected:
    // Shared with the controller, so a test can change the scores between two captures without a
    // new launch.
    std::shared_ptr<TitleScores> provider = std::make_shared<TitleScores>();

    DropboxRoutingProjectsTest()
    {
        semanticSearchProvider = [this] { return provider; };
    }

    static CanvasCard groupCard(const std::string& title, bool dropbox, FolderNodeRole role = FolderNodeRole::group)
    {
        CardData data = CardData::create(CardKind::folder, title);
        data.setFolderNodeRole(role);
        data.setIsDropbox(dropbox);
        return CanvasCard(std::move(data), { 100, 100 });
    }

    // Runs the routing, its comparison on the pump's worker included.
    BrowserInboxAutomaticRoutingOutcome route(ProjectController& controller, BrowserInboxItemRecord item)
    {
        std::optional<BrowserInboxAutomaticRoutingOutcome> outcome;
        pump.scheduler().start(controller.autoRouteBrowserInboxItem(std::move(item)),
            [&](BrowserInboxAutomaticRoutingOutcome value) { outcome = std::move(value); });
        // The comparison runs on a worker, so workers and main loop take turns here. The limit of
        // 100 turns makes a routing that does not finish fail the test instead of hanging it.
        for (int turn = 0; turn < 100 && !outcome; ++turn)
            pump.runWorkersAndPending();
        EXPECT_TRUE(outcome);
        // After the failed expectation above there may be no value; the substitute lets the test
        // go on without reading an empty optional.
        return outcome.value_or(BrowserInboxAutomaticRoutingOutcome::notRouted());
    }

    static BrowserInboxItemRecord capture(std::string title, CardKind kind = CardKind::link)
    {
        BrowserInboxItemRecord item;
        // The address is built from the title before the next line moves the title away; in the
        // other order it could end up empty.
        item.payload.url = "https://gear.example/" + title;
        item.previewCard = CardData::create(kind, std::move(title), { .link = "https://gear.example/page" });
        item.previewState = BrowserInboxPreviewState::ready;
        return item;
    }
};

// Steps through the outcomes on one board: no preview, an unsupported kind, two groups too close
// together and a clear winner. The groups stay the same, and between the last two only the scores
// change.
TEST_F(DropboxRoutingProjectsTest, RoutesIntoTheDropboxGroupThatFitsAndReportsEveryAttempt)
{
    // The cards are kept as local values so that gear.id can be compared at the end. The names
    // carry odd spacing to show the trimming.
    const CanvasCard gear = groupCard("  Gear  ", true);
    const CanvasCard untitled = groupCard(" ", true);
    const CanvasCard plainGroup = groupCard("Reading", false);
    // Marked as a dropbox but with the folder role, so it must be left out just as the unmarked
    // group is.
    const CanvasCard dropboxFolder = groupCard("Folder", true, FolderNodeRole::folder);
    auto controller = start();
    ASSERT_TRUE(controller->open(Url::fromFilePath(board("Climbing"))));
    controller->viewModel().setCards({ makeSharedCard(gear), makeSharedCard(untitled), makeSharedCard(plainGroup), makeSharedCard(dropboxFolder) });
    const auto groups = controller->currentProjectDropboxGroups();
    ASSERT_EQ(groups.size(), 2u) << "groups marked as dropboxes only";
    EXPECT_EQ(groups[0].groupTitle, "Gear");
    EXPECT_EQ(groups[1].groupTitle, "Untitled Group");
    EXPECT_EQ(groups[0].projectName, "Climbing");

    // Only link cards are routed; nothing is asked of the provider for the others.
    BrowserInboxItemRecord withoutPreview = capture("none");
    withoutPreview.previewCard.reset();
    // Without a preview card there is no report at all, whereas the image in the next step is
    // reported as an unsupported card.
    EXPECT_FALSE(route(*controller, (withoutPreview)).diagnostics);
    const auto image = route(*controller, (capture("photo", CardKind::image)));
    ASSERT_TRUE(image.diagnostics);
    EXPECT_EQ(image.diagnostics->status, BrowserInboxAutomaticRoutingStatus::unsupportedCard);
    EXPECT_EQ(provider->calls, 0);

    // Too close to call: the two groups are reported, best first.
    provider->scores = { { "Gear", 0.60f }, { "Untitled Group", 0.55f } };
    const auto close = route(*controller, (capture("shoes")));
    EXPECT_FALSE(close.didRoute);
    ASSERT_TRUE(close.diagnostics);
    EXPECT_EQ(close.diagnostics->status, BrowserInboxAutomaticRoutingStatus::ambiguous);
    ASSERT_EQ(close.diagnostics->topCandidates.size(), 2u);
    EXPECT_EQ(close.diagnostics->topCandidates[0].dropboxTitle, "Gear");
    EXPECT_TRUE(close.diagnostics->topCandidates[0].isCurrentProject);
    // The reported value is an adjusted one: the provider gave this group 0.55, and 0.03 was added
    // to it.
    EXPECT_FLOAT_EQ(*close.diagnostics->secondBestAdjustedScore, 0.58f);

    // A clear winner: the capture becomes a card inside it.
    provider->scores = { { "Gear", 0.70f }, { "Untitled Group", 0.20f } };
    const size_t before = controller->viewModel().cards().size();
    const auto routed = route(*controller, (capture("rope")));
    EXPECT_TRUE(routed.didRoute);
    ASSERT_TRUE(routed.diagnostics);
    EXPECT_EQ(routed.diagnostics->status, BrowserInboxAutomaticRoutingStatus::matched);
    EXPECT_EQ(routed.diagnostics->matchedDropboxTitle, "Gear");
    ASSERT_EQ(controller->viewModel().cards().size(), before + 1);
    // The new card is the last in the list, and its parent is the winning group, so the capture
    // really went inside the group and not merely onto the board.
    EXPECT_EQ(controller->viewModel().cards().back()->parentID, gear.id);
}

// Captures go into a project that is not on screen, so the test watches two files: the target's
// must gain the cards, and the open board's must not change by a byte.
TEST_F(DropboxRoutingProjectsTest, AddingToAnotherProjectLeavesTheOpenBoardAsItWas)
{
    const fs::path open = board("Open", cardsOf({ richText("Note", "text") }));
    const fs::path other = board("Other", cardsOf({ richText("Existing", "text") }));
    auto controller = start();
    ASSERT_TRUE(controller->open(Url::fromFilePath(other)));
    ASSERT_TRUE(controller->open(Url::fromFilePath(open)));
    const auto entry = std::find_if(controller->recentProjects.get().begin(), controller->recentProjects.get().end(),
        [&](const RecentProjectItem& item) { return item.path == other.string(); });
    ASSERT_NE(entry, controller->recentProjects.get().end());
    // A copy, because later calls may change the recents and leave the iterator pointing at
    // nothing; it also still describes the project after its entry has been removed.
    const RecentProjectItem target = *entry;
    const std::string openBoardFile = FileSystem::readFile(open / ".tolvin" / "workspace.json");

    EXPECT_TRUE(controller->addBrowserInboxItems({}, target).empty());
    const std::vector items { capture("a"), capture("b"), capture("c") };
    const auto added = controller->addBrowserInboxItems(items, target);
    // The result names the inbox items that were taken over, so a caller can tell which captures
    // are dealt with.
    EXPECT_EQ(added, (std::set<Uuid> { items[0].id, items[1].id, items[2].id }));
    EXPECT_EQ(controller->viewModel().cards().size(), 1u);
    EXPECT_EQ(controller->viewModel().projectURL(), open);
    EXPECT_EQ(FileSystem::readFile(open / ".tolvin" / "workspace.json"), openBoardFile);
    // The controller does not show the other board, so a second model reads it back from disk.
    CanvasViewModel reread(std::make_unique<ProjectStore>(other), CanvasViewModelServices { .clock = &pump.clock(), .mainExecutor = &pump.executor(),
                                                                       .notificationCenter = &center,
                                                                       .folderWatchFactory = [this] { return std::make_unique<FakeFolderWatch>(watch); } });
    ASSERT_TRUE(reread.loadProject());
    // The card that was there and the three captures make four, so the addition did not replace
    // the earlier content.
    EXPECT_EQ(reread.cards().size(), 4u);

    // A project whose folder is gone leaves the recents.
    fs::remove_all(other);
    // The same items and the same target as before; only the missing folder makes the result
    // empty.
    EXPECT_TRUE(controller->addBrowserInboxItems(items, target).empty());
    EXPECT_TRUE(std::none_of(controller->recentProjects.get().begin(), controller->recentProjects.get().end(),
        [&](const RecentProjectItem& item) { return item.path == other.string(); }));
}

} // namespace
