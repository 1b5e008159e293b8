// Loading, saving and autosave of the canvas model, the project package monitor and what
// the model does with changes other programs make to its folder. The clock is fake; the
// folder watch is a fake the test fires (or refuses, as a host out of inotify watches
// does); writes run on the save queue's own thread and are awaited by their completion.
#include "BoardTestSupport.hpp"

#include "Model/Services/CanvasHistory/ProjectHistoryFile.hpp"
#include "Model/Services/ProjectSync/GioFolderWatch.hpp"
#include "Model/Services/ProjectSync/ProjectPackageMonitor.hpp"
#include "Model/Shell/SaveBlockedNotice.hpp"
#include "Platform/FileSystem.hpp"
#include "support/Eventually.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

CardData richTextCard(const Uuid& id, const std::string& title, const std::string& markdown)
{
    CardCreationParameters parameters;
    parameters.id = id;
    parameters.richText = markdown;
    return CardData::create(CardKind::richText, title, parameters);
}

std::string boardFile(const fs::path& project)
{
    return FileSystem::readFile(project / ".tolvin" / "workspace.json");
}

// Another writer of the board, as the command-line tool is: loads the folder with a store
// of its own, changes the document and saves it (side files and the board file).
void writeOutside(const fs::path& project, const std::function<void(ProjectDocument&)>& change)
{
    ProjectStore store(project);
    auto document = store.load();
    ASSERT_TRUE(document);
    change(*document);
    ASSERT_TRUE(store.save(*document));
}

ProjectNode& nodeOf(ProjectDocument& document, const Uuid& id)
{
    return *std::ranges::find_if(document.nodes, [&](const ProjectNode& node) { return node.id == id; });
}

void writeOutside(const fs::path& project, const Uuid& id, const std::string& title, const std::string& markdown)
{
    writeOutside(project, [&](ProjectDocument& document) {
        ProjectNode& node = nodeOf(document, id);
        node.title = title;
        node.payload.as<RichTextCardContent>()->markdown = markdown;
    });
}

// Holds background writes at their start while closed, so a test can look at a write in
// flight without racing the save thread. Saves run on the main thread are never held.
class WriteGate {
public:
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_isHolding = true;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_isHolding = false;
        }
        m_released.notify_all();
    }
    // The store's clock: waits while holding, on any thread but the main one.
    Date now()
    {
        if (std::this_thread::get_id() != m_mainThread) {
            std::unique_lock lock(m_mutex);
            m_released.wait(lock, [this] { return !m_isHolding; });
        }
        return std::chrono::system_clock::now();
    }

private:
    const std::thread::id m_mainThread = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_isHolding = false;
};

class BoardSyncTest : public ::testing::Test {
protected:
    // A write still held would keep the model's save queue from ending.
    ~BoardSyncTest() override { writes.release(); }

    BoardSyncTest()
    {
        observers.push_back(center.addObserver(CanvasNotifications::projectSaved, nullptr, [this](const Notification&) { ++saved; }));
        observers.push_back(center.addObserver(CanvasNotifications::projectSaveBlocked, nullptr, [this](const Notification& note) {
            const std::string* reason = note.userInfo.get<std::string>(CanvasNotifications::Key::reason);
            blockReasons.push_back(reason ? *reason : std::string());
        }));
        observers.push_back(center.addObserver(CanvasNotifications::projectFilesystemExternallyChanged, nullptr,
            [this](const Notification& note) {
                const StringList* paths = note.userInfo.get<StringList>(CanvasNotifications::Key::changedPaths);
                externalReports.push_back(paths ? *paths : StringList {});
            }));
    }

    // Opens the folder and saves one rich-text card into it.
    void openBoardWithCard()
    {
        ASSERT_TRUE(model->loadProject());
        model->setCards({ makeSharedCard(CanvasCard(richTextCard(cardId, "Plan", "first"), { 100, 100 })) });
        // The card lives in a file of its own, as the folder's markdown notes do.
        model->projectStore().registerFilesystemBinding(cardId, "plan.md", CardKind::richText, FilesystemCardFileOwnership::userFile);
        model->syncQueuedProjectSaveSessionStateFromProjectStore();
        ASSERT_TRUE(model->saveProject());
        saved = 0;
    }

    void advance(Clock::Duration by) { pump.advance(by); }
    // Lets a background write finish and its completion run.
    void finishWrites()
    {
        writes.release();
        pump.runUntil([this] { return !model->isAutosaveWriteInFlight(); });
    }
    // What the monitor needs to report a change: an event, then two equal looks.
    void reportChange(const std::vector<fs::path>& paths)
    {
        watch.fire(paths);
        advance(ProjectPackageMonitor::eventDebounceInterval);
        advance(ProjectPackageMonitor::snapshotStabilityInterval);
    }
    void editTitle(const std::string& title)
    {
        model->updateCard(cardId, [&](CardData& card) { card.title = title; });
    }
    const CanvasCard& theCard() { return *model->card(cardId); }
    // An edit whose autosave fails three times in a row; the folder is writable again after.
    void failThreeAutosaves()
    {
        // A file where the board's folder belongs: every write of the board file fails
        // (file modes would not stop a test run as root).
        const fs::path control = folder.path() / ".tolvin";
        fs::rename(control, folder.path() / "aside");
        FileSystem::writeFileAtomically(control, "not a folder");
        editTitle("Unwritable");
        for (int attempt = 0; attempt < 3; ++attempt) {
            advance(500ms);
            finishWrites();
        }
        fs::remove(control);
        fs::rename(folder.path() / "aside", control);
    }

    WriteGate writes;
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    FakeWatchControl watch;
    // A model on the folder; its loads on a worker (and, syncing in the background, the
    // monitor's walks and the reloads) wait in pump.worker() until the test runs them.
    std::unique_ptr<CanvasViewModel> makeModel(bool syncsInBackground = false)
    {
        return std::make_unique<CanvasViewModel>(
            std::make_unique<ProjectStore>(folder.path(), ProjectStore::Services { .now = [this] { return writes.now(); } }),
            CanvasViewModelServices { .clock = &pump.clock(),
                .mainExecutor = &pump.executor(),
                .notificationCenter = &center,
                .folderWatchFactory = [this] { return std::make_unique<FakeFolderWatch>(watch); },
                .loadExecutor = &pump.worker(),
                .syncsInBackground = syncsInBackground });
    }
    // Syncing in the background: the monitor's walks run on the worker; stops once the
    // change is reported, before its reload has read anything.
    void reportChangeInBackground()
    {
        watch.fire({ folder.path() / ".tolvin" / "workspace.json" });
        advance(ProjectPackageMonitor::eventDebounceInterval);
        pump.worker().runAll(); // the first look: seen once
        pump.runPending();
        advance(ProjectPackageMonitor::snapshotStabilityInterval);
        pump.worker().runAll(); // the second: reported
        pump.runPending();
    }
    // Adds a second card kept in "other.md", saved with the board.
    void addOtherCardInItsOwnFile(const Uuid& other)
    {
        model->mutateCards(std::nullopt, [&](MutationScope& scope) { scope.append(CanvasCard(richTextCard(other, "Other", "unchanged"), { 600, 100 })); });
        model->projectStore().registerFilesystemBinding(other, "other.md", CardKind::richText, FilesystemCardFileOwnership::userFile);
        model->syncQueuedProjectSaveSessionStateFromProjectStore();
        ASSERT_TRUE(model->saveProject());
        saved = 0;
    }
    std::unique_ptr<CanvasViewModel> model = makeModel();
    std::vector<NotificationToken> observers;
    Uuid cardId = fixedId(1);
    int saved = 0;
    std::vector<std::string> blockReasons;
    std::vector<StringList> externalReports;
};

// MARK: Autosave

