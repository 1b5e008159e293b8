// The folder a journey keeps its evidence in, <artifacts>/<suite>/<journey>/, emptied for
// this run and held by it until the journey ends. Two test runs of one build share the
// artifacts folder: a journey whose folder another process holds keeps its evidence in
// <journey>.<pid>/ beside it instead.
#pragma once

#include <filesystem>

namespace tolvin::journeys {

class ArtifactFolder {
public:
    // `path` is the folder named after the journey.
    explicit ArtifactFolder(const std::filesystem::path& path);
    ~ArtifactFolder();
    ArtifactFolder(const ArtifactFolder&) = delete;
    ArtifactFolder& operator=(const ArtifactFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    // The lock that holds the folder; -1 for a folder of this process's own.
    int m_claim = -1;
};

} // namespace tolvin::journeys
