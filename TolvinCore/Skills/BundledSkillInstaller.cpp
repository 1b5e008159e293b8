/*
 * Brings each named skill folder into the home folder in two steps: synchronizeDirectory makes the
 * Claude copy, then synchronizeSymbolicLink points the Codex entry at that copy, so the copy has
 * to come first. Both look at what is on disk and return early when it already matches; otherwise
 * they build a temporary sibling and hand it to FileSystem::replaceItem. An object holds just the
 * two folders set by its constructor, and installing changes neither.
 */
#include "Skills/BundledSkillInstaller.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Uuid.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"
#include "Skills/BundledSkillInstallerError.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

using Action = BundledSkillInstallAction;

// Falls back to the path as given when it cannot be made absolute, so that step reports no error.
fs::path normalized(const fs::path& path)
{
    std::error_code error;
    const auto absolute = fs::absolute(path, error);
    return FileSystem::standardized(error ? path : absolute);
}

// A dangling symbolic link counts as something.
bool existsOrIsLink(const fs::path& path)
{
    std::error_code error;
    const auto type = fs::symlink_status(path, error).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
}

bool isSymlink(const fs::path& path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

// Stays in the destination's own folder, so the later swap need not move data between file
// systems. For "skills/tolvin-learn" and the purpose "install" the name is
// ".tolvin-learn.tolvin-install-" plus a random UUID, which keeps two runs from colliding.
fs::path temporarySibling(const fs::path& destination, std::string_view purpose)
{
    return destination.parent_path() / ("." + destination.filename().string() + ".tolvin-" + std::string(purpose) + "-" + Uuid::random().uppercaseString());
}

// Regular files below the folder by relative path, hidden files and folders left out.
// Empty when the folder cannot be walked at all.
std::map<std::string, fs::path> fileManifest(const fs::path& folder)
{
    std::map<std::string, fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        const auto& path = entries->path();
        if (path.filename().string().starts_with('.')) {
            // Without this the walk would still enter a hidden folder and list its files, whose
            // own names need not start with a dot.
            entries.disable_recursion_pending();
            continue;
        }
        std::error_code kindError;
        const auto type = entries->symlink_status(kindError).type();
        if (kindError)
            throw FileSystemError("read the kind of the item", path, kindError);
        if (type == fs::file_type::regular)
            files.emplace(path.lexically_relative(folder).generic_string(), path);
    }
    return files;
}

bool directoriesMatch(const fs::path& source, const fs::path& destination)
{
    // A missing folder gives an empty manifest, so without this check two absent folders would
    // count as equal.
    if (!existsOrIsLink(source) || !existsOrIsLink(destination))
        return false;
    const auto sourceFiles = fileManifest(source);
    const auto destinationFiles = fileManifest(destination);
    const auto sameNames = [](const auto& a, const auto& b) { return a.first == b.first; };
    // Both maps are sorted by relative path, so walking them in pairs compares the names. An extra
    // "a.txt" on one side fails here, before any file is read.
    if (!std::equal(sourceFiles.begin(), sourceFiles.end(), destinationFiles.begin(), destinationFiles.end(), sameNames))
        return false;
    // The names are equal by now, so at() finds each entry. Contents decide, not file times.
    return std::all_of(sourceFiles.begin(), sourceFiles.end(), [&](const auto& entry) {
        return FileSystem::readFile(entry.second) == FileSystem::readFile(destinationFiles.at(entry.first));
    });
}