TEST_F(BoardSyncTest, TenQuickEditsMakeOneWriteHalfASecondAfterTheLast)
{
    openBoardWithCard();
    writes.hold();
    for (int edit = 1; edit <= 10; ++edit) {
        editTitle("Plan " + std::to_string(edit));
        advance(100ms);
    }
    advance(399ms);
    EXPECT_FALSE(model->isAutosaveWriteInFlight());
    EXPECT_EQ(saved, 0);
    advance(1ms);
    EXPECT_TRUE(model->isAutosaveWriteInFlight());
    finishWrites();
    advance(5s);
    finishWrites();
    EXPECT_EQ(saved, 1);
    EXPECT_THAT(boardFile(folder.path()), ::testing::HasSubstr("Plan 10"));
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(BoardSyncTest, InteractionsDeferTheWriteUntilTheLastEnds)
{
    openBoardWithCard();
    writes.hold();
    model->setIsDragging(true);
    model->beginAutosaveDeferral(); // a resize inside the drag: depth 2
    editTitle("Moved");
    advance(5s);
    model->setCardInteractionActive(false);
    advance(5s);
    EXPECT_FALSE(model->isAutosaveWriteInFlight());
    EXPECT_EQ(saved, 0);

    model->setIsDragging(false);
    advance(499ms);
    EXPECT_FALSE(model->isAutosaveWriteInFlight());
    advance(1ms);
    EXPECT_TRUE(model->isAutosaveWriteInFlight());
    finishWrites();
    EXPECT_EQ(saved, 1);

    // A drag without edits writes nothing.
    model->setIsDragging(true);
    model->setIsDragging(false);
    advance(5s);
    EXPECT_FALSE(model->isAutosaveWriteInFlight());
    EXPECT_EQ(saved, 1);
}

TEST_F(BoardSyncTest, AStaleBackgroundWriteChangesNoBaseline)
{
    openBoardWithCard();
    writes.hold();
    editTitle("Autosaved");
    advance(500ms);
    ASSERT_TRUE(model->isAutosaveWriteInFlight());
    const uint64_t autosaveRevision = model->projectSaveRevision();
    editTitle("Saved at once");
    // Waits behind the background write on the one queue and makes it stale.
    writes.release();
    ASSERT_TRUE(model->saveProject());
    EXPECT_EQ(model->projectSaveRevision(), autosaveRevision + 1);
    EXPECT_EQ(saved, 1);
    finishWrites();
    advance(5s);
    finishWrites();
    EXPECT_EQ(saved, 1) << "the stale completion announced a save";
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_THAT(boardFile(folder.path()), ::testing::HasSubstr("Saved at once"));
}

TEST_F(BoardSyncTest, AnEditDuringAWriteCausesExactlyOneMoreWrite)
{
    openBoardWithCard();
    writes.hold();
    editTitle("One");
    advance(500ms);
    ASSERT_TRUE(model->isAutosaveWriteInFlight());
    editTitle("Two");
    advance(500ms); // its delay runs out while the first write may still run
    finishWrites();
    advance(500ms);
    finishWrites();
    advance(5s);
    finishWrites();
    EXPECT_EQ(saved, 2);
    EXPECT_THAT(boardFile(folder.path()), ::testing::HasSubstr("Two"));
}

TEST_F(BoardSyncTest, FailedAutosavesAreRetriedAndTheThirdIsAnnounced)
{
    openBoardWithCard();
    failThreeAutosaves();
    EXPECT_EQ(saved, 0);
    EXPECT_THAT(blockReasons, ::testing::ElementsAre("autosaveFailed"));
    // The retry after that writes.
    advance(500ms);
    finishWrites();
    EXPECT_EQ(saved, 1);
}

TEST_F(BoardSyncTest, AnEmptyChatIsAChangeButIsNotWritten)
{
    openBoardWithCard();
    CardCreationParameters parameters;
    parameters.id = fixedId(7);
    model->mutateCards(std::nullopt, [&](MutationScope& scope) { scope.append(CanvasCard(CardData::create(CardKind::chat, "Chat", parameters), {})); });
    EXPECT_TRUE(model->hasUnsavedChanges());
    advance(500ms);
    finishWrites();
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_THAT(boardFile(folder.path()), ::testing::HasSubstr(cardId.uppercaseString()));
    EXPECT_THAT(boardFile(folder.path()), ::testing::Not(::testing::HasSubstr(fixedId(7).uppercaseString())));
}

// MARK: Loading and switching projects

TEST_F(BoardSyncTest, OpeningAnotherProjectWritesTheLeavingBoardAndKeepsItsHistory)
{
    openBoardWithCard();
    const fs::path first = folder.path();
    editTitle("Unsaved when leaving");
    ASSERT_TRUE(model->history().canUndo());

    tolvin::testing::TestFolder second;
    ASSERT_TRUE(model->loadProject(second.path()));
    EXPECT_THAT(boardFile(first), ::testing::HasSubstr("Unsaved when leaving"));
    EXPECT_TRUE(model->cards().empty());
    EXPECT_FALSE(model->history().canUndo());
    EXPECT_EQ(model->projectURL(), second.path());

    ASSERT_TRUE(model->loadProject(first));
    EXPECT_EQ(theCard().card.title, "Unsaved when leaving");
    EXPECT_TRUE(model->history().canUndo()) << "the first board's history was not restored";
}

// A forced save (quitting) of a board the folder already holds runs no save at all; one
// whose folder is behind it, or whose board file changed on disk, still does.
TEST_F(BoardSyncTest, AForcedSaveRunsOnlyWhenTheFolderIsBehindTheBoard)
{
    openBoardWithCard();
    const fs::path boardPath = folder.path() / ".tolvin" / "workspace.json";

    // As loaded, and as last written.
    ASSERT_TRUE(model->loadProject());
    EXPECT_TRUE(model->saveProject(true, true));
    EXPECT_EQ(saved, 0) << "a board just loaded was saved again";
    editTitle("Written");
    ASSERT_TRUE(model->saveProject());
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(model->saveProject(true));
    EXPECT_EQ(saved, 1) << "a board just written was saved again";

    // An edit undone since the last write leaves nothing to write either.
    editTitle("Undone");
    model->undo();
    EXPECT_TRUE(model->saveProject(true));
    EXPECT_EQ(saved, 1);

    // Another program's board file, not yet read in: never written over.
    const std::string outside = boardFile(folder.path()) + "\n";
    FileSystem::writeFileAtomically(boardPath, outside);
    EXPECT_FALSE(model->saveProject(true));
    EXPECT_EQ(boardFile(folder.path()), outside);
    reportChange({ boardPath });
    pump.runPending();
    EXPECT_TRUE(model->saveProject(true));
    EXPECT_EQ(saved, 1) << "the board read in again was written back";

    // Emptied in place: the folder still holds the old board, so the save writes.
    model->resetProject();
    ASSERT_TRUE(model->saveProject(true));
    EXPECT_EQ(saved, 2);
    EXPECT_THAT(boardFile(folder.path()), ::testing::Not(::testing::HasSubstr("Written")));

    // A folder without a board file gets one.
    tolvin::testing::TestFolder bare;
    ASSERT_TRUE(model->loadProject(bare.path()));
    ASSERT_TRUE(model->saveProject(true));
    EXPECT_TRUE(fs::exists(bare.path() / ".tolvin" / "workspace.json"));
}

TEST_F(BoardSyncTest, ABoardWhoseChangesCannotBeWrittenIsNotLeft)
{
    openBoardWithCard();
    editTitle("Unsaved");
    FileSystem::writeFileAtomically(folder.path() / ".tolvin" / "workspace.json", "{ truncated");
    tolvin::testing::TestFolder second;
    EXPECT_FALSE(model->loadProject(second.path()));
    EXPECT_EQ(model->projectURL(), folder.path());
    EXPECT_EQ(theCard().card.title, "Unsaved");
    EXPECT_EQ(boardFile(folder.path()), "{ truncated");
}

TEST_F(BoardSyncTest, SavingToAnotherFolderMovesTheBoardThere)
{
    openBoardWithCard();
    tolvin::testing::TestFolder copy;
    ASSERT_TRUE(model->saveProject(copy.path(), true));
    EXPECT_EQ(model->projectURL(), copy.path());
    EXPECT_THAT(boardFile(copy.path()), ::testing::HasSubstr("Plan"));
    EXPECT_EQ(FileSystem::readFile(copy.path() / "plan.md"), "first") << "the card's file binding was not kept";
}

TEST_F(BoardSyncTest, SavingToAFolderThatCannotBeWrittenStaysAtTheOldFolder)
{
    openBoardWithCard();
    EXPECT_FALSE(model->saveProject(folder.path() / "missing", true));
    EXPECT_EQ(model->projectURL(), folder.path());
    EXPECT_EQ(model->projectStore().projectURL(), folder.path());
    editTitle("Still saved here");
    EXPECT_TRUE(model->saveProject());
    EXPECT_THAT(boardFile(folder.path()), ::testing::HasSubstr("Still saved here"));
}

TEST_F(BoardSyncTest, LoadingRepairsCardsAndFillsTheCanvasState)
{
    const Uuid link = fixedId(5);
    const Uuid table = fixedId(6);
    {
        ProjectStore writer(folder.path());
        ProjectDocument document = ProjectDocument::empty(Date {});
        CardCreationParameters linkParameters;
        linkParameters.id = link;
        CardData fetching = CardData::create(CardKind::link, "Loading...", linkParameters);
        fetching.payload.as<LinkCardContent>()->url = "https://example.com/page";
        fetching.setIsLoading(true);
        fetching.setNote("Fetching preview for https://example.com/page");
        CardCreationParameters tableParameters;
        tableParameters.id = table;
        const CardData tableCard = CardData::create(CardKind::table, "Table", tableParameters);
        for (const CardData* card : std::initializer_list<const CardData*> { &fetching, &tableCard })
            document.nodes.push_back(ProjectNode { .id = card->id, .title = card->title, .payload = card->payload });
        document.uiState.viewportCenter = CGPointCodable(100, 200);
        document.uiState.zoomLevelsByFolder = { { "root", 5 } };
        document.uiState.boardAgentGuideCardId = table; // not a rich-text card
        ASSERT_TRUE(writer.save(document));
    }
    ASSERT_TRUE(model->loadProject());

    const CanvasCard& repaired = *model->card(link);
    EXPECT_EQ(repaired.card.title, "example.com");
    EXPECT_EQ(repaired.card.note(), "");
    EXPECT_FALSE(repaired.card.isLoading());
    EXPECT_EQ(model->viewportCentersByFolder, (std::map<std::string, Point> { { "root", { 100, 200 } } }));
    EXPECT_EQ(model->savedViewportCenter, (Point { 100, 200 }));
    EXPECT_EQ(model->zoomLevel.get(), 2.0);
    EXPECT_EQ(model->boardAgentGuideCardId(), std::nullopt);
    EXPECT_FALSE(model->hasUnsavedChanges());
    // A zoom change is a change to save.
    model->saveZoomLevel(1.5);
    EXPECT_TRUE(model->hasUnsavedChanges());
}

// MARK: Loading on a worker

TEST_F(BoardSyncTest, ALoadOnAWorkerHandsTheBoardOverInOneStepAndRefusesSavesBefore)
{
    openBoardWithCard();
    const auto boardWritten = fs::last_write_time(folder.path() / ".tolvin" / "workspace.json");
    auto reopened = makeModel();
    std::vector<bool> outcomes;
    const int64_t versionBefore = reopened->cardsVersion();
    reopened->beginLoadingProject([&](bool loaded) { outcomes.push_back(loaded); });

    // Read but not handed over: the model is still empty and writes nothing.
    EXPECT_TRUE(reopened->isBoardLoading.get());
    EXPECT_FALSE(reopened->saveProject(true));
    EXPECT_FALSE(reopened->saveProject(false));
    reopened->scheduleSaveProject();
    advance(5s);
    EXPECT_TRUE(reopened->cards().empty());
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(fs::last_write_time(folder.path() / ".tolvin" / "workspace.json"), boardWritten);

    pump.runWorkersAndPending();
    EXPECT_EQ(outcomes, std::vector { true });
    EXPECT_FALSE(reopened->isBoardLoading.get());
    EXPECT_EQ(reopened->cardsVersion(), versionBefore + 1);
    ASSERT_EQ(reopened->cards().size(), 1u);
    EXPECT_EQ(reopened->card(cardId)->card.richText(), "first");
    EXPECT_EQ(reopened->projectStore().filesystemBinding(cardId)->relativePath, "plan.md");
    EXPECT_FALSE(reopened->hasUnsavedChanges());
    EXPECT_FALSE(reopened->history().canUndo());
    // The board is the model's now: an edit is written, into the card's own file.
    reopened->updateCard(cardId, [](CardData& card) { card.setRichText("second"); });
    EXPECT_TRUE(reopened->saveProject());
    EXPECT_EQ(FileSystem::readFile(folder.path() / "plan.md"), "second");
}

// The folder watch takes its first look after the board is handed over: a note another
// program rewrote after the worker read it is seen then, against what was read.
TEST_F(BoardSyncTest, AnOutsideEditLandingWhileTheBoardLoadsIsSeen)
{
    openBoardWithCard();
    for (const bool inBackground : { false, true }) {
        SCOPED_TRACE(inBackground ? "syncing in the background" : "syncing on the main loop");
        FileSystem::writeFileAtomically(folder.path() / "plan.md", "first");
        auto reopened = makeModel(inBackground);
        reopened->beginLoadingProject([](bool) { });
        pump.worker().runAll(); // read, not yet handed over
        FileSystem::writeFileAtomically(folder.path() / "plan.md", "rewritten outside");
        pump.runWorkersAndPending();
        ASSERT_EQ(reopened->card(cardId)->card.richText(), "first");

        for (int look = 0; look < 3; ++look) {
            advance(ProjectPackageMonitor::snapshotStabilityInterval);
            pump.runWorkersAndPending();
        }
        EXPECT_EQ(reopened->card(cardId)->card.richText(), "rewritten outside");
        EXPECT_EQ(FileSystem::readFile(folder.path() / "plan.md"), "rewritten outside");
    }
}

// Opening another folder walks it once, in the load: the monitor takes that walk as its
// baseline instead of walking the folder again ahead of the load, and still sees an edit
// that landed between the read and the hand-over.
TEST_F(BoardSyncTest, OpeningAnotherFolderWalksItOnceAndSeesAnEditMadeWhileItLoads)
{
    openBoardWithCard();
    const tolvin::testing::TestFolder other("tolvin-other-board");
    fs::copy(folder.path(), other.path(), fs::copy_options::recursive);
    model = makeModel(true);
    ASSERT_TRUE(model->loadProject());
    pump.runWorkersAndPending();

    std::vector<bool> outcomes;
    ASSERT_TRUE(model->beginLoadingProject(other.path(), [&](bool loaded) { outcomes.push_back(loaded); }));
    EXPECT_EQ(pump.worker().runAll(), 1u) << "the folder was walked before its load as well";
    FileSystem::writeFileAtomically(other.path() / "plan.md", "rewritten outside");
    pump.runWorkersAndPending();
    ASSERT_EQ(outcomes, std::vector { true });
    ASSERT_EQ(model->card(cardId)->card.richText(), "first");

    for (int look = 0; look < 3; ++look) {
        advance(ProjectPackageMonitor::snapshotStabilityInterval);
        pump.runWorkersAndPending();
    }
    EXPECT_EQ(model->card(cardId)->card.richText(), "rewritten outside");
    EXPECT_EQ(FileSystem::readFile(folder.path() / "plan.md"), "first") << "the board it left was written";
}

TEST_F(BoardSyncTest, ALoadReplacedCancelledOrOfAMissingFolderHandsNothingOver)
{
    openBoardWithCard();
    auto reopened = makeModel();
    std::vector<std::string> outcomes;
    reopened->beginLoadingProject([&](bool) { outcomes.push_back("first"); });
    reopened->beginLoadingProject([&](bool loaded) { outcomes.push_back(loaded ? "second" : "second failed"); });
    pump.runWorkersAndPending();
    EXPECT_EQ(outcomes, std::vector<std::string> { "second" });
    ASSERT_EQ(reopened->cards().size(), 1u);

    auto cancelled = makeModel();
    cancelled->beginLoadingProject([&](bool) { outcomes.push_back("cancelled"); });
    cancelled->cancelLoadingProject();
    pump.runWorkersAndPending();
    EXPECT_FALSE(cancelled->isBoardLoading.get());
    EXPECT_TRUE(cancelled->cards().empty());

    fs::remove_all(folder.path());
    reopened->beginLoadingProject([&](bool loaded) { outcomes.push_back(loaded ? "gone" : "gone failed"); });
    pump.runWorkersAndPending();
    EXPECT_EQ(outcomes, (std::vector<std::string> { "second", "gone failed" }));
    EXPECT_FALSE(reopened->isBoardLoading.get());
    EXPECT_EQ(reopened->cards().size(), 1u);
}

TEST(BoardSyncSessionState, RetargetingKeepsOnlyTheBindings)
{
    ProjectStore::SaveSessionState state;
    state.projectURL = "/old";
    state.loadedStructureVersion = 2;
    state.eligibleCardStorageModes.emplace(fixedId(1), StoredCardContentStorageMode {});
    state.sawCurrentCardEnvelopeDuringLoad = true;
    state.filesystemBindings.edit().emplace(fixedId(2), FilesystemCardBinding("a.md", CardKind::richText, FilesystemCardFileOwnership::userFile));
    state.boardFile = { ProjectStore::BoardFileBaseline::Status::present, "digest" };

    const auto moved = state.retargeted("/new");
    EXPECT_EQ(moved.projectURL, "/new");
    EXPECT_EQ(moved.loadedStructureVersion, 3);
    EXPECT_TRUE(moved.eligibleCardStorageModes.empty());
    EXPECT_FALSE(moved.sawCurrentCardEnvelopeDuringLoad);
    EXPECT_EQ(moved.filesystemBindings, state.filesystemBindings);
    // What lies at the new folder is not ours to replace.
    EXPECT_EQ(moved.boardFile.status, ProjectStore::BoardFileBaseline::Status::unknown);
}

// MARK: The undo-history file

fs::path historyFile(const fs::path& project)
{
    return project / std::string(CanvasViewModel::projectHistoryFileName);
}

std::optional<PersistedProjectHistoryState> storedHistory(const fs::path& project)
{
    return ProjectHistoryFile::read(project, CanvasViewModel::projectHistoryFileName);
}

class BoardSyncHistory : public BoardSyncTest {
protected:
    std::unique_ptr<CanvasViewModel> reopen()
    {
        model.reset();
        return std::make_unique<CanvasViewModel>(folder.path(), true,
            CanvasViewModelServices { .clock = &pump.clock(),
                .mainExecutor = &pump.executor(),
                .notificationCenter = &center,
                .folderWatchFactory = [this] { return std::make_unique<FakeFolderWatch>(watch); } });
    }
};

TEST_F(BoardSyncHistory, TheHistorySurvivesAReloadOfTheBoardItEndsIn)
{
    openBoardWithCard();
    editTitle("Second");
    editTitle("Third");
    ASSERT_TRUE(model->saveProject(false, true, HistoryPersistenceMode::synchronous));
    ASSERT_TRUE(FileSystem::readFile(historyFile(folder.path())).starts_with("bplist00"));

    model = reopen();
    EXPECT_EQ(theCard().card.title, "Third");
    ASSERT_TRUE(model->canUndo.get());
    model->undo();
    EXPECT_EQ(theCard().card.title, "Second");
    model->redo();
    EXPECT_EQ(theCard().card.title, "Third");
}

// Cards a load gives back other than they were in memory, though nothing changed them: a
// note in its own file (the load names the file), a card with a responsible agent chat
// (the board file holds none), a link card in its own file (a load gives its rows new
// ids), a table in its own file whose new last row is still empty (its file reads back
// without it), and a card without a title; and a guide card that is no note (a load drops
// it).
TEST_F(BoardSyncHistory, ABoardReopenedAsItWasWrittenKeepsItsHistory)
{
    openBoardWithCard();
    CardCreationParameters agentNote { .id = fixedId(2), .richText = "by the agent", .responsibleAgentChatId = fixedId(9) };
    CardCreationParameters link { .id = fixedId(3), .link = "https://example.com/a", .rowItems = { CardRowItem::keyValue("Price", "3") } };
    CardCreationParameters table { .id = fixedId(4), .tableColumns = { "A", "B" }, .tableRows = { { "1" }, { "2", "3" }, { "", "" } } };
    CardCreationParameters untitled { .id = fixedId(6), .richText = "no title" };
    CanvasCardList cards = model->cards();
    cards.push_back(makeSharedCard(CanvasCard(CardData::create(CardKind::richText, "Agent note", agentNote), { 500, 100 })));
    cards.push_back(makeSharedCard(CanvasCard(CardData::create(CardKind::link, "Site", link), { 900, 100 })));
    cards.push_back(makeSharedCard(CanvasCard(CardData::create(CardKind::table, "Numbers", table), { 100, 900 })));
    cards.push_back(makeSharedCard(CanvasCard(CardData::create(CardKind::richText, "", untitled), { 500, 900 })));
    model->setCards(cards);
    model->projectStore().registerFilesystemBinding(fixedId(3), "site.md", CardKind::link, FilesystemCardFileOwnership::userFile);
    model->projectStore().registerFilesystemBinding(fixedId(4), "numbers.csv", CardKind::table, FilesystemCardFileOwnership::userFile);
    model->syncQueuedProjectSaveSessionStateFromProjectStore();
    model->setBoardAgentGuideCardId(fixedId(3));
    editTitle("Second");
    ASSERT_TRUE(model->saveProject(false, true, HistoryPersistenceMode::synchronous));

    model = reopen();
    ASSERT_EQ(model->cards().size(), 5u);
    ASSERT_TRUE(model->card(cardId)->card.richTextSourceURL()) << "the note no longer names its file when loaded";
    EXPECT_EQ(model->card(fixedId(2))->card.responsibleAgentChatId, std::nullopt);
    ASSERT_TRUE(model->canUndo.get()) << "the history of the unchanged board was discarded";
    model->undo();
    EXPECT_EQ(theCard().card.title, "Plan");
    model->redo();
    EXPECT_EQ(theCard().card.title, "Second");
}

TEST_F(BoardSyncHistory, AnOutsideChangeToACardsOwnFileStillDiscardsTheHistory)
{
    openBoardWithCard();
    editTitle("Second");
    ASSERT_TRUE(model->saveProject(false, true, HistoryPersistenceMode::synchronous));
    ASSERT_EQ(model->projectStore().filesystemBinding(cardId)->relativePath, "plan.md");

    model.reset();
    FileSystem::writeFileAtomically(folder.path() / "plan.md", "rewritten elsewhere");
    model = reopen();
    EXPECT_EQ(theCard().card.richText(), "rewritten elsewhere");
    EXPECT_FALSE(model->history().canUndo());
    EXPECT_FALSE(fs::exists(historyFile(folder.path())));
}

TEST_F(BoardSyncHistory, SwitchingAwayWritesTheFileFirstAndComingBackTakesTheHistoryFromMemory)
{
    openBoardWithCard();
    const fs::path first = folder.path();
    editTitle("Unsaved when leaving");
    tolvin::testing::TestFolder second;

    ASSERT_TRUE(model->flushPendingProjectSaveBeforeSwitch());
    model->cacheHistoryState(first);
    const auto stored = storedHistory(first);
    ASSERT_TRUE(stored) << "the file was not written before the next board loads";
    EXPECT_EQ(stored->historyState.undoStack.back().after.cards[0]->card.title, "Unsaved when leaving");
    model->setProjectURL(second.path());
    ASSERT_TRUE(model->loadProject());
    EXPECT_FALSE(model->history().canUndo());

    // Even without its file the first board's history comes back within the run.
    fs::remove(historyFile(first));
    ASSERT_TRUE(model->loadProject(first));
    EXPECT_EQ(theCard().card.title, "Unsaved when leaving");
    ASSERT_TRUE(model->history().canUndo());
    model->undo();
    EXPECT_EQ(theCard().card.title, "Plan");
}

TEST_F(BoardSyncHistory, ADamagedFileIsIgnoredAndAFileForAnotherBoardIsDeleted)
{
    openBoardWithCard();
    editTitle("Second");
    ASSERT_TRUE(model->saveProject(false, true, HistoryPersistenceMode::synchronous));
    const std::string good = FileSystem::readFile(historyFile(folder.path()));

    FileSystem::writeFileAtomically(historyFile(folder.path()), good.substr(0, good.size() / 2));
    model = reopen();
    EXPECT_EQ(theCard().card.title, "Second");
    EXPECT_FALSE(model->history().canUndo());
    EXPECT_TRUE(fs::exists(historyFile(folder.path()))) << "a file that does not read is left for the next write";

    // The board changed while no model had it open: its history does not fit any more.
    FileSystem::writeFileAtomically(historyFile(folder.path()), good);
    model.reset();
    writeOutside(folder.path(), cardId, "Changed elsewhere", "first");
    model = reopen();
    EXPECT_EQ(theCard().card.title, "Changed elsewhere");
    EXPECT_FALSE(model->history().canUndo());
    EXPECT_FALSE(fs::exists(historyFile(folder.path())));
}

TEST_F(BoardSyncHistory, AutosaveUndoAndResetWriteOrDeleteTheFile)
{
    openBoardWithCard();
    EXPECT_FALSE(fs::exists(historyFile(folder.path()))) << "a save not asked to stored the history";

    // After an autosave whose board is still current, on the history queue.
    editTitle("Second");
    advance(CanvasViewModel::saveDebounceInterval);
    finishWrites();
    model->waitForHistoryPersistence();
    auto stored = storedHistory(folder.path());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->historyState.undoStack.size(), model->history().undoStack().size());

    model->undo();
    model->waitForHistoryPersistence();
    stored = storedHistory(folder.path());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->historyState.redoStack.size(), 1u);

    // A version already asked for is not written again; a synchronous request writes.
    fs::remove(historyFile(folder.path()));
    model->persistCurrentProjectHistoryState(HistoryPersistenceMode::asynchronous);
    model->waitForHistoryPersistence();
    EXPECT_FALSE(fs::exists(historyFile(folder.path())));
    model->persistCurrentProjectHistoryState(HistoryPersistenceMode::synchronous);
    EXPECT_TRUE(fs::exists(historyFile(folder.path())));

    model->resetProject();
    EXPECT_FALSE(fs::exists(historyFile(folder.path())));
}

