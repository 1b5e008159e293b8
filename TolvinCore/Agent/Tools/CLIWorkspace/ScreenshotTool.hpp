// The `screenshot` tool: asks the running application for images of the live board (a
// camera's view, one whole card, or several cards) and returns where it wrote them.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace tolvin {

// Renders nothing itself: the input goes unchanged to the application as one
// "screenshot" command (8 s), and its reply is the result. The tool checks the input's
// shape and that an "output_path" stays inside the project, and answers in the reply's
// shape when no application serves the project or the command fails.
class ScreenshotTool final : public AgentTool {
public:
    static constexpr double runtimeTimeout = 8.0;

    ScreenshotTool(std::shared_ptr<const RuntimeControlBridge> runtimeBridge, std::optional<std::filesystem::path> defaultProjectURL);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoding error for input of the wrong shape, and AgentError::invalidPlan
    // for a missing project or an "output_path" that leads outside the project.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const RuntimeControlBridge> m_runtimeBridge;
    std::optional<std::filesystem::path> m_defaultProjectURL;
};

} // namespace tolvin
