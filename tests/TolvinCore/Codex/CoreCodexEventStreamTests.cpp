/*
 * Checks how the output of a finished Codex CLI process is boiled down to one agent result, and
 * how single lines turn into log entries and stream events. The helpers build process results from
 * raw JSON text, so the mapping tests run through the parsing of lines as well as the rules of
 * precedence. Whole runs go to mapResult; the later tests call the smaller steps, such as
 * truncated and describe, on their own. The handler test alone captures the log, since it has to
 * compare the number of entries with the number of events.
 */
#include "CodexTestSupport.hpp"
#include "Codex/CoreCodexEventStream.hpp"
#include "Platform/Unicode.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::testing;

namespace {

using Lines = std::vector<std::string>;

// The defaults describe a clean exit with no stderr and no time-out, so a case spells out just
// what departs from that.
CoreCodexCLIProcessResult processResult(Lines stdoutLines, int32_t exitCode = 0, Lines stderrLines = {}, bool timedOut = false)
{
    return { .exitCode = exitCode, .stdoutLines = std::move(stdoutLines), .stderrLines = std::move(stderrLines), .timedOut = timedOut };
}

const std::string threadStarted = R"({"type":"thread.started","thread_id":"T1"})";
const std::string turnStarted = R"({"type":"turn.started"})";
const std::string turnCompleted = R"({"type":"turn.completed"})";

// The text goes into the JSON as it is, without escaping. A caller has to escape quotes and
// backslashes beforehand, or the line no longer parses as an event.
std::string agentMessage(std::string_view text)
{
    return R"({"type":"item.completed","item":{"type":"agent_message","text":")" + std::string(text) + "\"}}";
}

std::string reasoning(std::string_view text)
{
    return R"({"type":"item.completed","item":{"type":"reasoning","text":")" + std::string(text) + "\"}}";
}

// In a raw string the backslashes are literal characters. They escape the quotes once the text
// sits inside agentMessage, so the parsed message is itself a JSON object.
const std::string guidancePayload = R"({\"tool\":\"ask_user\",\"ok\":true,\"question\":\"Which one?\"})";

} // namespace

TEST(CoreCodexEventStream, MapsTheFinishedRunToOneResult)
{
    const CoreCodexEventStream stream;
    // The cases fix an order of precedence. A time-out beats a complete answer, and so does an
    // error or a failed turn. A message together with turn.completed is an answer even at exit
    // code 1. Without completion, a non-zero exit takes its message from stderr, then from stdout,
    // passing over blank lines, and at last from a fixed sentence with the status. Exit code 0
    // needs both the message and the completion.
    const struct {
        std::string name;
        CoreCodexCLIProcessResult result;
        AgentOutcome outcome;
        std::string message;
    } cases[] = {
        { "answer", processResult({ threadStarted, turnStarted, agentMessage("Done"), turnCompleted }), AgentOutcome::answer, "Done" },
        { "last message wins", processResult({ agentMessage("First"), agentMessage("  Second  "), turnCompleted }), AgentOutcome::answer, "Second" },
        { "guidance only", processResult({ agentMessage(guidancePayload), turnCompleted }), AgentOutcome::askUser, "" },
        { "non-zero with answer", processResult({ agentMessage("Done"), turnCompleted }, 1, { "warning" }), AgentOutcome::answer, "Done" },
        { "non-zero without completion", processResult({ agentMessage("Done") }, 1, { "", "  first error  " }), AgentOutcome::failed, "first error" },
        { "non-zero falls back to stdout", processResult({ "  ", "plain output" }, 2), AgentOutcome::failed, "plain output" },
        { "non-zero silence", processResult({}, 3), AgentOutcome::failed, "Codex CLI exited with status 3." },
        { "zero without message", processResult({ turnCompleted }), AgentOutcome::failed, "Codex run completed without a final response message." },
        { "zero without completion", processResult({ agentMessage("Done") }), AgentOutcome::failed, "Codex run completed without a final response message." },
        { "error without message wins over an answer", processResult({ R"({"type":"error"})", agentMessage("Done"), turnCompleted }),
            AgentOutcome::failed, "Codex reported an error." },
        { "last error wins", processResult({ R"({"type":"error","message":"one"})", R"({"type":"error","message":"two"})" }),
            AgentOutcome::failed, "two" },
        { "turn failed", processResult({ R"({"type":"turn.failed"})", agentMessage("Done"), turnCompleted }), AgentOutcome::failed, "Codex turn failed." },
        { "time-out wins", processResult({ agentMessage("Done"), turnCompleted }, 0, {}, true), AgentOutcome::failed, "Codex run timed out." },
    };
    for (const auto& testCase : cases) {
        const auto result = stream.mapResult(testCase.result);
        EXPECT_EQ(result.outcome, testCase.outcome) << testCase.name;
        EXPECT_EQ(result.message, testCase.message) << testCase.name;
        EXPECT_TRUE(result.steps.empty());
        EXPECT_FALSE(result.confidence);
        // Failures carry no observations, so a caller can't take them for the findings of a usable
        // run.
        if (result.outcome == AgentOutcome::failed) {
            EXPECT_TRUE(result.observations.empty()) << testCase.name;
        }
    }
}