// Quitting stores the history (a forced save asked to): with no edit, nothing is written,
// neither a history file where none was (a board without history) nor the same file again.
TEST_F(BoardSyncHistory, QuittingOrLeavingWithoutEditsWritesNoHistoryFile)
{
    openBoardWithCard();
    const fs::path history = historyFile(folder.path());
    const auto quit = [&] { ASSERT_TRUE(model->saveProject(true, true)); };

    model = reopen();
    quit();
    EXPECT_FALSE(fs::exists(history)) << "an empty history was written on quitting";
    tolvin::testing::TestFolder other;
    ASSERT_TRUE(model->loadProject(other.path()));
    EXPECT_FALSE(fs::exists(history)) << "an empty history was written on leaving the board";
    ASSERT_TRUE(model->loadProject(folder.path()));

    editTitle("Second");
    quit();
    ASSERT_TRUE(fs::exists(history));
    const auto stamp = [&] {
        struct stat info { };
        EXPECT_EQ(::lstat(history.c_str(), &info), 0);
        return std::pair(info.st_ino, info.st_ctim.tv_sec * 1'000'000'000 + info.st_ctim.tv_nsec);
    };
    const auto written = stamp();
    model = reopen();
    ASSERT_TRUE(model->canUndo.get());
    quit();
    EXPECT_EQ(stamp(), written) << "the same history was written again";

    // Emptied by an outside change, the history in the file no longer fits: stored again.
    writeOutside(folder.path(), cardId, "Changed elsewhere", "first");
    reportChange({ folder.path() / ".tolvin" / "workspace.json" });
    ASSERT_FALSE(model->canUndo.get());
    quit();
    const auto stored = storedHistory(folder.path());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->historyState.undoStack.empty());
}

