/*
 * Keeps named texts in one map, locking it for one call at a time and handing out copies. Two
 * calls in a row are not one step: a name from allFileNames may be gone when fileContent asks for
 * it.
 */
#include "Pipeline/InMemoryFileRegistry.hpp"

namespace tolvin {

void InMemoryFileRegistry::set(const std::string& name, std::string content)
{
    const std::lock_guard lock(m_mutex);
    m_files.insert_or_assign(name, std::move(content));
}

std::map<std::string, std::string> InMemoryFileRegistry::allFiles() const
{
    const std::lock_guard lock(m_mutex);
    return { m_files.begin(), m_files.end() };
}

void InMemoryFileRegistry::replaceAll(std::map<std::string, std::string> files)
{
    const std::lock_guard lock(m_mutex);
    // The map's keys are const, so names are copied while contents are moved.
    m_files = { std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()) };
}

std::vector<std::string> InMemoryFileRegistry::allFileNames() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    names.reserve(m_files.size());
    for (const auto& [name, content] : m_files)
        names.push_back(name);
    return names;
}

std::optional<std::string> InMemoryFileRegistry::fileContent(std::string_view named) const
{
    const std::lock_guard lock(m_mutex);
    // The map's transparent std::less<> lets a string_view be looked up without building a string.
    const auto file = m_files.find(named);
    if (file == m_files.end())
        return std::nullopt;
    return file->second;
}

// Takes no lock here, because set locks the mutex itself.
void InMemoryFileRegistry::saveFile(const std::string& name, const std::string& content, SavedFile::FileType)
{
    set(name, content);
}

} // namespace tolvin
