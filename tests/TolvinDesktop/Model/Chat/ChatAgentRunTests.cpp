// One turn's agent run: the request built from the turn's values, the run on a thread of
// its own with its recorded events shown in order, the project checkpoints around it, and
// what a stop or a closed board does to it.
#include "ChatTestSupport.hpp"

#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"
#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using tolvin::testing::expectMatchesGolden;

namespace {

using Trigger = WorkspaceProjectCheckpointTrigger;

// What a turn passes to a run, apart from its ids.
struct TurnValues {
    // Each field has a default, so a test names just the values it is about. Designated
    // initialisers must follow the order of declaration, so moving a field can break the tests
    // that name several.
    std::string query = "Group the packing notes";
    std::vector<AgentHistoryItem> history {};
    std::optional<std::string> guide {};
    ChatScopeSnapshot scope {};
    std::string modelIdentifier = "claude-sonnet-4-6";
    ChatReasoningEffort effort = ChatReasoningEffort::medium;
};

// A turn as the turn body runs one: it begins the run, runs the agent and keeps the result.
Task<void> agentTurn(ChatViewModel& model, ChatInputMode mode, Uuid chatId, Uuid runID, TurnValues values, std::optional<AgentResult>* result)
{
    // The values are parameters by copy, so the coroutine keeps them while it is suspended. The
    // model and the result are only borrowed and must outlive the task.
    model.beginRun(chatId, runID, mode);
    if (mode == ChatInputMode::claudeAgent) {
        // The two calls order their arguments differently: Claude takes the ids before the model
        // and effort, Codex after them.
        AgentResult answer = co_await model.runClaudeAgent(values.query, values.history, values.guide, values.scope, true, chatId, runID,
            values.modelIdentifier, values.effort);
        *result = answer;
        co_return;
    }
    AgentResult answer = co_await model.runCodexAgent(values.query, values.history, values.guide, values.scope, true, values.modelIdentifier,
        values.effort, chatId, runID);
    *result = answer;
}

std::vector<WorkspaceProjectStateCheckpoint> checkpointsOf(const std::filesystem::path& project)
{
    // Opens a store of its own, so the checkpoints come from the project folder and not from
    // anything the model holds. The limit of 50 is far above the two that a turn leaves.
    const WorkspaceProjectMutationCheckpointStore store(std::make_shared<const WorkspaceProjectSnapshotStore>(),
        WorkspaceProjectMutationCheckpointStore::desktopMaxEntriesPerProject);
    return store.recentProjectCheckpoints(project, 50, std::nullopt);
}

class ChatModelRuns : public ::testing::Test {
protected:
    // The folder and the active chat are set before the model exists, since model() builds it only
    // when first asked.
    ChatModelRuns()
    {
        harness.board.projectFolder = project.path();
        chat = harness.addChat();
        harness.board.activeChat = chat;
    }

    // Building late lets a test change the harness first; once there is a model, the same one is
    // used.
    ChatViewModel& model() { return harness.model ? *harness.model : harness.make(); }

    // Starts the turn as the chat's run task, so that a stop reaches it.
    void startTurn(ChatInputMode mode, TurnValues values = {})
    {
        // The task writes through a pointer to the fixture's result, which is how a test learns
        // that the turn is over.
        model().startSendMessageTask(chat, agentTurn(model(), mode, chat, runID, std::move(values), &result));
    }
    // Runs the pump until the result is set. A test that runs a second turn must reset the result
    // first, or the wait ends at once with the previous answer.
    AgentResult runTurn(ChatInputMode mode, TurnValues values = {})
    {
        startTurn(mode, std::move(values));
        harness.pump.runUntil([&] { return result.has_value(); });
        return *result;
    }

    // Declared before the harness and so destroyed after it: the folder is still there while the
    // harness shuts down.
    TemporaryDirectory project { "chat-run-project" };
    ChatHarness harness;
    Uuid chat;
    Uuid runID = Uuid::random();
    std::optional<AgentResult> result;
};

} // namespace

TEST_F(ChatModelRuns, ARecordedClaudeStreamPlayedOnTheRunnersThreadGivesTheGoldenTraceAndTexts)
{
    harness.claudeRunner->lines = recordedLines("claude-turn.jsonl");
    const AgentResult answer = runTurn(ChatInputMode::claudeAgent);

    EXPECT_EQ(answer.message, "Done.");
    // The recorded lines were played away from the test's thread, so the texts compared below have
    // crossed from one thread to the other.
    EXPECT_NE(harness.claudeRunner->thread(), std::this_thread::get_id());
    const ChatRunState state = model().runState(chat);
    EXPECT_EQ(model().streamingTrace(), state.trace) << "the active chat's trace is what the panel shows";
    // One golden file holds both forms of the trace: the live one as the panel shows it, and the
    // one kept after the run, which also draws on the answer's observations.
    expectMatchesGolden("live trace:\n" + describeTrace(state.trace) + "thinking: " + escaped(state.streamingThinking)
            + "\nresponse: " + escaped(state.streamingResponse) + "\nkept trace:\n"
            + describeTrace(model().finalizedPersistedTrace(state.trace, answer.observations)),
        "Desktop/Chat/streams/claude-turn.golden.txt");
}