TEST_F(BoardSyncHistory, ChatsNobodyWroteInAreLeftOutOfTheStoredHistory)
{
    openBoardWithCard();
    const Uuid emptyChat = fixedId(5);
    CanvasCardList cards = model->cards();
    cards.push_back(makeSharedCard(makeCard({ .id = emptyChat, .kind = CardKind::chat })));
    model->setCards(cards);
    model->setSelectedCardIds({ emptyChat, cardId });
    editTitle("Second");
    const size_t liveSteps = model->history().undoStack().size();

    ASSERT_TRUE(model->saveProject(false, true, HistoryPersistenceMode::synchronous));
    const auto stored = storedHistory(folder.path());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->historyState.undoStack.size(), liveSteps - 1) << "the step that only added the empty chat was kept";
    for (const auto& entry : stored->historyState.undoStack) {
        for (const auto* snapshot : { &entry.before, &entry.after }) {
            EXPECT_FALSE(std::ranges::any_of(snapshot->cards, [&](const auto& card) { return card->id == emptyChat; }));
            EXPECT_FALSE(snapshot->selectedCardIds.contains(emptyChat));
        }
    }
}

// MARK: Changes made by other programs

TEST_F(BoardSyncTest, AnOutsideWriteReloadsACleanBoardInPlace)
{
    openBoardWithCard();
    model->setSelectedCardIds({ cardId });
    writeOutside(folder.path(), cardId, "Plan (agent)", "agent text");
    reportChange({ folder.path() / ".tolvin" / "workspace.json" });

    EXPECT_EQ(theCard().card.title, "Plan (agent)");
    EXPECT_EQ(theCard().card.richText(), "agent text");
    EXPECT_EQ(FileSystem::readFile(folder.path() / "plan.md"), "agent text");
    EXPECT_EQ(theCard().position, (Point { 100, 100 }));
    EXPECT_EQ(model->selectedCardIds(), std::set { cardId });
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_FALSE(model->history().canUndo());
    ASSERT_EQ(externalReports.size(), 1u);
    EXPECT_THAT(externalReports[0], ::testing::Contains(".tolvin/workspace.json"));
    // The reload is the new baseline: nothing is written back, nothing reported again.
    advance(5s);
    finishWrites();
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(externalReports.size(), 1u);
}

// Syncing in the background, the folder is walked and the changed card read on the worker;
// the card list changes in one assignment, and a card whose file the monitor saw unchanged
// is taken over, not read again.
TEST_F(BoardSyncTest, InTheBackgroundAnOutsideEditIsReadOffTheMainLoopAndOnlyChangedFilesAreRead)
{
    openBoardWithCard();
    const Uuid other = fixedId(2);
    addOtherCardInItsOwnFile(other);
    // Opened again, so the cards are what their files hold (times in whole seconds).
    model = makeModel(true);
    ASSERT_TRUE(model->loadProject());
    pump.runWorkersAndPending(); // the monitor's baseline
    ASSERT_FALSE(model->projectPackageMonitor().isTakingBaseline());
    const SharedCanvasCard otherBefore = *std::ranges::find_if(model->cards(), [&](const auto& card) { return card->id == other; });

    // "other.md" changes without a change of size or time: unchanged as far as the
    // monitor can see, so a reload that read it again would show the new text.
    const fs::path otherFile = folder.path() / "other.md";
    const auto otherTime = fs::last_write_time(otherFile);
    FileSystem::writeFileAtomically(otherFile, "UNCHANGED");
    fs::last_write_time(otherFile, otherTime);
    writeOutside(folder.path(), cardId, "Plan (agent)", "agent text");
    const int64_t version = model->cardsVersion();

    reportChangeInBackground();
    ASSERT_EQ(externalReports.size(), 1u);
    EXPECT_TRUE(model->isReloadingInBackground());
    EXPECT_EQ(theCard().card.title, "Plan") << "read on the main loop";

    pump.runWorkersAndPending();
    EXPECT_FALSE(model->isReloadingInBackground());
    EXPECT_EQ(model->cardsVersion(), version + 1);
    EXPECT_EQ(theCard().card.title, "Plan (agent)");
    EXPECT_EQ(theCard().card.richText(), "agent text");
    const SharedCanvasCard otherAfter = *std::ranges::find_if(model->cards(), [&](const auto& card) { return card->id == other; });
    EXPECT_EQ(otherAfter, otherBefore);
    EXPECT_EQ(otherAfter->card.richText(), "unchanged");
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_FALSE(model->history().canUndo());
    // Nothing is written back or reported again.
    advance(5s);
    pump.runWorkersAndPending();
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(externalReports.size(), 1u);
}

// A reload read before a write of ours and handed over after it would put back the board
// that write replaced, with the old file baselines (the next save refused). It is read again.
TEST_F(BoardSyncTest, InTheBackgroundAReloadReadBeforeOurOwnWriteIsReadAgainAfterIt)
{
    model = makeModel(true);
    openBoardWithCard();
    const Uuid other = fixedId(2);
    addOtherCardInItsOwnFile(other);
    pump.runWorkersAndPending();

    // The other program changes only the note's file. (Through a store it would write the
    // board file's update time too, and the save below would rightly be refused.)
    FileSystem::writeFileAtomically(folder.path() / "plan.md", "agent text");
    reportChangeInBackground();
    ASSERT_TRUE(model->isReloadingInBackground());
    pump.worker().runAll(); // read; the handover waits on the main loop

    model->updateCard(other, [](CardData& card) { card.title = "Other (here)"; });
    ASSERT_TRUE(model->saveProject());
    pump.runWorkersAndPending();

    EXPECT_EQ(theCard().card.richText(), "agent text");
    EXPECT_EQ(model->card(other)->card.title, "Other (here)");
    EXPECT_FALSE(model->hasUnsavedChanges());
    model->updateCard(other, [](CardData& card) { card.title = "Other, again"; });
    EXPECT_TRUE(model->saveProject());
    EXPECT_THAT(boardFile(folder.path()), ::testing::HasSubstr("Other, again"));
    EXPECT_EQ(FileSystem::readFile(folder.path() / "plan.md"), "agent text");
    EXPECT_TRUE(blockReasons.empty());
}

