// How a tool describes itself to hosts and agents: name, summary, schemas, media paths,
// examples, notes and whether its calls may run in parallel.
#pragma once

#include "Platform/JsonCoding.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// A tool without a mode counts as serial wherever calls are batched.
enum class AgentToolExecutionMode { serial, parallel };

template<>
struct EnumTraits<AgentToolExecutionMode> {
    static constexpr std::string_view name = "AgentToolExecutionMode";
    static constexpr std::array values {
        std::pair { AgentToolExecutionMode::serial, std::string_view("serial") },
        std::pair { AgentToolExecutionMode::parallel, std::string_view("parallel") },
    };
};

// JSON keys are snake_case ("input_schema"); absent parts are left out, never null.
struct AgentToolSpec {
    // Unique snake_case name; the registry's key.
    std::string name {};
    std::string summary {};
    std::optional<AnyCodableValue> inputSchema {};
    std::optional<AnyCodableValue> outputSchema {};
    // Dotted key chains into the result where image references stand; "key[*]" means
    // every element of the array under the key ("results[*].content.image.url").
    std::optional<std::vector<std::string>> mediaOutputPaths {};
    // Complete example inputs.
    std::optional<JsonArray> examples {};
    std::optional<std::string> notes {};
    std::optional<AgentToolExecutionMode> execution {};

    bool operator==(const AgentToolSpec&) const = default;

    AnyCodableValue toJSON() const;
    static AgentToolSpec fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin

template<>
struct std::hash<tolvin::AgentToolSpec> {
    size_t operator()(const tolvin::AgentToolSpec& spec) const { return spec.toJSON().hash(); }
};
