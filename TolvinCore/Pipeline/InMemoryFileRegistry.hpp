// The file registry of a compiled pipeline: named texts held in memory, file types ignored.
#pragma once

#include "Pipeline/FileRegistryProtocol.hpp"

#include <iterator>
#include <map>
#include <mutex>
#include <string>

namespace tolvin {

// Names are exact, case-sensitive keys. One lock guards the map, so every operation is
// safe from any thread; nothing is ever thrown.
class InMemoryFileRegistry final : public FileRegistryProtocol {
public:
    InMemoryFileRegistry() = default;
    InMemoryFileRegistry(const InMemoryFileRegistry&) = delete;
    InMemoryFileRegistry& operator=(const InMemoryFileRegistry&) = delete;

    // Inserts or replaces.
    void set(const std::string& name, std::string content);
    // A copy of every file.
    std::map<std::string, std::string> allFiles() const;
    // Replaces every file by `files`.
    void replaceAll(std::map<std::string, std::string> files);

    // Each name once, in no promised order.
    std::vector<std::string> allFileNames() const override;
    std::optional<std::string> fileContent(std::string_view named) const override;
    // Stores the content under the name; the type is not kept.
    void saveFile(const std::string& name, const std::string& content, SavedFile::FileType type) override;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string, std::less<>> m_files;
};

} // namespace tolvin