// With unsaved edits, the outside change is read on the worker too and compared there with
// the baseline. A card edited here whose file did not change is taken over as last saved:
// neither read again nor taken as the board has it (either would make it a change on disk).
TEST_F(BoardSyncTest, InTheBackgroundAnOutsideEditOfAnEditedBoardIsReadAndComparedOffTheMainLoop)
{
    openBoardWithCard();
    const Uuid other = fixedId(2);
    addOtherCardInItsOwnFile(other);
    model = makeModel(true);
    ASSERT_TRUE(model->loadProject());
    pump.runWorkersAndPending();
    model->updateCard(other, [](CardData& card) { card.setRichText("edited here"); });
    ASSERT_TRUE(model->hasUnsavedChanges());

    // Rewritten with the same size and time: unchanged as far as the monitor can see.
    const fs::path otherFile = folder.path() / "other.md";
    const auto otherTime = fs::last_write_time(otherFile);
    FileSystem::writeFileAtomically(otherFile, "UNCHANGED");
    fs::last_write_time(otherFile, otherTime);
    writeOutside(folder.path(), cardId, "Plan (agent)", "agent text");

    reportChangeInBackground();
    ASSERT_EQ(externalReports.size(), 1u);
    EXPECT_TRUE(model->isReloadingInBackground());
    EXPECT_TRUE(model->pendingExternalCardDeltas().empty()) << "read on the main loop";

    pump.runWorkersAndPending();
    EXPECT_FALSE(model->isReloadingInBackground());
    EXPECT_THAT(model->pendingExternalCardDeltas(), ::testing::ElementsAre(::testing::Key(cardId)));
    EXPECT_EQ(model->card(other)->card.richText(), "edited here");
    EXPECT_EQ(theCard().card.title, "Plan") << "the merge waits for the save";
    EXPECT_TRUE(model->hasUnsavedChanges());

    // The other card's file is put back as it was; the save merges the outside edit.
    FileSystem::writeFileAtomically(otherFile, "unchanged");
    ASSERT_TRUE(model->saveProject());
    EXPECT_EQ(theCard().card.title, "Plan (agent)");
    EXPECT_EQ(theCard().card.richText(), "agent text");
    EXPECT_EQ(FileSystem::readFile(otherFile), "edited here");
    EXPECT_THAT(boardFile(folder.path()), ::testing::HasSubstr("Plan (agent)"));
    EXPECT_TRUE(blockReasons.empty());
}

// A merge read before our own write and handed over after it would compare with the
// baseline that write replaced: the card saved since would count as changed on disk, and
// its edit here would be lost. It is read again.
TEST_F(BoardSyncTest, InTheBackgroundAMergeReadBeforeOurOwnWriteIsReadAgainAfterIt)
{
    model = makeModel(true);
    openBoardWithCard();
    pump.runWorkersAndPending();
    editTitle("Local");

    // The other program changes only the note's file. (Through a store it would write the
    // board file's update time too, and the save below would rightly be refused.)
    FileSystem::writeFileAtomically(folder.path() / "plan.md", "agent text");
    reportChangeInBackground();
    ASSERT_TRUE(model->isReloadingInBackground());
    pump.worker().runAll(); // read; the handover waits on the main loop
    ASSERT_TRUE(model->saveProject());
    editTitle("Local, again"); // still edited at the handover
    pump.runWorkersAndPending();
    EXPECT_FALSE(model->isReloadingInBackground());

    // Only the note's text is changed on disk; the titles saved and edited here stay.
    ASSERT_TRUE(model->saveProject());
    EXPECT_EQ(theCard().card.title, "Local, again");
    EXPECT_EQ(theCard().card.richText(), "agent text");
    EXPECT_EQ(FileSystem::readFile(folder.path() / "plan.md"), "agent text");
    EXPECT_TRUE(blockReasons.empty());
}

TEST_F(BoardSyncTest, OurOwnWritesAreNotReportedBack)
{
    openBoardWithCard();
    editTitle("Ours");
    advance(500ms);
    finishWrites();
    ASSERT_EQ(saved, 1);
    reportChange({ folder.path() / ".tolvin" / "workspace.json" });
    EXPECT_TRUE(externalReports.empty());
}

TEST_F(BoardSyncTest, UnsavedEditsAreKeptAndTheOutsideFileIsNotOverwritten)
{
    openBoardWithCard();
    editTitle("Local edit");
    writeOutside(folder.path(), cardId, "Agent edit", "agent text");
    const std::string outside = boardFile(folder.path());

    // Before the monitor has looked, the store finds another board file and refuses.
    EXPECT_FALSE(model->saveProject());
    EXPECT_THAT(blockReasons, ::testing::ElementsAre("boardFileChangedOnDisk"));

    reportChange({ folder.path() / ".tolvin" / "workspace.json" });
    EXPECT_EQ(theCard().card.title, "Local edit");
    ASSERT_EQ(externalReports.size(), 1u);
    EXPECT_THAT(externalReports[0], ::testing::ElementsAre(".tolvin/workspace.json", "plan.md"));

    // The title changed on both sides: the save is refused and the conflict announced once.
    advance(500ms);
    finishWrites();
    editTitle("Local edit, again");
    advance(500ms);
    finishWrites();
    EXPECT_FALSE(model->saveProject());
    EXPECT_EQ(boardFile(folder.path()), outside);
    EXPECT_EQ(FileSystem::readFile(folder.path() / "plan.md"), "agent text");
    EXPECT_EQ(saved, 0);
    EXPECT_THAT(blockReasons, ::testing::ElementsAre("boardFileChangedOnDisk", "unresolvedExternalCardConflicts"));
    ASSERT_TRUE(model->lastProjectSaveBlockReason());
    EXPECT_EQ(model->lastProjectSaveBlockReason()->unresolvedExternalCardConflicts, std::set { cardId });

    // The user chooses to keep theirs.
    model->startFresh();
    EXPECT_THAT(boardFile(folder.path()), ::testing::HasSubstr("Local edit, again"));
    EXPECT_FALSE(model->lastProjectSaveBlockReason());
}

TEST_F(BoardSyncTest, AnOutsideEditMergesCardByCardWithUnsavedEdits)
{
    openBoardWithCard();
    const Uuid other = fixedId(2);
    const Uuid removed = fixedId(3);
    const Uuid created = fixedId(4);
    model->mutateCards(std::nullopt, [&](MutationScope& scope) {
        scope.append(CanvasCard(richTextCard(other, "Other", "other"), { 600, 100 }));
        scope.append(CanvasCard(richTextCard(removed, "Removed", "gone"), { 900, 100 }));
    });
    ASSERT_TRUE(model->saveProject());
    saved = 0;

    // Here: the first card's title, and a new card. There: the first card's text, the other
    // card's title, the third card removed.
    editTitle("Local title");
    model->mutateCards(std::nullopt, [&](MutationScope& scope) { scope.append(CanvasCard(richTextCard(created, "New", "new"), {})); });
    writeOutside(folder.path(), [&](ProjectDocument& document) {
        nodeOf(document, cardId).payload.as<RichTextCardContent>()->markdown = "agent text";
        nodeOf(document, other).title = "Other (agent)";
        std::erase_if(document.nodes, [&](const ProjectNode& node) { return node.id == removed; });
    });
    reportChange({ folder.path() / ".tolvin" / "workspace.json" });
    EXPECT_EQ(model->pendingExternalCardDeltas().size(), 3u);

    advance(500ms);
    finishWrites();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(blockReasons.empty());
    EXPECT_TRUE(model->pendingExternalCardDeltas().empty());
    EXPECT_EQ(theCard().card.title, "Local title");
    EXPECT_EQ(theCard().card.richText(), "agent text");
    ASSERT_NE(model->card(other), nullptr);
    EXPECT_EQ(model->card(other)->card.title, "Other (agent)");
    EXPECT_EQ(model->card(removed), nullptr);
    EXPECT_NE(model->card(created), nullptr) << "a card made here and never saved was lost";

    ProjectStore reader(folder.path());
    const auto document = reader.load();
    ASSERT_TRUE(document);
    std::map<Uuid, std::string> titles;
    for (const auto& node : document->nodes)
        titles[node.id] = node.title;
    EXPECT_THAT(titles, ::testing::UnorderedElementsAre(::testing::Pair(cardId, "Local title"), ::testing::Pair(other, "Other (agent)"),
                            ::testing::Pair(created, "New")));
    EXPECT_EQ(FileSystem::readFile(folder.path() / "plan.md"), "agent text");
}

TEST_F(BoardSyncTest, ACardDeletedHereStaysDeletedAfterAnOutsideEdit)
{
    openBoardWithCard();
    const Uuid other = fixedId(2);
    model->mutateCards(std::nullopt, [&](MutationScope& scope) { scope.append(CanvasCard(richTextCard(other, "Other", "other"), { 600, 100 })); });
    ASSERT_TRUE(model->saveProject());

    // Deleted here, unsaved; there, the other card changes and the deleted one is written
    // back as it was.
    model->mutateCards(std::nullopt, [&](MutationScope& scope) { scope.remove(*scope.indexOf(cardId)); });
    writeOutside(folder.path(), [&](ProjectDocument& document) {
        nodeOf(document, other).title = "Other (agent)";
        nodeOf(document, cardId).title = "Plan";
    });
    reportChange({ folder.path() / ".tolvin" / "workspace.json", folder.path() / "plan.md" });
    advance(500ms);
    finishWrites();
    EXPECT_TRUE(blockReasons.empty());
    EXPECT_EQ(model->card(cardId), nullptr) << "the merge brought a deleted card back";
    ASSERT_NE(model->card(other), nullptr);
    EXPECT_EQ(model->card(other)->card.title, "Other (agent)");
    ProjectStore reader(folder.path());
    const auto document = reader.load();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->nodes.size(), 1u);
}

// A note and a link card in files of their own read back other than they are in memory
// (the note names its file, the link's rows get new ids). Unchanged on disk they are no
// outside change: the user's unsaved edit of the note merges with another card's outside
// change instead of conflicting with it, and the link card keeps its rows.
// Adds a link card with one row, kept in "site.md", and a note in the board file.
void addLinkInItsOwnFileAndNote(CanvasViewModel& model, const Uuid& link, const Uuid& note)
{
    const CardCreationParameters linkParameters { .id = link,
        .link = "https://example.com/a",
        .rowItems = { CardRowItem::keyValue("Price", "3") } };
    model.mutateCards(std::nullopt, [&](MutationScope& scope) {
        scope.append(CanvasCard(CardData::create(CardKind::link, "Site", linkParameters), { 600, 100 }));
        scope.append(CanvasCard(richTextCard(note, "Other", "other"), { 900, 100 }));
    });
    model.projectStore().registerFilesystemBinding(link, "site.md", CardKind::link, FilesystemCardFileOwnership::userFile);
    model.syncQueuedProjectSaveSessionStateFromProjectStore();
}

