// The `focus_card` tool: asks the running application to point a camera (the user's view
// or the project's agent camera) at one card.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace tolvin {

// Checks the card in the project folder and takes its stored frame, so the answer names
// the point looked at even without an application; the camera itself is moved only by
// the application, through one "focus_card" command (8 s).
class FocusCardTool final : public AgentTool {
public:
    static constexpr double runtimeTimeout = 8.0;

    FocusCardTool(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore, std::shared_ptr<const RuntimeControlBridge> runtimeBridge,
        std::optional<std::filesystem::path> defaultProjectURL);

    AgentToolSpec spec() const override { return m_spec; }
    // {"resolved_folder_id"?, "resolved_center", "zoom", "applied_runtime_scroll",
    // "camera_scope", "error_code"?, "message"?}. Throws the decoding error, or
    // AgentError::invalidPlan for a missing project, an id that is no UUID or names no card.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const WorkspaceProjectSnapshotStore> m_snapshotStore;
    std::shared_ptr<const RuntimeControlBridge> m_runtimeBridge;
    std::optional<std::filesystem::path> m_defaultProjectURL;
};

} // namespace tolvin
