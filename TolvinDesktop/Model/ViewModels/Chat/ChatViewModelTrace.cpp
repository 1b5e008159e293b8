// A chat's live trace: the short list of status, thinking and tool lines shown under the
// streaming reply while a run is active, and the live stage line above it. Every producer
// goes through these operations, so one set of rules holds: placeholders ("scaffolds")
// give way to the first real line, an identical line is never appended twice in a row, at
// most one thinking line is live, and only the newest 24 entries stay.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>

namespace tolvin::desktop {

namespace {

using TraceEntry = ChatRunState::TraceEntry;

// Erasing shifts the entries that follow, so the callers do this before they look up a pointer or
// iterator into the trace.
void clearScaffolds(ChatRunState& state)
{
    std::erase_if(state.trace, ChatViewModel::isTransientTraceScaffold);
}

// Drops from the front, where the oldest entries are: with a limit of 24, a trace of 26 loses its
// first two. The size test is needed because end() minus the limit would otherwise point before
// the start of a shorter trace.
void applyTraceLimit(ChatRunState& state)
{
    if (state.trace.size() > ChatViewModel::traceLimit)
        state.trace.erase(state.trace.begin(), state.trace.end() - ChatViewModel::traceLimit);
}

// The pointer leads into the vector and is good only until the next insertion or erase. An id
// whose entry has been trimmed away gives null, and the thinking functions then open a new line.
TraceEntry* entryWithId(ChatRunState& state, const std::optional<Uuid>& id)
{
    if (!id)
        return nullptr;
    const auto found = std::find_if(state.trace.begin(), state.trace.end(), [&](const TraceEntry& entry) { return entry.id == *id; });
    return found == state.trace.end() ? nullptr : &*found;
}

// The id and timestamp are left out on purpose: each candidate gets a fresh id and the current
// time, so comparing them would make no two lines equal.
bool sameLine(const TraceEntry& a, const TraceEntry& b)
{
    return a.kind == b.kind && a.title == b.title && a.detail == b.detail && a.state == b.state && a.invocationID == b.invocationID;
}

// The entry an append or upsert would add: trimmed, blank parts none; none for a blank title.
std::optional<TraceEntry> candidateEntry(TraceEntry::Kind kind, std::string_view title, const std::optional<std::string>& detail,
    TraceEntry::State state, const std::optional<std::string>& invocationID, Date now)
{
    auto trimmedTitle = unicode::trimmingWhitespace(title);
    if (trimmedTitle.empty())
        return std::nullopt;
    return TraceEntry { .id = Uuid::random(),
        .kind = kind,
        .title = std::move(trimmedTitle),
        .detail = unicode::trimmedUnlessBlank(detail),
        .state = state,
        .timestamp = now,
        .invocationID = unicode::trimmedUnlessBlank(invocationID) };
}

} // namespace

// Both the kind and the title must fit. A tool or thinking line with one of these titles is real
// output and is never removed as a placeholder.
bool ChatViewModel::isTransientTraceScaffold(const TraceEntry& entry)
{
    static constexpr std::array<std::string_view, 3> scaffoldTitles {
        "Codex is thinking\u2026",
        "Claude Code is thinking\u2026",
        finalizingStageText,
    };
    if (entry.kind != TraceEntry::Kind::status)
        return false;
    // The title is trimmed before the comparison, so surrounding whitespace does not turn a
    // placeholder into a lasting line.
    const auto title = unicode::trimmingWhitespace(entry.title);
    return title.starts_with(startingTracePrefix) || std::ranges::find(scaffoldTitles, title) != scaffoldTitles.end();
}

// Thinking that yields no summary still gets a title, since the line would otherwise be shown
// without text.
std::string ChatViewModel::summarizeTraceThinking(std::string_view rawThinking)
{
    auto summary = quickSummary(rawThinking);
    return summary.empty() ? std::string(defaultThinkingSummary) : summary;
}

void ChatViewModel::appendTraceEntry(const Uuid& chatId, TraceEntry::Kind kind, std::string_view title,
    const std::optional<std::string>& detail, TraceEntry::State state, const std::optional<std::string>& invocationID)
{
    // The candidate is built outside the mutation, so a blank title leaves the run state
    // untouched.
    auto entry = candidateEntry(kind, title, detail, state, invocationID, m_now());
    if (!entry)
        return;
    mutateRunState(chatId, [entry = std::move(*entry)](ChatRunState& run) {
        // Only the last entry is compared. Sending A, A, B, A leaves A, B, A, so a step that truly
        // happens again later still shows.
        if (!run.trace.empty() && sameLine(run.trace.back(), entry))
            return;
        // A real line removes every placeholder, while a new placeholder leaves the existing ones
        // in place.
        if (!isTransientTraceScaffold(entry))
            clearScaffolds(run);
        run.trace.push_back(entry);
        applyTraceLimit(run);
    });
}

// Updates the entry the caller's predicate accepts, or appends one if none fits. The predicate
// must hold a callable: invoking an empty std::function throws. Unlike appendTraceEntry, this does
// not compare the new line with the last one.
void ChatViewModel::upsertTraceEntry(const Uuid& chatId, TraceEntry::Kind kind, std::string_view title,
    const std::optional<std::string>& detail, TraceEntry::State state, const std::optional<std::string>& invocationID,
    const std::function<bool(const TraceEntry&)>& matching)
{
    auto entry = candidateEntry(kind, title, detail, state, invocationID, m_now());
    if (!entry)
        return;
    mutateRunState(chatId, [entry = std::move(*entry), matching](ChatRunState& run) {
        if (!isTransientTraceScaffold(entry))
            clearScaffolds(run);
        // Searches from the newest entry backwards, so when several fit, the latest one is
        // updated.
        const auto found = std::find_if(run.trace.rbegin(), run.trace.rend(), matching);
        if (found == run.trace.rend()) {
            run.trace.push_back(entry);
        } else {
            // The fields are copied one by one so that the entry keeps its id and its place in the
            // list. A tool line that goes from running to completed therefore changes where it
            // stands. A missing detail or invocation id replaces the old value too.
            found->kind = entry.kind;
            found->title = entry.title;
            found->detail = entry.detail;
            found->state = entry.state;
            found->invocationID = entry.invocationID;
            found->timestamp = entry.timestamp;
        }
        applyTraceLimit(run);
    });
}

// Changes only the stage line above the trace and adds no entry. A blank title is ignored, so the
// previous stage stays; a missing or blank raw text is replaced by the title.
void ChatViewModel::setLiveStage(const Uuid& chatId, std::string_view title, const std::optional<std::string>& raw)
{
    auto trimmedTitle = unicode::trimmingWhitespace(title);
    if (trimmedTitle.empty())
        return;
    auto stageRaw = unicode::trimmedUnlessBlank(raw).value_or(trimmedTitle);
    mutateRunState(chatId, [title = std::move(trimmedTitle), raw = std::move(stageRaw), now = m_now()](ChatRunState& run) {
        run.thinkingTraceActive = true;
        run.streamingThinking = title;
        run.streamingThinkingRaw = raw;
        run.lastThinkingTraceAt = now;
    });
}

// Opens the live thinking line, or renames the one that is already live, so repeated calls do not
// pile up entries.
void ChatViewModel::startThinkingTrace(const Uuid& chatId, std::string_view title)
{
    auto trimmedTitle = unicode::trimmingWhitespace(title);
    if (trimmedTitle.empty())
        return;
    mutateRunState(chatId, [title = std::move(trimmedTitle), now = m_now()](ChatRunState& run) {
        run.thinkingTraceActive = true;
        run.streamingThinking = title;
        run.streamingThinkingRaw = title;
        run.lastThinkingTraceAt = now;
        // Must come before the lookup below, because erasing entries would leave the returned
        // pointer on the wrong element.
        clearScaffolds(run);
        if (TraceEntry* active = entryWithId(run, run.activeThinkingTraceID)) {
            // The detail is not touched, so thinking text stored earlier by upsertThinkingTrace
            // survives a change of title.
            active->title = title;
            active->state = TraceEntry::State::running;
            active->timestamp = now;
        } else {
            TraceEntry entry { .id = Uuid::random(), .kind = TraceEntry::Kind::thinking, .title = title, .detail = std::nullopt,
                .state = TraceEntry::State::running, .timestamp = now, .invocationID = std::nullopt };
            // Remembering the id is what makes later calls update this line instead of adding
            // another.
            run.activeThinkingTraceID = entry.id;
            run.trace.push_back(std::move(entry));
        }
        applyTraceLimit(run);
    });
}

// The line carries the short summary as its title and the full text as its detail. The text
// replaces what was there and is not added to it, so callers pass the whole thinking so far, not
// the latest piece.
void ChatViewModel::upsertThinkingTrace(const Uuid& chatId, std::string_view rawThinking, TraceEntry::State state)
{
    auto text = unicode::trimmingWhitespace(rawThinking);
    if (text.empty())
        return;
    auto summary = summarizeTraceThinking(text);
    mutateRunState(chatId, [text = std::move(text), summary = std::move(summary), state, now = m_now()](ChatRunState& run) {
        const bool isRunning = state == TraceEntry::State::running;
        run.thinkingTraceActive = isRunning;
        run.streamingThinkingRaw = text;
        run.streamingThinking = summary;
        run.lastThinkingTraceAt = now;
        clearScaffolds(run);
        // Two running updates followed by a completed one all land on the same entry. Once that id
        // is released, the next update starts a new line.
        if (TraceEntry* active = entryWithId(run, run.activeThinkingTraceID)) {
            active->title = summary;
            active->detail = text;
            active->state = state;
            active->timestamp = now;
        } else {
            TraceEntry entry { .id = Uuid::random(), .kind = TraceEntry::Kind::thinking, .title = summary, .detail = text,
                .state = state, .timestamp = now, .invocationID = std::nullopt };
            // Thinking that arrives already finished, with no live line, is added as a closed
            // entry and never becomes the live one.
            if (isRunning)
                run.activeThinkingTraceID = entry.id;
            run.trace.push_back(std::move(entry));
        }
        if (!isRunning)
            run.activeThinkingTraceID.reset();
        applyTraceLimit(run);
    });
}

// Forgets which line is live without changing its state or the stage. The next thinking update
// then opens a new line, while completeActiveThinkingTrace can still find the old one by its
// running state.
void ChatViewModel::clearActiveThinkingTrace(const Uuid& chatId)
{
    mutateRunState(chatId, [](ChatRunState& run) { run.activeThinkingTraceID.reset(); });
}

void ChatViewModel::completeActiveThinkingTrace(const Uuid& chatId, std::string_view fallbackTitle)
{
    mutateRunState(chatId, [fallback = unicode::trimmingWhitespace(fallbackTitle), now = m_now()](ChatRunState& run) {
        TraceEntry* target = entryWithId(run, run.activeThinkingTraceID);
        // When the id is missing or its entry has been trimmed, the newest thinking line that is
        // still running is closed instead.
        if (!target) {
            const auto running = std::find_if(run.trace.rbegin(), run.trace.rend(), [](const TraceEntry& entry) {
                return entry.kind == TraceEntry::Kind::thinking && entry.state == TraceEntry::State::running;
            });
            target = running == run.trace.rend() ? nullptr : &*running;
        }
        if (target) {
            // The fallback fills only a blank title; a line that already has a summary keeps it.
            if (unicode::trimmingWhitespace(target->title).empty() && !fallback.empty())
                target->title = fallback;
            target->state = TraceEntry::State::completed;
            target->timestamp = now;
        }
        // Reset even when there was no line to close, so the chat never stays marked as thinking
        // after this call.
        run.activeThinkingTraceID.reset();
        run.thinkingTraceActive = false;
    });
}

} // namespace tolvin::desktop
