// Codex's live events as the chat shows them: a thinking line while Codex plans or
// reasons, one tool line per command it runs (rewritten in place when the command ends),
// the stage text of the moment and a closing status line when the turn completes or
// fails. The events come parsed by the core's runner; the reply itself comes with the
// run's result.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Platform/TextLines.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

using TraceEntry = ChatRunState::TraceEntry;
using Event = CoreCodexJSONEvent;
using Phase = ChatViewModel::TaskPhase;

// Item types are compared as plain strings, so an item of a type other than these two adds no
// thinking or tool line.
constexpr std::string_view reasoningItemType = "reasoning";
constexpr std::string_view commandExecutionItemType = "command_execution";
constexpr std::string_view boldMarker = "**";

} // namespace

// Reduces reasoning text to a single line: strips an enclosing bold pair, then joins the non-blank
// lines with single spaces, so "**Plan**" followed by a line "step one" stays two parts joined as
// "**Plan** step one". Missing or blank text gives nullopt, and the completion branch then falls
// back to the planning title.
std::optional<std::string> ChatViewModel::normalizeCodexThinkingText(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    auto trimmed = unicode::trimmingWhitespace(*text);
    if (trimmed.empty())
        return std::nullopt;
    // More than four graphemes means something stands between the markers. Without that check
    // "***" would pass both tests on overlapping asterisks and size() - 4 would wrap around. The
    // cut counts bytes, which fits because each marker is two ASCII bytes: "**Plan**" has 8, so
    // substr(2, 4) leaves "Plan".
    if (trimmed.starts_with(boldMarker) && trimmed.ends_with(boldMarker) && unicode::graphemeCount(trimmed) > 4)
        trimmed = unicode::trimmingWhitespace(std::string_view(trimmed).substr(2, trimmed.size() - 4));
    std::string joined;
    for (std::string_view line : nonEmptyLines(trimmed)) {
        const auto piece = unicode::trimmingWhitespace(line);
        // A line of blanks trims to nothing; skipping it keeps two separators from meeting in the
        // joined text.
        if (piece.empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += piece;
    }
    // Reached when the bold pair held only blanks: "**  **" has six graphemes, passes the marker
    // check and then trims to nothing.
    if (joined.empty())
        return std::nullopt;
    return joined;
}

// Serves both the start and the end of a command, so the two events build comparable payloads and
// the upsert can pair them. The title stays bare here because the running prefix depends on the
// state.
std::optional<ChatViewModel::CodexToolTracePayload> ChatViewModel::codexToolTracePayload(const CoreCodexJSONItem& item)
{
    if (item.type != commandExecutionItemType)
        return std::nullopt;
    // A missing and a blank command are treated alike: detail stays unset, which also switches off
    // the match by command in the upsert.
    auto command = item.command ? unicode::trimmingWhitespace(*item.command) : std::string();
    return CodexToolTracePayload {
        .toolName = std::string(codexCommandExecutionToolName),
        .title = toolDisplayName(codexCommandExecutionToolName),
        .detail = command.empty() ? std::nullopt : std::optional(std::move(command)),
        .invocationID = item.id,
        .phase = Phase::thinking,
    };
}

void ChatViewModel::upsertCodexToolTrace(const Uuid& chatId, const CodexToolTracePayload& payload, TraceEntry::State state)
{
    // The prefix belongs to the running state only, so the update at the command's end rewrites
    // the title without it.
    const std::string title = state == TraceEntry::State::running ? std::string(runningToolTitlePrefix) + payload.title : payload.title;
    // The line the command's start made: the same id, else a running line with the same
    // command, else a running line named after the tool.
    const auto matching = [payload](const TraceEntry& entry) {
        if (entry.kind != TraceEntry::Kind::tool)
            return false;
        // The payload's id is tested first because two unset ids compare equal, which would match
        // a tool line that has none. A match by id ignores the state.
        if (payload.invocationID && entry.invocationID == payload.invocationID)
            return true;
        // Both fallbacks accept running lines only, so the finished line of an earlier run of the
        // same command is not overwritten through them.
        const bool isRunning = entry.state == TraceEntry::State::running;
        if (payload.detail && entry.detail == payload.detail && isRunning)
            return true;
        return entry.detail == payload.toolName && isRunning;
    };
    upsertTraceEntry(chatId, TraceEntry::Kind::tool, title, payload.detail, state, payload.invocationID, matching);
}

void ChatViewModel::handleCodexStreamEvent(const CoreCodexAgentStreamEvent& event, const Uuid& chatId, const Uuid& runID)
{
    // An event for a run that is no longer active in this chat is dropped before it can touch the
    // trace, the stage or the phase.
    if (!isRunActive(chatId, runID))
        return;
    const auto* json = event.as<CoreCodexAgentStreamEvent::JsonEvent>();
    if (!json)
        return;
    const Event& codex = json->event;

    const auto startPlanning = [&] {
        startThinkingTrace(chatId, codexPlanningTitle);
        syncHiddenActionTaskPhase(chatId, Phase::planning);
    };
    if (codex.as<Event::TurnStarted>()) {
        startPlanning();
        return;
    }
    if (const auto* started = codex.as<Event::ItemStarted>()) {
        if (started->item.type == reasoningItemType) {
            startPlanning();
            return;
        }
        const auto payload = codexToolTracePayload(started->item);
        if (!payload)
            return;
        // Cleared only once a payload exists, so the start of an item that yields no tool line
        // leaves the current thinking line standing.
        clearActiveThinkingTrace(chatId);
        upsertCodexToolTrace(chatId, *payload, TraceEntry::State::running);
        setLiveStage(chatId, std::string(runningToolTitlePrefix) + payload->title, payload->detail);
        syncHiddenActionTaskPhase(chatId, payload->phase);
        return;
    }
    if (const auto* completed = codex.as<Event::ItemCompleted>()) {
        if (completed->item.type == reasoningItemType) {
            const auto text = normalizeCodexThinkingText(completed->item.text);
            // Reasoning that ends without usable text must still close the thinking line opened at
            // its start.
            if (!text) {
                completeActiveThinkingTrace(chatId, codexPlanningTitle);
                return;
            }
            upsertThinkingTrace(chatId, *text, TraceEntry::State::completed);
            syncHiddenActionTaskPhase(chatId, phaseFromStatusText(*text));
            return;
        }
        const auto payload = codexToolTracePayload(completed->item);
        if (!payload)
            return;
        // Only a present, nonzero exit code marks the line failed: 1 gives failed, while 0 or no
        // code gives completed.
        const bool failed = completed->item.exitCode && *completed->item.exitCode != 0;
        upsertCodexToolTrace(chatId, *payload, failed ? TraceEntry::State::failed : TraceEntry::State::completed);
        syncHiddenActionTaskPhase(chatId, payload->phase);
        return;
    }
    if (codex.as<Event::TurnCompleted>()) {
        clearActiveThinkingTrace(chatId);
        setLiveStage(chatId, finalizingStageText, std::nullopt);
        appendTraceEntry(chatId, TraceEntry::Kind::status, finalizingStageText, std::nullopt, TraceEntry::State::running, std::nullopt);
        syncHiddenActionTaskPhase(chatId, Phase::thinking);
        return;
    }
    const auto* turnFailed = codex.as<Event::TurnFailed>();
    const auto* error = codex.as<Event::Error>();
    // Past this check at least one pointer is set, so error can be dereferenced below whenever
    // turnFailed is null.
    if (!turnFailed && !error)
        return;
    clearActiveThinkingTrace(chatId);
    // Blank messages are dropped by the append.
    const auto& message = turnFailed ? turnFailed->message : error->message;
    appendTraceEntry(chatId, TraceEntry::Kind::status, codexRunFailedTitle, message, TraceEntry::State::failed, std::nullopt);
    syncHiddenActionTaskPhase(chatId, Phase::failed);
}

} // namespace tolvin::desktop
