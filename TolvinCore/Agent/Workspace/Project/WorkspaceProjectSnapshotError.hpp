// Why a project folder could not be read into a snapshot. `what()` is the description
// shown to users and agents.
#pragma once

#include "Platform/Error.hpp"

#include <filesystem>
#include <string>

namespace tolvin {

class WorkspaceProjectSnapshotError : public Error {
public:
    enum class Kind { missingProjectFile, decodeFailed };

    // "Missing project file at " + the file's path + "."
    static WorkspaceProjectSnapshotError missingProjectFile(const std::filesystem::path& file);
    // "Failed to decode " + path + ": " + reason, nothing added after the reason.
    static WorkspaceProjectSnapshotError decodeFailed(std::string path, std::string reason);

    Kind kind() const { return m_kind; }
    // missingProjectFile: the missing file. decodeFailed: the project-relative path.
    const std::string& path() const { return m_path; }
    // decodeFailed only; empty otherwise.
    const std::string& reason() const { return m_reason; }
    // The text of what(), whole even where a path holds a NUL byte.
    const std::string& description() const { return m_description; }

private:
    WorkspaceProjectSnapshotError(Kind kind, std::string path, std::string reason, const std::string& description);

    Kind m_kind;
    std::string m_path;
    std::string m_reason;
    std::string m_description;
};

} // namespace tolvin
