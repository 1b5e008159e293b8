// The reader of the hosts' queues: which captures it takes, in what order, and where it
// sends them.
#include "BrowserInboxTestSupport.hpp"

#include "Model/Services/ProjectSync/GioFolderWatch.hpp"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using bridge::AppGroupBridge;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using Target = BrowserIngestionController::DispatchTarget;

// Builds a queue entry by joining text. The payload goes in as raw JSON and must be a complete
// object; the board name is not escaped, so it must not contain quotes or backslashes.
std::string entry(std::string_view board, std::string_view payloadJSON)
{
    return R"({"project":")" + std::string(board) + R"(","payload":)" + std::string(payloadJSON) + "}";
}

// The text serves both as the selection and as the last part of the address, so it must suit a URL
// path and a JSON string. A test can then recognise the capture as a document on the board or by
// its address in the inbox.
std::string selectionEntry(std::string_view board, std::string_view text)
{
    return entry(board, R"({"url":"https://e.com/)" + std::string(text) + R"(","mode":"selection","selection":{"text":")" + std::string(text) + R"("}})");
}

// A coroutine that finishes without doing anything, for handlers that must return a task.
Task<void> nothingMore()
{
    co_return;
}

// Tests here judge the controller from both ends: which files are left in the queue folder, and
// which documents reached the board.
class BrowserInboxControllerTest : public BrowserInboxBoardTest {
protected:
    fs::path queueFolder() const { return group().queueDirectory(); }

    // Writes under a name the test chooses, unlike enqueueFile, so that order, extension and
    // prefix can be set exactly.
    fs::path queueFile(const std::string& name, const std::string& bytes) const
    {
        const fs::path file = queueFolder() / name;
        AppGroupBridge::writeFileAtomically(file, bytes);
        return file;
    }

    // Directory iteration has no fixed order, so compare the result without regard to order.
    std::vector<std::string> queueNames() const
    {
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(queueFolder()))
            names.push_back(file.path().filename().string());
        return names;
    }

    // Keeps the order of the board's card list, which shows the order in which captures were
    // placed.
    std::vector<std::string> documentTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& card : model.cards()) {
            if (card->card.kind == CardKind::richText)
                texts.push_back(card->card.richText());
        }
        return texts;
    }
};

// A task needs both a prompt and HTML that is not blank; with the prompt alone, the mode and the
// address decide. Selection mode, image mode and direct image addresses go to the canvas, and what
// is left, including an address that does not parse, goes to the inbox.
TEST(BrowserInboxController, DispatchTable)
{
    struct Case {
        const char* name;
        BrowserIngestionPayload payload;
        Target target;
    };
    BrowserIngestionPayload task = capture("https://e.com/a");
    task.taskPrompt = " Summarise ";
    task.html = "<p>x</p>";
    BrowserIngestionPayload promptOnly = task;
    promptOnly.html = "  ";
    BrowserIngestionPayload promptSelection = promptOnly;
    promptSelection.mode = "  SeLeCtIoN\n";
    const std::vector<Case> cases {
        { "task prompt and page", task, Target::browserTask },
        { "a prompt without HTML", promptOnly, Target::inbox },
        { "\"Selection\" with blanks", promptSelection, Target::canvas },
        { "image mode", capture("https://e.com/a", "Image"), Target::canvas },
        { "a direct image", capture("https://e.com/photo.PNG?utm_source=x"), Target::canvas },
        { "a page", capture("https://e.com/article", "page"), Target::inbox },
        { "an address that does not parse", capture("http://[bad"), Target::inbox },
    };
    for (const auto& test : cases)
        EXPECT_EQ(BrowserIngestionController::dispatchTarget(test.payload), test.target) << test.name;
}

