// Reads one line of the Codex agent's JSON output as a typed event.
#pragma once

#include "Codex/CoreCodexJSONEvent.hpp"

#include <optional>
#include <string_view>

namespace tolvin {

// Stateless: lines may be parsed in any order, from any thread.
class CoreCodexJSONEventParser {
public:
    // Absent for a blank line, text that is not JSON, JSON that is not an object, and an
    // object without a string "type". Never throws.
    std::optional<CoreCodexJSONEvent> parseLine(std::string_view line) const;
};

} // namespace tolvin