void copyRecursively(const fs::path& source, const fs::path& destination)
{
    // A skill folder that is itself a link is copied as the folder it leads to; links
    // inside it stay links.
    std::error_code error;
    const auto from = isSymlink(source) ? fs::canonical(source, error) : source;
    if (!error)
        fs::copy(from, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (!error)
        return;
    // A partial copy is removed under a separate error code, so that the exception still carries
    // the failure that stopped the copy.
    std::error_code ignored;
    fs::remove_all(destination, ignored);
    throw FileSystemError("copy the item", source, error);
}

Action synchronizeDirectory(const fs::path& source, const fs::path& destination)
{
    // Read before the swap: afterwards something is there in either case, and installed could not
    // be told from updated.
    const bool existed = existsOrIsLink(destination);
    // A destination that is a link is no match even if the folder behind it is identical, because
    // the copy must be a folder of its own.
    if (existed && !isSymlink(destination) && directoriesMatch(source, destination))
        return Action::unchanged;
    FileSystem::createDirectories(destination.parent_path());
    const auto fresh = temporarySibling(destination, "install");
    std::error_code ignored;
    fs::remove_all(fresh, ignored);
    copyRecursively(source, fresh);
    // A failed copy throws before this line, so the old skill stays in place until a full new one
    // is ready.
    FileSystem::replaceItem(destination, fresh);
    return existed ? Action::updated : Action::installed;
}

bool linkLeadsTo(const fs::path& link, const fs::path& target)
{
    std::error_code error;
    const auto stored = fs::read_symlink(link, error);
    if (error)
        return false;
    // A relative target counts from the link's folder: "../../.claude/skills/a" stored in
    // "/home/u/.codex/skills/a" becomes "/home/u/.codex/skills/../../.claude/skills/a" before it
    // is normalised.
    const auto resolved = stored.is_absolute() ? stored : link.parent_path() / stored;
    return normalized(resolved) == normalized(target);
}

Action synchronizeSymbolicLink(const fs::path& link, const fs::path& target)
{
    const bool existed = existsOrIsLink(link);
    // A real folder, or a link that leads elsewhere, falls through to be replaced and is reported
    // as updated.
    if (isSymlink(link) && linkLeadsTo(link, target))
        return Action::unchanged;
    FileSystem::createDirectories(link.parent_path());
    const auto fresh = temporarySibling(link, "link");
    std::error_code error;
    fs::create_symlink(normalized(target), fresh, error);
    if (error)
        throw FileSystemError("create the symbolic link", fresh, error);
    FileSystem::replaceItem(link, fresh);
    return existed ? Action::updated : Action::installed;
}

// A name must stay inside the skill folders: "..", "a/b" or "" would make the installer
// replace folders elsewhere in the home folder.
bool isPlainFolderName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Keeps the first of each name, so a, b, a gives a, b. The set alone would lose the caller's
// order, which the report follows.
std::vector<std::string> withoutRepeats(const std::vector<std::string>& names)
{
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (const auto& name : names) {
        if (seen.insert(name).second)
            unique.push_back(name);
    }
    return unique;
}

} // namespace

BundledSkillInstaller::BundledSkillInstaller(std::optional<fs::path> homeDirectoryURL, std::optional<fs::path> sourceRootURL)
    : m_homeDirectoryURL(normalized(homeDirectoryURL ? *homeDirectoryURL : Paths::homeDirectory()))
{
    // Left unset otherwise, and installManagedSkills then looks up the shipped folder on each
    // call.
    if (sourceRootURL)
        m_sourceRootURLOverride = normalized(*sourceRootURL);
}

BundledSkillInstallReport BundledSkillInstaller::installManagedSkills(const std::vector<std::string>& skillNames) const
{
    const auto sourceRoot = m_sourceRootURLOverride ? m_sourceRootURLOverride : defaultBundledSkillsSourceRootURL();
    if (!sourceRoot)
        throw BundledSkillInstallerError::bundledSkillsUnavailable();
    const auto claudeRoot = claudeSkillsRootURL(m_homeDirectoryURL);
    const auto codexRoot = codexSkillsRootURL(m_homeDirectoryURL);
    // Comes after the source check, so that an unavailable source creates no folders in the home
    // folder.
    FileSystem::createDirectories(claudeRoot);
    FileSystem::createDirectories(codexRoot);

    BundledSkillInstallReport report { .sourceRootPath = sourceRoot->string() };
    // Each skill is checked only when its turn comes: if the second of three is missing, the first
    // stays installed and no report is returned.
    for (const auto& name : withoutRepeats(skillNames)) {
        const auto source = *sourceRoot / name;
        if (!isPlainFolderName(name) || !existsOrIsLink(source))
            throw BundledSkillInstallerError::missingSkill(name);
        std::error_code error;
        // An error while asking counts as absent, so it ends as invalidSkill too.
        if (!fs::exists(source / "SKILL.md", error))
            throw BundledSkillInstallerError::invalidSkill(name);
        const auto claudeAction = synchronizeDirectory(source, claudeRoot / name);
        const auto codexAction = synchronizeSymbolicLink(codexRoot / name, claudeRoot / name);
        report.results.push_back({ .skillName = name, .claudeAction = claudeAction, .codexAction = codexAction });
    }
    return report;
}

std::optional<fs::path> BundledSkillInstaller::defaultBundledSkillsSourceRootURL()
{
    // The source tree's resource folder is one of the resource folders searched, so no
    // source-relative fallback is needed.
    const auto found = TolvinCoreResourceLocator::resourceURL("BundledSkills", {});
    if (!found)
        return std::nullopt;
    return normalized(*found);
}

fs::path BundledSkillInstaller::claudeSkillsRootURL(const fs::path& homeDirectoryURL)
{
    // Normalised here as well, since this is a public static function and the folder passed in
    // need not come from the constructor.
    return normalized(homeDirectoryURL / ".claude" / "skills");
}

fs::path BundledSkillInstaller::codexSkillsRootURL(const fs::path& homeDirectoryURL)
{
    return normalized(homeDirectoryURL / ".codex" / "skills");
}

} // namespace tolvin
