// The timeline of one chat turn's trace: its last 12 entries grouped into cards by phase
// (planning, tool, response, steer), each card's headline, supporting text, state and up
// to three further rows, and the one-line summary a collapsed timeline shows.
#pragma once

#include "Canvas/ChatContent.hpp"
#include "Model/Models/Rgba.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct ChatTraceGroup {
    using TraceEntry = node::ChatMessage::TraceEntry;
    enum class Kind { planning, tool, response, steer };

    Kind kind = Kind::planning;
    // In trace order; never empty when made by the timeline.
    std::vector<TraceEntry> entries;

    // The first entry's id: a card keeps its identity while its first entry stays.
    Uuid id() const;
    // Failed, else running, else queued, else completed, else info.
    TraceEntry::State state() const;
    std::string headline() const;
    std::string_view label() const;
    // The symbol name of the kind.
    std::string_view iconName() const;
    std::optional<std::string> supportingText() const;
    // At most three rows: each entry's title when it is not the headline, else its detail.
    std::vector<std::string> secondaryRows() const;
    // The newest non-empty title (or, for an entry without one, its detail), else `fallback`.
    std::string latestMeaningfulText(std::string_view fallback) const;

    // Without "Running " anywhere, trimmed.
    static std::string normalizedTitle(std::string_view title);
    // Trimmed; blank is none.
    static std::optional<std::string> normalizedDetail(const std::optional<std::string>& detail);
    static std::string_view defaultHeadline(Kind kind);
    static std::string_view stateLabel(TraceEntry::State state);
    static Rgba stateColor(TraceEntry::State state);

    bool operator==(const ChatTraceGroup&) const = default;
};

struct ChatTraceTimeline {
    using TraceEntry = node::ChatMessage::TraceEntry;

    static constexpr size_t visibleEntryLimit = 12;
    static constexpr size_t secondaryRowLimit = 3;

    ChatTraceTimeline() = delete;

    // The last 12 entries.
    static std::span<const TraceEntry> visibleEntries(const std::vector<TraceEntry>& entries);
    static std::vector<ChatTraceGroup> buildGroups(std::span<const TraceEntry> entries);
    // The title, lower-cased, names finalizing, a response or the end of the turn.
    static bool isResponseTrace(const TraceEntry& entry);
    static bool isActivelyRunning(const std::vector<TraceEntry>& entries, bool isLive);
    // "<latest headline> · N events"; none without a group or with a blank headline.
    static std::optional<std::string> collapsedSummary(const std::vector<TraceEntry>& entries);
    // A timeline opens collapsed when the caller says so, else unless it is live.
    static bool initiallyCollapsed(bool isLive, std::optional<bool> defaultCollapsed)
    {
        return defaultCollapsed.value_or(!isLive);
    }
};

} // namespace tolvin::desktop
