/*
 * Exposes the project compiler as a tool: the constructor fixes the spec and takes over the
 * compiler, and run decodes the request, picks the project folder and encodes the compiler's
 * result. A project named in the request wins over the bound one.
 */
#include "Agent/Tools/CLIWorkspace/CompileProjectTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceToolSupport.hpp"
#include "Agent/ContractSchemaText.hpp"

namespace tolvin {

// The input schema requires no key, since the bound project can stand in for project_path; the
// case of having neither is caught in run.
CompileProjectTool::CompileProjectTool(WorkspaceProjectCompiler compiler, std::optional<std::filesystem::path> defaultProjectURL)
    : m_spec {
        .name = "compile_project",
        .summary = "Compile and validate a Tolvin project directory (parse + semantic checks).",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "project_path": {"type": "string"},
                "mode": {"type": "string", "enum": ["incremental", "full"]},
                "changed_paths": {"type": "array", "items": {"type": "string"}},
                "include_warnings": {"type": "boolean"},
                "max_diagnostics": {"type": "integer"}
            }
        })"),
        .outputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "status": {"type": "string"},
                "compile_token": {"type": "string"},
                "summary": {"type": "object"},
                "diagnostics": {"type": "array"}
            },
            "required": ["status", "compile_token", "summary", "diagnostics"]
        })"),
        .notes = "Use before write operations or after direct file edits.",
        .execution = AgentToolExecutionMode::serial,
    }
    , m_compiler(std::move(compiler))
    , m_defaultProjectURL(std::move(defaultProjectURL))
{
}

AnyCodableValue CompileProjectTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<WorkspaceCompileRequest>(input);
    // A blank project_path counts as none, so "  " compiles the bound project and throws only when
    // nothing is bound.
    const auto projectURL = CLIWorkspaceToolSupport::requireProjectURL("compile_project", request.projectPath, m_defaultProjectURL);
    // The result is encoded whatever its status, so compile errors reach the caller as data.
    return fromEncodable(m_compiler.compile(projectURL, request));
}

} // namespace tolvin
