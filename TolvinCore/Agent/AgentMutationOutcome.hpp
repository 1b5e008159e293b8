// What a board-changing tool call did: counts, an overall status, the cards aimed at and
// changed, state hashes and per-card effects. JSON keys are snake_case.
#pragma once

#include "Platform/JsonCoding.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

enum class AgentMutationOutcomeStatus {
    // Something changed and nothing failed.
    applied,
    // Operations completed without changing anything, or nothing was attempted.
    noEffect,
    // Some operations failed while others completed or changed something.
    partial,
    // Every attempted operation failed, or none is reported completed, changed or failed.
    failed,
};

template<>
struct EnumTraits<AgentMutationOutcomeStatus> {
    static constexpr std::string_view name = "AgentMutationOutcomeStatus";
    static constexpr std::array values {
        std::pair { AgentMutationOutcomeStatus::applied, std::string_view("applied") },
        std::pair { AgentMutationOutcomeStatus::noEffect, std::string_view("no_effect") },
        std::pair { AgentMutationOutcomeStatus::partial, std::string_view("partial") },
        std::pair { AgentMutationOutcomeStatus::failed, std::string_view("failed") },
    };
};

// The reason code that goes with an outcome's status: "partial_failure", "all_failed",
// "same_value"; none for `applied`.
std::optional<std::string_view> statusReasonCode(AgentMutationOutcomeStatus status);

// The counts of one call of a mutating tool.
struct AgentMutationSummary {
    int64_t attempted = 0;
    int64_t succeeded = 0;
    int64_t failed = 0;
    int64_t changedCount = 0;
    bool changedAny = false;

    // The one rule every producer of outcomes derives its status by. Reads attempted,
    // succeeded, failed and changedAny; not changedCount.
    AgentMutationOutcomeStatus outcomeStatus() const;

    bool operator==(const AgentMutationSummary&) const = default;

    AnyCodableValue toJSON() const;
    static AgentMutationSummary fromJSON(const AnyCodableValue& value);
};

// What one call did to one card. Ids and hashes are opaque text, compared only for
// equality; the change-type vocabulary belongs to the producing tool.
struct AgentMutationCardEffect {
    std::string cardID {};
    bool changed = false;
    std::optional<std::string> changeType {};
    std::optional<std::string> beforeHash {};
    std::optional<std::string> afterHash {};

    bool operator==(const AgentMutationCardEffect&) const = default;

    AnyCodableValue toJSON() const;
    static AgentMutationCardEffect fromJSON(const AnyCodableValue& value);
};

// Lists compare in order: outcomes that list the same cards in another order differ.
struct AgentMutationOutcome {
    AgentMutationOutcomeStatus status = AgentMutationOutcomeStatus::noEffect;
    // snake_case codes of the producing tool; may be empty.
    std::vector<std::string> reasonCodes {};
    std::vector<std::string> targetCardIDs {};
    std::vector<std::string> changedCardIDs {};
    std::optional<std::string> beforeStateHash {};
    std::optional<std::string> afterStateHash {};
    std::vector<AgentMutationCardEffect> cardEffects {};

    bool operator==(const AgentMutationOutcome&) const = default;

    AnyCodableValue toJSON() const;
    static AgentMutationOutcome fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin

template<>
struct std::hash<tolvin::AgentMutationSummary> {
    size_t operator()(const tolvin::AgentMutationSummary& summary) const { return summary.toJSON().hash(); }
};

template<>
struct std::hash<tolvin::AgentMutationCardEffect> {
    size_t operator()(const tolvin::AgentMutationCardEffect& effect) const { return effect.toJSON().hash(); }
};

template<>
struct std::hash<tolvin::AgentMutationOutcome> {
    size_t operator()(const tolvin::AgentMutationOutcome& outcome) const { return outcome.toJSON().hash(); }
};