// File 2 is written before file 1, so the result "one", "two" comes from the names and not from
// the time of writing. Entries for another board, without a payload or writable by others are
// removed from the queue without reaching the board. Names with a capital extension, a leading dot
// or another board's prefix are left alone.
TEST_F(BrowserInboxControllerTest, FileEntriesInNameOrderClaimedAndConsumed)
{
    settle();
    const std::string prefix = AppGroupBridge::filePrefix("B");
    queueFile(prefix + "0000000000002-a.json", selectionEntry("B", "two"));
    queueFile(prefix + "0000000000001-a.json", selectionEntry("B", "one"));
    queueFile(prefix + "0000000000003-a.json", selectionEntry("Other", "elsewhere"));
    queueFile(prefix + "0000000000004-a.json", R"({"project":"B"})");
    queueFile(prefix + "0000000000005-a.JSON", selectionEntry("B", "upper"));
    queueFile("." + prefix + "0000000000006-a.json", selectionEntry("B", "hidden"));
    queueFile(AppGroupBridge::filePrefix("C") + "0000000000001-a.json", selectionEntry("C", "c"));
    // A file others may write is claimed, refused and deleted.
    const fs::path open = queueFile(prefix + "0000000000007-a.json", selectionEntry("B", "writable"));
    ::chmod(open.c_str(), 0666);

    // The blanks around the board name must not matter: the files carry the prefix of "B" and are
    // still taken.
    const auto controller = makeController(" B ");
    settle();
    EXPECT_THAT(documentTexts(), ElementsAre("one", "two"));
    EXPECT_THAT(queueNames(), UnorderedElementsAre(prefix + "0000000000005-a.JSON", "." + prefix + "0000000000006-a.json",
                                  AppGroupBridge::filePrefix("C") + "0000000000001-a.json"));
    // The one decoding failure is file 4, which has no payload; the one read failure is the file
    // others may write.
    EXPECT_EQ(analytics->count("browser_ingest_decode_failed"), 1u);
    EXPECT_EQ(analytics->count("browser_ingest_queue_read_failed"), 1u);
}

// A controller takes files only while its own board is the registered one. Registering a blank
// name changes nothing, so "Other" stays active and the waiting file is left for later.
TEST_F(BrowserInboxControllerTest, AnotherActiveBoardDrainsNothing)
{
    settle();
    const fs::path waiting = group().enqueueFile("B", selectionEntry("B", "later"));
    BrowserIngestionController::registerActiveBoard(group(), "Other");
    BrowserIngestionController::registerActiveBoard(group(), "   ");
    EXPECT_EQ(group().stringValue("browser_active_project"), "Other");
    const auto controller = makeController("B");
    settle();
    EXPECT_TRUE(fs::exists(waiting));
    BrowserIngestionController::registerActiveBoard(group(), "B");
    // The start-up drain has already passed the file by, so the queue is flushed again once B is
    // active.
    controller->flushQueue("test");
    settle();
    EXPECT_FALSE(fs::exists(waiting));
    EXPECT_THAT(documentTexts(), ElementsAre("later"));
}

// The older queue is one shared array and not a folder, so the entries for other boards must be
// written back. The same entry twice gives two documents: nothing is merged here. The entry that
// cannot be decoded is dropped and reported once.
TEST_F(BrowserInboxControllerTest, LegacyArrayKeepsOtherBoardsAndDropsUndecodable)
{
    settle();
    const std::string mine = selectionEntry("B", "legacy");
    const std::string theirs = selectionEntry("C", "theirs");
    group().updateStringArray("browser_ingestion_queue", [&](std::vector<std::string>& queue) { queue = { mine, "{not json", theirs, mine }; });
    const auto controller = makeController("B");
    settle();
    EXPECT_THAT(documentTexts(), ElementsAre("legacy", "legacy"));
    EXPECT_THAT(*group().stringArrayValue("browser_ingestion_queue"), ElementsAre(theirs));
    EXPECT_EQ(analytics->count("browser_ingest_legacy_decode_failed"), 1u);
}

TEST_F(BrowserInboxControllerTest, WritingTheNotificationFileDrainsTheQueue)
{
    settle();
    // Uses a real folder watch, since the point is that a change on disk starts the drain.
    const auto controller = makeController("B", {}, [] { return std::unique_ptr<FolderWatch>(new GioFolderWatch()); });
    settle();
    // Queued after the controller has settled, so its first drain cannot have taken the file. The
    // file also has to exist before the notification is posted, or the drain would find nothing.
    group().enqueueFile("B", selectionEntry("B", "notified"));
    group().postNotification(AppGroupBridge::ingestNotification);
    // The flusher runs only when told to, so each pass of the wait runs it, until the watch has
    // reported and the document has arrived.
    pump.runUntil([&] {
        flusher.runAll();
        return !documentTexts().empty();
    });
    EXPECT_THAT(documentTexts(), ElementsAre("notified"));
}

