// The `viewport_state` tool: what a camera of the running application looks at (centre,
// zoom, size, bounds, folder), for the user's view or the project's agent camera.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace tolvin {

// Reads no project file: the answer is the application's reply to one "viewport_state"
// command (8 s), or an error object with "engine_mode" "headless" (no application) or
// "runtime" (the command failed).
class ViewportStateTool final : public AgentTool {
public:
    static constexpr double runtimeTimeout = 8.0;

    ViewportStateTool(std::shared_ptr<const RuntimeControlBridge> runtimeBridge, std::optional<std::filesystem::path> defaultProjectURL);

    AgentToolSpec spec() const override { return m_spec; }
    // Reads "project_path" and "camera_scope" leniently (any input shape is accepted);
    // throws AgentError::invalidPlan only when no project is named and none is bound.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const RuntimeControlBridge> m_runtimeBridge;
    std::optional<std::filesystem::path> m_defaultProjectURL;
};

} // namespace tolvin
