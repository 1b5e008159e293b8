// The `create_project` tool: makes a new, empty board folder (the folder, "resources",
// ".tolvin/workspace.json" with a baseline board) and validates it with the compiler.
#pragma once

#include "Agent/AgentTool.hpp"

namespace tolvin {

// Bound to no project: every call names its target folder. Holds only its spec.
class CreateProjectTool final : public AgentTool {
public:
    CreateProjectTool();

    AgentToolSpec spec() const override { return m_spec; }
    // {"status", "project_path", "created", "compile_token", "summary"}. Throws the decoding
    // error for bad input, AgentError::invalidPlan for a blank path, an existing target
    // without "overwrite_if_exists", or a target that is neither a project folder nor an
    // empty folder, and FileSystemError when the folder cannot be written.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
};

} // namespace tolvin
