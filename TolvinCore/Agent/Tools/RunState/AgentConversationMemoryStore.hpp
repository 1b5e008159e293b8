// A short memory of the finished in-process agent runs of each conversation: what was
// asked, how each run ended, which tools it used or failed, and the board mutations its
// tools reported. Outlives runs; keeps only the latest runs per conversation, in memory.
#pragma once

#include "Agent/AgentMutationOutcome.hpp"
#include "Agent/AgentResult.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpoint.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Every operation runs alone under one lock; nothing fails, and malformed tool output
// simply yields no mutation event.
class AgentConversationMemoryStore final {
public:
    // One observation that reported a board mutation. Every key is written except absent
    // "outcome_status" and "project_checkpoint_ref", which are left out.
    struct MutationEvent {
        std::string toolName {};
        int64_t attempted = 0;
        int64_t succeeded = 0;
        int64_t failed = 0;
        int64_t changedCount = 0;
        std::optional<AgentMutationOutcomeStatus> outcomeStatus {};
        // As reported, not normalised.
        std::vector<std::string> outcomeReasonCodes {};
        // Normalised: trimmed, without blanks and repeats, sorted.
        std::vector<std::string> targetCardIDs {};
        std::vector<std::string> changedCardIDs {};
        std::optional<WorkspaceProjectMutationCheckpointRef> projectCheckpointRef {};

        bool operator==(const MutationEvent&) const = default;
        AnyCodableValue toJSON() const;
        static MutationEvent fromJSON(const AnyCodableValue& value);
    };

    // One finished run. Every key is written and required.
    struct RunMemory {
        Uuid runID {};
        std::string query {};
        Date startedAt {};
        Date finishedAt {};
        AgentOutcome outcome = AgentOutcome::answer;
        std::string message {};
        int64_t stepCount = 0;
        int64_t observationCount = 0;
        // Each name once, sorted.
        std::vector<std::string> toolsUsed {};
        // Tools with at least one failed call; each name once, sorted.
        std::vector<std::string> failedTools {};
        // In observation order.
        std::vector<MutationEvent> mutationEvents {};

        bool operator==(const RunMemory&) const = default;
        AnyCodableValue toJSON() const;
        static RunMemory fromJSON(const AnyCodableValue& value);
    };

    // A maximum below 1 counts as 1.
    explicit AgentConversationMemoryStore(int64_t maxRunsPerConversation);
    AgentConversationMemoryStore(const AgentConversationMemoryStore&) = delete;
    AgentConversationMemoryStore& operator=(const AgentConversationMemoryStore&) = delete;

    int64_t maxRunsPerConversation() const { return m_maxRunsPerConversation; }

    // Summarises the run and appends it to the conversation (ids compare exactly), dropping
    // the oldest runs beyond the maximum.
    void recordRun(const std::string& conversationID, Uuid runID, std::string query, Date startedAt, Date finishedAt, const AgentResult& result);
    // Oldest first; empty for a conversation never recorded.
    std::vector<RunMemory> runs(const std::string& conversationID) const;

    // One event per observation whose output object carries a decodable "mutation".
    static std::vector<MutationEvent> extractMutationEvents(const std::vector<AgentObservation>& observations);
    // The checkpoint of an "ok" envelope that has one; absent for anything else.
    static std::optional<WorkspaceProjectMutationCheckpointRef> parseProjectCheckpointRef(const AnyCodableValue* value);
    // Trimmed, without repeats and blanks, in ascending order of their canonical forms.
    static std::vector<std::string> normalizedCardIDs(const std::vector<std::string>& cardIDs);

private:
    const int64_t m_maxRunsPerConversation;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<RunMemory>, std::less<>> m_runsByConversation;
};

} // namespace tolvin
