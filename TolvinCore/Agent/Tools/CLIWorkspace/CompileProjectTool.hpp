// The `compile_project` tool: validates a project folder (parse plus semantic checks) and
// returns the compiler's whole result.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectCompiler.hpp"

#include <filesystem>
#include <optional>

namespace tolvin {

// Stateless between calls; a compile that finds errors is a result with "status"
// "error", not a failure of the tool.
class CompileProjectTool final : public AgentTool {
public:
    CompileProjectTool(WorkspaceProjectCompiler compiler, std::optional<std::filesystem::path> defaultProjectURL);

    AgentToolSpec spec() const override { return m_spec; }
    // Input: a WorkspaceCompileRequest (every key optional). Throws the decoding error, or
    // AgentError::invalidPlan when no project is named and none is bound.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    WorkspaceProjectCompiler m_compiler;
    std::optional<std::filesystem::path> m_defaultProjectURL;
};

} // namespace tolvin
