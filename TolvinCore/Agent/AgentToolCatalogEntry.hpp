// The short form of a tool spec that tool listings show.
#pragma once

#include "Agent/AgentToolSpec.hpp"

namespace tolvin {

// Carries the spec's values of the same names unchanged.
struct AgentToolCatalogEntry {
    std::string name {};
    std::string summary {};
    std::optional<AgentToolExecutionMode> execution {};
    std::optional<std::string> notes {};
    std::optional<AnyCodableValue> inputSchema {};

    static AgentToolCatalogEntry of(AgentToolSpec spec);

    bool operator==(const AgentToolCatalogEntry&) const = default;

    AnyCodableValue toJSON() const;
    static AgentToolCatalogEntry fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin

template<>
struct std::hash<tolvin::AgentToolCatalogEntry> {
    size_t operator()(const tolvin::AgentToolCatalogEntry& entry) const { return entry.toJSON().hash(); }
};
