// The saved record of one pipeline or node run: what went in, what came out, and how it
// went.
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvin {

struct SavedResult {
    Uuid id;
    // The display name; the only field meant to change after creation.
    std::string name;
    Date createdAt;
    std::optional<Uuid> pipelineID;
    std::optional<std::string> pipelineName;
    std::optional<Uuid> nodeID;
    std::optional<std::string> nodeName;
    std::string inputDescription;
    std::string rawOutput;
    bool success = false;
    std::optional<std::string> errorMessage;
    std::optional<int64_t> tokensUsed;
    std::optional<int64_t> durationMs;

    bool operator==(const SavedResult&) const = default;

    // Dates follow the current DateCodingStrategy.
    AnyCodableValue toJSON() const;
    static SavedResult fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
