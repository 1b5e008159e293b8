// The send action and one turn end to end on the fake board: the user's message, the
// reply with its trace in the chat card, preflight and outcome errors, and the queues
// that keep a chat at one turn at a time without losing a message.
#include "ChatTestSupport.hpp"

#include "support/desktop/RecordingAnalyticsClient.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;

namespace {

using Role = node::ChatMessage::Role;
using MessageKind = node::ChatMessage::Kind;

// One line per message: role, kind and text.
std::vector<std::string> transcript(const node::ChatContent& chat)
{
    // Ids, runs, traces and guidance are left out, so a test that depends on them checks them
    // apart. The text goes in unescaped.
    std::vector<std::string> lines;
    for (const auto& message : chat.messages)
        lines.push_back(std::string(rawValue(message.role)) + " " + std::string(rawValue(message.kind)) + " " + message.text);
    return lines;
}

// The first event with the name decides, so a test that plays several turns clears the events
// before each one. Null means either that no such event was recorded or that it carried no
// properties. The pointer leads into the client's own list and must not be used after that list is
// cleared or grows.
const AnalyticsProperties* propertiesOf(const RecordingClient& client, std::string_view name)
{
    for (const auto& event : client.events) {
        if (event.name == name)
            return event.properties ? &*event.properties : nullptr;
    }
    return nullptr;
}

// Members are built in the order they are declared, so the recording client is in scope before the
// harness exists and stays there until the harness is gone.
class ChatModelTurn : public ::testing::Test {
protected:
    ChatModelTurn()
    {
        // The board gets its project folder, its chat card and its active chat before the model is
        // made, so the model never sees a board without them.
        harness.board.projectFolder = project.path();
        chat = harness.addChat();
        harness.board.activeChat = chat;
        harness.make(ChatInputMode::claudeAgent);
        // Every run posts at least one event, which wakes a main loop waiting for the run.
        harness.claudeRunner->lines = { R"({"type":"ping"})" };
        // Both agents checked and ready before the first turn, so turns wait only on runs.
        model().handleActiveChatDidChange(false);
        harness.settle();
        // The checks above may have recorded events of their own. Clearing them lets a test
        // compare the whole list with what its turn produced.
        analytics->events.clear();
    }

    ChatViewModel& model() { return *harness.model; }
    // Takes the same way as the input field: the draft first, then the send action. It returns
    // before the run begins, so a test has to pump the loop before it looks at the outcome.
    void send(const std::string& text)
    {
        model().setDraft(text);
        model().sendMessage();
    }
    // The count covers all runs since the fixture was built, not new ones. The fake runner counts
    // a run on entry, before it plays a line, so the run may still be going when this returns.
    void waitForRuns(size_t count)
    {
        harness.pump.runUntil([&] { return harness.claudeRunner->runCount() >= count; });
    }
    // Waits for all three signs, because a turn that is no longer sending can still be stopping or
    // hold its task. Queued turns have to be awaited with waitForRuns first.
    void waitUntilIdle()
    {
        harness.pump.runUntil([&] { return !model().isSending(chat) && !model().isStopping(chat) && !model().runState(chat).hasRunTask(); });
    }

    TemporaryDirectory project { "chat-turn-project" };
    std::shared_ptr<RecordingClient> analytics = std::make_shared<RecordingClient>();
    ScopedClient analyticsScope { analytics };
    ChatHarness harness;
    Uuid chat;
};

} // namespace

