/*
 * Asks the running application for its viewport state and returns the reply's payload, or a small
 * error object when there is none. The project is resolved first, since both the availability
 * check and the command are addressed by it. Input is read key by key without a decoding step, and
 * only the camera scope is passed on.
 */
#include "Agent/Tools/CLIWorkspace/ViewportStateTool.hpp"

#include "Agent/Tools/CLIWorkspace/CLIWorkspaceToolSupport.hpp"
#include "Agent/ContractSchemaText.hpp"

namespace tolvin {

namespace {

// Gives nothing when the key is absent or scalarText finds no text in its value, so callers handle
// both cases alike.
std::optional<std::string> inputText(const AnyCodableValue& input, std::string_view key)
{
    const AnyCodableValue* value = input[key];
    return value ? CLIWorkspaceToolSupport::scalarText(*value) : std::nullopt;
}

AnyCodableValue errorObject(std::string_view engineMode, std::string errorCode, std::string message)
{
    return JsonObject { { "status", "error" }, { "engine_mode", engineMode }, { "error_code", std::move(errorCode) }, { "message", std::move(message) } };
}

} // namespace

ViewportStateTool::ViewportStateTool(std::shared_ptr<const RuntimeControlBridge> runtimeBridge, std::optional<std::filesystem::path> defaultProjectURL)
    : m_spec {
        .name = "viewport_state",
        .summary = "Get viewport center, zoom, size, and bounds from the running app (user or agent camera scope).",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "project_path": {"type": "string"},
                "camera_scope": {"type": "string", "enum": ["user", "agent"]}
            }
        })"),
        .execution = AgentToolExecutionMode::serial,
    }
    , m_runtimeBridge(std::move(runtimeBridge))
    , m_defaultProjectURL(std::move(defaultProjectURL))
{
}

AnyCodableValue ViewportStateTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token stopToken)
{
    const auto projectURL = CLIWorkspaceToolSupport::requireProjectURL("viewport_state", inputText(input, "project_path"), m_defaultProjectURL);
    if (!m_runtimeBridge->isRuntimeAvailable(projectURL))
        return errorObject("headless", "runtime_unavailable", "Desktop runtime not connected.");

    JsonObject arguments;
    // Set only when given, leaving the choice of a default camera to the application.
    if (auto scope = inputText(input, "camera_scope"))
        arguments.set("camera_scope", *scope);
    const RuntimeToolResponse reply = m_runtimeBridge->sendCommand(projectURL, "viewport_state", arguments, std::nullopt, runtimeTimeout, stopToken);
    if (reply.ok && reply.payload)
        return *reply.payload;
    // Also reached by a reply that is ok but has no payload; the stock code and message then fill
    // whatever the reply lacks.
    return errorObject("runtime", reply.errorCode.value_or("runtime_error"), reply.message.value_or("Runtime command failed."));
}

} // namespace tolvin
