// Claude Code's live events as the chat shows them: the runner's status lines, and the
// agent's streamed JSON output (one object per line) turned into the streaming reply, the
// thinking line, one tool line per tool started and the stage texts between steps. Also
// the tables the Codex side and the kept trace share: tool display names and the phases
// of a delegated task read from tool names and status texts.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace tolvin::desktop {

namespace {

using TraceEntry = ChatRunState::TraceEntry;
using Phase = ChatViewModel::TaskPhase;

// Names are compared exactly, case included. The array size must match the rows: one row too many
// does not compile, and one too few leaves an empty pair that would match an empty tool name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 26> toolDisplayNames { {
    { "codex_reasoning", "planning" },
    { "codex_command_execution", "command execution" },
    { "search_cards", "searching the board" },
    { "grep_cards", "running exact card search" },
    { "list_card_metadata", "listing card metadata" },
    { "get_card_content", "loading card content" },
    { "search_in_card", "searching inside cards" },
    { "list_tools", "listing available tools" },
    { "agentic_web_search", "searching the web" },
    { "agentic_web_deep_search", "deep searching the web" },
    { "twitter_search", "searching X posts and trends" },
    { "fast_web_query", "running a fast web query" },
    { "fetch_url", "opening a web page" },
    { "tool_details", "loading tool details" },
    { "list_card_layouts", "loading card layouts" },
    { "get_group_layout", "loading group layout" },
    { "ask_user", "requesting input" },
    { "propose_options", "showing choices" },
    { "edit_cards", "editing cards" },
    { "delete_cards", "deleting cards" },
    { "resize_cards", "resizing cards" },
    { "focus_card", "focusing a card" },
    { "screenshot", "capturing a screenshot" },
    { "viewport_state", "reading viewport state" },
    { "download_file", "downloading a file" },
    { "python_exec", "running python" },
} };

// Tools not named here give `thinking`.
constexpr std::array<std::pair<std::string_view, Phase>, 25> toolPhases { {
    { "search_cards", Phase::searching },
    { "grep_cards", Phase::searching },
    { "list_card_metadata", Phase::searching },
    { "get_card_content", Phase::searching },
    { "search_in_card", Phase::searching },
    { "fast_web_query", Phase::searching },
    { "agentic_web_search", Phase::searching },
    { "agentic_web_deep_search", Phase::searching },
    { "twitter_search", Phase::searching },
    { "fetch_url", Phase::searching },
    { "download_file", Phase::searching },
    { "tool_details", Phase::searching },
    { "list_tools", Phase::searching },
    { "ask_user", Phase::thinking },
    { "propose_options", Phase::thinking },
    { "invoke_html_public_function", Phase::thinking },
    { "edit_cards", Phase::editing },
    { "create_cards", Phase::editing },
    { "delete_cards", Phase::editing },
    { "group_cards", Phase::editing },
    { "resize_cards", Phase::editing },
    { "compile_html", Phase::editing },
    { "create_slide", Phase::editing },
    { "generate_image", Phase::editing },
    { "parse_pdf", Phase::editing },
} };

// Tried in order on the lower-cased text; the first rule with a substring found wins,
// and a text matching none is `thinking`.
struct StatusPhaseRule {
    // A rule with fewer than five substrings leaves the remaining slots as empty views, which the
    // search has to skip.
    std::array<std::string_view, 5> substrings;
    Phase phase;
};
// Order decides when several match: "Search failed" is `failed`, not `searching`. "loading card
// content" and "listing card metadata" are display names from the table above that lack the word
// "search", so rewording them there means changing them here too.
constexpr std::array<StatusPhaseRule, 5> statusPhaseRules { {
    { { "fail" }, Phase::failed },
    { { "done" }, Phase::done },
    { { "plan" }, Phase::planning },
    { { "search", "loading card content", "listing card metadata" }, Phase::searching },
    { { "edit", "create", "delete", "group", "resize" }, Phase::editing },
} };

// The result points into `object` and is valid no longer than it. Null covers a missing key as
// well as a value that is not a string, so callers need one test.
const std::string* stringMember(const AnyCodableValue& object, std::string_view key)
{
    const AnyCodableValue* member = object[key];
    return member ? member->stringValue() : nullptr;
}

