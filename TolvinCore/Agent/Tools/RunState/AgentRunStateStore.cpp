/*
 * Holds the fixed inputs of one run and gathers its progress under a single mutex. The record
 * methods fill step records in a map keyed by step index; snapshot() copies everything and
 * flattens the map into a vector, so readers work on their own copy without holding the lock.
 */
#include "Agent/Tools/RunState/AgentRunStateStore.hpp"

namespace tolvin {

AgentRunStateStore::AgentRunStateStore(Uuid runID, std::string query, std::vector<AgentHistoryItem> history,
    std::vector<std::string> queryImageSources, Date startedAt, Now now)
    : m_runID(runID)
    , m_query(std::move(query))
    , m_history(std::move(history))
    , m_queryImageSources(std::move(queryImageSources))
    , m_startedAt(startedAt)
    , m_now(std::move(now))
{
}

// Finds or creates the step's record. It takes no lock itself: the caller must already hold
// m_mutex, which is not recursive, and use the reference only while holding it.
AgentRunStateStore::StepRecord& AgentRunStateStore::record(int64_t stepIndex)
{
    // Callers set the update time of new and old records alike.
    auto& step = m_stepsByIndex[stepIndex];
    // A record the map has just created says 0, so step 3 would otherwise be reported as step 0.
    step.stepIndex = stepIndex;
    return step;
}

void AgentRunStateStore::recordPlan(int64_t stepIndex, AgentPlan plan, std::optional<int64_t> plannerAttempt,
    std::optional<std::string> feedback, int64_t expansionLevel)
{
    const std::lock_guard lock(m_mutex);
    m_currentStepIndex = stepIndex;
    auto& step = record(stepIndex);
    step.plan = std::move(plan);
    step.plannerAttempt = plannerAttempt;
    step.feedback = std::move(feedback);
    step.expansionLevel = expansionLevel;
    // The clock runs with the lock held, so a clock that called back into this store would
    // deadlock.
    step.updatedAt = m_now();
}

void AgentRunStateStore::recordObservations(int64_t stepIndex, std::vector<AgentObservation> observations)
{
    const std::lock_guard lock(m_mutex);
    auto& step = record(stepIndex);
    step.observations = std::move(observations);
    step.updatedAt = m_now();
}

void AgentRunStateStore::recordOutcome(AgentOutcome outcome, std::string message)
{
    const std::lock_guard lock(m_mutex);
    m_outcome = outcome;
    m_outcomeMessage = std::move(message);
}

AgentRunStateStore::Snapshot AgentRunStateStore::snapshot() const
{
    const std::lock_guard lock(m_mutex);
    Snapshot copy {
        .runID = m_runID,
        .query = m_query,
        .history = m_history,
        .queryImageSources = m_queryImageSources,
        .startedAt = m_startedAt,
        .currentStepIndex = m_currentStepIndex,
        .outcome = m_outcome,
        .outcomeMessage = m_outcomeMessage,
    };
    copy.steps.reserve(m_stepsByIndex.size());
    // The map iterates by ascending key: steps recorded as 2, 0, 1 come out as 0, 1, 2.
    for (const auto& [index, step] : m_stepsByIndex)
        copy.steps.push_back(step);
    return copy;
}

} // namespace tolvin
