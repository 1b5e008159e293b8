// What a planner's plan must look like: the JSON schema its answer is held to, the
// checks a decoded plan passes before it runs, and the feedback a rejected attempt sends
// back to the next one.
#pragma once

#include "Agent/AgentPlan.hpp"
#include "Agent/AgentToolCatalogEntry.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace tolvin {

struct AgentPlanRules {
    AgentPlanRules() = delete;

    // The response schema named "agent_plan". Stricter than the plan's decoder: every
    // member is required and "tool_call_mode" may not be null.
    static JsonObject plannerSchema();

    // The message of the first rule the plan breaks, or absent when it may run. Tool
    // names are compared exactly as the plan spells them; `catalogByName` is read only
    // for the execution modes of a parallel plan.
    static std::optional<std::string> validate(const AgentPlan& plan, const std::set<std::string>& toolNames,
        const std::map<std::string, AgentToolCatalogEntry>& catalogByName);

    // "Planner error: …" and "Tool error: …" lines for the non-empty texts (not trimmed),
    // joined with a line feed; absent when both are absent or empty.
    static std::optional<std::string> combinedFeedback(const std::optional<std::string>& plannerError,
        const std::optional<std::string>& toolError);
};

} // namespace tolvin