TEST_F(BoardSyncTest, CardsInTheirOwnFilesUnchangedOnDiskAreNoOutsideChange)
{
    openBoardWithCard();
    const Uuid link = fixedId(2);
    const Uuid other = fixedId(3);
    addLinkInItsOwnFileAndNote(*model, link, other);
    ASSERT_TRUE(model->saveProject());
    ASSERT_TRUE(fs::exists(folder.path() / "site.md"));
    ASSERT_FALSE(theCard().card.richTextSourceURL());
    const Uuid rowId = model->card(link)->card.rowItems().at(0).id;
    saved = 0;

    model->updateCard(cardId, [](CardData& card) { card.setRichText("edited here"); });
    writeOutside(folder.path(), [&](ProjectDocument& document) { nodeOf(document, other).title = "Other (agent)"; });
    reportChange({ folder.path() / ".tolvin" / "workspace.json" });
    std::vector<std::string> pending;
    for (const auto& [id, delta] : model->pendingExternalCardDeltas())
        pending.push_back(id.uppercaseString());
    EXPECT_THAT(pending, ::testing::ElementsAre(other.uppercaseString()));

    advance(500ms);
    finishWrites();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(blockReasons.empty());
    EXPECT_FALSE(model->lastProjectSaveBlockReason());
    EXPECT_EQ(theCard().card.richText(), "edited here");
    EXPECT_EQ(model->card(other)->card.title, "Other (agent)");
    EXPECT_EQ(model->card(link)->card.rowItems().at(0).id, rowId);
    EXPECT_EQ(FileSystem::readFile(folder.path() / "plan.md"), "edited here");
    EXPECT_THAT(boardFile(folder.path()), ::testing::HasSubstr("Other (agent)"));
}

// A real outside change to a card in its own file still merges field by field: the link's
// rows edited here (their ids kept) with its title changed elsewhere.
TEST_F(BoardSyncTest, AnOutsideChangeToALinkInItsOwnFileMergesWithItsRowsEditedHere)
{
    openBoardWithCard();
    const Uuid link = fixedId(2);
    addLinkInItsOwnFileAndNote(*model, link, fixedId(3));
    ASSERT_TRUE(model->saveProject());
    const Uuid rowId = model->card(link)->card.rowItems().at(0).id;
    saved = 0;

    model->updateCard(link, [](CardData& card) {
        auto rows = card.rowItems();
        rows.at(0).label = "Cost";
        card.setRowItems(std::move(rows));
    });
    writeOutside(folder.path(), [&](ProjectDocument& document) { nodeOf(document, link).title = "Site (agent)"; });
    reportChange({ folder.path() / ".tolvin" / "workspace.json" });

    advance(500ms);
    finishWrites();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(blockReasons.empty());
    const CardData& merged = model->card(link)->card;
    EXPECT_EQ(merged.title, "Site (agent)");
    ASSERT_EQ(merged.rowItems().size(), 1u);
    EXPECT_EQ(merged.rowItems()[0].label, "Cost");
    EXPECT_EQ(merged.rowItems()[0].id, rowId);
    EXPECT_THAT(FileSystem::readFile(folder.path() / "site.md"), ::testing::HasSubstr("Cost"));
}

TEST_F(BoardSyncTest, ATruncatedBoardFileKeepsTheModelAndRefusesSaves)
{
    openBoardWithCard();
    const std::string whole = boardFile(folder.path());
    const std::string truncated = whole.substr(0, whole.size() / 2);
    FileSystem::writeFileAtomically(folder.path() / ".tolvin" / "workspace.json", truncated);
    reportChange({ folder.path() / ".tolvin" / "workspace.json" });

    ASSERT_NE(model->card(cardId), nullptr);
    EXPECT_EQ(theCard().card.title, "Plan");
    bool setAside = false;
    for (const auto& entry : fs::directory_iterator(folder.path() / ".tolvin"))
        setAside |= entry.path().filename().string().starts_with("workspace.json.unreadable-");
    EXPECT_TRUE(setAside);

    editTitle("Edited after");
    advance(5s);
    finishWrites();
    EXPECT_FALSE(model->saveProject());
    EXPECT_EQ(boardFile(folder.path()), truncated);
    EXPECT_EQ(saved, 0);
    EXPECT_THAT(blockReasons, ::testing::Contains("boardFileUnreadable"));
}

TEST_F(BoardSyncTest, AWriteAnotherProgramMadeJustAfterOursIsNotTakenForOurs)
{
    openBoardWithCard();
    writes.hold();
    editTitle("Ours");
    advance(500ms);
    ASSERT_TRUE(model->isAutosaveWriteInFlight());
    // Our write is on disk; its completion waits on the main loop, which is not run.
    writes.release();
    ASSERT_TRUE(tolvin::testing::eventually([&] { return boardFile(folder.path()).find("Ours") != std::string::npos; }));
    const std::string whole = boardFile(folder.path());
    const std::string truncated = whole.substr(0, whole.size() / 2);
    FileSystem::writeFileAtomically(folder.path() / ".tolvin" / "workspace.json", truncated);
    finishWrites(); // re-baselines the monitor on the folder as it is now
    pump.runPending();

    EXPECT_THAT(blockReasons, ::testing::Contains("boardFileUnreadable")) << "the other program's file was looked at";
    ASSERT_EQ(externalReports.size(), 1u);
    editTitle("Ours again");
    advance(5s);
    finishWrites();
    EXPECT_EQ(boardFile(folder.path()), truncated);
}

TEST_F(BoardSyncTest, ACardFileAnotherProgramWroteJustAfterOursIsNotTakenForOurs)
{
    openBoardWithCard();
    const fs::path note = folder.path() / "plan.md";
    writes.hold();
    model->updateCard(cardId, [](CardData& card) { card.setRichText("ours\n"); });
    advance(500ms);
    ASSERT_TRUE(model->isAutosaveWriteInFlight());
    // Our write is on disk; its completion waits on the main loop, which is not run.
    writes.release();
    ASSERT_TRUE(tolvin::testing::eventually([&] { return FileSystem::readFile(note) == "ours\n"; }));
    FileSystem::writeFileAtomically(note, "theirs\n");
    finishWrites(); // re-baselines the monitor on the folder as it is now
    pump.runPending();

    ASSERT_EQ(externalReports.size(), 1u);
    EXPECT_THAT(externalReports[0], ::testing::ElementsAre("plan.md"));
    EXPECT_EQ(theCard().card.richText(), "theirs\n");
    EXPECT_EQ(FileSystem::readFile(note), "theirs\n");
}

TEST_F(BoardSyncTest, WithoutWatchesTheMonitorPollsAndSeesAnotherProcessWrite)
{
    watch.refuse = true; // inotify answered ENOSPC
    openBoardWithCard();
    ASSERT_TRUE(model->projectPackageMonitor().isPolling());
    ASSERT_FALSE(model->projectPackageMonitor().isWatching());
    advance(0s); // the look that follows the load: nothing changed
    const auto binding = model->projectStore().filesystemBinding(cardId);
    ASSERT_TRUE(binding);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A writer such as the command-line tool: the card's file, then the board file.
        writeOutside(folder.path(), cardId, "Written by tolvin", "from another process");
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FileSystem::readFile(folder.path() / binding->relativePath), "from another process");

    advance(ProjectPackageMonitor::fallbackPollingInterval); // seen once
    EXPECT_EQ(theCard().card.title, "Plan");
    advance(ProjectPackageMonitor::snapshotStabilityInterval); // seen again: reported
    EXPECT_EQ(theCard().card.title, "Written by tolvin");
    EXPECT_EQ(theCard().card.richText(), "from another process");
    ASSERT_EQ(externalReports.size(), 1u);
    EXPECT_THAT(externalReports[0], ::testing::IsSupersetOf({ std::string(".tolvin/workspace.json"), binding->relativePath }));
}

TEST_F(BoardSyncTest, DeltasAreClassifiedAgainstBaselineAndBoard)
{
    // keptDeleted: mergeable, the merge being the card's removal.
    enum class Outcome { diskSafe, mergeable, keptDeleted, conflicting };
    enum class Local { absent, asBaseline, titleChanged };
    enum class Disk { absent, asBaseline, asLocal, titleChanged, moved };
    struct Case {
        bool inBaseline;
        Local local;
        Disk disk;
        Outcome outcome;
    };
    const Case cases[] = {
        { false, Local::absent, Disk::titleChanged, Outcome::diskSafe },
        { false, Local::titleChanged, Disk::absent, Outcome::conflicting }, // made here, never saved
        { false, Local::titleChanged, Disk::asLocal, Outcome::diskSafe },
        { false, Local::titleChanged, Disk::titleChanged, Outcome::conflicting },
        { true, Local::absent, Disk::absent, Outcome::diskSafe },
        { true, Local::absent, Disk::asBaseline, Outcome::keptDeleted }, // deleted here, untouched there
        { true, Local::absent, Disk::titleChanged, Outcome::conflicting },
        { true, Local::asBaseline, Disk::absent, Outcome::diskSafe },
        { true, Local::titleChanged, Disk::absent, Outcome::conflicting },
        { true, Local::asBaseline, Disk::titleChanged, Outcome::diskSafe },
        { true, Local::titleChanged, Disk::asLocal, Outcome::diskSafe },
        { true, Local::titleChanged, Disk::moved, Outcome::mergeable },
        { true, Local::titleChanged, Disk::titleChanged, Outcome::conflicting },
    };
    const CanvasCard base(richTextCard(cardId, "Plan", "first"), { 100, 100 });
    for (const auto& [inBaseline, local, disk, outcome] : cases) {
        SCOPED_TRACE(::testing::Message() << inBaseline << " " << int(local) << " " << int(disk));
        model->setCards(inBaseline ? CanvasCardList { makeSharedCard(base) } : CanvasCardList {});
        model->markLoaded();
        CanvasCard here = base;
        here.card.title = "Mine";
        model->setCards(local == Local::absent ? CanvasCardList {}
                                               : CanvasCardList { makeSharedCard(local == Local::titleChanged ? here : base) });

        ExternalCardDelta delta { cardId, std::nullopt, std::nullopt };
        if (disk != Disk::absent) {
            CanvasCard there = disk == Disk::asLocal ? here : base;
            if (disk == Disk::titleChanged)
                there.card.title = "Theirs";
            if (disk == Disk::moved)
                there.position = { 700, 700 };
            delta.node = ProjectNode { .id = cardId, .title = there.card.title, .shadowEnabled = there.card.shadowEnabled, .payload = there.card.payload };
            delta.layout = CardLayout(cardId, there.position, there.zIndex, there.actualWidth, there.actualHeight);
        }
        const auto resolution = model->classifyExternalCardDeltas({ delta });
        EXPECT_EQ(resolution.diskSafe.size(), outcome == Outcome::diskSafe ? 1u : 0u);
        EXPECT_EQ(resolution.conflicting.size(), outcome == Outcome::conflicting ? 1u : 0u);
        ASSERT_EQ(resolution.mergeable.size(), outcome == Outcome::mergeable || outcome == Outcome::keptDeleted ? 1u : 0u);
        if (outcome == Outcome::keptDeleted) {
            EXPECT_FALSE(resolution.mergeable[0].merged.node);
            EXPECT_FALSE(resolution.mergeable[0].merged.layout);
        }
        if (outcome == Outcome::mergeable) {
            // The local title with the disk position.
            EXPECT_EQ(resolution.mergeable[0].merged.node->title, "Mine");
            EXPECT_EQ(resolution.mergeable[0].merged.layout->position.cgPoint(), (Point { 700, 700 }));
        }
    }
}

