// The live trace and what the agents' events make of it: the trace's rules (repeats,
// placeholders, the 24-entry window, the one live thinking line), Claude's stream lines
// and Codex's parsed events, and the phases a delegated task's indicator follows.
#include "ChatTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;

namespace {

using Kind = ChatRunState::TraceEntry::Kind;
using State = ChatRunState::TraceEntry::State;
using Phase = ChatViewModel::TaskPhase;
using Claude = CoreClaudeAgentStreamEvent;
using Codex = CoreCodexJSONEvent;

// The titles keep the trace's order, oldest first, so one comparison covers both which lines exist
// and where they stand.
std::vector<std::string> titles(const std::vector<ChatRunState::TraceEntry>& trace)
{
    std::vector<std::string> result;
    for (const auto& entry : trace)
        result.push_back(entry.title);
    return result;
}

// The event is pasted in as written, so it must already be valid JSON.
std::string streamEvent(const std::string& event)
{
    return R"({"type":"stream_event","event":)" + event + "}";
}

// The text lands unescaped inside a JSON string. A line break therefore has to be passed as the
// two characters \n, written "\\n" in C++, because a raw one would make the line invalid JSON.
std::string thinkingDelta(const std::string& text)
{
    return streamEvent(R"({"type":"content_block_delta","index":0,"delta":{"type":"thinking_delta","thinking":")" + text + R"("}})");
}

std::string stopReason(const std::string& reason)
{
    return streamEvent(R"({"type":"message_delta","delta":{"stop_reason":")" + reason + R"("}})");
}

// A tool block starting; `block` and `index` are JSON members as written.
std::string toolStart(const std::string& block, const std::string& index = "")
{
    // An empty index leaves the member out altogether. Otherwise it is pasted raw, so a test can
    // send a number, a fraction or a quoted string.
    return streamEvent(R"({"type":"content_block_start",)" + (index.empty() ? "" : R"("index":)" + index + ",")
        + R"("content_block":{"type":"tool_use",)" + block + "}}");
}

// The same builder serves the start and the end of a command; the event around it tells which it
// is. Without an exit code the item simply reports none.
CoreCodexJSONItem command(std::optional<std::string> id, std::string text, std::optional<int64_t> exitCode = std::nullopt)
{
    return CoreCodexJSONItem { .id = std::move(id), .type = "command_execution", .command = std::move(text), .exitCode = exitCode };
}

CoreCodexJSONItem reasoning(std::optional<std::string> text)
{
    return CoreCodexJSONItem { .id = "r", .type = "reasoning", .text = std::move(text) };
}

class ChatModelStream : public ::testing::Test {
protected:
    ChatModelStream()
    {
        chat = harness.addChat();
        harness.board.activeChat = chat;
        harness.board.keepsDedicatedAgents = true;
        harness.make();
        // The run begins after make() because it needs the model. It leaves one placeholder line
        // in the trace, and the handlers below pass the same runID, since events of another run
        // are ignored.
        model().beginRun(chat, runID, ChatInputMode::claudeAgent);
    }

    ChatViewModel& model() { return *harness.model; }
    // This returns a copy, so a stored state or trace does not follow later events and has to be
    // read again after each one.
    ChatRunState state() { return model().runState(chat); }
    std::vector<ChatRunState::TraceEntry> trace() { return state().trace; }
    void claude(const Claude& event) { model().handleClaudeStreamEvent(event, chat, runID); }
    void claudeLine(const std::string& line) { claude(Claude::stdoutLine(line)); }
    void codex(const Codex& event) { model().handleCodexStreamEvent(CoreCodexAgentStreamEvent::jsonEvent(event), chat, runID); }
    // Entries made here are running and carry no invocation id, so nothing but title, kind and
    // detail can tell them apart.
    void append(std::string title, Kind kind = Kind::status, std::optional<std::string> detail = std::nullopt)
    {
        model().appendTraceEntry(chat, kind, title, detail, State::running, std::nullopt);
    }
    // Makes the chat one that runs a hidden action task, whose indicator follows phases.
    void runHiddenTask() { model().hiddenActionTaskByChatID[chat] = {}; }
    // The chat ids are dropped and the phases kept in the order in which they were recorded, so
    // back() is the latest one.
    std::vector<Phase> phases()
    {
        std::vector<Phase> result;
        for (const auto& [chatId, phase] : harness.board.agents.taskPhases)
            result.push_back(phase);
        return result;
    }

