// The named text files of one pipeline run: imported files, the caller's inputs and files
// saved by nodes, read by templates, scripts and nodes.
#pragma once

#include "Pipeline/SavedFile.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Nodes, templates and scripts call it from the thread that runs the pipeline, and the
// run's owner reads it after the run: implementations must be safe from any thread.
class FileRegistryProtocol {
public:
    virtual ~FileRegistryProtocol() = default;

    virtual std::vector<std::string> allFileNames() const = 0;
    virtual std::optional<std::string> fileContent(std::string_view named) const = 0;
    // Stores or replaces a file; may block and may throw.
    virtual void saveFile(const std::string& name, const std::string& content, SavedFile::FileType type) = 0;
};

} // namespace tolvin