// MARK: The monitor on its own

TEST(BoardSyncMonitor, PathRules)
{
    const fs::path project = "/boards/plan";
    struct Case {
        std::vector<fs::path> paths;
        bool refresh;
    };
    const Case cases[] = {
        { {}, true },
        { { "/boards/plan" }, true },
        { { "/boards/plan/.tolvin" }, true },
        { { "/boards/plan/.tolvin/workspace.json" }, true },
        { { "/boards/plan/notes/a.md" }, true },
        { { "/boards/plan/.canvas-history.json" }, false },
        { { "/boards/plan/.tolvin-control/request.json" }, false },
        { { "/boards/plan/.tolvin/other.json" }, false },
        { { "/boards/plan/notes/.draft.md" }, false },
        { { "/boards/planner/a.md" }, false },
        { { "/elsewhere/a.md", "/boards/plan/a.md" }, true },
    };
    for (const auto& [paths, refresh] : cases)
        EXPECT_EQ(ProjectPackageMonitor::shouldScheduleImmediateRefresh(paths, project), refresh) << (paths.empty() ? "" : paths.back().string());
    EXPECT_FALSE(ProjectPackageMonitor::isTrackedFilesystemNativeRelativePath("notes\\.hidden.md"));
    EXPECT_TRUE(ProjectPackageMonitor::isTrackedFilesystemNativeRelativePath(".tolvin\\workspace.json"));
}

TEST(BoardSyncMonitor, SnapshotsHoldTheBoardsOwnFilesOnly)
{
    tolvin::testing::TestFolder folder;
    for (const char* path : { ".tolvin/workspace.json", ".tolvin/other.json", ".canvas-history.json", "notes/a.md", "notes/.b.md",
             "resources/top.png", "resources/cards/c.png", "resources/cards/deep/d.png", "resources/media/e.png", "resources/cardsx/f.png" }) {
        fs::create_directories((folder.path() / path).parent_path());
        FileSystem::writeFileAtomically(folder.path() / path, "x");
    }
    // Links (to a file or a folder) and pipes are no files of the board.
    fs::create_symlink(folder.path() / "notes/a.md", folder.path() / "notes/link.md");
    fs::create_directory_symlink(folder.path() / "notes", folder.path() / "linked");
    ASSERT_EQ(::mkfifo((folder.path() / "notes/pipe.md").c_str(), 0600), 0);
    std::vector<std::string> paths;
    const ProjectSnapshot snapshot = ProjectPackageMonitor::captureSnapshot(folder.path());
    for (const auto& [path, state] : snapshot)
        paths.push_back(path);
    EXPECT_THAT(paths, ::testing::UnorderedElementsAre(".tolvin/workspace.json", "notes/a.md", "resources/top.png", "resources/cards/c.png",
                           "resources/cards/deep/d.png"));
    EXPECT_EQ(snapshot.at("notes/a.md").size, 1);
    EXPECT_GT(snapshot.at("notes/a.md").modifiedAt, 1.0e9);
    EXPECT_TRUE(ProjectPackageMonitor::captureSnapshot(folder.path() / "missing").empty());
}

TEST(BoardSyncMonitor, ChangedPathsAreTheAddedRemovedAndChangedFiles)
{
    const ProjectSnapshot from { { "a.md", { 1, 10 } }, { "b.md", { 1, 10 } }, { "c.md", { 1, 10 } }, { "e.md", { 1, 10 } },
        { "z.md", { 1, 10 } } };
    const ProjectSnapshot to { { "0.md", { 1, 10 } }, { "a.md", { 1, 10 } }, { "b.md", { 2, 10 } }, { "c.md", { 1, 11 } },
        { "d.md", { 1, 10 } }, { "e.md", { 1, 10 } } };
    EXPECT_THAT(ProjectPackageMonitor::changedPaths(from, to), ::testing::ElementsAre("0.md", "b.md", "c.md", "d.md", "z.md"));
    EXPECT_THAT(ProjectPackageMonitor::changedPaths(to, from), ::testing::ElementsAre("0.md", "b.md", "c.md", "d.md", "z.md"));
    EXPECT_TRUE(ProjectPackageMonitor::changedPaths(from, from).empty());
    EXPECT_THAT(ProjectPackageMonitor::changedPaths({}, from), ::testing::ElementsAre("a.md", "b.md", "c.md", "e.md", "z.md"));
    EXPECT_THAT(ProjectPackageMonitor::changedPaths(from, {}), ::testing::ElementsAre("a.md", "b.md", "c.md", "e.md", "z.md"));
}

TEST(BoardSyncMonitor, AFileStillBeingWrittenIsReportedOnceAfterItSettled)
{
    MainLoopPump pump;
    tolvin::testing::TestFolder folder;
    FakeWatchControl watch;
    std::vector<std::set<std::string>> reports;
    ProjectPackageMonitor monitor(
        folder.path(), [&](const std::set<std::string>& paths) { reports.push_back(paths); }, pump.executor(),
        [&] { return std::make_unique<FakeFolderWatch>(watch); });
    monitor.start();
    ASSERT_TRUE(monitor.isWatching());

    const fs::path file = folder.path() / "notes.md";
    std::string text;
    for (int write = 0; write < 5; ++write) {
        text += "more ";
        FileSystem::writeFileAtomically(file, text);
        watch.fire({ file });
        pump.advance(ProjectPackageMonitor::eventDebounceInterval); // a look, then changed again
    }
    EXPECT_TRUE(reports.empty());
    pump.advance(ProjectPackageMonitor::snapshotStabilityInterval);
    EXPECT_THAT(reports, ::testing::ElementsAre(std::set<std::string> { "notes.md" }));

    // A change adopted as the baseline at once is not reported.
    FileSystem::writeFileAtomically(file, "ours");
    watch.fire({ file });
    monitor.markCurrentStateAsBaseline();
    pump.advance(1s);
    EXPECT_EQ(reports.size(), 1u);

    // Changes made while stopped are not reported after a start.
    monitor.stop();
    EXPECT_FALSE(monitor.isWatching());
    FileSystem::writeFileAtomically(folder.path() / "while-stopped.md", "x");
    monitor.start();
    watch.fire({});
    pump.advance(1s);
    EXPECT_EQ(reports.size(), 1u);
}

// Walks on a worker come back later: one taken before the owner's write is not compared
// after it (its baseline, or a look), so that write is never reported as another program's.
TEST(BoardSyncMonitor, OnAWorkerAWalkTakenBeforeTheOwnersWriteIsNotComparedAfterIt)
{
    MainLoopPump pump;
    tolvin::testing::TestFolder folder;
    FakeWatchControl watch;
    std::vector<std::set<std::string>> reports;
    const fs::path ours = folder.path() / "ours.md";
    FileSystem::writeFileAtomically(ours, "old");
    ProjectPackageMonitor monitor(
        folder.path(), [&](const std::set<std::string>& paths) { reports.push_back(paths); }, pump.executor(),
        [&] { return std::make_unique<FakeFolderWatch>(watch); }, &pump.worker());
    const auto lookTwice = [&] {
        watch.fire({});
        pump.advance(ProjectPackageMonitor::eventDebounceInterval);
        pump.runWorkersAndPending();
        pump.advance(ProjectPackageMonitor::snapshotStabilityInterval);
        pump.runWorkersAndPending();
    };

    // The baseline walked, then our write, then the baseline back.
    monitor.start();
    EXPECT_TRUE(monitor.isTakingBaseline());
    pump.worker().runAll();
    FileSystem::writeFileAtomically(ours, "ours, longer");
    monitor.markFilesAsBaseline({ "ours.md" });
    pump.runWorkersAndPending();
    EXPECT_FALSE(monitor.isTakingBaseline());
    lookTwice();
    EXPECT_TRUE(reports.empty());

    // Another program's file, seen once; the next look walked, then our write, then the
    // look back.
    FileSystem::writeFileAtomically(folder.path() / "theirs.md", "x");
    watch.fire({});
    pump.advance(ProjectPackageMonitor::eventDebounceInterval);
    pump.runWorkersAndPending();
    pump.advance(ProjectPackageMonitor::snapshotStabilityInterval);
    pump.worker().runAll();
    FileSystem::writeFileAtomically(ours, "ours, longer still");
    monitor.markFilesAsBaseline({ "ours.md" });
    pump.runWorkersAndPending();
    pump.advance(ProjectPackageMonitor::snapshotStabilityInterval);
    pump.runWorkersAndPending();
    EXPECT_THAT(reports, ::testing::ElementsAre(std::set<std::string> { "theirs.md" }));
}