    ChatHarness harness;
    Uuid chat;
    Uuid runID = Uuid::random();
};

} // namespace

TEST_F(ChatModelStream, AppendsAreTrimmedNeverRepeatedAndPushPlaceholdersOut)
{
    EXPECT_EQ(titles(trace()), std::vector<std::string> { "Starting Claude Code\u2026" });
    // An unchanged revision shows that a call had no effect on the run state at all, which is
    // stronger than comparing single fields. Later tests use it the same way.
    const auto revision = model().runStateRevision();
    append(" \n ");
    EXPECT_EQ(model().runStateRevision(), revision) << "a blank title changes nothing";

    // Both texts are trimmed: the title becomes "A", and a detail of blanks becomes no detail.
    append("  A\n", Kind::tool, "  ");
    ASSERT_EQ(trace().size(), 1u) << "the run's placeholder went";
    EXPECT_EQ(trace()[0].title, "A");
    EXPECT_EQ(trace()[0].detail, std::nullopt);
    // Only the last line is compared, so this "A" is dropped, while the one after "B" is kept.
    append("A", Kind::tool);
    append("B");
    append("A", Kind::tool);
    append("Finalizing response\u2026");
    EXPECT_EQ(titles(trace()), (std::vector<std::string> { "A", "B", "A", "Finalizing response\u2026" }))
        << "a repeat of the last line is dropped; a placeholder removes nothing";
    // An ordinary line removes the placeholder before it, so "C" takes the place of "Finalizing
    // response…" and the trace stays at four lines.
    append("C");
    EXPECT_EQ(titles(trace()), (std::vector<std::string> { "A", "B", "A", "C" }));
}

TEST_F(ChatModelStream, TheTraceKeepsItsNewest24EntriesAndADroppedThinkingLineStartsAfresh)
{
    model().startThinkingTrace(chat, "Planning");
    // The id is kept to show later that the thinking line was replaced by a new one and not
    // revived.
    const Uuid thinking = trace()[0].id;
    // With the thinking line this makes 25 entries, one more than the window holds, so the
    // thinking line is the one that falls out.
    for (int i = 1; i <= 24; ++i)
        append("step " + std::to_string(i));
    ASSERT_EQ(trace().size(), 24u);
    EXPECT_EQ(trace().front().title, "step 1") << "the 25th entry dropped the oldest";

    // The remembered live line is no longer in the trace. The update must add a new line and move
    // activeThinkingTraceID to it, or later thinking would be aimed at an entry that is gone.
    model().upsertThinkingTrace(chat, "Still planning", State::running);
    ASSERT_EQ(trace().size(), 24u);
    EXPECT_EQ(trace().back().title, "Still planning");
    EXPECT_NE(trace().back().id, thinking);
    EXPECT_EQ(state().activeThinkingTraceID, trace().back().id);
}

TEST_F(ChatModelStream, OneThinkingLineIsLiveAtATime)
{
    model().startThinkingTrace(chat, "Planning");
    // No clear comes between the two starts, so the first line is still live and is reused.
    model().startThinkingTrace(chat, "Replanning");
    ASSERT_EQ(trace().size(), 1u) << "a second start re-titles the live line";
    EXPECT_EQ(trace()[0].title, "Replanning");

    // Blank lines before the text: the first line is the title, the whole text the detail.
    model().upsertThinkingTrace(chat, "\n\n  First line\nsecond line  ", State::running);
    // The outer blanks are trimmed before the split, otherwise the title would come from an empty
    // first line.
    ASSERT_EQ(trace().size(), 1u);
    EXPECT_EQ(trace()[0].title, "First line");
    EXPECT_EQ(trace()[0].detail, "First line\nsecond line");
    EXPECT_EQ(state().streamingThinking, "First line");
    model().upsertThinkingTrace(chat, " \n\t", State::running);
    EXPECT_EQ(trace()[0].title, "First line") << "blank thinking changes nothing";

    // Clearing only lets go of the line. Its state stays running, which the completion further
    // down relies on.
    model().clearActiveThinkingTrace(chat);
    model().upsertThinkingTrace(chat, "Done thinking", State::completed);
    ASSERT_EQ(trace().size(), 2u) << "after a clear the next thinking is a new line";
    EXPECT_EQ(trace()[1].state, State::completed);
    // A line that arrives already completed never becomes the live one, so there is no id left to
    // update.
    EXPECT_EQ(state().activeThinkingTraceID, std::nullopt);
    EXPECT_FALSE(state().thinkingTraceActive);

    // Completing finds the last running thinking line when none is live.
    model().completeActiveThinkingTrace(chat, "Planning");
    // The second line is already completed, so the search passes over it to the first. The title
    // given to the call does not replace the one the line has.
    EXPECT_EQ(trace()[0].state, State::completed);
    EXPECT_EQ(trace()[0].title, "First line");
    model().completeActiveThinkingTrace(chat, "Planning");
    EXPECT_EQ(trace().size(), 2u) << "with nothing running only the flags are reset";
}

