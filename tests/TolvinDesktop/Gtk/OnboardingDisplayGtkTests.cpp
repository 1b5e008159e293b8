// The tour's views on a display over a real canvas model and coordinator: the shell's
// three columns, the transcript's reveal schedule on a fake clock (also once the view is
// gone), sending from the composer, and a picture of each composer mode
// (onboarding-composer-*.png in the test artefacts), each 152 points high.
#include "Model/Onboarding/OnboardingFlowCoordinator.hpp"
#include "Platform/ManualExecutor.hpp"
#include "Platform/SerialExecutor.hpp"
#include "TolvinDesktop/Board/BoardTestSupport.hpp"
#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Views/Chat/ThinkingLine.hpp"
#include "UI/Views/Onboarding/OnboardingChatView.hpp"
#include "UI/Views/Onboarding/OnboardingShellView.hpp"
#include "support/desktop/OnboardingFakes.hpp"

#include "CanvasGtkSupport.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using testing::canvasArtifact;
using testing::runMainLoopUntil;
using namespace std::chrono_literals;

// Builds the tour's window over a scripted agent and fake project services, with a real
// coordinator and real views between them. Two sources of time are kept apart: the coordinator's
// scheduler works through the main loop and a worker, while the transcript's reveal follows a fake
// clock that moves only in advance(). A test waits until the window is shown, starts the reveal
// and then steps that clock. Members are declared so that what others refer to comes first and is
// destroyed last.
class OnboardingWindow {
public:
    // The default width leaves 1000 points beside the one-point divider, which split evenly into
    // 400 and 600.
    explicit OnboardingWindow(std::optional<OnboardingProgressSnapshot> saved = std::nullopt, int width = 1001, int height = 700)
    {
        // The snapshot has to be in the store before startIfNeeded() runs below; this is how a
        // test opens the tour at a later stage.
        if (saved)
            store.save(*saved);
        auto chatPort = std::make_unique<testing::ScriptedOnboardingChat>();
        // Taken before the unique_ptr is moved into the executor, so tests can still script the
        // agent without owning it.
        agent = chatPort.get();
        coordinator = std::make_unique<OnboardingFlowCoordinator>(store,
            std::make_unique<OnboardingAgentExecutor>(std::move(chatPort), OnboardingAgentExecutor::Services { .scheduler = &scheduler }), true,
            OnboardingFlowCoordinator::Services { .scheduler = &scheduler,
                .artifacts = { .imageConfiguration = [] { return std::optional<LLMConfiguration>(); } } });
        coordinator->setProjectController(controller);
        coordinator->startIfNeeded();
        chat = std::make_unique<OnboardingChatView>(*coordinator, scheduler, revealTimers);
        board.set_hexpand(true);
        canvasView.setBoard(&board);
        shell = std::make_unique<OnboardingShellView>(*chat, canvasView);
        window.set_default_size(width, height);
        window.set_child(*shell);
        window.present();
    }
    ~OnboardingWindow()
    {
        // The shell was built on references to chat and canvasView, so it goes first, and both go
        // before the coordinator they show. A test may have reset them already; the resets then
        // find empty pointers and do nothing.
        window.unset_child();
        window.hide();
        shell.reset();
        chat.reset();
    }

    bool waitUntilShown()
    {
        // A mapped view may still lack a size, and a sized one its first drawing, so this waits
        // for both and then for a whole frame.
        return runMainLoopUntil([&] { return shell->get_width() > 0 && chat->get_mapped(); }) && settle();
    }
    // Waits for one whole frame (its layout and its drawing) after what was queued so far:
    // the second tick comes only once the first frame has been laid out and painted.
    bool settle()
    {
        // Shared with the callback because a wait that gives up early leaves the callback
        // installed after this call has returned.
        const auto ticks = std::make_shared<int>(0);
        window.queue_draw();
        // Returning true keeps the callback: the first tick gives 1 < 2 and stays, the second
        // gives 2 < 2 and removes itself.
        window.add_tick_callback([ticks](const Glib::RefPtr<Gdk::FrameClock>&) { return ++*ticks < 2; });
        return runMainLoopUntil([&] { return *ticks >= 2; });
    }
    // Moves the reveal's clock and runs what fell due.
    void advance(std::chrono::milliseconds by)
    {
        // A step of 0ms is useful too: the clock stands still, but work that is already due still
        // runs.
        clock.advance(by);
        revealTimers.runAll();
    }
    std::vector<bool> revealed() const
    {
        std::vector<bool> flags;
        // One flag for each entry, in transcript order. An entry that has no row yet counts as not
        // revealed, so a missing row and a waiting one look alike here.
        for (const auto& entry : coordinator->transcript.get())
            flags.push_back(chat->rowFor(entry.id) && chat->rowFor(entry.id)->has_css_class("revealed"));
        return flags;
    }