// A quit stops the monitor: the walk on its way visits nothing and never comes back, and a
// monitor started again still looks (no look is left waiting for the walk cut short).
TEST(BoardSyncMonitor, OnAWorkerAStopCutsTheWalkOnItsWayShortAndAStartLooksAfresh)
{
    MainLoopPump pump;
    tolvin::testing::TestFolder folder;
    FakeWatchControl watch;
    std::vector<std::set<std::string>> reports;
    FileSystem::writeFileAtomically(folder.path() / "a.md", "a");
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_TRUE(ProjectPackageMonitor::captureSnapshot(folder.path(), stopped.get_token()).empty());

    ProjectPackageMonitor monitor(
        folder.path(), [&](const std::set<std::string>& paths) { reports.push_back(paths); }, pump.executor(),
        [&] { return std::make_unique<FakeFolderWatch>(watch); }, &pump.worker());
    monitor.start();
    pump.runWorkersAndPending();
    ASSERT_FALSE(monitor.isTakingBaseline());
    ASSERT_EQ(monitor.baseline().size(), 1u);

    // A look on its way when the monitor stops; then a baseline on its way.
    FileSystem::writeFileAtomically(folder.path() / "theirs.md", "x");
    watch.fire({});
    pump.advance(ProjectPackageMonitor::eventDebounceInterval);
    monitor.stop();
    pump.runWorkersAndPending();
    EXPECT_EQ(monitor.baseline().size(), 1u);
    monitor.start();
    monitor.stop();
    // An own write while stopped walks nothing.
    monitor.markFilesAsBaseline({ "a.md" });
    EXPECT_EQ(pump.worker().runAll(), 1u) << "only the baseline walk cut short runs";
    pump.runPending();
    EXPECT_TRUE(monitor.isTakingBaseline());
    EXPECT_TRUE(reports.empty());

    // Started again, the folder as it is now is the baseline, and the next change is seen.
    monitor.start();
    pump.runWorkersAndPending();
    EXPECT_FALSE(monitor.isTakingBaseline());
    EXPECT_EQ(monitor.baseline().size(), 2u);
    FileSystem::writeFileAtomically(folder.path() / "later.md", "x");
    watch.fire({});
    pump.advance(ProjectPackageMonitor::eventDebounceInterval);
    pump.runWorkersAndPending();
    pump.advance(ProjectPackageMonitor::snapshotStabilityInterval);
    pump.runWorkersAndPending();
    EXPECT_THAT(reports, ::testing::ElementsAre(std::set<std::string> { "later.md" }));
}

TEST(BoardSyncMonitor, GioWatchSeesFilesInSubfoldersOldAndNew)
{
    MainLoopPump pump;
    tolvin::testing::TestFolder folder;
    fs::create_directories(folder.path() / "notes" / "deep");
    GioFolderWatch watch;
    std::vector<fs::path> seen;
    if (!watch.start(folder.path(), [&](const std::vector<fs::path>& paths) { seen.insert(seen.end(), paths.begin(), paths.end()); }))
        GTEST_SKIP() << "no inotify watch available here";
    const auto sees = [&](const fs::path& path) { return std::ranges::find(seen, path) != seen.end(); };
    const fs::path file = folder.path() / "notes" / "a.md";
    FileSystem::writeFileAtomically(file, "text");
    pump.runUntil([&] { return sees(file); });
    const fs::path deep = folder.path() / "notes" / "deep" / "c.md";
    FileSystem::writeFileAtomically(deep, "text");
    pump.runUntil([&] { return sees(deep); });
    EXPECT_TRUE(sees(deep)) << "a folder two levels down is watched from the start";

    // A folder made after the start: its own files are seen too.
    const fs::path later = folder.path() / "later";
    fs::create_directory(later);
    pump.runUntil([&] { return sees(later); });
    FileSystem::writeFileAtomically(later / "b.md", "text");
    pump.runUntil([&] { return sees(later / "b.md"); });
    watch.stop();
}

// MARK: The notice of refused saves

TEST_F(BoardSyncTest, AnUnreadableBoardFileShowsANoticeAsksOnceAndStartsFreshOnRequest)
{
    ScriptedModalRunner alerts;
    openBoardWithCard();
    SaveBlockedNotice notice(*model, &alerts, &pump.scheduler());
    EXPECT_FALSE(notice.notice.get());

    const fs::path boardPath = folder.path() / ".tolvin" / "workspace.json";
    const std::string whole = boardFile(folder.path());
    FileSystem::writeFileAtomically(boardPath, whole.substr(0, whole.size() / 2));
    reportChange({ boardPath });
    pump.runPending();
    ASSERT_TRUE(notice.notice.get());
    EXPECT_EQ(notice.notice.get()->condition, SaveBlockedNotice::Condition::boardFileUnreadable);
    EXPECT_TRUE(notice.notice.get()->offersStartFresh);
    ASSERT_EQ(alerts.presented().size(), 1u);
    EXPECT_EQ(alerts.presented()[0].buttons, (std::vector<std::string> { "Start fresh (a copy was kept)", "Cancel" }));

    // Cancelled: the notice stays, and refused autosaves ask no more.
    ASSERT_TRUE(alerts.answer(ModalResponse::secondButton()));
    pump.runPending();
    editTitle("Kept in the window");
    advance(5s);
    finishWrites();
    EXPECT_EQ(alerts.presented().size(), 1u);
    EXPECT_TRUE(notice.notice.get());
    EXPECT_EQ(saved, 0);

    // Starting fresh writes the board in the window; the copy set aside stays.
    notice.startFresh();
    EXPECT_FALSE(notice.notice.get());
    EXPECT_EQ(saved, 1);
    const auto reread = ProjectStore(folder.path()).load();
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->nodes.size(), 1u);
    EXPECT_EQ(reread->nodes[0].title, "Kept in the window");
    bool copyKept = false;
    for (const auto& entry : fs::directory_iterator(folder.path() / ".tolvin"))
        copyKept |= entry.path().filename().string().starts_with("workspace.json.unreadable-");
    EXPECT_TRUE(copyKept);
}

TEST_F(BoardSyncTest, RefusedAndFailedSavesShowANoticeUntilASaveWorks)
{
    openBoardWithCard();
    SaveBlockedNotice notice(*model, nullptr, nullptr);

    // Changed by another program under unsaved edits: kept, not written, until the
    // change is read in and merged. The other program writes the board file (the chat
    // sidebar's width) and the card's text file, not the title edited here.
    editTitle("Local title");
    writeOutside(folder.path(), [&](ProjectDocument& document) {
        document.uiState.chatSidebarWidth = 411;
        nodeOf(document, cardId).payload.as<RichTextCardContent>()->markdown = "agent text";
    });
    EXPECT_FALSE(model->saveProject());
    ASSERT_TRUE(notice.notice.get());
    EXPECT_EQ(notice.notice.get()->condition, SaveBlockedNotice::Condition::boardFileChangedOnDisk);
    EXPECT_FALSE(notice.notice.get()->offersStartFresh);
    reportChange({ folder.path() / ".tolvin" / "workspace.json", folder.path() / "plan.md" });
    advance(500ms);
    finishWrites();
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(notice.notice.get());

    // Three failed autosaves say so, with where the board could not be written.
    failThreeAutosaves();
    ASSERT_TRUE(notice.notice.get());
    EXPECT_EQ(notice.notice.get()->condition, SaveBlockedNotice::Condition::autosaveFailed);
    EXPECT_THAT(notice.notice.get()->detail, ::testing::HasSubstr(folder.path().string()));
    advance(500ms);
    finishWrites();
    EXPECT_FALSE(notice.notice.get());
}

// MARK: Cards prepared for saving

class BoardSyncCards : public BoardModelTest { };

TEST_F(BoardSyncCards, AutoLayoutGroupsAreNormalisedAndNothingElse)
{
    auto group = [](int id, FolderLayout layout, std::vector<Uuid> order = {}, std::vector<GroupStack> stacks = {}) {
        CanvasCard card = makeCard({ .id = fixedId(id), .group = true });
        card.card.setFolderLayout(layout);
        card.card.setOrderedChildIDs(std::move(order));
        card.card.setGroupStacks(std::move(stacks));
        return makeSharedCard(std::move(card));
    };
    auto member = [](int id, int parent, Point at) { return makeSharedCard(makeCard({ .id = fixedId(id), .position = at, .parent = fixedId(parent) })); };
    const GroupStack stale { GroupStackAxis::horizontal, fixedId(99), { fixedId(99) }, 0 };

    const CanvasCardList cards {
        group(1, FolderLayout::horizontal),
        member(11, 1, { 300, 0 }), member(12, 1, { 100, 0 }), member(13, 1, { 200, 0 }),
        group(2, FolderLayout::grid, { fixedId(99), fixedId(22) }, { stale }),
        member(21, 2, { 0, 0 }), member(22, 2, { 0, 500 }),
        group(3, FolderLayout::freeform, { fixedId(99) }),
        member(31, 3, { 0, 0 }),
        group(4, FolderLayout::vertical, {}, { stale }),
        member(41, 4, { 0, 0 }),
        group(5, FolderLayout::grid, { fixedId(99) }),
        // Three members at one position: the grid reads them by UUID text, a column keeps
        // the order of the card list.
        group(6, FolderLayout::grid),
        member(63, 6, { 40, 40 }), member(61, 6, { 40, 40 }), member(62, 6, { 40, 40 }),
        group(7, FolderLayout::vertical),
        member(73, 7, { 40, 40 }), member(71, 7, { 40, 40 }),
    };
    const auto prepared = model.cardsPreparedForSave(&cards);
    ASSERT_TRUE(prepared.changed);
    const auto& list = prepared.cards;
    EXPECT_THAT(list[0]->card.groupStacks(),
        ::testing::ElementsAre(GroupStack { GroupStackAxis::horizontal, fixedId(12), { fixedId(12), fixedId(13), fixedId(11) }, 0 }));
    EXPECT_TRUE(list[4]->card.groupStacks().empty());
    EXPECT_EQ(list[4]->card.orderedChildIDs(), (std::vector { fixedId(22), fixedId(21) }));
    EXPECT_EQ(list[12]->card.orderedChildIDs(), (std::vector { fixedId(61), fixedId(62), fixedId(63) }));
    EXPECT_THAT(list[16]->card.groupStacks(),
        ::testing::ElementsAre(GroupStack { GroupStackAxis::vertical, fixedId(73), { fixedId(73), fixedId(71) }, 0 }));
    // A freeform group, a row with stacks (even stale ones), a group without members and
    // every member are passed through as they were.
    for (size_t index : { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11 })
        EXPECT_EQ(list[index], cards[index]) << index;

    const auto again = model.cardsPreparedForSave(&list);
    EXPECT_FALSE(again.changed);
    for (size_t index = 0; index < list.size(); ++index)
        EXPECT_EQ(again.cards[index], list[index]) << index;
}

} // namespace
} // namespace tolvin::desktop::testing