TEST_F(ChatModelStream, ClaudeToolBlocksGetTitlesDetailsInvocationIdsAndPhases)
{
    // Phases are recorded only for a chat with a hidden action task, so this has to come before
    // the first line is handled.
    runHiddenTask();
    struct Case {
        std::string line;
        std::string title;
        std::optional<std::string> invocationID;
        Phase phase;
    };
    // The block's own id wins over its index, as the first row shows. Without an id the index is
    // cut toward zero, 3.7 to 3 and -2.5 to -2, and a quoted or missing index gives no invocation
    // id. Title and phase are chosen separately: create_cards has no wording of its own, yet
    // counts as editing.
    const Case cases[] = {
        { toolStart(R"("name":"search_cards","id":"toolu_1")", "3"), "Running searching the board", "claude:toolu_1", Phase::searching },
        { toolStart(R"("name":"Bash")", "3"), "Running running Bash", "claude-content-block:3", Phase::thinking },
        { toolStart(R"("name":"edit_cards")", "3.7"), "Running editing cards", "claude-content-block:3", Phase::editing },
        { toolStart(R"("name":"my_own_tool")", "-2.5"), "Running running my own tool", "claude-content-block:-2", Phase::thinking },
        // An index no 64-bit integer holds names no block, and nothing breaks.
        { toolStart(R"("name":"create_cards")", "1e300"), "Running running create cards", std::nullopt, Phase::editing },
        { toolStart(R"("name":"fetch_url")", "18446744073709551616"), "Running opening a web page", std::nullopt, Phase::searching },
        { toolStart(R"("name":"ask_user")", R"("3")"), "Running requesting input", std::nullopt, Phase::thinking },
        { toolStart(R"("name":"python_exec")"), "Running running python", std::nullopt, Phase::thinking },
    };
    for (const Case& test : cases) {
        claudeLine(test.line);
        // The newest entry is the one this row made or rewrote, so the rows may share one trace
        // and even one block index.
        const auto entry = trace().back();
        EXPECT_EQ(entry.kind, Kind::tool) << test.line;
        EXPECT_EQ(entry.title, test.title) << test.line;
        EXPECT_EQ(entry.invocationID, test.invocationID) << test.line;
        EXPECT_EQ(phases().back(), test.phase) << test.line;
    }
    // The detail keeps the tool's raw name, while the title shows the readable wording.
    EXPECT_EQ(trace()[0].detail, "search_cards");
    EXPECT_EQ(state().streamingThinking, "Running running python") << "with no thinking live, the tool's title shows";

    const auto count = trace().size();
    // An empty name and a missing one are treated alike, even when the block has an id.
    claudeLine(toolStart(R"("name":"")"));
    claudeLine(toolStart(R"("id":"x")"));
    EXPECT_EQ(trace().size(), count) << "a tool without a name is ignored";
}