TEST_F(ChatModelTurn, AScriptedTurnWritesTheMessageTheReplyAndItsTraceIntoTheChatCard)
{
    // The recorded lines feed the trace, while the reply's text is the fake runner's fixed result,
    // "Done.".
    harness.claudeRunner->lines = recordedLines("claude-turn.jsonl");
    send("  Group the packing notes \n");
    EXPECT_EQ(model().draft(), "  Group the packing notes \n") << "the draft is consumed when the run begins";
    waitForRuns(1);
    waitUntilIdle();

    EXPECT_EQ(model().draft(), "");
    EXPECT_EQ(harness.claudeRunner->request().query, "Group the packing notes");
    const auto content = harness.chatOf(chat);
    EXPECT_EQ(transcript(content), (std::vector<std::string> { "user message Group the packing notes", "assistant message Done." }));
    // Index 0 is the user's message and index 1 the reply, which carries the record of its run.
    const auto& run = content.messages[1].run;
    ASSERT_TRUE(run);
    EXPECT_EQ(run->inputModeRawValue, "claude_agent");
    EXPECT_EQ(run->modelProfileRawValue, "claude-sonnet-4-6");
    EXPECT_FALSE(run->trace.empty());
    // Finalizing an already finalized trace must change nothing, so equality shows that the card
    // holds the finished form.
    EXPECT_EQ(run->trace, model().finalizedPersistedTrace(run->trace, {})) << "the kept trace, without placeholders";
    EXPECT_EQ(content.preferredClaudeModelIdentifier, "claude-sonnet-4-6");

    std::vector<std::string> names;
    for (const auto& event : analytics->events)
        names.push_back(event.name);
    // The exact list fixes the order too: the agent's own started and completed events lie between
    // the chat's two.
    EXPECT_EQ(names, (std::vector<std::string> { "chat_message_sent", "claude_run_started", "claude_run_completed", "chat_run_completed" }));
    const auto* sent = propertiesOf(*analytics, "chat_message_sent");
    ASSERT_TRUE(sent);
    // The length is that of the trimmed text: 5 + 3 + 7 + 5 letters and 3 spaces make 23, where
    // the draft as typed has 27 characters.
    EXPECT_EQ(sent->at("message_length"), AnalyticsValue(int64_t(23)));
    EXPECT_EQ(sent->at("codex_model_identifier"), AnalyticsValue(std::string("none")));
    EXPECT_EQ(sent->at("scope_kind"), AnalyticsValue(std::string("board")));
    EXPECT_EQ(propertiesOf(*analytics, "chat_run_completed")->at("outcome"), AnalyticsValue(std::string("completed")));
}

TEST_F(ChatModelTurn, ABlankDraftSendsNothingAndStaysInTheInput)
{
    send(" \n\t ");
    // Running everything that is ready gives a wrongly started turn the chance to show itself
    // before the checks below.
    harness.settle();
    EXPECT_EQ(model().draft(), " \n\t ");
    EXPECT_FALSE(model().runState(chat).hasRunTask());
    EXPECT_TRUE(harness.chatOf(chat).messages.empty());
}

TEST_F(ChatModelTurn, OutcomesThatAreNoReplyShowAnErrorAndSendNoAgentText)
{
    // The event named here must carry exactly one property, `property` with `value`.
    struct Case {
        AgentResult result;
        std::string error;
        std::string event;
        std::string property;
        std::string value;
    };
    // The first case is a failure reported by the runner, whose text reaches the user unchanged
    // while the event says just "failed". The second is an answer of two spaces, which counts as
    // empty and becomes an error of the chat's own.
    const std::vector<Case> cases {
        { { .outcome = AgentOutcome::failed, .message = "cannot read /home/alice/secret.txt" }, "cannot read /home/alice/secret.txt",
            "claude_run_failed", "message", "failed" },
        { { .outcome = AgentOutcome::answer, .message = "  " }, "Chat failed: Invalid input: Empty response from Claude agent",
            "claude_run_failed", "error", "Invalid input: Empty response from Claude agent" },
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.error);
        analytics->events.clear();
        harness.claudeRunner->result = example.result;
        // Both cases share one chat and one runner, so the wait is relative: the first pass waits
        // for run 1, the second for run 2.
        const size_t runs = harness.claudeRunner->runCount();
        send("Hello");
        waitForRuns(runs + 1);
        waitUntilIdle();
        EXPECT_EQ(model().errorMessage(), example.error);
        const auto* failed = propertiesOf(*analytics, example.event);
        ASSERT_TRUE(failed);
        // Comparing the whole map shows that no further property, such as the path in the first
        // message, went along.
        EXPECT_EQ(*failed, (AnalyticsProperties { { example.property, example.value } }));
        EXPECT_EQ(propertiesOf(*analytics, "chat_run_completed")->at("outcome"), AnalyticsValue(std::string("failed")));
        EXPECT_EQ(harness.chatOf(chat).messages.back().role, Role::user) << "errors are never written into the card";
    }
}

TEST_F(ChatModelTurn, AnUnreadyAgentBlocksTheRunWithItsCodeInTheEvent)
{
    // The fixture has already had a healthy answer, so the new code takes effect with the next
    // check, which the retry below asks for.
    harness.claudeChecker->code = CoreClaudeAgentAvailabilityCode::claudeNotLoggedIn;
    // The fake stamps its answers with this clock, so the next answer is dated three seconds after
    // the fixture's.
    harness.wall += std::chrono::seconds(3);
    model().retryClaudeAvailabilityCheck();
    harness.settle();
    model().setInputMode(ChatInputMode::claudeAgent);
    harness.settle();
    analytics->events.clear();
    send("Hello");
    harness.settle();

    EXPECT_EQ(harness.claudeRunner->runCount(), 0u);
    ASSERT_TRUE(model().errorMessage());
    EXPECT_TRUE(model().errorMessage()->starts_with("Claude Code is unavailable: ")) << *model().errorMessage();
    // The user's message is written even though the run is blocked, so nothing typed is lost.
    EXPECT_EQ(transcript(harness.chatOf(chat)), std::vector<std::string> { "user message Hello" });
    // One event in all: a blocked turn reports neither a sent message nor a completed run.
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "claude_preflight_blocked");
    const std::string code = model().claudeAvailabilityStatusCode();
    EXPECT_EQ(analytics->events[0].properties, (AnalyticsProperties { { "reason", code }, { "status", code } }));
}

