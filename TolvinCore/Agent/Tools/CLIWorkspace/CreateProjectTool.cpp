/*
 * Creates a project folder on disk: run decodes the request, settles the target path, clears an
 * existing target if that was asked for and is allowed, writes the folders and an empty board
 * file, then compiles the new project to report its token and summary. Refusals of the request
 * come before anything is deleted or written. The helper functions are stateless, and the tool
 * keeps nothing but its spec between calls.
 */
#include "Agent/Tools/CLIWorkspace/CreateProjectTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectCompiler.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace fs = std::filesystem;

namespace {

struct Request {
    std::string projectPath {};
    std::optional<bool> overwriteIfExists {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter().encode("project_path", projectPath).encodeIfPresent("overwrite_if_exists", overwriteIfExists).finish();
    }

    static Request fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return {
            .projectPath = reader.decode<std::string>("project_path"),
            .overwriteIfExists = reader.decodeIfPresent<bool>("overwrite_if_exists"),
        };
    }
};

// "My Board.tolv" (any letter case) names the folder "My Board".
fs::path projectFolder(const std::string& trimmedPath)
{
    fs::path folder = FileSystem::standardized(fs::absolute(fs::path(trimmedPath)));
    // Looks at the last path part only; a folder called just ".tolv" has no extension by the
    // filesystem library's rules and keeps its name.
    if (unicode::lowercased(folder.extension().string()) == ".tolv")
        folder.replace_extension();
    return folder;
}

// An error counts as not empty, so a folder that cannot be read is not taken for a free one. An
// empty regular file would also pass, which is why the caller tests for a real folder first.
bool isEmptyFolder(const fs::path& folder)
{
    std::error_code error;
    return fs::is_empty(folder, error) && !error;
}

// Reads the status without following a final link, so a link called workspace.json does not mark a
// project.
bool isProjectFolder(const fs::path& folder)
{
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(folder / ".tolvin" / "workspace.json", error));
}

// Overwriting deletes a whole tree, so it is allowed only for what this tool would have
// made there: a real folder (not a link, not a file) that is empty or holds a board file.
void removeReplaceableTarget(const fs::path& folder)
{
    std::error_code error;
    const bool isRealFolder = fs::is_directory(fs::symlink_status(folder, error));
    if (!isRealFolder || !(isEmptyFolder(folder) || isProjectFolder(folder)))
        throw AgentError::invalidPlan("create_project overwrite_if_exists only replaces an existing Tolvin project folder or an empty folder.");
    // remove_all does not follow links, so what a link inside the tree points to stays.
    fs::remove_all(folder, error);
    if (error)
        throw FileSystemError("remove the folder", folder, error);
}

// One timestamp serves both dates, so a new board starts with equal ones. The id is drawn afresh
// on each call, so replacing a project also gives it a new identity.
AnyCodableValue baselineBoard(const std::string& now)
{
    const JsonObject uiState {
        { "backgroundStyle", "Dots" },
        { "viewportCenter", nullptr },
        { "currentFolderId", nullptr },
        { "leftSidebarOpen", nullptr },
        { "chatSidebarWidth", nullptr },
        { "chatSidebarOpen", nullptr },
        { "boardAgentGuideCardId", nullptr },
        { "agentAffinityByScope", JsonObject {} },
        { "viewportCentersByFolder", JsonObject {} },
        { "zoomLevelsByFolder", JsonObject {} },
    };
    return JsonObject {
        { "version", 1 },
        { "projectId", Uuid::random().uppercaseString() },
        { "createdAt", now },
        { "updatedAt", now },
        { "uiState", uiState },
        { "entries", JsonArray {} },
    };
}

} // namespace

CreateProjectTool::CreateProjectTool()
    : m_spec {
        .name = "create_project",
        .summary = "Create a new folder-backed Tolvin project with baseline metadata files.",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "project_path": {"type": "string"},
                "overwrite_if_exists": {"type": "boolean"}
            },
            "required": ["project_path"]
        })"),
        .execution = AgentToolExecutionMode::serial,
    }
{
}

AnyCodableValue CreateProjectTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    const std::string trimmed = unicode::trimmingWhitespace(request.projectPath);
    if (trimmed.empty())
        throw AgentError::invalidPlan("create_project.project_path must be non-empty.");
    const fs::path folder = projectFolder(trimmed);

    // An unreadable parent gives no status here; creating the folder then reports why.
    std::error_code error;
    // The link itself is examined, not its target, so even a dangling link counts as an existing
    // target.
    const fs::file_type existing = fs::symlink_status(folder, error).type();
    if (existing != fs::file_type::not_found && existing != fs::file_type::none) {
        // A missing flag means no, and an empty folder is refused without it too.
        if (!request.overwriteIfExists.value_or(false))
            throw AgentError::invalidPlan("create_project target already exists. Set overwrite_if_exists=true to replace it.");
        removeReplaceableTarget(folder);
    }

    FileSystem::createDirectories(folder);
    FileSystem::createDirectories(folder / "resources");
    // Has to exist before the board file is written into it.
    FileSystem::createDirectories(folder / ".tolvin");
    const std::string now = DateTime::formatISO8601(std::chrono::system_clock::now());
    FileSystem::writeFileAtomically(folder / ".tolvin" / "workspace.json", baselineBoard(now).serialized(JsonWriteOptions::pretty()));

    // Compiled after the writes, so the token and summary describe the files just made. A compile
    // error does not undo them: the answer then has "status" "error" and still "created" true.
    const WorkspaceProjectCompiler compiler(std::make_shared<const WorkspaceProjectSnapshotStore>());
    const WorkspaceCompileResult result = compiler.compile(folder, WorkspaceCompileRequest { .includeWarnings = true, .maxDiagnostics = 200 });
    const JsonObject response {
        { "status", result.status == WorkspaceCompileResult::Status::ok ? "ok" : "error" },
        { "project_path", folder.string() },
        { "created", true },
        { "compile_token", result.compileToken },
        { "summary", result.summary.toJSON() },
    };
    return AnyCodableValue(response).roundTripped();
}

} // namespace tolvin