TEST_F(ChatModelStream, ClaudeThinkingDeltasBuildOnTheRawTextOfTheMoment)
{
    claudeLine(thinkingDelta("Plan"));
    // The piece is joined to "Plan" before the text is split and normalised, so the same line is
    // rewritten with "Plan the move" as its title.
    claudeLine(thinkingDelta(" the move\\n\\n\\n\\nthen act"));
    ASSERT_EQ(trace().size(), 1u);
    EXPECT_EQ(trace()[0].title, "Plan the move");
    EXPECT_EQ(trace()[0].detail, "Plan the move\n\nthen act") << "four line breaks become two";

    // A status line between two deltas: the next one builds on the status text.
    claude(Claude::status("  Retrying  "));
    EXPECT_EQ(state().streamingThinking, "Retrying");
    // The status replaced the text that deltas build on. The result is "Retrying soon", on a line
    // of its own, and the earlier thinking line stays as it was.
    claudeLine(thinkingDelta(" soon"));
    EXPECT_EQ(trace().back().title, "Retrying soon");
    EXPECT_EQ(titles(trace()), (std::vector<std::string> { "Plan the move", "Retrying", "Retrying soon" }));

    // A complete thinking block from an assistant message.
    claudeLine(R"({"type":"assistant","message":{"content":[{"type":"text","text":"x"},{"type":"thinking","thinking":"A\n\nB"}]}})");
    // The text block beside the thinking is skipped. Two line breaks become one here, just as four
    // became two above.
    EXPECT_EQ(trace().back().detail, "A\nB");
}

TEST_F(ChatModelStream, ClaudeTextDeltasStopReasonsAndLinesThatAreNoEvents)
{
    claudeLine(thinkingDelta("Thinking hard"));
    claudeLine(streamEvent(R"({"type":"content_block_delta","delta":{"type":"text_delta","text":" Hello,\n"}})"));
    const Date updatedAt = state().streamingResponseUpdatedAt;
    // The clock moves on so that a wrongly refreshed time would differ; at the same instant the
    // comparison would prove nothing.
    harness.wall += std::chrono::seconds(5);
    claudeLine(streamEvent(R"({"type":"content_block_delta","delta":{"type":"text_delta","text":""}})"));
    EXPECT_EQ(state().streamingResponseUpdatedAt, updatedAt) << "an empty piece changes nothing";
    claudeLine(streamEvent(R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"world "}})"));
    // Pieces are joined exactly as they come, with the leading and trailing blanks kept.
    EXPECT_EQ(state().streamingResponse, " Hello,\nworld ");

    claudeLine(stopReason("tool_use"));
    // The stage text still enters the trace as a line; only the text shown as thinking is held
    // back.
    EXPECT_EQ(state().streamingThinking, "Thinking hard") << "live thinking is not replaced by a stage text";
    claudeLine(streamEvent(R"({"type":"content_block_start","content_block":{"type":"text"}})"));
    claudeLine(streamEvent(R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"Done."}})"));
    EXPECT_EQ(state().streamingResponse, " Hello,\nworld \n\nDone.") << "a second reply of the turn is a paragraph of its own";
    // The second end_turn repeats the last line and is dropped. The closing text is a placeholder,
    // so it does not remove the line before it.
    claudeLine(stopReason("end_turn"));
    claudeLine(stopReason("end_turn"));
    EXPECT_EQ(state().streamingThinking, "Finalizing response\u2026") << "a text block ended the live thinking";
    EXPECT_EQ(titles(trace()),
        (std::vector<std::string> { "Thinking hard", "Continuing with next step\u2026", "Finalizing response\u2026" }));

    // The hidden task is set only now, so any phase found at the end must come from the input
    // below.
    runHiddenTask();
    const auto revision = model().runStateRevision();
    // These cover a stop reason without a stage text, text that is not JSON, JSON that is no
    // object, a missing type, types with no handling and a type that is not a string. One revision
    // check after the loop covers them all.
    for (const std::string& line : { stopReason("max_tokens"), std::string("not json"), std::string("[1,2]"), std::string("{}"),
             std::string(R"({"type":"rate_limit_event"})"), std::string(R"({"type":"stream_event","event":{"type":"ping"}})"),
             std::string(R"({"type":7})") })
        claudeLine(line);
    claude(Claude::stderrLine("warning: something"));
    claude(Claude::status(" \n "));
    EXPECT_EQ(model().runStateRevision(), revision);
    EXPECT_TRUE(phases().empty());
}

