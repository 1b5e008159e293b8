/*
 * Turns a chat turn's trace entries into display cards and derives each card's texts, colour and
 * state from its entries on demand. The summary cuts the trace to its newest entries, and one pass
 * over them opens and closes groups as the phase changes. Nothing is cached, so a group's answers
 * follow its entries at the moment of the call. Headline, supporting text and rows all go through
 * the same title and detail normalisers, which is what makes comparing them with each other
 * meaningful.
 */
#include "Model/ViewModels/ChatPanel/ChatTraceTimeline.hpp"

#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

using TraceEntry = node::ChatMessage::TraceEntry;
using State = TraceEntry::State;

Uuid ChatTraceGroup::id() const
{
    // An empty group gets a new id on each call, so two calls on it do not match.
    return entries.empty() ? Uuid::random() : entries.front().id;
}

State ChatTraceGroup::state() const
{
    // The order of this list is the precedence: entries that are completed, running and failed
    // make the whole group failed. Info is left out of the list because it is the fallback.
    for (const State state : { State::failed, State::running, State::queued, State::completed }) {
        if (std::ranges::any_of(entries, [state](const TraceEntry& entry) { return entry.state == state; }))
            return state;
    }
    return State::info;
}

std::string ChatTraceGroup::normalizedTitle(std::string_view title)
{
    // "Running tests" becomes "tests", and a title of just "Running " becomes empty, so callers
    // must expect an empty result.
    return unicode::trimmingWhitespace(substrings::replacingAll(title, "Running ", ""));
}

std::optional<std::string> ChatTraceGroup::normalizedDetail(const std::optional<std::string>& detail)
{
    if (!detail)
        return std::nullopt;
    std::string trimmed = unicode::trimmingWhitespace(*detail);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

std::string ChatTraceGroup::latestMeaningfulText(std::string_view fallback) const
{
    // Walks from the newest entry back. Within one entry the title wins over the detail, and an
    // older entry is reached only when the newer ones have neither.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::string title = normalizedTitle(entry->title);
        if (!title.empty())
            return title;
        if (auto detail = normalizedDetail(entry->detail))
            return *detail;
    }
    return std::string(fallback);
}

std::string_view ChatTraceGroup::defaultHeadline(Kind kind)
{
    switch (kind) {
    case Kind::planning:
        return "Thinking";
    case Kind::tool:
        return "Tool";
    case Kind::response:
        return "Finalizing response";
    case Kind::steer:
        return "Steer queued";
    }
    return "";
}

std::string_view ChatTraceGroup::label() const
{
    switch (kind) {
    case Kind::planning:
        return "Planning";
    case Kind::tool:
        return "Tool";
    case Kind::response:
        return "Responding";
    case Kind::steer:
        return "Steer";
    }
    return "";
}

std::string_view ChatTraceGroup::iconName() const
{
    switch (kind) {
    case Kind::planning:
        return "sparkles";
    case Kind::tool:
        return "hammer";
    case Kind::response:
        return "text.bubble";
    case Kind::steer:
        return "arrow.triangle.branch";
    }
    return "";
}

std::string ChatTraceGroup::headline() const
{
    if (kind != Kind::tool)
        return latestMeaningfulText(defaultHeadline(kind));
    // A tool card is named after its tool entry, not its newest one, so the headline stays put
    // while status entries are appended behind it.
    const auto tool = std::ranges::find(entries, TraceEntry::Kind::tool, &TraceEntry::kind);
    if (tool != entries.end())
        return normalizedTitle(tool->title);
    return latestMeaningfulText(defaultHeadline(kind));
}

std::optional<std::string> ChatTraceGroup::supportingText() const
{
    if (kind == Kind::tool) {
        // A tool titled "Running grep" with detail "3 files", followed by a status "Reading", has
        // the headline "grep" and the supporting text "Reading". Without that status the newest
        // text equals the headline, so the search below finds "3 files".
        std::string latest = latestMeaningfulText("");
        if (!latest.empty() && latest != headline())
            return latest;
        for (const TraceEntry& entry : entries) {
            if (auto detail = normalizedDetail(entry.detail))
                return detail;
        }
        return std::nullopt;
    }
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (auto detail = normalizedDetail(entry->detail))
            return detail;
    }
    return std::nullopt;
}

std::vector<std::string> ChatTraceGroup::secondaryRows() const
{
    const std::string head = headline();
    std::vector<std::string> rows;
    // Rows are taken from the oldest entry on. An entry with neither a usable title nor a detail
    // adds no row and does not count towards the limit.
    for (const TraceEntry& entry : entries) {
        if (rows.size() == ChatTraceTimeline::secondaryRowLimit)
            break;
        std::string title = normalizedTitle(entry.title);
        if (!title.empty() && title != head)
            rows.push_back(std::move(title));
        else if (auto detail = normalizedDetail(entry.detail))
            rows.push_back(std::move(*detail));
    }
    return rows;
}

