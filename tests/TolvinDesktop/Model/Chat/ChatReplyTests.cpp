// What a reply keeps of its run (the live trace finished and merged with the agent's
// observations) and the reply written into the chat card.
#include "ChatTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;

namespace {

using TraceEntry = ChatRunState::TraceEntry;
using Kind = TraceEntry::Kind;
using State = TraceEntry::State;

// With no further arguments the entry is still running and has no detail, the usual shape of a
// live line, so an expected "completed" in a test below comes from the finalizing and not from the
// input.
TraceEntry entry(Kind kind, std::string title, std::optional<std::string> detail = std::nullopt, State state = State::running)
{
    return TraceEntry { .kind = kind, .title = std::move(title), .detail = std::move(detail), .state = state };
}

// Output and error are independent, so a call can be given with neither, which the merge test
// expects to count as completed. No times are set here, and the test of the limits relies on that.
AgentObservation observation(std::string tool, std::optional<AnyCodableValue> input, std::optional<AnyCodableValue> output = std::nullopt,
    std::optional<std::string> error = std::nullopt)
{
    return AgentObservation { .toolName = std::move(tool), .input = std::move(input), .output = std::move(output), .error = std::move(error) };
}

class ChatModelReply : public ::testing::Test {
protected:
    ChatModelReply() { harness.make(); }

    // Leaving out the observations tests the clean-up of the live trace on its own.
    std::vector<TraceEntry> finalized(const std::vector<TraceEntry>& live, const std::vector<AgentObservation>& observations = {})
    {
        return harness.model->finalizedPersistedTrace(live, observations);
    }

    ChatHarness harness;
};

} // namespace

TEST_F(ChatModelReply, TheKeptTraceDropsPlaceholdersFinishesStatesAndPlainsToolTitles)
{
    // The second title is padded with spaces, so placeholders have to be recognised after
    // trimming. A trace of nothing but placeholders ends up empty.
    EXPECT_TRUE(finalized({ entry(Kind::status, "Starting Codex\u2026"), entry(Kind::status, " Finalizing response\u2026 ") }).empty());

    // Only tool lines lose the leading "Running ": the status "Running late" keeps its title. A
    // tool detail that repeats the shortened title is dropped, as with "searching the board",
    // while the same repetition on a status line stays. Running and queued both become completed;
    // failed and info are kept as they are.
    const auto kept = finalized({
        entry(Kind::tool, "Running command execution", "git status"),
        entry(Kind::tool, "Running searching the board", "searching the board"),
        entry(Kind::steer, "Also check the dates", std::nullopt, State::queued),
        entry(Kind::status, "Codex run failed", std::nullopt, State::failed),
        entry(Kind::status, "Note", std::nullopt, State::info),
        entry(Kind::status, "Running late", "Running late"),
    });
    EXPECT_EQ(describeTrace(kept),
        "tool completed \"command execution\" detail=\"git status\"\n"
        "tool completed \"searching the board\"\n"
        "steer completed \"Also check the dates\"\n"
        "status failed \"Codex run failed\"\n"
        "status info \"Note\"\n"
        "status completed \"Running late\" detail=\"Running late\"\n");
}

TEST_F(ChatModelReply, ObservationsMergeIntoTheLinesTheyBelongTo)
{
    // Eight observations meet four live lines and six lines come out. Four observations join the
    // line whose detail equals their text once trimmed, the two reasoning observations without
    // text add nothing, and the two card searches match no line and are appended in order.
    const auto kept = finalized(
        {
            entry(Kind::thinking, "Plan", "Plan the move"),
            entry(Kind::tool, "Running command execution", "ls -la"),
            entry(Kind::tool, "Running command execution", "make"),
            entry(Kind::tool, "Running running Bash", "Bash"),
        },
        {
            observation("codex_reasoning", std::nullopt, AnyCodableValue(" Plan the move ")),
            observation("codex_reasoning", std::nullopt, AnyCodableValue(int64_t(7))),
            observation("codex_reasoning", std::nullopt),
            observation("codex_command_execution", AnyCodableValue("ls -la")),
            observation("codex_command_execution", AnyCodableValue(" make "), std::nullopt, "  Command failed with exit code 2. "),
            observation("Bash", AnyCodableValue("Bash")),
            observation("grep_cards", AnyCodableValue("dates"), std::nullopt, " "),
            observation("grep_cards", AnyCodableValue(JsonObject { { "query", "dates" } })),
        });
    // An error turns its line to failed and its trimmed text replaces the detail, so "make" gives
    // way to the exit code message. The blank error of the first card search still means failure
    // but leaves no detail. The two searches share a title and yet stay separate lines.
    EXPECT_EQ(describeTrace(kept),
        "thinking completed \"Plan the move\" detail=\"Plan the move\"\n"
        "tool completed \"command execution\" detail=\"ls -la\"\n"
        "tool failed \"command execution\" detail=\"Command failed with exit code 2.\"\n"
        "tool completed \"running Bash\"\n"
        "tool failed \"running exact card search\"\n"
        "tool completed \"running exact card search\"\n");
}

