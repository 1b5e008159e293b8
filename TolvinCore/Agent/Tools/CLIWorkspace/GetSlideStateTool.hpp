// The `get_slide_state` tool: how each slide group stands against its template: template,
// theme, layout mode, version, slot occupancy, unresolved slots, sizing rules and child frames.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace tolvin {

// Reads the project folder afresh on every call and looks templates up in the slide
// template catalogue; nothing is written.
class GetSlideStateTool final : public AgentTool {
public:
    GetSlideStateTool(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore, std::optional<std::filesystem::path> defaultProjectURL);

    AgentToolSpec spec() const override { return m_spec; }
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const WorkspaceProjectSnapshotStore> m_snapshotStore;
    std::optional<std::filesystem::path> m_defaultProjectURL;
};

} // namespace tolvin
