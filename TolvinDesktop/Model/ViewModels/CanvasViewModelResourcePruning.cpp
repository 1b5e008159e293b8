// Files of the resources folder follow the cards: a file no card refers to any more moves
// into a tombstone under ".tolvin-control/deleted-resources" (mirroring its path), and
// moves back when undo or redo brings a card that refers to it.
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/ProjectResourceReferences.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlChannel.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Url.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

using Refs = ProjectResourceReferences;

// Text cards keep their files under resources/cards: never pruned, whatever mentions them.
bool isCardSideFilePath(std::string_view path) { return path == "resources/cards" || path.starts_with("resources/cards/"); }

// Looks at the entry itself and not at what a link points to, so a dangling symbolic link counts
// as present. A status that can't be read counts as absent.
bool isPresent(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The tombstone of a canonical path, its folders kept inside the project.
std::optional<fs::path> tombstoneOf(const std::string& path, const fs::path& projectURL)
{
    // A path that can't be resolved inside the folder gives no tombstone; the restore loop then
    // skips that path and goes on with the others.
    try {
        const fs::path folder = CanvasViewModel::deletedResourceTombstonesDirectoryURL(projectURL);
        return SafeFs::resolveInside(folder, fs::path(path));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The tombstones' folder, when the control folder and it are real folders of the project
// (made when missing with `create`, private): a symbolic link in their place would carry
// the board's files out of it, bring others in, or have them removed there.
std::optional<fs::path> tombstonesFolder(const fs::path& projectURL, bool create)
{
    constexpr std::string_view name = "deleted-resources";
    try {
        // The folders are opened only for the checks this makes: the result is dropped, and the
        // path returned at the end is put together by name. A FileSystemError from either branch
        // means there is no folder to work with, and callers then move nothing.
        if (create)
            RuntimeControlFolders::openControlFolder(projectURL).openOrCreateChild(name, RuntimeControlPaths::folderMode);
        else
            RuntimeControlFolders::openExistingControlFolder(projectURL).openChild(name);
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
    return CanvasViewModel::deletedResourceTombstonesDirectoryURL(projectURL);
}

} // namespace

// Each card's paths are merged into one set, so a file shown by two cards appears once and a
// single remaining card is enough to keep it.
std::set<std::string> CanvasViewModel::localResourcePathsReferenced(const CanvasCardList& cards) const
{
    std::set<std::string> paths;
    for (const auto& placed : cards)
        paths.merge(Refs::localResourcePathsReferenced(placed->card, m_projectURL));
    return paths;
}

// The same collection, narrowed to some cards of the board. IDs that are no longer on the board
// simply add nothing.
std::set<std::string> CanvasViewModel::localResourcePathsReferenced(const std::set<Uuid>& byCardsWithIDs) const
{
    if (byCardsWithIDs.empty())
        return {};
    CanvasCardList chosen;
    std::ranges::copy_if(cards(), std::back_inserter(chosen), [&](const SharedCanvasCard& placed) { return byCardsWithIDs.contains(placed->id); });
    return localResourcePathsReferenced(chosen);
}

// Only computes the path and creates nothing. Links in the existing part of the project path are
// resolved, so different spellings of one project lead to the same folder; if that fails, the path
// is only tidied as text. Without links, "/work/a/../board" gives
// "/work/board/.tolvin-control/deleted-resources".
fs::path CanvasViewModel::deletedResourceTombstonesDirectoryURL(const fs::path& projectURL)
{
    std::error_code error;
    fs::path project = fs::weakly_canonical(projectURL, error);
    if (error)
        project = projectURL.lexically_normal();
    return (project / ".tolvin-control" / "deleted-resources").lexically_normal();
}

// Returns true only once the rename has gone through; the caller relies on this to know which
// paths are gone from the resources folder. "resources/img/a.png" ends up as "resources/img/a.png"
// below the tombstones' folder, which is how a restore finds it from the card's reference alone.
bool CanvasViewModel::moveProjectResourceToTombstone(std::string_view relativePath, const fs::path& resourceFileURL, const fs::path& projectURL)
{
    const auto path = Refs::normalizedRelativeResourcePath(relativePath);
    if (!path)
        return false;
    const auto folder = tombstonesFolder(projectURL, true);
    if (!folder)
        return false;
    try {
        const fs::path relative(*path);
        fs::create_directories(SafeFs::resolveInside(*folder, relative).parent_path());
        // Resolved a second time because the parent folders exist only now; the first result was
        // used just to create them.
        const fs::path destination = SafeFs::resolveInside(*folder, relative);
        // A tombstone left from an earlier removal of the same path gives way to the newer
        // content. It may be a folder with files in it, which a rename could not replace.
        if (isPresent(destination))
            fs::remove_all(destination);
        // Moves a file or a whole folder in one step. A rename across file systems throws, which
        // ends as false like the other failures.
        fs::rename(resourceFileURL, destination);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Candidates are only suspects: each is checked against the cards as they are now. With candidates
// "resources/a.png" and "resources/b.png" and a card still showing b, only a is moved.
void CanvasViewModel::pruneUnreferencedProjectResources(const std::set<std::string>& candidates)
{
    if (candidates.empty())
        return;
    const std::set<std::string> referenced = localResourcePathsReferenced(cards());
    std::vector<std::string> removedPaths, removedFolders;
    for (const auto& candidate : candidates) {
        if (referenced.contains(candidate))
            continue;
        const auto path = Refs::normalizedRelativeResourcePath(candidate);
        if (!path || isCardSideFilePath(*path))
            continue;
        const auto file = projectResourceFileURL(*path);
        if (!file || !isPresent(*file))
            continue;
        std::error_code error;
        // A link to a folder is not a folder here and moves as a single entry. The slash added to
        // the prefix below keeps "resources/site" from being held back by a reference to
        // "resources/site2/x.png".
        const bool isFolder = fs::is_directory(fs::symlink_status(*file, error));
        // A folder still holding a file some card shows stays where it is.
        if (isFolder && std::ranges::any_of(referenced, [&](const std::string& kept) { return kept.starts_with(*path + "/"); }))
            continue;
        if (!moveProjectResourceToTombstone(*path, *file, m_projectURL))
            continue;
        // Recorded only after a successful move, so the caches below keep their entries for files
        // that stayed in place.
        removedPaths.push_back(file->string());
        if (isFolder)
            removedFolders.push_back(file->string() + "/");
    }
    if (removedPaths.empty())
        return;
    // True for a removed path itself and for whatever lay below a removed folder. The cached path
    // is normalized first because the comparison is by text.
    const auto wasRemoved = [&](const fs::path& url) {
        const std::string path = url.lexically_normal().string();
        return std::ranges::find(removedPaths, path) != removedPaths.end()
            || std::ranges::any_of(removedFolders, [&](const std::string& prefix) { return path.starts_with(prefix); });
    };
    // Both caches would otherwise go on handing out files that have just been moved away. The
    // second holds URL strings, so its values are parsed first, and one that yields no file path
    // is kept.
    std::erase_if(generatedFileThumbnailResourceURLByExtension, [&](const auto& entry) { return wasRemoved(entry.second); });
    std::erase_if(rasterizedSVGResourceURLBySourceURL, [&](const auto& entry) {
        const auto url = Url::parse(entry.second);
        const auto file = url ? url->filePath() : std::nullopt;
        return file && wasRemoved(*file);
    });
}

// Goes through the references of the whole board, not just those of the latest change. Without a
// tombstones' folder there is nothing to bring back.
void CanvasViewModel::restoreMissingReferencedProjectResourcesIfAvailable()
{
    const auto tombstones = tombstonesFolder(m_projectURL, false);
    if (!tombstones)
        return;
    const fs::path& folder = *tombstones;
    for (const auto& path : localResourcePathsReferenced(cards())) {
        const auto file = projectResourceFileURL(path);
        // A file already in place wins over its tombstone, which then stays where it is.
        if (!file || isPresent(*file))
            continue;
        const auto tombstone = tombstoneOf(path, m_projectURL);
        if (!tombstone || !isPresent(*tombstone))
            continue;
        // A path that can't be moved back is passed over, so one failure does not keep the
        // remaining files from returning.
        try {
            fs::create_directories(file->parent_path());
            // The folders may have changed meanwhile: resolved once more inside the resources folder.
            const auto target = projectResourceFileURL(path);
            if (target)
                SafeFs::moveWithoutReplacing(*tombstone, *target);
        } catch (const std::exception&) {
        }
    }
    // The moves leave empty mirrored folders behind. This can remove the tombstones' folder
    // itself; the next prune creates it again.
    pruneEmptyDirectoriesRecursively(folder);
}

// Call this once cards() already holds the new snapshot. If the previous cards referred to a and b
// and the present ones refer to b and c, then a is lost and pruned, while c is restored if its
// file is missing and has a tombstone.
void CanvasViewModel::reconcileProjectResourcesAfterSnapshot(const CanvasCardList& previousCards)
{
    std::set<std::string> lost = localResourcePathsReferenced(previousCards);
    for (const auto& path : localResourcePathsReferenced(cards()))
        lost.erase(path);
    pruneUnreferencedProjectResources(lost);
    restoreMissingReferencedProjectResourcesIfAvailable();
}

// Removes the folder with everything in it, after which undo can no longer bring those files back.
// Opened without creating, so a project that has no such folder does not get one.
void CanvasViewModel::clearDeletedProjectResourceTombstones(const fs::path& projectURL)
{
    std::error_code ignored;
    if (const auto folder = tombstonesFolder(projectURL, false))
        fs::remove_all(*folder, ignored);
}

// Children are handled before their parent, so a chain of folders holding nothing but each other
// disappears entirely. Links are not entered, but they count as content and keep their folder.
void CanvasViewModel::pruneEmptyDirectoriesRecursively(const fs::path& at)
{
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(at, error)))
        return;
    for (const auto& entry : fs::directory_iterator(at, error)) {
        std::error_code entryError;
        if (entry.is_directory(entryError) && !entry.is_symlink(entryError))
            pruneEmptyDirectoriesRecursively(entry.path());
    }
    if (fs::is_empty(at, error) && !error)
        fs::remove(at, error);
}

} // namespace tolvin::desktop