TEST_F(ChatModelStream, EventsOfAnotherRunAndPhasesOfChatsWithoutAHiddenTaskChangeNothing)
{
    const auto revision = model().runStateRevision();
    // A fresh random id stands for a run that this chat is not in.
    model().handleClaudeStreamEvent(Claude::status("Searching"), chat, Uuid::random());
    model().handleCodexStreamEvent(CoreCodexAgentStreamEvent::jsonEvent(Codex::turnStarted()), chat, Uuid::random());
    EXPECT_EQ(model().runStateRevision(), revision);

    claude(Claude::status("Searching cards"));
    EXPECT_TRUE(phases().empty()) << "the chat runs no hidden task";
    runHiddenTask();
    // The phase is read from words in the text, in any letter case, and failure goes before the
    // others: "Failed to edit cards" is failed, not editing. A text with no known word, such as
    // "Saving the board", gives thinking. The first text repeats the status sent just before and
    // still records a phase.
    for (const char* text : { "Searching cards", "Failed to edit cards", "FAILED", "All done", "Planning the layout",
             "Loading card content", "Creating a group", "Saving the board" })
        claude(Claude::status(text));
    EXPECT_EQ(phases(), (std::vector { Phase::searching, Phase::failed, Phase::failed, Phase::done, Phase::planning, Phase::searching,
                            Phase::editing, Phase::thinking }));
}

TEST_F(ChatModelStream, CodexCommandsRewriteTheLineTheirStartMade)
{
    codex(Codex::itemStarted(command("c1", " ls ")));
    // A second command starts before the first ends, so the end of c1 has to be matched by id and
    // cannot just take the newest line.
    codex(Codex::itemStarted(command("c2", "pwd")));
    EXPECT_EQ(state().streamingThinking, "Running command execution");
    // The raw field holds the command itself, while the shown text holds the line's title.
    EXPECT_EQ(state().streamingThinkingRaw, "pwd");
    codex(Codex::itemCompleted(command("c1", "ls", 2)));
    auto lines = trace();
    // The end of c1 rewrites the first line in place: the "Running" prefix goes, and exit code 2
    // makes it failed. The line of c2 is left alone.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].title, "command execution");
    EXPECT_EQ(lines[0].state, State::failed);
    EXPECT_EQ(lines[0].detail, "ls");
    EXPECT_EQ(lines[1].title, "Running command execution");
    EXPECT_EQ(lines[1].state, State::running);

    // The same command again, without ids: its start rewrites the running line of that
    // command, and its end the most recent one.
    codex(Codex::itemStarted(command(std::nullopt, "pwd")));
    // With no id to go by, the command text "pwd" leads to the line that c2 left running, so no
    // third line appears.
    EXPECT_EQ(trace().size(), 2u);
    codex(Codex::itemCompleted(command(std::nullopt, "pwd")));
    lines = trace();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].state, State::completed) << "no exit code counts as success";
    EXPECT_EQ(lines[1].title, "command execution");

    // None of these has a place in the trace: a message item that starts, a thread start, an
    // unknown event, and plain lines on either output.
    const auto revision = model().runStateRevision();
    codex(Codex::itemStarted(CoreCodexJSONItem { .id = "m", .type = "agent_message", .text = "Hi" }));
    codex(Codex::threadStarted("t"));
    codex(Codex::unknown("turn.paused"));
    model().handleCodexStreamEvent(CoreCodexAgentStreamEvent::stdoutLine("plain"), chat, runID);
    model().handleCodexStreamEvent(CoreCodexAgentStreamEvent::stderrLine("warn"), chat, runID);
    EXPECT_EQ(model().runStateRevision(), revision);
}

