// The planner's running notes on one run: a one-line digest of every tool call, newest
// shown first in each planner prompt.
#pragma once

#include "Agent/AgentObservation.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin {

// At most `maxEntries` entries of at most `maxEntryChars` characters; the oldest go first.
class PlannerScratchpad {
public:
    static constexpr size_t maxEntries = 20;
    static constexpr int64_t maxEntryChars = 220;
    static constexpr int64_t maxRenderedChars = 2000;

    // The tools whose entries read "board_update via <tool>".
    static const std::set<std::string>& mutationTools();

    // Adds the entry of one observation: its error, else a digest of its output.
    void record(const AgentObservation& observation);
    // Adds one line, cut to maxEntryChars.
    void append(std::string_view line);

    // "- " lines, newest first, as many whole lines as fit in maxRenderedChars; "none yet"
    // when there are none.
    std::string rendered() const;

    const std::vector<std::string>& entries() const { return m_entries; }

    // Up to four "key=value" parts of well-known members of an object output; otherwise
    // the output's JSON text cut to 120, or "ok".
    static std::string digest(const std::optional<AnyCodableValue>& output);
    // A short form of a value; absent for a string that is empty.
    static std::optional<std::string> compactValue(const AnyCodableValue& value);

private:
    std::vector<std::string> m_entries;
};

} // namespace tolvin
