// A temporary folder a test writes its files into; it goes with the object.
#pragma once

#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <string_view>

namespace tolvin::testing {

class TestFolder {
public:
    explicit TestFolder(std::string_view prefix = "tolvin-test") : m_folder(prefix) { }

    const std::filesystem::path& path() const { return m_folder.path(); }

    // Writes `bytes` to the file at `relative` below the folder, making the folders on the
    // way; returns the file's path.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const
    {
        const auto file = path() / relative;
        FileSystem::createDirectories(file.parent_path());
        FileSystem::writeFileAtomically(file, bytes);
        return file;
    }

private:
    TemporaryDirectory m_folder;
};

} // namespace tolvin::testing