// Anything but an object gives null, so the result can be searched for members without a further
// check.
const AnyCodableValue* objectMember(const AnyCodableValue& object, std::string_view key)
{
    const AnyCodableValue* member = object[key];
    return member && member->isObject() ? member : nullptr;
}

// The "thinking" text of the first thinking block of an assistant message.
const std::string* assistantThinking(const AnyCodableValue& line)
{
    // Each level may be missing or of another shape; the lookup then ends in null instead of
    // failing.
    const AnyCodableValue* message = objectMember(line, "message");
    const AnyCodableValue* content = message ? (*message)["content"] : nullptr;
    const auto* blocks = content ? content->arrayValue() : nullptr;
    if (!blocks)
        return nullptr;
    // The search ends at the first thinking block, even if that block has no usable text.
    for (const AnyCodableValue& block : *blocks) {
        const std::string* type = stringMember(block, "type");
        if (type && *type == "thinking")
            return stringMember(block, "thinking");
    }
    return nullptr;
}

} // namespace

// A tool without a row still gets a readable name: "create_cards" becomes "running create cards".
std::string ChatViewModel::toolDisplayName(std::string_view toolName)
{
    for (const auto& [name, displayName] : toolDisplayNames) {
        if (name == toolName)
            return std::string(displayName);
    }
    std::string spaced(toolName);
    std::ranges::replace(spaced, '_', ' ');
    return "running " + spaced;
}

// Works on the raw tool name, not on the display name. No name and an unlisted one, such as
// "screenshot", both give `thinking`.
ChatViewModel::TaskPhase ChatViewModel::hiddenActionTaskPhase(const std::optional<std::string>& toolName)
{
    if (toolName) {
        for (const auto& [name, phase] : toolPhases) {
            if (name == *toolName)
                return phase;
        }
    }
    return Phase::thinking;
}

// Lower-casing first lets "Planning the edits" match "plan", which is tried before "edit", so the
// phase is `planning`. Substrings also match inside longer words.
ChatViewModel::TaskPhase ChatViewModel::phaseFromStatusText(std::string_view text)
{
    const std::string lowered = unicode::lowercased(text);
    for (const auto& rule : statusPhaseRules) {
        for (std::string_view substring : rule.substrings) {
            // An empty slot would be found at the start of any text and make its rule win, so it
            // is passed over.
            if (!substring.empty() && lowered.find(substring) != std::string::npos)
                return rule.phase;
        }
    }
    return Phase::thinking;
}

// May be called for any chat: one without a hidden action task is left alone, which is why the
// stream handlers call it without checking. The phase is passed on even if it has not changed.
void ChatViewModel::syncHiddenActionTaskPhase(const Uuid& chatId, TaskPhase phase)
{
    if (!hiddenActionTaskByChatID.contains(chatId))
        return;
    if (ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr)
        agents->updateDelegatedActionTask(chatId, phase);
}

// Blank lines, invalid JSON and JSON that is not an object, such as a bare number or a list, all
// give nullopt, so callers can look up members at once.
std::optional<AnyCodableValue> ChatViewModel::parseClaudeJSONLine(std::string_view line)
{
    const auto text = unicode::trimmingWhitespace(line);
    if (text.empty())
        return std::nullopt;
    auto value = parseJSONIfValid(std::string_view(text));
    if (!value || !value->isObject())
        return std::nullopt;
    return value;
}

// Names a tool call for its trace line. The block's own id is preferred; failing that, the block's
// index in the event is used under another prefix. With neither, the trace entry gets no
// invocation ID.
std::optional<std::string> ChatViewModel::claudeToolInvocationID(const AnyCodableValue& block, const AnyCodableValue& eventPayload)
{
    if (const std::string* id = stringMember(block, "id"))
        return std::string(claudeToolInvocationPrefix) + *id;
    const AnyCodableValue* index = eventPayload["index"];
    if (!index)
        return std::nullopt;
    // A fraction is cut toward zero; a number that is not finite or lies beyond 64 bits
    // names no block.
    auto whole = index->intValue();
    // The integer reading is tried first because a double holds whole numbers exactly only up to
    // 2^53. An index of 2.9 goes through the double and gives 2.
    if (!whole)
        whole = index->doubleValue() ? NumberText::truncatedInteger(*index->doubleValue()) : std::nullopt;
    if (!whole)
        return std::nullopt;
    return std::string(claudeContentBlockInvocationPrefix) + std::to_string(*whole);
}

