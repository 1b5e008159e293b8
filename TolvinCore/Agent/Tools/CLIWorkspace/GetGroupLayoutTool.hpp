// The `get_group_layout` tool: the stored topology of chosen groups, or of every group
// of a board (layout mode, grid columns, child order, group stacks, children and their geometry).
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace tolvin {

// Reads the project folder afresh on every call, never the live canvas; nothing is written.
class GetGroupLayoutTool final : public AgentTool {
public:
    GetGroupLayoutTool(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore, std::optional<std::filesystem::path> defaultProjectURL);

    AgentToolSpec spec() const override { return m_spec; }
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const WorkspaceProjectSnapshotStore> m_snapshotStore;
    std::optional<std::filesystem::path> m_defaultProjectURL;
};

} // namespace tolvin