std::string_view ChatTraceGroup::stateLabel(State state)
{
    switch (state) {
    case State::queued:
        return "Queued";
    case State::running:
        return "Running";
    case State::completed:
        return "Done";
    case State::failed:
        return "Failed";
    case State::info:
        return "Info";
    }
    return "";
}

Rgba ChatTraceGroup::stateColor(State state)
{
    switch (state) {
    case State::queued:
        return { 0, 0, 0, 0.38 };
    case State::running:
        return { 0, 0, 0, 0.55 };
    case State::completed:
        // The divisor is a double because integer division would turn these channels into 0.
        return { 46 / 255.0, 125 / 255.0, 79 / 255.0, 1 };
    case State::failed:
        return { 163 / 255.0, 47 / 255.0, 47 / 255.0, 1 };
    case State::info:
        return { 0, 0, 0, 0.45 };
    }
    return { 0, 0, 0, 1 };
}

std::span<const TraceEntry> ChatTraceTimeline::visibleEntries(const std::vector<TraceEntry>& entries)
{
    // The span points into the caller's vector, which must stay alive and unchanged while it is
    // used. With 15 entries it covers the 4th to the 15th.
    const std::span<const TraceEntry> all(entries);
    return entries.size() > visibleEntryLimit ? all.last(visibleEntryLimit) : all;
}

bool ChatTraceTimeline::isResponseTrace(const TraceEntry& entry)
{
    const std::string title = unicode::lowercased(entry.title);
    return title.find("finalizing") != std::string::npos || title.find("response") != std::string::npos
        || title.find("end turn") != std::string::npos;
}

// Folds the entries in order, keeping one open group in `pending`. For example thinking, tool,
// status, tool, steer, status gives planning, tool with two entries, tool, steer and a last
// planning or response group.
std::vector<ChatTraceGroup> ChatTraceTimeline::buildGroups(std::span<const TraceEntry> entries)
{
    using Kind = ChatTraceGroup::Kind;
    std::vector<ChatTraceGroup> groups;
    std::vector<TraceEntry> pending;
    std::optional<Kind> pendingKind;
    const auto flush = [&] {
        if (!pending.empty() && pendingKind)
            groups.push_back({ *pendingKind, std::move(pending) });
        // A moved-from vector has no promised content, so it is cleared before it is filled again.
        pending.clear();
        pendingKind.reset();
    };
    for (const TraceEntry& entry : entries) {
        switch (entry.kind) {
        case TraceEntry::Kind::status:
        case TraceEntry::Kind::thinking: {
            // An open tool group takes in every status and thinking entry that follows, even one
            // that names a response, until the next tool or steer entry closes it.
            if (pendingKind == Kind::tool) {
                pending.push_back(entry);
                break;
            }
            const Kind kind = isResponseTrace(entry) ? Kind::response : Kind::planning;
            // An empty `pendingKind` also differs from `kind`, so the first entry, or the one
            // after a steer, opens a group here.
            if (pendingKind != kind) {
                flush();
                pendingKind = kind;
            }
            pending.push_back(entry);
            break;
        }
        case TraceEntry::Kind::tool:
            flush();
            pending = { entry };
            pendingKind = Kind::tool;
            break;
        case TraceEntry::Kind::steer:
            flush();
            // A steer entry is stored at once as a group of its own and never becomes pending, so
            // nothing can join it.
            groups.push_back({ Kind::steer, { entry } });
            break;
        }
    }
    flush();
    return groups;
}

bool ChatTraceTimeline::isActivelyRunning(const std::vector<TraceEntry>& entries, bool isLive)
{
    // When not live, only the visible entries are looked at: a running entry that has dropped out
    // of that window does not count.
    return isLive || std::ranges::any_of(visibleEntries(entries), [](const TraceEntry& entry) { return entry.state == State::running; });
}

std::optional<std::string> ChatTraceTimeline::collapsedSummary(const std::vector<TraceEntry>& entries)
{
    const auto visible = visibleEntries(entries);
    const auto groups = buildGroups(visible);
    if (groups.empty())
        return std::nullopt;
    // The headline can be blank, for instance for a tool entry whose title is only "Running ".
    const std::string headline = unicode::trimmingWhitespace(groups.back().headline());
    if (headline.empty())
        return std::nullopt;
    // Counts visible entries, not groups, so the number stops at the visible limit however long
    // the trace grows.
    const std::string count = visible.size() == 1 ? "1 event" : std::to_string(visible.size()) + " events";
    return headline + " \u00B7 " + count;
}

} // namespace tolvin::desktop