    TemporaryDirectory project { "onboarding-gtk" };
    testing::FakeWatchControl watch;
    NotificationCenter notifications { MainExecutor::instance() };
    CanvasViewModel canvas { project.path(), false,
        CanvasViewModelServices { .notificationCenter = &notifications,
            .folderWatchFactory = [this] { return std::make_unique<testing::FakeFolderWatch>(watch); } } };
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    TemporaryDirectory settings { "onboarding-gtk-settings" };
    UserDefaults defaults { settings.path() / "settings.json" };
    OnboardingProgressStore store { defaults };
    std::shared_ptr<testing::FakeOnboardingProjectController> controller
        = std::make_shared<testing::FakeOnboardingProjectController>(canvas, project.path());
    // Only the reveal runs on this clock, so the schedule can be checked to the millisecond
    // without real waiting.
    FakeClock clock;
    ManualExecutor revealTimers { clock };
    testing::ScriptedOnboardingChat* agent = nullptr;
    std::unique_ptr<OnboardingFlowCoordinator> coordinator;
    std::unique_ptr<OnboardingChatView> chat;
    Gtk::Box board;
    OnboardingCanvasView canvasView;
    std::unique_ptr<OnboardingShellView> shell;
    Gtk::Window window;
};

OnboardingProgressSnapshot savedAt(OnboardingStage stage)
{
    // Apart from the stage everything stays as in a fresh tour, which is why the stageOneActions
    // case below has no company card.
    auto snapshot = OnboardingProgressSnapshot::initial();
    snapshot.stage = stage;
    return snapshot;
}

TEST(OnboardingDisplay, SplitsTheWindowIntoChatDividerAndBoard)
{
    OnboardingWindow window;
    ASSERT_TRUE(window.waitUntilShown());
    ASSERT_EQ(window.shell->get_width(), 1001);
    EXPECT_EQ(window.shell->chatColumn().get_width(), 400);
    EXPECT_EQ(window.shell->divider().get_width(), 1);
    EXPECT_EQ(window.shell->boardColumn().get_width(), 600);
    EXPECT_EQ(window.canvasView.board(), &window.board);

    // Narrow widths keep the 2 : 3 ratio and the divider's point.
    window.shell->size_allocate(Gtk::Allocation(0, 0, 501, 700), -1);
    // 501 less the divider leaves 500, so 200 and 300. Allocating the shell directly lays it out
    // at once, without resizing the window.
    EXPECT_EQ(window.shell->chatColumn().get_width(), 200);
    EXPECT_EQ(window.shell->divider().get_width(), 1);
    EXPECT_EQ(window.shell->boardColumn().get_width(), 300);
    // At width 1 the divider takes everything, and at 0 subtracting it would give -1; the columns
    // must stop at 0 in both cases.
    EXPECT_EQ(OnboardingShellLayout::forWidth(1), (OnboardingShellLayout { 0, 0 }));
    EXPECT_EQ(OnboardingShellLayout::forWidth(0), (OnboardingShellLayout { 0, 0 }));
}

TEST(OnboardingDisplay, RevealsEntriesSlowlyFirstThenQuickly)
{
    OnboardingWindow window;
    // The tour opens with two entries of its own. This third one is added before
    // transcriptDidAppear(), so it joins the opening schedule.
    window.coordinator->appendTranscript(OnboardingTranscriptEntry::Role::assistant, "A third entry.");
    window.chat->refresh();
    ASSERT_TRUE(window.waitUntilShown());
    window.chat->transcriptDidAppear();
    ASSERT_EQ(window.coordinator->transcript.get().size(), 3u);
    EXPECT_EQ(window.revealed(), (std::vector<bool> { false, false, false }));
    // The entries fall due at 900, 1400 and 1900 ms. Each check just before a limit (899, and 499
    // after the second entry) shows that nothing comes early.
    window.advance(899ms);
    EXPECT_EQ(window.revealed(), (std::vector<bool> { false, false, false }));
    window.advance(1ms);
    EXPECT_EQ(window.revealed(), (std::vector<bool> { true, false, false }));
    const auto& transcript = window.coordinator->transcript.get();
    // The number in the class is how long the reveal takes, not when it starts: 900 ms for the
    // first entry, 450 for the second.
    EXPECT_TRUE(window.chat->rowFor(transcript[0].id)->has_css_class("reveal-900"));
    window.advance(500ms);
    EXPECT_EQ(window.revealed(), (std::vector<bool> { true, true, false }));
    EXPECT_TRUE(window.chat->rowFor(transcript[1].id)->has_css_class("reveal-450"));
    window.advance(499ms);
    EXPECT_EQ(window.revealed(), (std::vector<bool> { true, true, false }));
    window.advance(1ms);
    EXPECT_EQ(window.revealed(), (std::vector<bool> { true, true, true }));

    // A later entry appears at once, taking 0.3 s.
    window.coordinator->appendTranscript(OnboardingTranscriptEntry::Role::user, "Acme");
    window.chat->refresh();
    window.advance(0ms);
    // Fetched again after the append, since a reference into the list from before it may no longer
    // hold.
    const auto& later = window.coordinator->transcript.get().back();
    ASSERT_TRUE(window.chat->rowFor(later.id));
    EXPECT_TRUE(window.chat->rowFor(later.id)->has_css_class("revealed"));
    EXPECT_TRUE(window.chat->rowFor(later.id)->has_css_class("reveal-300"));
}

