// What a reply keeps of its run: the live trace without placeholders, with finished
// states and plain tool titles, merged with the agent's own record of its tool calls and
// reasoning; and the reply written into the chat card with it.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <span>

namespace tolvin::desktop {

namespace {

using TraceEntry = ChatRunState::TraceEntry;

// The last entry `matches` accepts, searching from the end.
template<typename Predicate>
TraceEntry* lastMatching(std::vector<TraceEntry>& trace, Predicate matches)
{
    // Searching backwards makes the newest match win. The pointer refers into the vector and is
    // valid only until the vector grows, so callers must finish with it before they append.
    const auto found = std::find_if(trace.rbegin(), trace.rend(), matches);
    return found == trace.rend() ? nullptr : &*found;
}

void finishLiveEntry(TraceEntry& entry)
{
    // A reply being stored has no more work in progress, so open entries are closed as completed;
    // other states, such as failed, are kept.
    if (entry.state == TraceEntry::State::running || entry.state == TraceEntry::State::queued)
        entry.state = TraceEntry::State::completed;
    if (entry.kind != TraceEntry::Kind::tool)
        return;
    if (entry.title.starts_with(ChatViewModel::runningToolTitlePrefix))
        entry.title.erase(0, ChatViewModel::runningToolTitlePrefix.size());
    // Compared after the prefix is removed, so a detail that repeats the plain title is dropped as
    // well.
    if (entry.detail == entry.title)
        entry.detail.reset();
}

} // namespace

std::optional<std::string> ChatViewModel::traceScalarString(const std::optional<AnyCodableValue>& value)
{
    // A missing value, or one that holds no string, gives none.
    const std::string* text = value ? value->stringValue() : nullptr;
    return text ? unicode::trimmedUnlessBlank(*text) : std::nullopt;
}

std::vector<ChatViewModel::TraceEntry> ChatViewModel::finalizedPersistedTrace(const std::vector<TraceEntry>& liveTrace,
    const std::vector<AgentObservation>& observations) const
{
    // The result is built in two passes: live entries are copied and finished first, then each
    // observation updates its matching entry or is appended as a new one. The live trace itself
    // stays unchanged.
    std::vector<TraceEntry> trace;
    for (const TraceEntry& entry : liveTrace) {
        if (isTransientTraceScaffold(entry))
            continue;
        trace.push_back(entry);
        finishLiveEntry(trace.back());
    }

    // The span may not ask for more elements than exist, so the count is capped by the size as
    // well as by the limit. Observations beyond the limit are ignored.
    const size_t merged = std::min(observations.size(), observationMergeLimit);
    for (const AgentObservation& observation : std::span(observations).first(merged)) {
        const auto state = observation.error ? TraceEntry::State::failed : TraceEntry::State::completed;
        const Date time = observation.completedAt.value_or(observation.startedAt.value_or(m_now()));

        if (observation.toolName == codexReasoningToolName) {
            const auto text = traceScalarString(observation.output);
            // Reasoning without text has nothing to show and is skipped, whereas a tool call
            // without input text still gets an entry below.
            if (!text)
                continue;
            const auto summary = summarizeTraceThinking(*text);
            // The live line of the same reasoning holds its text as the stream showed it:
            // without the bold wrapping and with its lines joined.
            const auto shown = normalizeCodexThinkingText(text);
            // The live entry may hold the raw text, only its summary as title, or the text as
            // streamed, so one agreeing form is enough. Without this match the same reasoning
            // would appear twice.
            TraceEntry* entry = lastMatching(trace, [&](const TraceEntry& candidate) {
                return candidate.kind == TraceEntry::Kind::thinking
                    && (candidate.detail == text || candidate.title == summary || candidate.detail == shown);
            });
            if (!entry) {
                trace.push_back(TraceEntry { .id = Uuid::random(), .kind = TraceEntry::Kind::thinking, .title = summary, .detail = text,
                    .state = state, .timestamp = time, .invocationID = std::nullopt });
                continue;
            }
            // The agent's record replaces what the stream showed, while the entry keeps its
            // identifier and its place in the trace.
            entry->title = summary;
            entry->detail = text;
            entry->state = state;
            entry->timestamp = time;
            continue;
        }

        const auto title = toolDisplayName(observation.toolName);
        const auto errorText = observation.error ? unicode::trimmingWhitespace(*observation.error) : std::string();
        const auto inputText = traceScalarString(observation.input);
        // A tool call is matched by its input text, which the live entry carries as its detail.
        // Without input text there is nothing to compare, so the call is appended.
        TraceEntry* entry = inputText ? lastMatching(trace, [&](const TraceEntry& candidate) {
            return candidate.kind == TraceEntry::Kind::tool && candidate.detail == inputText;
        })
                                      : nullptr;
        if (!entry) {
            // An appended call shows its error text if it has one and otherwise no detail; its
            // input is not kept.
            trace.push_back(TraceEntry { .id = Uuid::random(), .kind = TraceEntry::Kind::tool, .title = title,
                .detail = errorText.empty() ? std::nullopt : std::optional(errorText), .state = state, .timestamp = time,
                .invocationID = std::nullopt });
            continue;
        }
        entry->title = title;
        entry->state = state;
        entry->timestamp = time;
        // The error takes the place of the input as detail. Without an error, a detail that merely
        // names the tool is removed because the title already does that.
        if (!errorText.empty())
            entry->detail = errorText;
        else if (entry->detail == observation.toolName)
            entry->detail.reset();
    }

    // Trimmed after merging so that appended observations count too. The oldest entries go first:
    // with a limit of 3, five entries lose their first two. The size test keeps the subtraction
    // from reaching before the beginning.
    if (trace.size() > traceLimit)
        trace.erase(trace.begin(), trace.end() - traceLimit);
    return trace;
}

void ChatViewModel::appendAssistantMessage(const std::string& reply, const Uuid& chatId, const std::optional<node::ChatMessage::RunContext>& run)
{
    // The message is complete before the chat is touched, so the update only has to append it.
    const node::ChatMessage message { .id = Uuid::random(),
        .role = node::ChatMessage::Role::assistant,
        .kind = node::ChatMessage::Kind::message,
        .text = reply,
        .imagePaths = std::nullopt,
        .run = run,
        .guidance = std::nullopt };
    updateChatContent(chatId, [&](node::ChatContent& chat) { chat.messages.push_back(message); });
}

} // namespace tolvin::desktop
