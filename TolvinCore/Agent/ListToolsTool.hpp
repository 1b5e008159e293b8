// The `list_tools` tool: the short catalogue of every tool in a registry.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/AgentToolCatalogEntry.hpp"

#include <memory>
#include <vector>

namespace tolvin {

class AgentToolRegistry;

// Holds its registry weakly because the registry usually holds this tool: a registry that
// is gone lists no tools.
class ListToolsTool final : public AgentTool {
public:
    // Accepts any JSON value and looks at nothing.
    struct EmptyRequest {
        AnyCodableValue toJSON() const { return JsonObject {}; }
        static EmptyRequest fromJSON(const AnyCodableValue&) { return {}; }
    };

    struct ListToolsResponse {
        std::vector<AgentToolCatalogEntry> tools {};

        AnyCodableValue toJSON() const;
        static ListToolsResponse fromJSON(const AnyCodableValue& value);
    };

    explicit ListToolsTool(const std::shared_ptr<AgentToolRegistry>& registry);

    AgentToolSpec spec() const override { return m_spec; }
    // {"tools": [entries in catalogue order]}.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::weak_ptr<AgentToolRegistry> m_registry;
};

} // namespace tolvin
