// The `list_card_layouts` tool: the stored geometry of chosen cards, or of every card of a board
// (frame, centre, z-order, parent, snap constraints), read from the project folder.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace tolvin {

// Reads the project folder afresh on every call, never the live canvas; nothing is written.
class ListCardLayoutsTool final : public AgentTool {
public:
    ListCardLayoutsTool(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore, std::optional<std::filesystem::path> defaultProjectURL);

    AgentToolSpec spec() const override { return m_spec; }
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const WorkspaceProjectSnapshotStore> m_snapshotStore;
    std::optional<std::filesystem::path> m_defaultProjectURL;
};

} // namespace tolvin