// Trims the text and folds each pair of newlines into one, so "a", a blank line and "b" become two
// adjacent lines. Blank text gives nullopt, which tells callers to leave the thinking line as it
// is.
std::optional<std::string> ChatViewModel::normalizeClaudeThinkingText(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    const auto trimmed = unicode::trimmingWhitespace(*text);
    std::string normalized;
    normalized.reserve(trimmed.size());
    // Pairs are taken from the left: two newlines leave one, three or four leave two. Going byte
    // by byte is sound in UTF-8, where the newline byte never occurs inside a longer character.
    for (size_t i = 0; i < trimmed.size(); ++i) {
        normalized += trimmed[i];
        if (trimmed[i] == '\n' && i + 1 < trimmed.size() && trimmed[i + 1] == '\n')
            ++i;
    }
    if (normalized.empty())
        return std::nullopt;
    return normalized;
}

// Entry point for events posted to the main loop by `eventForwarder`. An event can arrive after
// its run has ended or been replaced, so the run is checked before anything in the chat is
// changed. Lines from stderr are dropped.
void ChatViewModel::handleClaudeStreamEvent(const CoreClaudeAgentStreamEvent& event, const Uuid& chatId, const Uuid& runID)
{
    if (!isRunActive(chatId, runID) || event.as<CoreClaudeAgentStreamEvent::StderrLine>())
        return;

    if (const auto* status = event.as<CoreClaudeAgentStreamEvent::Status>()) {
        const auto text = unicode::trimmingWhitespace(status->text);
        if (text.empty())
            return;
        // The live thinking is cleared before the stage is set, so that the status text takes its
        // place.
        clearActiveThinkingTrace(chatId);
        setLiveStage(chatId, text, std::nullopt);
        appendTraceEntry(chatId, TraceEntry::Kind::status, text, std::nullopt, TraceEntry::State::running, std::nullopt);
        syncHiddenActionTaskPhase(chatId, phaseFromStatusText(text));
        return;
    }

    const auto* output = event.as<CoreClaudeAgentStreamEvent::StdoutLine>();
    // `type` below points into `line`, which therefore has to stay a local of this function.
    const auto line = output ? parseClaudeJSONLine(output->text) : std::nullopt;
    const std::string* type = line ? stringMember(*line, "type") : nullptr;
    if (!type)
        return;
    // An assistant line contributes its thinking alone. The reply text is built from the
    // `text_delta` pieces and is not taken from here.
    if (*type == "assistant") {
        const std::string* thinking = assistantThinking(*line);
        const auto text = normalizeClaudeThinkingText(thinking ? std::optional(*thinking) : std::nullopt);
        if (!text)
            return;
        upsertThinkingTrace(chatId, *text, TraceEntry::State::running);
        syncHiddenActionTaskPhase(chatId, phaseFromStatusText(*text));
        return;
    }
    // The wrapped event sits under "event"; a line of any other type is ignored.
    if (*type != "stream_event")
        return;
    if (const AnyCodableValue* streamEvent = objectMember(*line, "event"))
        handleClaudeStreamingEvent(*streamEvent, chatId);
}