TEST_F(ChatModelRuns, ARecordedCodexStreamParsedByTheCoreGivesTheGoldenTraceAndTexts)
{
    harness.codexRunner->lines = recordedLines("codex-turn.jsonl");
    // The model is named because the default in TurnValues is a Claude model.
    const AgentResult answer = runTurn(ChatInputMode::codexAgent, { .modelIdentifier = "gpt-5.5" });

    EXPECT_EQ(answer.message, "I grouped the three packing notes into Packing.");
    EXPECT_EQ(answer.observations.size(), 5u);
    const ChatRunState state = model().runState(chat);
    expectMatchesGolden("live trace:\n" + describeTrace(state.trace) + "thinking: " + escaped(state.streamingThinking)
            + "\nraw thinking: " + escaped(state.streamingThinkingRaw) + "\nkept trace:\n"
            + describeTrace(model().finalizedPersistedTrace(state.trace, answer.observations)),
        "Desktop/Chat/streams/codex-turn.golden.txt");
}

TEST_F(ChatModelRuns, TheRequestCarriesTheTurnsValuesWithAProfileOnlyForItsExactModel)
{
    // The spaces around the text are there to show that the request carries a card's text
    // untrimmed.
    const Uuid note = harness.addCard(CardKind::richText, " Packing list ");
    const Uuid photo = harness.addCard(CardKind::image, "");
    // Must come before scopeSnapshot below, which records the selection at the moment it is
    // called.
    harness.board.document().setSelectedCardIds({ note, photo });
    TurnValues values {
        .query = "Tidy up",
        .history = { AgentHistoryItem { .role = AgentHistoryItem::Role::user, .content = "Earlier" } },
        .guide = "Be brief.",
        .scope = model().scopeSnapshot(std::nullopt, false),
        .modelIdentifier = "claude-haiku-4-5",
        .effort = ChatReasoningEffort::high,
    };
    // Passes a copy, so that values.history can still be compared with the request afterwards.
    runTurn(ChatInputMode::claudeAgent, values);

    const auto request = harness.claudeRunner->request();
    EXPECT_EQ(request.query, "Tidy up");
    EXPECT_EQ(request.history, values.history);
    EXPECT_EQ(request.conversationGuide, "Be brief.");
    EXPECT_EQ(request.scopeLabel, "Selection \u00B7 2 cards");
    EXPECT_EQ(request.scopeCards, (std::vector<CoreDirectAgentPromptCard> { { note.uppercaseString(), "richText", " Packing list " },
                                      { photo.uppercaseString(), "image", "" } }));
    EXPECT_EQ(request.modelProfile, CoreClaudeAgentModelProfile::haiku45);
    EXPECT_EQ(request.modelIdentifierOverride, "claude-haiku-4-5");
    EXPECT_EQ(request.reasoningEffortOverride, "high");
    EXPECT_TRUE(request.allowInternet);
    EXPECT_EQ(request.chatId, chat);
    EXPECT_EQ(request.runID, runID);
    EXPECT_EQ(request.projectURL, project.path());

    // Another model is sent as it is, without a profile; so for Codex.
    result.reset();
    // Differs from the profile's model only in its capitals, which is enough to lose the profile;
    // the identifier is still sent unchanged.
    runTurn(ChatInputMode::claudeAgent, { .modelIdentifier = "Claude-Haiku-4-5" });
    EXPECT_EQ(harness.claudeRunner->request(1).modelProfile, std::nullopt);
    EXPECT_EQ(harness.claudeRunner->request(1).modelIdentifierOverride, "Claude-Haiku-4-5");
    // The two cards are still selected on the board, but this turn was given an empty scope. A run
    // uses its turn's snapshot and does not look at the selection again.
    EXPECT_TRUE(harness.claudeRunner->request(1).scopeCards.empty());
    // Both pairs need the same type for the list to be deduced, so the missing profile is spelled
    // as an empty optional of the profile type instead of nullopt.
    for (const auto& [identifier, profile] : { std::pair { "gpt-5.5", std::optional(CoreCodexAgentModelProfile::codexSpark) },
             std::pair { "gpt-5.4", std::optional<CoreCodexAgentModelProfile>() } }) {
        result.reset();
        runTurn(ChatInputMode::codexAgent, { .modelIdentifier = identifier, .effort = ChatReasoningEffort::low });
        // The index of the latest Codex run. The Claude runs above were counted by the other
        // runner, so this gives 0 and then 1.
        const auto codexRequest = harness.codexRunner->request(harness.codexRunner->runCount() - 1);
        EXPECT_EQ(codexRequest.modelProfile, profile) << identifier;
        EXPECT_EQ(codexRequest.modelIdentifierOverride, identifier);
        EXPECT_EQ(codexRequest.reasoningEffortOverride, "low");
    }
}