// The second entry asks for selection mode, which would put it on the board, but its file address
// is refused first. It reaches neither the board nor the inbox and leaves one invalid-address
// event.
TEST_F(BrowserInboxControllerTest, PagesGoToTheInboxAndOtherSchemesAreRefused)
{
    settle();
    group().enqueueFile("B", entry("B", R"({"url":"https://e.com/read-later"})"));
    group().enqueueFile("B", entry("B", R"({"url":"file:///etc/passwd","mode":"selection","selection":{"text":"secret"}})"));
    const auto controller = makeController("B");
    finishPreviews();
    EXPECT_TRUE(documentTexts().empty());
    ASSERT_EQ(store().badgeCount(), 1u);
    EXPECT_EQ(store().items.get().front().payload.url, "https://e.com/read-later");
    EXPECT_EQ(analytics->count("browser_ingest_invalid_url"), 1u);
}

// A selection normally goes to the board. When the board is destroyed between reading the queue
// and delivering the capture, the capture must end up in the inbox instead of being lost.
TEST_F(BrowserInboxControllerTest, ACaptureForABoardThatClosedGoesToTheInbox)
{
    settle();
    tolvin::testing::TestFolder otherProject { "tolvin-inbox-closed" };
    auto closing = std::make_unique<CanvasViewModel>(std::make_unique<ProjectStore>(otherProject.path()), modelServices());
    group().enqueueFile("B", selectionEntry("B", "kept"));
    // Built by hand because the controller needs the board that is about to close, not the
    // fixture's model. It outlives that board here.
    const auto controller = std::make_unique<BrowserIngestionController>(*closing, store(), "B", BrowserIngestionController::ViewportCenterProvider {},
        BrowserIngestionController::BrowserTaskHandler {}, group(),
        BrowserIngestionController::Services { .scheduler = &pump.scheduler(), .flushExecutor = &flusher, .watchFactory = [] {
            return std::unique_ptr<FolderWatch>(new IdleWatch());
        } });
    // The order matters: the queued read runs while the board exists, the board goes next, and the
    // remaining work runs last.
    flusher.runAll();
    closing.reset();
    finishPreviews();
    ASSERT_EQ(store().badgeCount(), 1u);
    EXPECT_EQ(store().items.get().front().payload.url, "https://e.com/kept");
}

// The page is saved as a card whatever the answer; the question only decides whether the handler
// is called. After the second button the card is there and selected but nothing was started, and
// after the first button the handler gets the new card's id and file.
TEST_F(BrowserInboxControllerTest, ABrowserTaskAsksBeforeStartingAnAgent)
{
    settle();
    struct Started {
        std::string prompt;
        Uuid cardId;
        fs::path file;
    };
    std::vector<Started> started;
    // A plain lambda and not a coroutine, so the call is recorded at once, even before the
    // returned task is run.
    const auto handler = [&started](std::string prompt, Uuid cardId, fs::path file) -> Task<void> {
        started.push_back({ std::move(prompt), cardId, std::move(file) });
        return nothingMore();
    };
    const std::string task = entry("B", R"({"url":"https://news.example.org/story?utm_source=x","title":"Story","taskPrompt":"  Summarise <b>it</b>  ","html":"<p>page</p>"})");
    group().enqueueFile("B", task);
    // The answer is scripted before the controller exists, because its first drain already brings
    // up the question.
    modal.script(ModalResponse::secondButton());
    const auto controller = makeController("B", handler);
    settle();
    ASSERT_EQ(modal.presented().size(), 1u);
    EXPECT_THAT(modal.presented()[0].informativeText, HasSubstr("Summarise <b>it</b>"));
    EXPECT_THAT(modal.presented()[0].informativeText, HasSubstr("news.example.org"));
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(model.cards().size(), 1u);
    const Uuid declined = model.cards()[0]->id;
    EXPECT_THAT(model.selectedCardIds(), ElementsAre(declined));

    modal.script(ModalResponse::firstButton());
    group().enqueueFile("B", task);
    controller->flushQueue("test");
    settle();
    ASSERT_EQ(started.size(), 1u);
    // The prompt loses its outer blanks, while the tags inside it stay as plain text.
    EXPECT_EQ(started[0].prompt, "Summarise <b>it</b>");
    EXPECT_EQ(model.cards().size(), 2u);
    EXPECT_THAT(model.selectedCardIds(), ElementsAre(started[0].cardId));
    EXPECT_TRUE(fs::is_regular_file(started[0].file));
    EXPECT_EQ(FileSystem::readFile(started[0].file), "<p>page</p>");
}

} // namespace
} // namespace tolvin::desktop::testing
