// Shared pieces of the run-state tests: a clock that moves one second per reading, and
// small plans, observations and history items.
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Agent/AgentObservation.hpp"
#include "Agent/AgentPlan.hpp"
#include "Agent/AgentToolContext.hpp"
#include "Platform/DateTime.hpp"

#include <memory>
#include <string>

namespace tolvin::testing {

// 2025-01-01T00:00:00.25Z plus one second for every reading.
class SteppingClock {
public:
    // The quarter second and whole seconds are exact in a double, so tests may compare readings
    // for equality: at(3) is 00:00:03.25.
    static Date at(int64_t seconds) { return DateTime::fromTimeIntervalSinceReferenceDate(757382400.25 + double(seconds)); }

    // The returned function holds its own reference to the counter, so it may outlive the clock,
    // and functions taken from one clock continue one sequence. The first reading is at(0),
    // because the count goes up after use.
    std::function<Date()> function()
    {
        return [ticks = m_ticks] { return at((*ticks)++); };
    }
    int64_t readings() const { return *m_ticks; }

private:
    std::shared_ptr<int64_t> m_ticks = std::make_shared<int64_t>(0);
};

inline AgentPlan callPlan(std::string tool, AnyCodableValue args = JsonObject {}, std::optional<AgentToolCallMode> mode = std::nullopt)
{
    return { .decision = AgentPlanDecision::callTool, .confidence = 0.75, .toolCalls = { { std::move(tool), std::move(args) } }, .toolCallMode = mode };
}

// Output and error are independent and may both be absent; the input is fixed at {"q":1}.
inline AgentObservation observation(std::string tool, std::optional<AnyCodableValue> output = std::nullopt, std::optional<std::string> error = std::nullopt)
{
    return { .toolName = std::move(tool), .input = JsonObject { { "q", 1 } }, .output = std::move(output), .error = std::move(error) };
}

// Odd numbers are user turns and even ones assistant turns, so counting from 1 gives an
// alternating conversation that the user opens.
inline AgentHistoryItem historyItem(int number)
{
    return { .role = number % 2 ? AgentHistoryItem::Role::user : AgentHistoryItem::Role::assistant, .content = "turn " + std::to_string(number) };
}

inline AgentToolContext context()
{
    return AgentToolContext::forIsolatedCall();
}

} // namespace tolvin::testing
