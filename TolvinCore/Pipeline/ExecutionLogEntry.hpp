// One node execution in a pipeline run's log: which node, when, how it ended and a short
// preview of what it produced.
#pragma once

#include "Pipeline/ExecutionStatus.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvin {

struct ExecutionLogEntry {
    // New for every entry.
    Uuid id;
    Uuid nodeID;
    // The node's name when it started.
    std::string nodeName;
    Date startedAt;
    std::optional<Date> completedAt {};
    ExecutionStatus status = ExecutionStatus::running;
    std::optional<std::string> error {};
    std::optional<int64_t> tokensUsed {};
    // The first 200 characters of the output's text.
    std::optional<std::string> outputPreview {};

    // Seconds from start to completion; absent while the entry has no completion.
    std::optional<double> duration() const;

    bool operator==(const ExecutionLogEntry&) const = default;

    // Keys are the field names; absent fields are left out; dates follow the current
    // DateCodingStrategy. `duration` is not written.
    AnyCodableValue toJSON() const;
    static ExecutionLogEntry fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