TEST_F(ChatModelTurn, SteersWaitInTheTranscriptAndRunOneAfterEachTurn)
{
    // The held run keeps the first turn open while the main loop goes on, so the next two sends
    // meet a busy chat.
    harness.claudeRunner->holdsUntilReleased = true;
    send("First");
    waitForRuns(1);
    ASSERT_TRUE(model().canSendSteerForActiveChat());
    send("Second");
    send("Third");
    EXPECT_EQ(model().draft(), "") << "a queued steer empties the input";
    // Steers are written into the card at once, before the turn they wait for has ended.
    EXPECT_EQ(transcript(harness.chatOf(chat)),
        (std::vector<std::string> { "user message First", "user steer Second", "user steer Third" }));
    EXPECT_EQ(model().streamingTrace().back().title, "Steer queued");
    EXPECT_EQ(model().streamingTrace().back().detail, "Third");
    EXPECT_EQ(model().runState(chat).queuedSteerTurns.size(), 2u);

    // The release stays in force, so the second and third runs pass straight through although
    // `holdsUntilReleased` is still set.
    harness.claudeRunner->release();
    waitForRuns(3);
    waitUntilIdle();
    EXPECT_EQ(harness.claudeRunner->request(1).query, "Second");
    EXPECT_EQ(harness.claudeRunner->request(2).query, "Third");
    // All replies come last because the three user messages were in the card before the first run
    // ended.
    EXPECT_EQ(transcript(harness.chatOf(chat)),
        (std::vector<std::string> { "user message First", "user steer Second", "user steer Third", "assistant message Done.",
            "assistant message Done.", "assistant message Done." }));
}

TEST_F(ChatModelTurn, StoppingDropsTheSteersButKeepsTheirMessages)
{
    harness.claudeRunner->holdsUntilReleased = true;
    send("First");
    waitForRuns(1);
    send("Second");
    // The stop request wakes the held runner without a release. The runner still returns "Done.",
    // yet the transcript below has no reply, so the result of a stopped run is dropped.
    model().stopSending(chat);
    EXPECT_TRUE(model().runState(chat).queuedSteerTurns.empty());
    waitUntilIdle();
    // One more round after the chat is idle would start a steer that had wrongly stayed queued.
    harness.settle();
    EXPECT_EQ(harness.claudeRunner->runCount(), 1u);
    EXPECT_TRUE(harness.claudeRunner->sawStop());
    EXPECT_EQ(transcript(harness.chatOf(chat)), (std::vector<std::string> { "user message First", "user steer Second" }));
    EXPECT_EQ(analytics->count("chat_run_completed"), 0u);
}

TEST_F(ChatModelTurn, TwoMessagesSentDuringAStopBothRunInOrder)
{
    harness.claudeRunner->holdsUntilReleased = true;
    send("First");
    waitForRuns(1);
    // The loop is not pumped between the stop and the next two sends, so both meet a chat that is
    // still stopping.
    model().stopSending(chat);
    ASSERT_TRUE(model().isStopping(chat));
    send("Second");
    send("Third");
    EXPECT_EQ(model().streamingThinking(), ChatViewModel::stoppingPendingStatus);
    EXPECT_EQ(model().runState(chat).queuedPendingTurns.size(), 2u);

    // Nothing calls release() in this test, so the two later runs would wait for ever if they were
    // still told to hold.
    harness.claudeRunner->holdsUntilReleased = false;
    waitForRuns(3);
    waitUntilIdle();
    EXPECT_EQ(harness.claudeRunner->request(1).query, "Second");
    EXPECT_EQ(harness.claudeRunner->request(2).query, "Third");
    // Unlike steers, these are plain messages, and each enters the card when its own turn starts.
    // That is why the first reply stands between "Second" and "Third", and the stopped "First" has
    // none.
    EXPECT_EQ(transcript(harness.chatOf(chat)),
        (std::vector<std::string> { "user message First", "user message Second", "assistant message Done.", "user message Third",
            "assistant message Done." }));
}