// Does not check the run itself and relies on the caller having done so. It reacts to a block's
// start, its deltas and the message's stop reason; other event types change nothing.
void ChatViewModel::handleClaudeStreamingEvent(const AnyCodableValue& event, const Uuid& chatId)
{
    const std::string* eventType = stringMember(event, "type");
    if (!eventType)
        return;

    // A stage text shows as the live thinking line only while no thinking is live.
    const auto showStage = [&](const std::string& text) {
        // Both the shown and the raw thinking text are set, so the two agree while a stage is on
        // display.
        mutateRunState(chatId, [text](ChatRunState& run) {
            if (run.thinkingTraceActive)
                return;
            run.streamingThinking = text;
            run.streamingThinkingRaw = text;
        });
    };

    // Text blocks and named tool calls are handled here. A thinking block's start does nothing, as
    // its text comes with the deltas.
    if (*eventType == "content_block_start") {
        const AnyCodableValue* block = objectMember(event, "content_block");
        const std::string* blockType = block ? stringMember(*block, "type") : nullptr;
        if (!blockType)
            return;
        if (*blockType == "text") {
            // The reply now takes over from the thinking, so the active flag is dropped and later
            // stage texts can show again. The break is added only to a reply that has text and
            // does not already end in one, so the first block starts without a gap.
            const auto run = readRunState(chatId);
            if (run && run->thinkingTraceActive)
                mutateRunState(chatId, [](ChatRunState& state) { state.thinkingTraceActive = false; });
            // Each text block is a reply of its own (one before a tool call, one after):
            // a paragraph break keeps "…the CLI." and "Done." from running together.
            if (run && !run->streamingResponse.empty() && !run->streamingResponse.ends_with("\n\n"))
                mutateRunState(chatId, [](ChatRunState& state) { state.streamingResponse += "\n\n"; });
            return;
        }
        const std::string* name = stringMember(*block, "name");
        if (*blockType != "tool_use" || !name || name->empty())
            return;
        // Must come before `showStage`, which writes nothing while a thinking trace is active.
        clearActiveThinkingTrace(chatId);
        const std::string title = std::string(runningToolTitlePrefix) + toolDisplayName(*name);
        showStage(title);
        appendTraceEntry(chatId, TraceEntry::Kind::tool, title, *name, TraceEntry::State::running, claudeToolInvocationID(*block, event));
        // The phase comes from the tool's raw name, so the wording of the title has no influence
        // on it.
        syncHiddenActionTaskPhase(chatId, hiddenActionTaskPhase(*name));
        return;
    }

    // Thinking and text pieces are handled; other deltas, such as a tool's input arriving in
    // parts, are ignored.
    if (*eventType == "content_block_delta") {
        const AnyCodableValue* delta = objectMember(event, "delta");
        const std::string* deltaType = delta ? stringMember(*delta, "type") : nullptr;
        if (!deltaType)
            return;
        if (*deltaType == "thinking_delta") {
            const std::string* piece = stringMember(*delta, "thinking");
            if (!piece || piece->empty())
                return;
            // The piece is joined to the raw text so far before normalizing, so the line shows the
            // thought as a whole and not its latest fragment.
            const auto before = readRunState(chatId);
            const auto text = normalizeClaudeThinkingText((before ? before->streamingThinkingRaw : std::string()) + *piece);
            if (text)
                upsertThinkingTrace(chatId, *text, TraceEntry::State::running);
            // Read again after the update, and judged on the live line instead of the piece, where
            // a word like "search" may arrive cut in two.
            if (const auto after = readRunState(chatId))
                syncHiddenActionTaskPhase(chatId, phaseFromStatusText(after->streamingThinking));
            return;
        }
        const std::string* piece = stringMember(*delta, "text");
        if (*deltaType != "text_delta" || !piece || piece->empty())
            return;
        // The update time moves with each non-empty text piece and is not touched by thinking
        // pieces.
        mutateRunState(chatId, [piece = *piece, now = m_now()](ChatRunState& run) {
            run.streamingResponse += piece;
            run.streamingResponseUpdatedAt = now;
        });
        return;
    }

    // Announces what follows a finished message: `tool_use` means the turn goes on, `end_turn`
    // that the reply is being completed. Any other stop reason leaves the display unchanged.
    if (*eventType == "message_delta") {
        const AnyCodableValue* delta = objectMember(event, "delta");
        const std::string* stopReason = delta ? stringMember(*delta, "stop_reason") : nullptr;
        if (!stopReason || (*stopReason != "tool_use" && *stopReason != "end_turn"))
            return;
        const std::string stage(*stopReason == "tool_use" ? continuingStageText : finalizingStageText);
        clearActiveThinkingTrace(chatId);
        showStage(stage);
        appendTraceEntry(chatId, TraceEntry::Kind::status, stage, std::nullopt, TraceEntry::State::running, std::nullopt);
        // The phase is given directly, so words in the stage text cannot decide it.
        syncHiddenActionTaskPhase(chatId, Phase::thinking);
    }
}

} // namespace tolvin::desktop
