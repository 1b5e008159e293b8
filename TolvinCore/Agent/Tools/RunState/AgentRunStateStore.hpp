// The state of one in-process agent run while it runs: what it started with, the plan,
// observations and planner bookkeeping of each step, and how it ended. Kept in memory
// only; the run's read tools copy it out with snapshot().
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Agent/AgentObservation.hpp"
#include "Agent/AgentPlan.hpp"
#include "Agent/AgentResult.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Every operation runs alone under one lock, so a snapshot is a consistent copy; nothing
// fails. The clock gives the records' update times.
class AgentRunStateStore final {
public:
    using Now = std::function<Date()>;

    struct StepRecord {
        // Equals its key in the store.
        int64_t stepIndex = 0;
        std::optional<AgentPlan> plan {};
        std::vector<AgentObservation> observations {};
        std::optional<int64_t> plannerAttempt {};
        std::optional<std::string> feedback {};
        std::optional<int64_t> expansionLevel {};
        Date updatedAt {};
    };

    // The whole store at one moment; later changes do not reach it.
    struct Snapshot {
        Uuid runID {};
        std::string query {};
        std::vector<AgentHistoryItem> history {};
        std::vector<std::string> queryImageSources {};
        Date startedAt {};
        int64_t currentStepIndex = 0;
        // Ascending step index.
        std::vector<StepRecord> steps {};
        std::optional<AgentOutcome> outcome {};
        std::optional<std::string> outcomeMessage {};
    };

    AgentRunStateStore(Uuid runID, std::string query, std::vector<AgentHistoryItem> history, std::vector<std::string> queryImageSources,
        Date startedAt, Now now = systemNow);
    AgentRunStateStore(const AgentRunStateStore&) = delete;
    AgentRunStateStore& operator=(const AgentRunStateStore&) = delete;

    // Makes `stepIndex` the current step (backwards too) and replaces the step's plan,
    // attempt, feedback and level; its observations stay.
    void recordPlan(int64_t stepIndex, AgentPlan plan, std::optional<int64_t> plannerAttempt, std::optional<std::string> feedback,
        int64_t expansionLevel);
    // Replaces the step's observations (an empty list clears them); the current step stays.
    void recordObservations(int64_t stepIndex, std::vector<AgentObservation> observations);
    // Replaces an earlier outcome.
    void recordOutcome(AgentOutcome outcome, std::string message);

    Snapshot snapshot() const;

    static Date systemNow() { return std::chrono::system_clock::now(); }

private:
    StepRecord& record(int64_t stepIndex);

    const Uuid m_runID;
    const std::string m_query;
    const std::vector<AgentHistoryItem> m_history;
    const std::vector<std::string> m_queryImageSources;
    const Date m_startedAt;
    const Now m_now;

    mutable std::mutex m_mutex;
    int64_t m_currentStepIndex = 0;
    std::map<int64_t, StepRecord> m_stepsByIndex;
    std::optional<AgentOutcome> m_outcome;
    std::optional<std::string> m_outcomeMessage;
};

} // namespace tolvin