TEST(CoreCodexEventStream, RecordsReasoningAndCommandsUpToTheLimit)
{
    const CoreCodexEventStream stream;
    Lines lines;
    // 85 entries exceed the limit of 80. The earliest are kept, so the last observation is "step
    // 79" and steps 80 to 84 are dropped.
    for (int index = 0; index < 85; ++index)
        lines.push_back(reasoning("step " + std::to_string(index)));
    lines.push_back(reasoning("   "));
    lines.push_back(agentMessage("Done"));
    lines.push_back(turnCompleted);
    const auto result = stream.mapResult(processResult(lines));
    // Has to stop the test on failure, because front() and back() are undefined on an empty
    // vector.
    ASSERT_EQ(result.observations.size(), 80u);
    EXPECT_EQ(result.observations.front().toolName, "codex_reasoning");
    EXPECT_EQ(result.observations.back().output, AnyCodableValue("step 79"));

    // The reasoning line comes before the failure and would count in a good run; the failed turn
    // discards it.
    const auto failedTurn = stream.mapResult(processResult({ reasoning("step"), R"({"type":"turn.failed","error":"boom"})" }));
    EXPECT_TRUE(failedTurn.observations.empty());
}

TEST(CoreCodexEventStream, DescribesCommandsAsObservations)
{
    // The exit code is left unset here. It is reported as -1 and counts as a failure, although the
    // status says "completed".
    CoreCodexJSONItem command { .type = "command_execution", .command = " ls ", .aggregatedOutput = "a\n", .status = "completed" };
    const auto withoutCode = CoreCodexEventStream::observation(command);
    ASSERT_TRUE(withoutCode);
    EXPECT_EQ(withoutCode->toolName, "codex_command_execution");
    EXPECT_EQ(withoutCode->input, AnyCodableValue("ls"));
    // Command and output are trimmed: " ls " becomes "ls" and "a\n" becomes "a".
    EXPECT_EQ(withoutCode->output,
        AnyCodableValue(JsonObject { { "command", "ls" }, { "output", "a" }, { "exit_code", -1 }, { "status", "completed" } }));
    EXPECT_EQ(withoutCode->error, "Command failed with exit code -1.");

    // Exit code 0 clears the error. A missing status is still written, as an empty string, so the
    // key stays in the object.
    command.exitCode = 0;
    command.status.reset();
    const auto succeeded = CoreCodexEventStream::observation(command);
    ASSERT_TRUE(succeeded);
    EXPECT_FALSE(succeeded->error);
    EXPECT_EQ(*(*succeeded->output)["status"], AnyCodableValue(""));

    // Neither an agent message nor reasoning without text gives an observation.
    EXPECT_FALSE(CoreCodexEventStream::observation({ .type = "agent_message", .text = "Done" }));
    EXPECT_FALSE(CoreCodexEventStream::observation({ .type = "reasoning" }));
}

TEST(CoreCodexEventStream, TakesTheLastThreadID)
{
    const CoreCodexEventStream stream;
    // The last ID with visible text wins, trimmed. The blank one after " B " is skipped and
    // doesn't erase it.
    EXPECT_EQ(stream.extractThreadID({ R"({"type":"thread.started","thread_id":"A"})", "noise",
                  R"({"type":"thread.started","thread_id":" B "})", R"({"type":"thread.started","thread_id":"   "})" }),
        "B");
    EXPECT_FALSE(stream.extractThreadID({ turnStarted, R"({"type":"thread.started"})" }));
}