TEST_F(ChatModelRuns, WithoutItsAgentOrABoardARunFailsAtOnceWithItsMessage)
{
    struct Case {
        ChatInputMode mode;
        bool hasService;
        bool hasBoard;
        std::string_view message;
    };
    // The first and third cases lack both the service and the board and expect the message about
    // the service, so that check has to come first.
    const Case cases[] = {
        { ChatInputMode::claudeAgent, false, false, ChatViewModel::claudeNotConfiguredMessage },
        { ChatInputMode::claudeAgent, true, false, ChatViewModel::claudeNoProjectMessage },
        { ChatInputMode::codexAgent, false, false, ChatViewModel::codexNotConfiguredMessage },
        { ChatInputMode::codexAgent, true, false, ChatViewModel::codexNoProjectMessage },
    };
    for (const Case& test : cases) {
        ChatHarness other;
        // The services are removed before make() builds the model from the harness.
        if (!test.hasService) {
            other.claude.reset();
            other.codex.reset();
        }
        ChatViewModel& chatModel = other.make();
        chatModel.setCanvasViewModel(test.hasBoard ? &other.board : nullptr);
        std::optional<AgentResult> answer;
        other.pump.scheduler().start(agentTurn(chatModel, test.mode, chat, runID, {}, &answer));
        other.pump.runUntil([&] { return answer.has_value(); });
        EXPECT_EQ(answer->outcome, AgentOutcome::failed);
        EXPECT_EQ(answer->message, test.message);
        // A refused run must leave no trace: no runner started and, below, no save forced on the
        // board.
        EXPECT_EQ(other.claudeRunner->runCount() + other.codexRunner->runCount(), 0u);
        EXPECT_EQ(other.board.forcedSaves, 0);
    }
}

TEST_F(ChatModelRuns, ATurnLeavesTwoCheckpointsWhoseReasonsNameTheTurn)
{
    // 200 characters of two code points each, amid white space: the reason keeps the
    // first 140 characters of the trimmed query.
    std::string accented;
    // An e with a combining accent is one character to a reader but two code points and three
    // bytes. The expected preview is therefore 280 code points long; a cut at 140 code points
    // would keep only 70 characters.
    for (int i = 0; i < 200; ++i)
        accented += "e\u0301";
    std::string preview;
    for (int i = 0; i < 140; ++i)
        preview += "e\u0301";
    struct Case {
        ChatInputMode mode;
        std::string query;
        std::string reasonText;
    };
    // The white space is trimmed before the characters are counted, and the dots are added only
    // when something was cut: "Group them" has none.
    const Case cases[] = {
        { ChatInputMode::claudeAgent, " \n" + accented + "\t", "mode=claude_agent;chat_id=" + chat.uppercaseString() + ";run_id="
                + runID.uppercaseString() + ";query=" + preview + "..." },
        { ChatInputMode::codexAgent, "  Group them  ", "mode=codex_agent;chat_id=" + chat.uppercaseString() + ";run_id="
                + runID.uppercaseString() + ";query=Group them" },
    };
    for (const Case& test : cases) {
        // A new folder for each case, so the count of two is not mixed with the checkpoints of the
        // case before.
        TemporaryDirectory folder { "chat-run-checkpoints" };
        harness.board.projectFolder = folder.path();
        harness.board.forcedSaves = 0;
        // The runner sees the first checkpoint written and the second not yet.
        size_t checkpointsDuringRun = 0;
        // Called while the run is under way. It refers to this case's folder and counter, so it is
        // installed again for each case.
        const auto countCheckpoints = [&](const std::vector<std::string>&) {
            checkpointsDuringRun = checkpointsOf(folder.path()).size();
            return AgentResult { .message = "Done." };
        };
        harness.claudeRunner->answer = countCheckpoints;
        harness.codexRunner->answer = countCheckpoints;
        result.reset();
        runTurn(test.mode, { .query = test.query });

        EXPECT_EQ(checkpointsDuringRun, 1u);
        EXPECT_EQ(harness.board.forcedSaves, 2);
        const auto checkpoints = checkpointsOf(folder.path());
        ASSERT_EQ(checkpoints.size(), 2u);
        // A set, so the order in which the store lists checkpoints does not matter. Two
        // checkpoints with two different triggers mean exactly one of each.
        std::set<Trigger> triggers;
        for (const auto& checkpoint : checkpoints) {
            triggers.insert(checkpoint.trigger);
            EXPECT_EQ(checkpoint.reason, test.reasonText);
            EXPECT_TRUE(checkpoint.snapshotPath) << "with a snapshot of the board";
        }
        EXPECT_EQ(triggers, (std::set { Trigger::turnStart, Trigger::turnEnd }));
    }
}

