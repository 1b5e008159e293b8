// Small helpers shared by the agent tests.
#pragma once

#include "Agent/AnyAgentTool.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::testing {

// The object's keys in ascending order.
inline std::vector<std::string> sortedKeys(const AnyCodableValue& value)
{
    auto keys = value.objectValue()->keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A tool that echoes its input, described by `spec`.
inline std::shared_ptr<AnyAgentTool> echoTool(AgentToolSpec spec)
{
    return std::make_shared<AnyAgentTool>(std::move(spec), [](const AnyCodableValue& input, const AgentToolContext&, std::stop_token) { return input; });
}

inline std::shared_ptr<AnyAgentTool> echoTool(std::string name, std::string summary = "Does a thing.")
{
    AgentToolSpec spec;
    spec.name = std::move(name);
    spec.summary = std::move(summary);
    return echoTool(std::move(spec));
}

} // namespace tolvin::testing
