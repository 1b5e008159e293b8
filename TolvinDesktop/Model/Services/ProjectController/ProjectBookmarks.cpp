/*
 * Keeps the last project and the granted folders in the settings and finds them again from there.
 * Folders are written as path bytes, the granted ones wrapped in Base64 inside a JSON object.
 * Values are checked as they are read, so a malformed one counts as absent and raises no error.
 * Granted folders are compared after normalizing, though their entries keep the path text they
 * were given.
 */
#include "Model/Services/ProjectController/ProjectBookmarks.hpp"

#include "Platform/Base64.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// The second test follows links, so a dangling link counts as missing. Errors go to the code and
// are not thrown.
bool existsAt(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error)) && fs::exists(path, error);
}

} // namespace

BookmarkData ProjectBookmarks::bookmarkData(const fs::path& folder)
{
    const std::string path = folder.string();
    return BookmarkData(path.begin(), path.end());
}

std::optional<fs::path> ProjectBookmarks::resolveBookmark(const BookmarkData& data)
{
    const std::string text(data.begin(), data.end());
    // Emptiness is tested first because front() needs a character. An embedded NUL would cut the
    // path short in system calls.
    if (text.empty() || text.front() != '/' || text.find('\0') != std::string::npos || !unicode::isValidUTF8(text))
        return std::nullopt;
    return fs::path(text);
}

fs::path ProjectBookmarks::normalizedFilesystemPath(const fs::path& path)
{
    try {
        return FileSystem::resolvingSymlinks(FileSystem::standardized(path));
    } catch (const FileSystemError&) {
        // A link loop: compare by text.
        return FileSystem::standardized(path);
    }
}

void ProjectBookmarks::storeLastProjectURL(UserDefaults& defaults, const fs::path& folder, bool storeBookmark)
{
    defaults.set(lastProjectPathKey, AnyCodableValue(folder.string()));
    // An old bookmark must go when none is stored: resolveLastProjectURL() tries the bookmark
    // first and would reopen the earlier project.
    if (storeBookmark)
        defaults.setData(lastProjectBookmarkKey, bookmarkData(folder));
    else
        defaults.remove(lastProjectBookmarkKey);
}

std::optional<fs::path> ProjectBookmarks::resolveLastProjectURL(UserDefaults& defaults)
{
    if (const auto bookmark = defaults.data(lastProjectBookmarkKey)) {
        // Bytes that name no absolute path fall through to the stored path below.
        if (const auto folder = resolveBookmark(*bookmark))
            return existsAt(*folder) ? folder : std::nullopt;
    }
    if (const auto path = defaults.string(lastProjectPathKey); path && !path->empty()) {
        if (existsAt(*path))
            return fs::path(*path);
    }
    return std::nullopt;
}

ProjectBookmarks::FolderBookmarks ProjectBookmarks::loadFolderBookmarks(UserDefaults& defaults)
{
    const auto stored = defaults.object(projectFolderBookmarksKey);
    const auto* object = stored ? stored->objectValue() : nullptr;
    if (!object)
        return {};
    FolderBookmarks bookmarks;
    for (const auto& [path, value] : *object) {
        const auto* wrapper = value.objectValue();
        // An entry looks like "/home": { "$data": "L2hvbWU=" }, and a wrapper with a second key is
        // rejected.
        const auto* data = wrapper && wrapper->size() == 1 ? wrapper->find("$data") : nullptr;
        const auto bytes = data && data->stringValue() ? Base64::decode(*data->stringValue()) : std::nullopt;
        if (!bytes)
            return {};
        bookmarks.emplace_back(path, *bytes);
    }
    return bookmarks;
}

void ProjectBookmarks::storeFolderBookmark(UserDefaults& defaults, const std::string& path, const BookmarkData& bookmark)
{
    FolderBookmarks bookmarks = loadFolderBookmarks(defaults);
    // Replaces by exact text and appends, so storing a into [a, b] gives [b, a].
    std::erase_if(bookmarks, [&](const auto& entry) { return entry.first == path; });
    bookmarks.emplace_back(path, bookmark);
    JsonObject object;
    for (const auto& [key, data] : bookmarks)
        object.set(key, AnyCodableValue(JsonObject { { "$data", AnyCodableValue(Base64::encode(data)) } }));
    defaults.set(projectFolderBookmarksKey, AnyCodableValue(std::move(object)));
}

std::optional<fs::path> ProjectBookmarks::resolveFolderBookmark(UserDefaults& defaults, const fs::path& folder)
{
    const std::string target = normalizedFilesystemPath(folder).string();
    const FolderBookmarks bookmarks = loadFolderBookmarks(defaults);
    const FolderBookmarks::value_type* chosen = nullptr;
    size_t chosenLength = 0;
    for (const auto& entry : bookmarks) {
        const std::string granted = normalizedFilesystemPath(entry.first).string();
        // The added "/" keeps "/data/app" from covering "/data/apple".
        const bool covers = granted == target || target.starts_with(granted + "/");
        // The longest covering path is the nearest folder; on equal lengths the earlier entry
        // stays.
        if (covers && (!chosen || granted.size() > chosenLength)) {
            chosen = &entry;
            chosenLength = granted.size();
        }
    }
    // Only the nearest entry is resolved; if its bytes are unusable, no outer folder is tried.
    return chosen ? resolveBookmark(chosen->second) : std::nullopt;
}

} // namespace tolvin::desktop