TEST_F(ChatModelRuns, ABoardClosedDuringTheRunGetsNoSecondCheckpointAndTheRunEndsCleanly)
{
    // A line the runner plays as it starts, so the test sees the run under way.
    harness.claudeRunner->lines = { R"({"type":"system","subtype":"init"})" };
    // Keeps the run open, so the board can be closed between the first checkpoint and the point
    // where the second would be made.
    harness.claudeRunner->holdsUntilReleased = true;
    startTurn(ChatInputMode::claudeAgent);
    // Closing the board before the runner has started could end the turn with the no-project
    // message instead, and the test would prove nothing.
    harness.pump.runUntil([&] { return harness.claudeRunner->runCount() == 1; });
    model().setCanvasViewModel(nullptr);
    harness.claudeRunner->release();
    harness.pump.runUntil([&] { return result.has_value(); });

    EXPECT_EQ(result->message, "Done.");
    // Closing the board is not a stop: the agent finishes its work and its answer is kept.
    EXPECT_FALSE(harness.claudeRunner->sawStop());
    EXPECT_EQ(harness.board.forcedSaves, 1);
    const auto checkpoints = checkpointsOf(project.path());
    ASSERT_EQ(checkpoints.size(), 1u);
    EXPECT_EQ(checkpoints[0].trigger, Trigger::turnStart);
}

TEST_F(ChatModelRuns, SavesAndCheckpointsThatFailNeverStopTheRun)
{
    // A file where the project folder should be: no snapshot loads, nothing is written.
    const auto notAFolder = project.path() / "board";
    FileSystem::writeFileAtomically(notAFolder, "not a folder");
    harness.board.projectFolder = notAFolder;
    harness.board.saveSucceeds = false;
    // The failure comes from the runner having played no lines, not from the failed save. The run
    // count below is what proves that the agent was started.
    EXPECT_EQ(runTurn(ChatInputMode::codexAgent).outcome, AgentOutcome::failed) << "the core's reading of an empty output";
    EXPECT_EQ(harness.codexRunner->runCount(), 1u);
    // The save at the end is tried even though the one at the start failed.
    EXPECT_EQ(harness.board.forcedSaves, 2);
    EXPECT_EQ(FileSystem::readFileIfExists(notAFolder), "not a folder");
}

TEST_F(ChatModelRuns, StoppingTheChatStopsItsRunnerAndWhatTheRunStillSendsChangesNothing)
{
    // The text is pasted into the JSON without escaping, so it must not contain quotes or
    // backslashes.
    const auto textDelta = [](std::string text) {
        return R"({"type":"stream_event","event":{"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")" + text
            + R"("}}})";
    };
    harness.claudeRunner->lines = { textDelta("Working") };
    harness.claudeRunner->holdsUntilReleased = true;
    harness.claudeRunner->linesAfterRelease = { textDelta(" late") };
    startTurn(ChatInputMode::claudeAgent);
    // Waits until the first text is shown, so that the empty response expected below really means
    // it was cleared.
    harness.pump.runUntil([&] { return model().streamingResponse() == "Working"; });

    model().stopSending(chat);
    // The test never releases the runner, so the stop alone has to bring the turn to its end;
    // otherwise this wait would not finish.
    harness.pump.runUntil([&] { return result.has_value(); });
    // Work may still be queued when the result arrives. Running it now gives the late text its
    // chance to appear before the checks.
    harness.pump.runPending();

    EXPECT_TRUE(harness.claudeRunner->sawStop());
    EXPECT_EQ(model().streamingResponse(), "") << "the late text is dropped";
    // The stopping text stays in place, since the run's late events may not overwrite it either.
    EXPECT_EQ(model().streamingThinking(), ChatViewModel::stoppingThinkingText);
    EXPECT_EQ(checkpointsOf(project.path()).size(), 2u) << "the stopped run still ends with its checkpoint";
}
