/*
 * Builds the error for a project that cannot be read, composing its message in one factory per
 * kind and keeping the parts beside the text.
 */
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotError.hpp"

namespace tolvin {

WorkspaceProjectSnapshotError::WorkspaceProjectSnapshotError(Kind kind, std::string path, std::string reason, const std::string& description)
    : Error(description)
    , m_kind(kind)
    , m_path(std::move(path))
    , m_reason(std::move(reason))
    , m_description(description)
{
}

WorkspaceProjectSnapshotError WorkspaceProjectSnapshotError::missingProjectFile(const std::filesystem::path& file)
{
    std::string path = file.string();
    // The message is composed before the return because the path is moved away there; the other
    // factory keeps the same order.
    std::string description = "Missing project file at " + path + ".";
    return { Kind::missingProjectFile, std::move(path), {}, description };
}

WorkspaceProjectSnapshotError WorkspaceProjectSnapshotError::decodeFailed(std::string path, std::string reason)
{
    std::string description = "Failed to decode " + path + ": " + reason;
    return { Kind::decodeFailed, std::move(path), std::move(reason), description };
}

} // namespace tolvin
