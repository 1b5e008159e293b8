// One run's memory of the board mutations its tool calls made, so that a call repeating a
// mutation at an unchanged board is skipped instead of applied twice.
#pragma once

#include "Agent/AgentObservation.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// What the run knew after the last call with one signature.
struct MutationExecutionRecord {
    // The run's state revision once this call was counted.
    int64_t revisionAfter = 0;
    // The call's observation carried an error.
    bool hadError = false;
    // The board-state hash after the call, or the current one when the output gave none.
    std::optional<std::string> stateHash {};

    bool operator==(const MutationExecutionRecord&) const = default;
};

// The board is tracked two ways: by the state hash mutating tools report, and by a
// revision the run counts itself, which serves when hashes are missing.
class MutationBookkeeping {
public:
    // One call of a finished step: its signature and its (uncompacted) observation.
    struct Call {
        std::string signature;
        const AgentObservation* observation;
    };

    // Whether a call with this signature would repeat a successful mutation at the board
    // state it left: equal hashes when both are known, else an unchanged revision.
    bool isRedundant(const std::string& signature) const;

    // The message of a skipped call: the current hash's first 12 characters, or the
    // current revision when no hash is known.
    std::string skipMessage() const;

    // Counts the changes of a step's calls, in call order, and records each call that
    // carries a mutation summary. Returns whether any call changed the board.
    bool recordStep(const std::vector<Call>& calls);

    int64_t currentStateRevision() const { return m_currentStateRevision; }
    const std::optional<std::string>& currentStateHash() const { return m_currentStateHash; }
    const std::map<std::string, MutationExecutionRecord>& records() const { return m_records; }

private:
    int64_t m_currentStateRevision = 0;
    std::optional<std::string> m_currentStateHash;
    std::map<std::string, MutationExecutionRecord> m_records;
};

} // namespace tolvin