TEST_F(ChatModelReply, CodexReasoningMergesWithTheLineTheStreamShowedForIt)
{
    // The stream shows reasoning without a bold wrapping and on one line; the
    // observation holds the text as written.
    const auto kept = finalized(
        {
            entry(Kind::thinking, "Checking", "Checking", State::completed),
            entry(Kind::thinking, "**Grouping** The cards belong together.", "**Grouping** The cards belong together.", State::completed),
        },
        {
            observation("codex_reasoning", std::nullopt, AnyCodableValue("**Checking**")),
            observation("codex_reasoning", std::nullopt, AnyCodableValue("**Grouping**\n\nThe cards belong together.")),
        });
    // Two lines instead of four show that both pairs were matched despite the bold marks and line
    // breaks. The observation's text wins, and the title is its first line, so the second title
    // shrinks to "**Grouping**" while the detail keeps the whole text.
    EXPECT_EQ(describeTrace(kept),
        "thinking completed \"**Checking**\" detail=\"**Checking**\"\n"
        "thinking completed \"**Grouping**\" detail=\"**Grouping**\\n\\nThe cards belong together.\"\n");
}

TEST_F(ChatModelReply, OnlyTheFirstTwelveObservationsAndTheNewest24EntriesAreKept)
{
    std::vector<TraceEntry> live;
    for (int i = 0; i < 20; ++i)
        live.push_back(entry(Kind::status, "live " + std::to_string(i)));
    std::vector<AgentObservation> observations;
    // Names and inputs are all different, so no observation can merge with a live line or with
    // another one and the limits alone decide the count.
    for (int i = 0; i < 300; ++i)
        observations.push_back(observation("tool_" + std::to_string(i), AnyCodableValue("input " + std::to_string(i))));
    const auto kept = finalized(live, observations);
    // Twenty live lines and the first 12 observations make 32 entries, and keeping the newest 24
    // drops the oldest 8. The trace therefore starts at "live 8" and ends with the observation
    // numbered 11, not 299.
    ASSERT_EQ(kept.size(), 24u);
    EXPECT_EQ(kept.front().title, "live 8");
    EXPECT_EQ(kept.back().title, "running tool 11");
    EXPECT_EQ(kept.back().timestamp, harness.wall) << "an observation without times is stamped now";
}

TEST_F(ChatModelReply, TheReplyGoesIntoTheChatCardWithItsRun)
{
    const Uuid chat = harness.addChat();
    // The trace entry is left running on purpose of the comparison below: appending is expected to
    // store the run as it was passed, since finishing a trace is the work of
    // finalizedPersistedTrace.
    const node::ChatMessage::RunContext run { .runID = Uuid::random(), .inputModeRawValue = "codex_agent", .trace = { entry(Kind::tool, "ls") } };
    harness.model->appendAssistantMessage("Done.", chat, run);
    const auto messages = harness.chatOf(chat).messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].role, node::ChatMessage::Role::assistant);
    EXPECT_EQ(messages[0].kind, node::ChatMessage::Kind::message);
    EXPECT_EQ(messages[0].text, "Done.");
    EXPECT_EQ(messages[0].run, run);
    EXPECT_EQ(messages[0].imagePaths, std::nullopt);
    EXPECT_EQ(harness.board.card(chat)->card.chatUpdatedAt(), harness.wall);

    // A link card without a conversation gets one, titled after the card or "Chat".
    for (const std::string& title : { std::string(), std::string("Trip ideas") }) {
        // The empty title has to fall back to "Chat", while "Trip ideas" is taken over unchanged.
        const Uuid link = harness.addCard(CardKind::link, title);
        harness.model->appendAssistantMessage("Hi", link, std::nullopt);
        const auto conversation = harness.board.card(link)->card.chat();
        // The assertion has to come before the dereferences below, and the streamed title tells
        // which of the two cases failed.
        ASSERT_TRUE(conversation) << title;
        EXPECT_EQ(conversation->title, title.empty() ? "Chat" : title);
        EXPECT_EQ(conversation->updatedAt, harness.wall);
        ASSERT_EQ(conversation->messages.size(), 1u);
    }

    // Cards that hold no conversation, and a board that is gone, are left alone.
    const Uuid table = harness.addCard(CardKind::table, "Budget");
    // Read after the table card is added, so that only the two appends could change it: one to a
    // card of the wrong kind, one to an ID that no card has.
    const auto version = harness.board.document().cardsVersion();
    harness.model->appendAssistantMessage("Hi", table, std::nullopt);
    harness.model->appendAssistantMessage("Hi", Uuid::random(), std::nullopt);
    EXPECT_EQ(harness.board.document().cardsVersion(), version);
    // This cuts only the model's link to the board. The harness still holds the board, so the chat
    // can be read afterwards and must show the single message from the start of the test.
    harness.model->setCanvasViewModel(nullptr);
    harness.model->appendAssistantMessage("Hi", chat, std::nullopt);
    EXPECT_EQ(harness.chatOf(chat).messages.size(), 1u);
}
