// Per-chat run state, what the panel and the chat cards see of it, and a run's life:
// its task, begin, finish and stop.
#include "ChatTestSupport.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "support/desktop/RecordingAnalyticsClient.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using namespace std::chrono_literals;

namespace {

using Kind = ChatRunState::TraceEntry::Kind;
using State = ChatRunState::TraceEntry::State;

// A turn as the turn execution runs one: it begins a run, waits for its agent and, if the
// run is still the chat's, finishes it; a run stopped meanwhile completes the stop.
Task<void> scriptedTurn(ChatViewModel& model, Uuid chatId, Uuid runID, ChatInputMode mode, std::vector<std::string>* log)
{
    // Logged when the body first runs, not when the task is created, so an empty log proves that a
    // turn was replaced or cancelled before its first step.
    log->push_back("started");
    model.beginRun(chatId, runID, mode);
    // The turn is suspended here until the test advances the pump by a second or the task is
    // cancelled. Both ways resume at the check below.
    co_await after(1s);
    // The wait may have ended because of a stop, and a newer run may own the chat by now, so the
    // turn asks for its own run ID before it touches the chat's state. Without the check a stopped
    // turn would go on to store its error.
    if (!model.isRunActive(chatId, runID)) {
        log->push_back("stopped");
        model.completeStopIfNeeded(chatId);
        co_return;
    }
    // Set before finishRun, because the lifecycle test checks that finishing a run keeps an error
    // already stored.
    model.setErrorMessage("Chat failed: boom", chatId);
    model.finishRun(chatId, runID);
    log->push_back("finished");
}

class ChatModelRun : public ::testing::Test {
protected:
    // Both cards and the active chat are in place before the model is made. The observer comes
    // last and records the chat ID of each preview notification in order, so tests can check how
    // many were posted and for which chat.
    ChatModelRun()
    {
        chat = harness.addChat();
        other = harness.addChat();
        harness.board.activeChat = chat;
        harness.make();
        previewChanges = harness.notifications.addObserver(CanvasNotifications::chatCardLivePreviewChanged, nullptr,
            [this](const Notification& notification) { changedChats.push_back(*notification.userInfo.get<Uuid>("chatId")); });
    }

    ChatViewModel& model() { return *harness.model; }
    void startTurn(const Uuid& chatId, const Uuid& runID, ChatInputMode mode = ChatInputMode::codexAgent)
    {
        // The coroutine outlives this call, so it takes the IDs and the mode by value. The model
        // and the log it refers to belong to the fixture, which lasts for the whole test.
        model().startSendMessageTask(chatId, scriptedTurn(model(), chatId, runID, mode, &log));
    }

    ChatHarness harness;
    Uuid chat;
    Uuid other;
    std::vector<std::string> log;
    std::vector<Uuid> changedChats;
    NotificationToken previewChanges;
    std::shared_ptr<RecordingClient> analytics = std::make_shared<RecordingClient>();
    // Has to be declared after the client, since members are initialised in declaration order and
    // this one is built from it.
    ScopedClient analyticsScope { analytics };
};

} // namespace

TEST_F(ChatModelRun, OnlyTheActiveChatsStateReachesThePanel)
{
    int announcements = 0;
    const auto connection = model().objectWillChange.connect([&] { ++announcements; });

    // The error belongs to a chat that is not shown, so the revision rises but the panel's own
    // error stays empty.
    model().setErrorMessage("other failed", other);
    EXPECT_EQ(model().runStateRevision(), 1);
    EXPECT_EQ(model().errorMessage(), std::nullopt);
    EXPECT_EQ(announcements, 1) << "the revision alone";

    model().setErrorMessage("active failed", chat);
    EXPECT_EQ(model().runStateRevision(), 2);
    EXPECT_EQ(model().errorMessage(), "active failed");
    // One announcement from the first store, then one for the revision and five for the projected
    // fields: 1 + 1 + 5 = 7. The fields are announced together even though only the error changed.
    EXPECT_EQ(announcements, 7) << "the revision and all five projected fields";

    // Showing the other chat projects its state; clearing the error stores a fresh state.
    harness.board.activeChat = other;
    model().handleActiveChatDidChange(false);
    EXPECT_EQ(model().errorMessage(), "other failed");
    // Passing true also clears the error of the chat now shown, while false above only projected
    // it. The other chat's error has to survive, as the last check shows.
    model().handleActiveChatDidChange(true);
    EXPECT_EQ(model().errorMessage(), std::nullopt);
    EXPECT_EQ(model().runState(other).errorMessage, std::nullopt);
    EXPECT_EQ(model().runState(chat).errorMessage, "active failed");
}

