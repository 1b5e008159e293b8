// Validates one project folder: loads a fresh snapshot, runs every check over it and folds
// the diagnostics into counts, a status, a compile token and a filtered, capped list.
// Serves `project validate`, `compile_project` and `create_project`. Never throws: a
// project that does not load is one "parse.project" error in an "error" result. Keeps no
// state between calls; reads files and never writes.
#pragma once

#include "Agent/Workspace/Project/WorkspaceCompileDiagnostics.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tolvin {

class WorkspaceProjectCompiler {
public:
    static constexpr std::string_view parseProjectHint
        = "Ensure the folder workspace and `.tolvin/workspace.json` are valid JSON, schema-compliant, and all referenced files are readable.";

    explicit WorkspaceProjectCompiler(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore = std::make_shared<const WorkspaceProjectSnapshotStore>());

    // Reads only `includeWarnings` and `maxDiagnostics` of the request: every compile
    // checks the whole folder `at`. Counts cover every diagnostic; the list keeps errors
    // (and warnings when asked) up to the cap, at least one.
    WorkspaceCompileResult compile(const std::filesystem::path& at, const WorkspaceCompileRequest& request) const;

    // The SHA-256 of the text's UTF-8 bytes, lower-case hex.
    static std::string compileTokenRaw(std::string_view text);
    // Who can act on a load failure at `path` (project-relative): a ".json" file whose
    // "payload" object is a hidden chat belongs to the runtime, one with another payload
    // object to the user; anything unreadable or else shaped is unknown.
    static std::pair<WorkspaceCompileDiagnosticOwner, WorkspaceCompileDiagnosticActionability> diagnosticOwnershipForFailure(
        const std::filesystem::path& projectURL, const std::string& path);
    // A payload of "type" "chat" hidden by "chat"."isInvisible" or its own "isInvisible".
    static bool isRuntimeManagedChatPayload(const JsonObject& payload);

private:
    std::shared_ptr<const WorkspaceProjectSnapshotStore> m_snapshotStore;
};

} // namespace tolvin