TEST(CoreCodexEventStream, TruncatesLoggedTextAt220Characters)
{
    // The limit is inclusive: 220 characters pass unchanged, while 221 are cut to 220 plus the
    // ellipsis, 221 characters in total.
    EXPECT_EQ(CoreCodexEventStream::truncated(std::string(220, 'a'), 220), std::string(220, 'a'));
    EXPECT_EQ(CoreCodexEventStream::truncated(std::string(221, 'a'), 220), std::string(220, 'a') + "…");
    // The outer spaces go, but the trailing line break survives in escaped form. Trimming line
    // breaks away before escaping them would lose it.
    EXPECT_EQ(CoreCodexEventStream::truncated("  one\ntwo\r\n  ", 220), "one\\ntwo\\r\\n");
    // Characters, not bytes: an accented letter counts once.
    EXPECT_EQ(unicode::graphemeCount(CoreCodexEventStream::truncated(std::string(300, 'a') + "é", 220)), 221u);
}

TEST(CoreCodexEventStream, DescribesEventsForTheLog)
{
    const CoreCodexJSONItem item { .type = "command_execution", .command = "ls", .aggregatedOutput = "a\nb", .status = "completed" };
    // A missing id shows as "-" and a missing exit code as -1, while missing text leaves its field
    // blank. The line break in the output is escaped, which keeps the entry on one line.
    EXPECT_EQ(CoreCodexEventStream::describe(CoreCodexJSONEvent::itemCompleted(item)),
        "type=item.completed item_type=command_execution id=- status=completed exit=-1 command=ls text= output=a\\nb");
    // The thread ID is logged untrimmed, unlike the one extractThreadID returns.
    EXPECT_EQ(CoreCodexEventStream::describe(CoreCodexJSONEvent::threadStarted(" T ")), "type=thread.started thread_id= T ");
    EXPECT_EQ(CoreCodexEventStream::describe(CoreCodexJSONEvent::turnFailed(std::nullopt)), "type=turn.failed message=");
    EXPECT_EQ(CoreCodexEventStream::describe(CoreCodexJSONEvent::unknown("item.updated")), "type=item.updated");
    EXPECT_EQ(CoreCodexEventStream::describe(CoreCodexJSONEvent::turnCompleted()), "type=turn.completed");
}

TEST(CoreCodexEventStream, TurnsLinesIntoEventsAfterTheirLogLines)
{
    const LogCapture log;
    const CoreCodexEventStream stream;
    std::vector<CoreCodexAgentStreamEvent> events;
    CoreCodexAgentRunRequest request;
    request.streamEventHandler = [&](const CoreCodexAgentStreamEvent& event) {
        // Added before the comparison, so the size already includes the current event. For the
        // second event the log must hold two entries.
        events.push_back(event);
        // Each event follows its own log line.
        EXPECT_EQ(log.lines().size(), events.size());
    };

    // Blank lines on either stream leave neither an event nor a log entry, so five calls give
    // three of each.
    stream.handleStdoutLine("   ", request);
    stream.handleStdoutLine("  plain text \r", request);
    stream.handleStdoutLine(turnStarted, request);
    const std::string longLine(300, 'x');
    stream.handleStderrLine(" " + longLine + " ", request);
    stream.handleStderrLine("", request);

    EXPECT_EQ(events, (std::vector<CoreCodexAgentStreamEvent> { CoreCodexAgentStreamEvent::stdoutLine("plain text"),
                          CoreCodexAgentStreamEvent::jsonEvent(CoreCodexJSONEvent::turnStarted()),
                          CoreCodexAgentStreamEvent::stderrLine(longLine) }));
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.contains("codex_runner_event"));
    // The two searches pin the cut exactly: 220 letters and the ellipsis are there, a run of 221
    // is not. The event above still carries the full 300.
    EXPECT_NE(log.lines()[2].find(std::string(220, 'x') + "…"), std::string::npos);
    EXPECT_EQ(log.lines()[2].find(std::string(221, 'x')), std::string::npos);
}