TEST_F(ChatModelRun, ATurnBeginsAndFinishesKeepingItsError)
{
    const Uuid runID = Uuid::random();
    startTurn(chat, runID);
    EXPECT_FALSE(model().isSending()) << "sending starts with the run, not with the task";
    // Runs the turn up to its one second wait, so the run has begun but cannot finish until the
    // clock is advanced.
    harness.pump.runPending();
    ASSERT_TRUE(model().isSending());
    ASSERT_EQ(model().streamingTrace().size(), 1u);
    EXPECT_EQ(model().streamingTrace()[0].title, "Starting Codex\u2026");
    EXPECT_EQ(model().streamingTrace()[0].kind, Kind::status);
    EXPECT_EQ(model().streamingTrace()[0].state, State::running);
    EXPECT_EQ(model().chatCardLivePreview(chat)->isLive, true);

    harness.pump.advance(1s);
    EXPECT_EQ(log, (std::vector<std::string> { "started", "finished" }));
    EXPECT_FALSE(model().isSending());
    EXPECT_TRUE(model().streamingTrace().empty());
    EXPECT_EQ(model().errorMessage(), "Chat failed: boom") << "an error set before finishing stays";
    EXPECT_FALSE(model().runState(chat).hasRunTask());
    // One post for the whole turn, and it belongs to the finish: the stop test below also begins a
    // run and records none.
    EXPECT_EQ(changedChats, std::vector<Uuid> { chat });
    EXPECT_EQ(model().chatCardLivePreview(chat), std::nullopt);

    // A late finish of the same run changes nothing and posts nothing.
    const auto revision = model().runStateRevision();
    // The run ID no longer matches an active run, so the call must return before it stores or
    // posts anything. A repeated finish could otherwise disturb a later run.
    model().finishRun(chat, runID);
    EXPECT_EQ(model().runStateRevision(), revision);
    EXPECT_EQ(changedChats.size(), 1u);
}

TEST_F(ChatModelRun, StoppingARunningTurnShowsTheStopUntilTheTurnWindsDown)
{
    const Uuid runID = Uuid::random();
    startTurn(chat, runID, ChatInputMode::codexAgent);
    harness.pump.runPending();

    // Without an argument the stop applies to the active chat. The run stops being active at once,
    // although the turn itself is still suspended in its wait and has yet to notice.
    model().stopSending();
    EXPECT_FALSE(model().isSending());
    EXPECT_TRUE(model().isStopping(chat));
    EXPECT_FALSE(model().isRunActive(chat, runID));
    EXPECT_EQ(model().streamingThinking(), "Stopping previous run...");
    ASSERT_EQ(model().streamingTrace().size(), 1u);
    EXPECT_EQ(model().streamingTrace()[0].title, "Stopping previous run\u2026");
    // Counted when the stop is requested. The same count after the wind-down shows that completing
    // the stop does not record it again.
    EXPECT_EQ(analytics->count("codex_run_cancelled"), 1u);
    const auto preview = model().chatCardLivePreview(chat);
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->isLive) << "a stopping chat keeps a preview that is not live";

    // The cancelled wait ends early; the turn finds its run gone and completes the stop.
    harness.pump.runPending();
    EXPECT_EQ(log, (std::vector<std::string> { "started", "stopped" }));
    EXPECT_FALSE(model().isStopping(chat));
    EXPECT_TRUE(model().streamingThinking().empty());
    EXPECT_TRUE(model().streamingTrace().empty());
    EXPECT_TRUE(changedChats.empty()) << "a completed stop posts nothing";
    EXPECT_EQ(analytics->count("codex_run_cancelled"), 1u);
}

