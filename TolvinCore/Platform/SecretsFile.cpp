/*
 * Reads and writes named texts through one JsonObjectFile, which is told to refuse an unreadable
 * file and to use mode 0600. Reading first tightens the permissions of the file on disk, so a
 * failure there throws before a value is returned.
 */
#include "Platform/SecretsFile.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace tolvin {

SecretsFile::SecretsFile(std::filesystem::path file)
    : m_file(std::move(file), 0600, JsonObjectFile::Unreadable::refuse)
{
}

SecretsFile& SecretsFile::standard()
{
    static SecretsFile secrets(Paths::configDirectory() / "secrets.json");
    return secrets;
}

std::optional<std::string> SecretsFile::secret(std::string_view name)
{
    narrowPermissions();
    const auto value = m_file.value(name);
    if (!value || !value->stringValue())
        return std::nullopt;
    return *value->stringValue();
}

void SecretsFile::setSecret(std::string_view name, std::string_view value)
{
    m_file.setValue(name, AnyCodableValue(value));
}

void SecretsFile::removeSecret(std::string_view name)
{
    m_file.setValue(name, std::nullopt);
}

// A copy restored from a backup or written by hand may be open to others.
void SecretsFile::narrowPermissions() const
{
    struct stat info { };
    // A missing file or a symbolic link is left as it is; chmod would follow the link and change
    // its target.
    if (::lstat(file().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 077) == 0)
        return;
    // Keeps the owner's bits and drops the rest: 0644 becomes 0600, 0400 stays.
    if (::chmod(file().c_str(), info.st_mode & 0700) != 0)
        throw FileSystemError("set the permissions of the file", file(), { errno, std::generic_category() });
}

} // namespace tolvin