TEST_F(ChatModelTurn, AGuidedAnswerDuringARunIsSentAfterItAheadOfASteer)
{
    // The id is chosen up front so that the answer below can name the question it belongs to.
    const Uuid question = Uuid::random();
    harness.board.updateCard(chat, [&](CardData& data) {
        auto content = *data.chat();
        content.messages.push_back(node::ChatMessage { .id = question,
            .role = Role::assistant,
            .text = "Which colour?",
            .guidance = node::ChatMessage::Guidance { .kind = node::GuidanceKind::form, .prompt = "Which colour?" } });
        data.setChat(content);
    });
    harness.claudeRunner->holdsUntilReleased = true;
    send("First");
    waitForRuns(1);
    send("A steer");
    // The answer comes after the steer but must overtake it. Its surrounding spaces are trimmed,
    // as the summary "Blue" shows.
    harness.pump.scheduler().start(model().submitGuidedResponse(question, " Blue "));
    harness.settle();
    // The question, at index 0, is resolved while the first run is still held, so it does not wait
    // for the answer's own turn.
    const auto guidance = harness.chatOf(chat).messages[0].guidance;
    EXPECT_TRUE(guidance->isResolved);
    EXPECT_EQ(guidance->responseSummary, "Blue");

    harness.claudeRunner->release();
    waitForRuns(3);
    waitUntilIdle();
    EXPECT_EQ(harness.claudeRunner->request(1).query, "Blue") << "the pending answer first";
    EXPECT_EQ(harness.claudeRunner->request(2).query, "A steer") << "then the steer, at the next turn's end";
    EXPECT_EQ(transcript(harness.chatOf(chat)),
        (std::vector<std::string> { "assistant message Which colour?", "user message First", "user steer A steer", "user message Blue",
            "assistant message Done.", "assistant message Done.", "assistant message Done." }));
}

TEST_F(ChatModelTurn, AGuidanceOnlyReplyCompletesWithoutAnAssistantMessage)
{
    // The override takes the runner's place and writes the question into the card itself, as a
    // turn that ends in guidance would leave it. Its result has an empty message, which is no
    // error with `askUser`, unlike a blank `answer`.
    model().runClaudeAgentOverride = [this](std::string, std::vector<AgentHistoryItem>, const ChatScopeSnapshot&, bool allowInternet, Uuid chatId,
                                         Uuid) -> Task<AgentResult> {
        EXPECT_TRUE(allowInternet);
        harness.board.updateCard(chatId, [](CardData& data) {
            auto content = *data.chat();
            content.messages.push_back(node::ChatMessage {
                .role = Role::assistant, .guidance = node::ChatMessage::Guidance { .kind = node::GuidanceKind::optionSet } });
            data.setChat(content);
        });
        co_return AgentResult { .outcome = AgentOutcome::askUser, .message = "" };
    };
    send("Plan a trip");
    harness.settle();
    EXPECT_EQ(model().errorMessage(), std::nullopt);
    EXPECT_EQ(analytics->count("claude_run_started"), 0u) << "a run stand-in is no run";
    EXPECT_EQ(propertiesOf(*analytics, "chat_run_completed")->at("outcome"), AnalyticsValue(std::string("completed")));
    // The two are the user's message and the guidance message; no empty reply was added after
    // them.
    EXPECT_EQ(harness.chatOf(chat).messages.size(), 2u);
}

TEST_F(ChatModelTurn, AModelProfileOverrideDecidesTheRunsModelForItsAgentOnly)
{
    // The handle follows this one turn to its end, since the request goes straight to the task
    // form of sendMessage and not through the draft.
    std::optional<TaskHandle> turn;
    turn = harness.pump.scheduler().start(model().sendMessage(ChatViewModel::TurnRequest {
        .text = "Hi",
        .chatId = chat,
        .claudeModelProfileOverride = CoreClaudeAgentModelProfile::haiku45,
        .codexModelProfileOverride = CoreCodexAgentModelProfile::codexSpark,
    }));
    waitForRuns(1);
    harness.pump.runUntil([&] { return turn->isDone(); });
    EXPECT_EQ(harness.claudeRunner->request().modelIdentifierOverride, "claude-haiku-4-5");
    // The Codex override is ignored because the chat's agent is Claude.
    EXPECT_EQ(propertiesOf(*analytics, "chat_message_sent")->at("codex_model_identifier"), AnalyticsValue(std::string("none")));
    // The override outlives the run: it becomes the chat's preferred model and is noted in the
    // reply's run record.
    EXPECT_EQ(harness.chatOf(chat).preferredClaudeModelIdentifier, "claude-haiku-4-5");
    EXPECT_EQ(harness.chatOf(chat).messages.back().run->modelProfileRawValue, "claude-haiku-4-5");
}