TEST(OnboardingDisplay, ARevealDueAfterTheViewIsGoneDoesNothing)
{
    OnboardingWindow window;
    ASSERT_TRUE(window.waitUntilShown());
    window.chat->transcriptDidAppear();
    // Takes the view down while its reveals are still pending; revealTimers belongs to the window
    // object and lives on.
    window.window.unset_child();
    window.shell.reset();
    window.chat.reset();
    // Five seconds is past the whole opening schedule, so whatever is still queued runs now, with
    // no view left. Getting through this call is the result.
    window.advance(5s);
    SUCCEED();
}

TEST(OnboardingDisplay, ShowsEachComposerModeInItsFixedHeight)
{
    struct Mode {
        OnboardingStage stage;
        std::string picture;
    };
    for (const Mode& mode : { Mode { OnboardingStage::companyName, "onboarding-composer-text-field.png" },
             Mode { OnboardingStage::stageOneActions, "onboarding-composer-button-row.png" },
             Mode { OnboardingStage::stageTwoPreparing, "onboarding-composer-hidden.png" } }) {
        OnboardingWindow window(savedAt(mode.stage), 1001, 700);
        ASSERT_TRUE(window.waitUntilShown());
        window.chat->transcriptDidAppear();
        // Long enough for every opening entry to be revealed, so the picture does not depend on
        // the schedule.
        window.advance(10s);
        ASSERT_TRUE(window.settle());
        EXPECT_EQ(window.chat->composerArea().get_height(), 152) << mode.picture;
        WidgetCapture::writePNG(*window.chat, canvasArtifact(mode.picture));
        if (mode.stage == OnboardingStage::companyName) {
            ASSERT_TRUE(window.chat->sendButton());
            // The draft is empty here, so the button is present but cannot be pressed.
            EXPECT_FALSE(window.chat->sendButton()->get_sensitive());
        }
        if (mode.stage == OnboardingStage::stageOneActions) {
            const auto buttons = window.chat->actionButtons();
            ASSERT_EQ(buttons.size(), 2u);
            EXPECT_FALSE(buttons[0]->get_sensitive()) << "no company card yet";
            EXPECT_TRUE(buttons[1]->get_sensitive());
        }
        if (mode.stage == OnboardingStage::stageTwoPreparing) {
            ASSERT_TRUE(window.chat->stageTwoLoaderRow());
            EXPECT_EQ(window.chat->stageTwoLoaderRow()->detailText(), "Preparing your artifacts...");
            EXPECT_FALSE(window.chat->sendButton());
            EXPECT_TRUE(window.chat->actionButtons().empty());
        }
    }
}

TEST(OnboardingDisplay, SendsTheTrimmedDraftAndClearsIt)
{
    OnboardingWindow window;
    ASSERT_TRUE(window.waitUntilShown());
    // The agent's turn then stays open, which holds the coordinator busy for the checks further
    // down.
    window.agent->hangs = true;
    window.chat->setDraftText(" \n ");
    EXPECT_FALSE(window.chat->canSendText());
    // Must do nothing although it is called directly, not through the button. Had the blank draft
    // been sent, the coordinator would be busy and the next draft could not go out.
    window.chat->sendText();
    window.chat->setDraftText("  Acme  ");
    EXPECT_TRUE(window.chat->canSendText());
    window.chat->sendText();
    // The draft is cleared within the call itself, before the main loop has run again.
    EXPECT_EQ(window.chat->draftText(), "");
    ASSERT_TRUE(runMainLoopUntil([&] { return window.coordinator->isPerformingAction.get(); }));
    EXPECT_EQ(window.coordinator->snapshot().companyName, "Acme");
    window.chat->setDraftText("Again");
    EXPECT_FALSE(window.chat->canSendText()) << "busy";
    window.chat->sendText();
    EXPECT_EQ(window.chat->draftText(), "Again") << "the draft stays while busy";
    EXPECT_TRUE(runMainLoopUntil([&] { return window.chat->liveThinkingRow() != nullptr; }));
}

} // namespace
} // namespace tolvin::desktop