TEST_F(ChatModelRun, EscapeInAnIdleChatChangesNothingAndTheNextSendStartsAtOnce)
{
    model().setErrorMessage("earlier failure", chat);
    // Taken after the error is stored, so an unchanged value means that the stop itself wrote
    // nothing. A stop state left here would have no turn to complete it.
    const auto revision = model().runStateRevision();
    model().stopSending();
    EXPECT_FALSE(model().isStopping(chat));
    EXPECT_EQ(model().runStateRevision(), revision);
    EXPECT_TRUE(model().streamingTrace().empty());
    EXPECT_EQ(analytics->events.size(), 0u);

    startTurn(chat, Uuid::random());
    harness.pump.runPending();
    EXPECT_TRUE(model().isSending());
    EXPECT_EQ(log, std::vector<std::string> { "started" });
}

TEST_F(ChatModelRun, ATurnStoppedBeforeItStartsCompletesItsStop)
{
    startTurn(chat, Uuid::random());
    // The task is registered but has not taken its first step. That is enough for the chat to
    // count as stopping, but without a run there is no cancellation to record.
    model().stopSending(chat);
    EXPECT_TRUE(model().isStopping(chat));
    EXPECT_EQ(analytics->events.size(), 0u) << "no run had begun";

    // The turn's body is skipped, so its own call to completeStopIfNeeded is not reached. The
    // model has to complete the stop when the cancelled task ends, or the chat would stay in the
    // stopping state.
    harness.pump.runPending();
    EXPECT_TRUE(log.empty()) << "the turn never ran";
    EXPECT_FALSE(model().isStopping(chat));
    EXPECT_TRUE(model().streamingTrace().empty());

    startTurn(chat, Uuid::random());
    harness.pump.runPending();
    EXPECT_TRUE(model().isSending());
}

TEST_F(ChatModelRun, ANewTurnReplacesTheTaskOfThePreviousOne)
{
    startTurn(chat, Uuid::random());
    const Uuid second = Uuid::random();
    // Replaces the first task before the pump has run it. The end of the replaced task must
    // neither leave a stop behind nor clear the task of the second turn, which the last check
    // covers.
    startTurn(chat, second);
    harness.pump.runPending();
    EXPECT_EQ(log, std::vector<std::string> { "started" }) << "the replaced task never ran";
    EXPECT_FALSE(model().isStopping(chat));
    EXPECT_TRUE(model().isRunActive(chat, second));
    EXPECT_TRUE(model().runState(chat).hasRunTask());
}

TEST_F(ChatModelRun, BeginningAgainLeavesAStopForTheNewRun)
{
    startTurn(chat, Uuid::random());
    harness.pump.runPending();
    model().stopSending(chat);
    const Uuid next = Uuid::random();
    // The first turn has been cancelled but not pumped, so its stop is still open when the new run
    // begins. Beginning clears the stop and puts the new mode's starting line in place of the
    // stopping line.
    model().beginRun(chat, next, ChatInputMode::claudeAgent);
    EXPECT_FALSE(model().isStopping(chat));
    EXPECT_TRUE(model().isRunActive(chat, next));
    EXPECT_EQ(model().streamingTrace()[0].title, "Starting Claude Code\u2026");
}

TEST_F(ChatModelRun, DedicatedAgentRunsAreRegisteredWhileTheyLast)
{
    harness.board.keepsDedicatedAgents = true;
    const Uuid runID = Uuid::random();
    startTurn(chat, runID, ChatInputMode::claudeAgent);
    harness.pump.runPending();
    const auto identity = harness.board.card(chat)->card.chatDedicatedAgent();
    ASSERT_TRUE(identity) << "a running chat becomes a dedicated agent";
    EXPECT_EQ(identity->inputModeRawValue, "claude_agent");
    EXPECT_EQ(harness.board.agents.chatIdByRunID, (std::map<Uuid, Uuid> { { runID, chat } }));
    // The registration goes with the stop request itself, before the pump lets the turn wind down.
    model().stopSending(chat);
    EXPECT_TRUE(harness.board.agents.chatIdByRunID.empty());

    const Uuid second = Uuid::random();
    // Begun and finished directly, without a task, to check that the ordinary end of a run removes
    // its registration too.
    model().beginRun(chat, second, ChatInputMode::claudeAgent);
    model().finishRun(chat, second);
    EXPECT_TRUE(harness.board.agents.chatIdByRunID.empty());
}