TEST_F(ChatModelStream, CodexReasoningAndTheTurnsEnd)
{
    runHiddenTask();
    // The start of a turn leaves a placeholder and a live planning line. The reasoning that
    // follows takes over the planning line instead of adding another.
    codex(Codex::turnStarted());
    codex(Codex::itemCompleted(reasoning("  **Checking the board**  ")));
    ASSERT_EQ(trace().size(), 1u) << "the turn's placeholder went; the planning line was rewritten";
    EXPECT_EQ(trace()[0].title, "Checking the board");
    EXPECT_EQ(trace()[0].state, State::completed);

    // Reasoning that starts without text gets the title "Planning". The blank end that follows has
    // no better title to give, so that one stays.
    codex(Codex::itemStarted(reasoning(std::nullopt)));
    codex(Codex::itemCompleted(reasoning("\n \n")));
    EXPECT_EQ(trace().back().title, "Planning");
    EXPECT_EQ(trace().back().state, State::completed) << "a blank reasoning completes the live line";
    EXPECT_FALSE(state().thinkingTraceActive);

    codex(Codex::itemCompleted(reasoning("**Two** lines\n\n  of text  ")));
    // The bold marks stay because they do not enclose the whole text, while the line breaks and
    // blanks shrink to single spaces.
    EXPECT_EQ(trace().back().title, "**Two** lines of text");

    codex(Codex::turnCompleted());
    // The first error pushes out the closing placeholder and the second, equal in title and
    // detail, is dropped. The failed turn has the same title but its own detail, so it becomes a
    // separate line.
    codex(Codex::error(std::nullopt));
    codex(Codex::error(std::nullopt));
    codex(Codex::turnFailed("  quota reached "));
    const auto lines = trace();
    EXPECT_EQ(titles(lines), (std::vector<std::string> { "Checking the board", "Planning", "**Two** lines of text", "Codex run failed",
                                 "Codex run failed" }))
        << "the closing placeholder gave way; a repeated error is one line";
    EXPECT_EQ(lines[3].detail, std::nullopt);
    EXPECT_EQ(lines[4].detail, "quota reached");
    EXPECT_EQ(lines[4].state, State::failed);
    // All three failures record a phase, although only two lines came of them: dropping a repeated
    // line does not drop its phase.
    EXPECT_EQ(phases(), (std::vector { Phase::planning, Phase::thinking, Phase::planning, Phase::thinking, Phase::thinking, Phase::failed,
                            Phase::failed, Phase::failed }));
}

TEST(ChatModelStreamTexts, ThinkingTextsAreNormalisedAsEachAgentShowsThem)
{
    // Each pair of line breaks becomes one, in a single pass: four give two, two give one, and
    // three give two, since the odd one is left over. Outer blanks go, and a text with nothing
    // left is no text at all.
    const std::pair<std::optional<std::string>, std::optional<std::string>> claude[] = {
        { "  a\n\n\n\nb ", "a\n\nb" },
        { "a\n\nb", "a\nb" },
        { "a\nb", "a\nb" },
        { "a\n\n\nb", "a\n\nb" },
        { " \n ", std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& [text, expected] : claude)
        EXPECT_EQ(ChatViewModel::normalizeClaudeThinkingText(text), expected) << text.value_or("<none>");

    // One pair of bold marks is removed when it encloses the whole text, so "**a**b**" keeps its
    // inner marks. "****" has nothing between its marks and stays, while blanks between them leave
    // no text. A carriage return or a Unicode line separator counts as a blank.
    const std::pair<std::optional<std::string>, std::optional<std::string>> codex[] = {
        { "**Bold title**", "Bold title" },
        { "****", "****" },
        { "**a**b**", "a**b" },
        { "one\r\n  two \u2028three", "one two three" },
        { "** \n **", std::nullopt },
        { "\t", std::nullopt },
    };
    for (const auto& [text, expected] : codex)
        EXPECT_EQ(ChatViewModel::normalizeCodexThinkingText(text), expected) << text.value_or("<none>");

    EXPECT_EQ(ChatViewModel::toolDisplayName("twitter_search"), "searching X posts and trends");
    // A name without wording of its own falls back to "running" and the name with blanks for
    // underscores, its capitals kept.
    EXPECT_EQ(ChatViewModel::toolDisplayName("Search_Cards"), "running Search Cards") << "names match exactly";
    // Without a tool name there is nothing to judge by, so the phase falls back to thinking.
    EXPECT_EQ(ChatViewModel::hiddenActionTaskPhase(std::nullopt), Phase::thinking);
    EXPECT_EQ(ChatViewModel::hiddenActionTaskPhase("parse_pdf"), Phase::editing);
}
