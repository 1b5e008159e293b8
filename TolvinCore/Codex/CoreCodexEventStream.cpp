/*
 * Turns the agent's output into log lines, live events and one final result. While the agent runs,
 * each line is logged and passed to the request's handler, as a JSON event if it parses and as
 * plain text otherwise. Afterwards the collected standard output is parsed again, once for the
 * conversation's thread identifier and once for the result, so neither depends on what the live
 * pass saw or on a handler being set.
 */
#include "Codex/CoreCodexEventStream.hpp"

#include "Agent/GuidanceTransportEnvelope.hpp"
#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/Unicode.hpp"

#include <charconv>

namespace tolvin {

namespace {

std::string integerText(int64_t value)
{
    // The longest value, -9223372036854775808, has 20 characters, so the conversion cannot run out
    // of room. It writes no terminator, hence the string is built from a start and an end.
    char text[24];
    return std::string(text, std::to_chars(std::begin(text), std::end(text), value).ptr);
}

// The search resumes behind the inserted text, so a replacement that contains the target is not
// replaced again. The target must not be empty, as an empty one matches at every position.
std::string replacingAll(std::string text, std::string_view target, std::string_view replacement)
{
    for (size_t at = text.find(target); at != std::string::npos; at = text.find(target, at + replacement.size()))
        text.replace(at, target.size(), replacement);
    return text;
}

std::string uuidText(const Uuid& uuid)
{
    return uuid.uppercaseString();
}

// The handler is optional and runs inside this call, so the line counts as handled only when it
// returns.
void emitStreamEvent(const CoreCodexAgentStreamEvent& event, const CoreCodexAgentRunRequest& request)
{
    if (request.streamEventHandler)
        request.streamEventHandler(event);
}

} // namespace

// Line breaks become visible escapes first, which keeps a log value on one line and makes each
// count as two characters. With a limit of 3, "a", a line feed and "b" become a\n…, so a cut text
// is one longer than the limit. Counting graphemes avoids splitting a character.
std::string CoreCodexEventStream::truncated(std::string_view text, size_t maxLength)
{
    auto escaped = CoreAgentCLISupport::trimmed(replacingAll(replacingAll(std::string(text), "\n", "\\n"), "\r", "\\r"));
    if (unicode::graphemeCount(escaped) <= maxLength)
        return escaped;
    return unicode::prefixGraphemes(escaped, maxLength) + "…";
}

// Absent fields get placeholders, so each item line has the same shape; an item without an exit
// code shows exit=-1.
std::string CoreCodexEventStream::describe(const CoreCodexJSONItem& item)
{
    std::string text = "item_type=" + item.type;
    text += " id=" + item.id.value_or("-");
    text += " status=" + item.status.value_or("-");
    text += " exit=" + integerText(item.exitCode.value_or(-1));
    text += " command=" + truncated(item.command.value_or(""), logTextLimit);
    text += " text=" + truncated(item.text.value_or(""), logTextLimit);
    text += " output=" + truncated(item.aggregatedOutput.value_or(""), logTextLimit);
    return text;
}

std::string CoreCodexEventStream::describe(const CoreCodexJSONEvent& event)
{
    if (const auto* started = event.as<CoreCodexJSONEvent::ThreadStarted>())
        return "type=thread.started thread_id=" + started->threadID;
    if (const auto* started = event.as<CoreCodexJSONEvent::ItemStarted>())
        return "type=item.started " + describe(started->item);
    if (const auto* completed = event.as<CoreCodexJSONEvent::ItemCompleted>())
        return "type=item.completed " + describe(completed->item);
    if (const auto* failure = event.as<CoreCodexJSONEvent::TurnFailed>())
        return "type=turn.failed message=" + truncated(failure->message.value_or(""), logTextLimit);
    if (const auto* error = event.as<CoreCodexJSONEvent::Error>())
        return "type=error message=" + truncated(error->message.value_or(""), logTextLimit);
    if (const auto* unknown = event.as<CoreCodexJSONEvent::Unknown>())
        return "type=" + unknown->type;
    if (event.as<CoreCodexJSONEvent::TurnStarted>())
        return "type=turn.started";
    // Reached by whatever matched no case above, so a new kind of event needs its own branch or it
    // is logged as a completed turn.
    return "type=turn.completed";
}

// A non-blank line yields exactly one live event, either JSON or text.
void CoreCodexEventStream::handleStdoutLine(std::string_view line, const CoreCodexAgentRunRequest& request) const
{
    auto text = CoreAgentCLISupport::trimmed(line);
    if (text.empty())
        return;
    if (auto event = m_parser.parseLine(text)) {
        // Logged before it is emitted, because emitting moves the event away.
        m_logger.info("codex_runner_event", { { "chat_id", uuidText(request.chatId) }, { "run_id", uuidText(request.runID) },
                                                { "event", describe(*event) } });
        emitStreamEvent(CoreCodexAgentStreamEvent::jsonEvent(std::move(*event)), request);
        return;
    }
    m_logger.info("codex_runner_stdout_line", { { "chat_id", uuidText(request.chatId) }, { "run_id", uuidText(request.runID) },
                                                  { "text", truncated(text, logTextLimit) } });
    emitStreamEvent(CoreCodexAgentStreamEvent::stdoutLine(std::move(text)), request);
}

// Standard error is not parsed, so even a line that looks like a JSON event is passed on as text.
void CoreCodexEventStream::handleStderrLine(std::string_view line, const CoreCodexAgentRunRequest& request) const
{
    auto text = CoreAgentCLISupport::trimmed(line);
    if (text.empty())
        return;
    m_logger.info("codex_runner_stderr_line", { { "chat_id", uuidText(request.chatId) }, { "run_id", uuidText(request.runID) },
                                                  { "text", truncated(text, logTextLimit) } });
    emitStreamEvent(CoreCodexAgentStreamEvent::stderrLine(std::move(text)), request);
}

// The last non-blank identifier wins: "a", blank, "b" gives "b", and "a", blank gives "a". Absent
// if no line starts a thread.
std::optional<std::string> CoreCodexEventStream::extractThreadID(const std::vector<std::string>& stdoutLines) const
{
    std::optional<std::string> threadID;
    for (const auto& line : stdoutLines) {
        const auto event = m_parser.parseLine(line);
        const auto* started = event ? event->as<CoreCodexJSONEvent::ThreadStarted>() : nullptr;
        if (!started)
            continue;
        if (auto id = CoreAgentCLISupport::trimmed(started->threadID); !id.empty())
            threadID = std::move(id);
    }
    return threadID;
}

// Keeps reasoning that has text, and commands; other items give nothing, among them the agent's
// message, which the result mapping reads itself.
std::optional<AgentObservation> CoreCodexEventStream::observation(const CoreCodexJSONItem& item)
{
    if (item.type == "reasoning") {
        auto text = CoreAgentCLISupport::trimmed(item.text.value_or(""));
        if (text.empty())
            return std::nullopt;
        return AgentObservation { .toolName = "codex_reasoning", .output = AnyCodableValue(std::move(text)) };
    }
    if (item.type != "command_execution")
        return std::nullopt;
    const auto command = CoreAgentCLISupport::trimmed(item.command.value_or(""));
    // A command that reports no exit code is recorded with -1 and therefore carries an error
    // below.
    const auto exitCode = item.exitCode.value_or(-1);
    AgentObservation record { .toolName = "codex_command_execution", .input = AnyCodableValue(command) };
    record.output = AnyCodableValue(JsonObject {
        { "command", command },
        { "output", CoreAgentCLISupport::trimmed(item.aggregatedOutput.value_or("")) },
        { "exit_code", exitCode },
        { "status", item.status.value_or("") },
    });
    if (exitCode != 0)
        record.error = "Command failed with exit code " + integerText(exitCode) + ".";
    return record;
}

std::string CoreCodexEventStream::sanitizeFinalAssistantMessage(std::string_view text)
{
    return GuidanceTransportEnvelope::sanitizeVisibleAssistantText(text);
}

// Failures are ranked: timeout, top-level error, failed turn, bad exit code without an answer,
// missing answer, empty text. The first that applies decides the result, and observations are
// returned only on success.
AgentResult CoreCodexEventStream::mapResult(const CoreCodexCLIProcessResult& result) const
{
    const auto failed = CoreAgentCLISupport::failedResult;
    m_logger.info("codex_runner_result", { { "exit_code", result.exitCode }, { "timed_out", result.timedOut },
                                             { "stdout_lines", result.stdoutLines.size() }, { "stderr_lines", result.stderrLines.size() } });
    // Checked before any line is read, so an answer already present in the output does not rescue
    // a run that timed out.
    if (result.timedOut) {
        m_logger.error("codex_runner_result_timeout");
        return failed("Codex run timed out.");
    }

    // Each of these keeps the last value seen; nothing is decided until all lines are read, since
    // a later line may still bring a failure.
    std::optional<std::string> topLevelError;
    std::optional<std::string> turnFailure;
    std::optional<std::string> agentMessage;
    bool isTurnCompleted = false;
    std::vector<AgentObservation> observations;
    for (const auto& line : result.stdoutLines) {
        const auto event = m_parser.parseLine(line);
        if (!event)
            continue;
        // The default text matters beyond its wording: without it, an error that has no message
        // would leave the variable empty and pass unnoticed.
        if (const auto* error = event->as<CoreCodexJSONEvent::Error>())
            topLevelError = error->message.value_or("Codex reported an error.");
        else if (const auto* failure = event->as<CoreCodexJSONEvent::TurnFailed>())
            turnFailure = failure->message.value_or("Codex turn failed.");
        else if (event->as<CoreCodexJSONEvent::TurnCompleted>())
            isTurnCompleted = true;
        const auto* completed = event->as<CoreCodexJSONEvent::ItemCompleted>();
        if (!completed)
            continue;
        if (completed->item.type == "agent_message") {
            // "Looking into it" followed by "Done" gives "Done"; a blank message does not replace
            // an earlier one.
            if (auto text = CoreAgentCLISupport::trimmed(completed->item.text.value_or("")); !text.empty())
                agentMessage = std::move(text);
        }
        // Past the limit further observations are dropped, but the loop goes on, because the
        // answer and the errors can come later.
        if (auto record = observation(completed->item); record && observations.size() < observationLimit)
            observations.push_back(std::move(*record));
    }

    // Outranks a complete answer and an exit code of 0.
    if (topLevelError) {
        m_logger.error("codex_runner_result_top_level_error", { { "message", *topLevelError } });
        return failed(*topLevelError);
    }
    if (turnFailure) {
        m_logger.error("codex_runner_result_turn_failed", { { "message", *turnFailure } });
        return failed(*turnFailure);
    }
    // A message counts only if the turn also completed. With both, a non-zero exit code is
    // ignored; with exit code 1 and no completed turn, the first meaningful output line becomes
    // the error.
    const bool hasAnswer = agentMessage && isTurnCompleted;
    if (result.exitCode != 0 && !hasAnswer) {
        const auto message = CoreAgentCLISupport::firstMeaningfulOutputLine(result).value_or(
            "Codex CLI exited with status " + integerText(result.exitCode) + ".");
        m_logger.error("codex_runner_result_nonzero", { { "message", message } });
        return failed(message);
    }
    // The exit code is 0 from here on, so the lack of an answer is the only thing left to report.
    if (!hasAnswer) {
        m_logger.error("codex_runner_result_missing_agent_message");
        return failed("Codex run completed without a final response message.");
    }

    // Looked for in the raw message, before sanitising can change it.
    const bool hasGuidance = GuidanceTransportEnvelope::containsPayload(*agentMessage);
    auto visibleText = sanitizeFinalAssistantMessage(*agentMessage);
    // Empty text is accepted when there is a guidance payload; the result then asks the user, with
    // an empty message.
    if (visibleText.empty() && !hasGuidance) {
        m_logger.error("codex_runner_result_empty_after_sanitize");
        return failed("Codex run completed without a user-facing response message.");
    }
    // Counted before the text is moved into the result.
    m_logger.info("codex_runner_result_success", { { "message_chars", unicode::graphemeCount(visibleText) } });
    return {
        .outcome = hasGuidance ? AgentOutcome::askUser : AgentOutcome::answer,
        .message = std::move(visibleText),
        .observations = std::move(observations),
    };
}

} // namespace tolvin