TEST_F(ChatModelRun, PruningForgetsChatsThatAreGoneAndCancelsTheirTurns)
{
    startTurn(other, Uuid::random());
    harness.pump.runPending();
    auto cards = harness.board.cards();
    std::erase_if(cards, [&](const auto& card) { return card->id == other; });
    harness.board.setCards(cards);

    // Read after the card is removed, so the comparison covers only the pruning, which drops the
    // state without raising the revision.
    const auto revision = model().runStateRevision();
    model().handleActiveChatDidChange(false);
    EXPECT_FALSE(model().runStateByChatID().contains(other));
    EXPECT_EQ(model().runStateRevision(), revision);
    // With its state gone the run is no longer active, so the turn takes its stopped branch and
    // calls completeStopIfNeeded for a chat that has no entry any more.
    harness.pump.advance(1s);
    EXPECT_EQ(log, (std::vector<std::string> { "started", "stopped" })) << "its task was cancelled";

    // This turn is not pumped, so the chat has a state but no run when the board is taken away.
    // Even the active chat's state is then dropped.
    startTurn(chat, Uuid::random());
    model().setCanvasViewModel(nullptr);
    model().pruneStaleRunStates();
    EXPECT_TRUE(model().runStateByChatID().empty()) << "without a board every state goes";
}

TEST_F(ChatModelRun, ThePreviewSignatureIgnoresOnlyTimestamps)
{
    model().mutateRunState(chat, [](ChatRunState& state) { state.streamingResponse = " \n\t "; });
    EXPECT_EQ(model().chatCardLivePreview(chat), std::nullopt) << "a blank response shows nothing";
    // Zero stands for a chat without a preview, which is why the signature of a visible trace is
    // checked to differ from it.
    EXPECT_EQ(model().chatCardLivePreviewSignature(chat), 0);

    ChatRunState::TraceEntry entry { .title = "Reading cards", .detail = "3 cards", .state = State::running, .invocationID = "tool-1" };
    model().mutateRunState(chat, [&](ChatRunState& state) { state.trace = { entry }; });
    const auto signature = model().chatCardLivePreviewSignature(chat);
    EXPECT_NE(signature, 0);

    model().mutateRunState(chat, [](ChatRunState& state) { state.trace[0].timestamp += 1h; });
    EXPECT_EQ(model().chatCardLivePreviewSignature(chat), signature);
    const std::vector<std::function<void(ChatRunState::TraceEntry&)>> changes {
        [](auto& changed) { changed.title = "Read cards"; },
        [](auto& changed) { changed.detail.reset(); },
        [](auto& changed) { changed.state = State::completed; },
        [](auto& changed) { changed.invocationID = "tool-2"; },
    };
    for (const auto& change : changes) {
        // Each change starts from a fresh copy of the original entry, so one field at a time
        // differs from the trace behind the stored signature. A field left out of the signature
        // would fail its own case.
        auto changed = entry;
        change(changed);
        model().mutateRunState(chat, [&](ChatRunState& state) { state.trace = { changed }; });
        EXPECT_NE(model().chatCardLivePreviewSignature(chat), signature);
    }
}

TEST_F(ChatModelRun, StoresOffTheMainThreadLandOnTheMainLoop)
{
    // The thread is joined before the main loop is pumped, so the worker's store is already queued
    // but not yet applied when the error is first checked. Only runPending brings it into the
    // panel's state.
    std::thread([&] {
        model().setErrorMessage("from a worker", chat);
        EXPECT_EQ(model().readRunState(chat), std::nullopt) << "reads off the main thread answer nothing";
    }).join();
    EXPECT_EQ(model().errorMessage(), std::nullopt);
    harness.pump.runPending();
    EXPECT_EQ(model().errorMessage(), "from a worker");
}
