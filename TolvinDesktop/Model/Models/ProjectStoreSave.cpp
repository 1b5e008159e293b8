// The save of ProjectStore: which cards get side files and under which names, moving a
// card's file when its name changes, writing the side files that changed (and only over
// what was last read or written there), then the board file, then removing folder-card
// directories left empty. Placeholders of cards whose files could not be read keep their
// entries and their files as they are.
#include "Model/Models/ProjectStore.hpp"

#include "Model/Models/CardCoding.hpp"
#include "Model/Models/ProjectFileNames.hpp"
#include "Model/Models/ProjectStoreLogger.hpp"
#include "Model/Models/StoredCardForm.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/StagedFile.hpp"
#include "Platform/Unicode.hpp"

#include <exception>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

bool existsNotFollowingLinks(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string trimmed(std::string_view text)
{
    return unicode::trimmingWhitespace(text);
}

// A side file another program changed since this store read or wrote it.
struct SideFileChangedOnDisk {
    std::string path;
};

// The path itself or the folder holding it, among `paths`.
bool isAtOrDirectlyBelow(const std::string& path, const std::unordered_set<std::string>& paths)
{
    if (paths.contains(path))
        return true;
    const size_t slash = path.rfind('/');
    return slash != std::string::npos && paths.contains(path.substr(0, slash));
}

// Nodes in the order the save visits them: a folder or HTML card before its children (so
// their parent's directory is known), any other card after them; the nodes no root
// reaches (a parent outside the document, a cycle) last. Each id once.
std::vector<const ProjectNode*> orderedFilesystemNodes(const std::vector<ProjectNode>& nodes)
{
    std::unordered_map<Uuid, std::vector<const ProjectNode*>> children;
    for (const auto& node : nodes) {
        if (node.parentID)
            children[*node.parentID].push_back(&node);
    }
    std::vector<const ProjectNode*> ordered;
    std::unordered_set<Uuid> visited;
    // An explicit stack: a chain of nested folders as deep as the board is long must not
    // exhaust the thread's stack.
    struct Step {
        const ProjectNode* node;
        size_t nextChild;
        bool isContainer;
    };
    auto visit = [&](const ProjectNode& root) {
        if (!visited.insert(root.id).second)
            return;
        std::vector<Step> stack;
        auto enter = [&](const ProjectNode& node) {
            const CardKind kind = node.payload.kind();
            const bool isContainer = kind == CardKind::folder || kind == CardKind::html;
            if (isContainer)
                ordered.push_back(&node);
            stack.push_back({ &node, 0, isContainer });
        };
        enter(root);
        while (!stack.empty()) {
            Step& step = stack.back();
            const auto found = children.find(step.node->id);
            if (found != children.end() && step.nextChild < found->second.size()) {
                const ProjectNode& child = *found->second[step.nextChild++];
                if (visited.insert(child.id).second)
                    enter(child);
                continue;
            }
            if (!step.isContainer)
                ordered.push_back(step.node);
            stack.pop_back();
        }
    };
    for (const auto& node : nodes) {
        if (!node.parentID)
            visit(node);
    }
    for (const auto& node : nodes)
        visit(node);
    return ordered;
}

} // namespace

// The working state of one save.
class ProjectStore::SaveRun {
public:
    SaveRun(const ProjectStore& store, const std::optional<FilesystemWorkspaceState>& previous, const ProjectDocument& document)
        : m_root(store.projectURL())
        , m_reader(store.projectURL(), store.m_services.cardFileReadLimit)
        , m_bindings(*store.m_state.filesystemBindings)
        , m_formerBindings(*store.m_state.formerBindings)
        , m_baselines(*store.m_state.sideFiles)
        , m_reservedPaths(store.existingFilesystemPaths())
    {
        if (previous) {
            m_previousEntries.reserve(previous->entries.size());
            for (const auto& entry : previous->entries)
                m_previousEntries.emplace(entry.id, &entry);
        }
        for (const auto& layout : document.layouts)
            m_layouts.emplace(layout.id, &layout);
    }

    // Stops at the first card whose file cannot be written, or was changed by another
    // program (`changedSideFile()`).
    SaveOutcome saveCards(const std::vector<ProjectNode>& nodes)
    {
        try {
            for (const ProjectNode* node : orderedFilesystemNodes(nodes)) {
                if (!saveCard(*node))
                    return SaveOutcome::writeFailed;
            }
        } catch (const SideFileChangedOnDisk& changed) {
            projectStoreLogger().error("filesystem_side_file_changed_on_disk", { { "project", m_root.string() }, { "path", changed.path } });
            m_changedSideFile = changed.path;
            return SaveOutcome::sideFileChangedOnDisk;
        }
        return SaveOutcome::saved;
    }

    std::vector<FilesystemWorkspaceEntry>& entries() { return m_entries; }
    FilesystemBindings& bindings() { return m_newBindings; }

    // The bindings of cards this save left out as they are no longer on the board, and of
    // those earlier saves left out that have not come back.
    FilesystemBindings formerBindings(const std::vector<ProjectNode>& nodes) const
    {
        FilesystemBindings former = m_formerBindings;
        for (const auto& [id, binding] : m_bindings)
            former.insert_or_assign(id, binding);
        for (const auto& node : nodes)
            former.erase(node.id);
        return former;
    }
    const SideFileBaselines& writtenSideFiles() const { return m_written; }
    const std::optional<std::string>& changedSideFile() const { return m_changedSideFile; }

    // The baselines of the files the saved entries and the former bindings name; the
    // others are no card's now.
    SideFileBaselines sideFileBaselines(const FilesystemBindings& former)
    {
        std::unordered_set<std::string> paths;
        for (const auto& entry : m_entries) {
            if (const auto path = entry.relativePath ? ProjectFileNames::validRelativePath(*entry.relativePath) : std::nullopt)
                paths.insert(*path);
        }
        for (const auto& [id, binding] : former) {
            if (const auto path = ProjectFileNames::validRelativePath(binding.relativePath))
                paths.insert(*path);
        }
        std::erase_if(m_baselines, [&](const auto& item) { return !isAtOrDirectlyBelow(item.first, paths); });
        return std::move(m_baselines);
    }

    // The directories of folder cards that no entry names any more.
    std::vector<std::string> staleDirectories(const std::optional<FilesystemWorkspaceState>& previous)
    {
        if (previous) {
            for (const auto& entry : previous->entries) {
                if (entry.kind() == CardKind::folder && entry.relativePath)
                    m_staleCandidates.insert(*entry.relativePath);
            }
        }
        std::unordered_set<std::string> used;
        for (const auto& entry : m_entries) {
            if (entry.relativePath)
                used.insert(*entry.relativePath);
        }
        std::vector<std::string> stale;
        for (const auto& path : m_staleCandidates) {
            if (!used.contains(path))
                stale.push_back(path);
        }
        return stale;
    }

private:
    // The card's binding, or the one it had before it left the board.
    const FilesystemCardBinding* bindingOf(const Uuid& id) const
    {
        for (const FilesystemBindings* bindings : { &m_bindings, &m_formerBindings }) {
            if (const auto found = bindings->find(id); found != bindings->end())
                return &found->second;
        }
        return nullptr;
    }

    bool saveCard(const ProjectNode& node)
    {
        const auto previousFound = m_previousEntries.find(node.id);
        const FilesystemWorkspaceEntry* previous = previousFound == m_previousEntries.end() ? nullptr : previousFound->second;
        const FilesystemCardBinding* binding = bindingOf(node.id);
        const FilesystemCardFileOwnership ownership = previous ? previous->ownership()
            : binding                                          ? binding->ownership()
                                                               : FilesystemCardFileOwnership::userFile;
        if (node.unreadableReason)
            return savePlaceholder(node, previous, binding, ownership);
        const auto kind = ProjectFileNames::filesystemBackedKind(node.payload, binding);
        if (!kind)
            return saveInline(node, previous);

        std::optional<std::string> storedPath;
        if (previous && previous->relativePath)
            storedPath = previous->relativePath;
        else if (binding)
            storedPath = binding->relativePath;
        const auto migrated = ProjectFileNames::migratedFilesystemRelativePath(storedPath, *kind);
        const std::string migratedPath = migrated ? trimmed(*migrated) : std::string();
        const auto claimed = ProjectFileNames::claimExistingFilesystemRelativePath(storedPath, *kind, m_claimedPaths);
        if (migratedPath.empty())
            return saveInline(node, previous);

        std::string path = chosenPath(node, *kind, claimed ? *claimed : migratedPath, claimed.has_value());
        // The item the card held before this save, when it claimed its path.
        const std::optional<std::string> heldPath = claimed && storedPath ? std::optional(trimmed(*storedPath)) : std::nullopt;
        path = relocated(previous && claimed ? previous->relativePath : std::nullopt, heldPath, std::move(path));
        if (!writeFilesystemBackedPayload(node.payload, node.title, *kind, path))
            return false;

        m_entries.push_back(entry(node, path, *kind, ownership, StoredCardForm::boardFilePayload(node.payload, *kind)));
        m_newBindings.insert_or_assign(node.id, FilesystemCardBinding(path, *kind, ownership));
        if (*kind == CardKind::html || *kind == CardKind::folder)
            m_directoryPaths.insert_or_assign(node.id, path);
        return true;
    }

    bool saveInline(const ProjectNode& node, const FilesystemWorkspaceEntry* previous)
    {
        if (node.payload.kind() == CardKind::folder && previous && previous->relativePath)
            m_staleCandidates.insert(*previous->relativePath);
        m_entries.push_back(entry(node, std::nullopt, node.payload.kind(), FilesystemCardFileOwnership::internalSidecar, node.payload));
        return true;
    }

    // A card whose file could not be read: its entry goes back with the path, kind and
    // payload the board file gave it, its path is held so that no other card takes it, and
    // its files (or what stands in their place) are left alone.
    bool savePlaceholder(const ProjectNode& node, const FilesystemWorkspaceEntry* previous, const FilesystemCardBinding* binding,
        FilesystemCardFileOwnership ownership)
    {
        std::optional<std::string> path = previous && previous->relativePath ? previous->relativePath
            : binding                                                        ? std::optional(binding->relativePath)
                                                                             : std::nullopt;
        if (!path) {
            m_entries.push_back(entry(node, std::nullopt, node.payload.kind(), FilesystemCardFileOwnership::internalSidecar, node.payload));
            return true;
        }
        const CardKind kind = binding ? binding->kind() : previous ? previous->kind() : node.payload.kind();
        m_claimedPaths.insert(trimmed(*path));
        m_reservedPaths.insert(trimmed(*path));
        m_entries.push_back(entry(node, path, kind, ownership, node.payload));
        m_newBindings.insert_or_assign(node.id, FilesystemCardBinding(*path, kind, ownership));
        return true;
    }

    FilesystemWorkspaceEntry entry(const ProjectNode& node, std::optional<std::string> path, CardKind kind,
        FilesystemCardFileOwnership ownership, CardPayload payload) const
    {
        const auto layout = m_layouts.find(node.id);
        return {
            .id = node.id,
            .relativePath = std::move(path),
            .kindRawValue = std::string(rawValue(kind)),
            .ownershipRawValue = std::string(rawValue(ownership)),
            .title = node.title,
            .shadowEnabled = node.shadowEnabled,
            .parentID = node.parentID,
            .createdAt = node.createdAt,
            .layout = layout != m_layouts.end() ? *layout->second
                                                : CardLayout(node.id, Point {}, 0, ProjectStore::fallbackCardWidth, ProjectStore::fallbackCardHeight),
            .payload = std::move(payload),
        };
    }

    // The card's path: the one it has, unless a link card's placeholder name gives way to
    // one made from its title, inside its parent's directory.
    std::string chosenPath(const ProjectNode& node, CardKind kind, const std::string& existingPath, bool preserveExistingPath)
    {
        const auto migrated = ProjectFileNames::migratedFilesystemRelativePath(existingPath, kind);
        const std::string existing = migrated ? trimmed(*migrated) : std::string();
        std::string candidate;
        if (!existing.empty() && !ProjectFileNames::shouldRenameExistingFilesystemRelativePath(existing, node, kind)) {
            candidate = existing;
        } else {
            const std::string parent = parentDirectory(node);
            candidate = (parent.empty() ? "" : parent + "/") + ProjectFileNames::defaultFilesystemBaseName(node, kind);
        }
        return uniqued(candidate, preserveExistingPath ? std::optional(existing) : std::nullopt);
    }

    std::string parentDirectory(const ProjectNode& node) const
    {
        if (!node.parentID)
            return {};
        const auto found = m_directoryPaths.find(*node.parentID);
        return found == m_directoryPaths.end() ? std::string() : found->second;
    }

    std::string uniqued(std::string_view candidate, const std::optional<std::string>& preserved)
    {
        return ProjectFileNames::uniquedFilesystemRelativePath(candidate, preserved, m_reservedPaths,
            [&](const std::string& path) { return existsNotFollowingLinks(m_root / path); });
    }

    // Moves the card's item from `from` to `to` when they differ, never over an item that
    // stands there: a name that turns out taken gives way to a free one. A path the card
    // did not hold before must be free even when nothing moves there (the ".md" name of a
    // legacy link file may be a note of the user's). Answers the path the card is saved at.
    std::string relocated(const std::optional<std::string>& from, const std::optional<std::string>& heldPath, std::string to)
    {
        const auto oldPath = from ? ProjectFileNames::validRelativePath(*from) : std::nullopt;
        if (oldPath && *oldPath != to) {
            try {
                const fs::path oldLocation = SafeFs::resolveInside(m_root, *oldPath);
                if (existsNotFollowingLinks(oldLocation)) {
                    std::string moved = movedWithoutReplacing(oldLocation, std::move(to));
                    moveBaselines(*oldPath, moved);
                    return moved;
                }
            } catch (const FileSystemError&) {
                // A move that fails leaves the old item; the card is written at `to`.
            }
        }
        if (to != heldPath && existsNotFollowingLinks(m_root / to))
            return uniqued(to, std::nullopt);
        return to;
    }

    std::string movedWithoutReplacing(const fs::path& oldLocation, std::string to)
    {
        const std::string candidate = to;
        for (;;) {
            const fs::path newLocation = SafeFs::resolveInside(m_root, to);
            FileSystem::createDirectories(newLocation.parent_path());
            try {
                SafeFs::moveWithoutReplacing(oldLocation, newLocation);
                return to;
            } catch (const FileSystemError& error) {
                if (error.code() != std::errc::file_exists)
                    throw;
            }
            to = uniqued(candidate, std::nullopt);
        }
    }

    // What was read or written at the moved item (an HTML card's folder: its files) now
    // stands at the new path.
    void moveBaselines(const std::string& from, const std::string& to)
    {
        std::vector<std::pair<std::string, FileBaseline>> moved;
        for (const auto& [path, baseline] : m_baselines) {
            if (path == from || path.starts_with(from + "/"))
                moved.emplace_back(path, baseline);
        }
        for (auto& [path, baseline] : moved) {
            m_baselines.erase(path);
            m_written.insert_or_assign(path, FileBaseline::absent());
            std::string target = to + path.substr(from.size());
            m_written.insert_or_assign(target, baseline);
            m_baselines.insert_or_assign(std::move(target), std::move(baseline));
        }
    }

    bool writeFilesystemBackedPayload(const CardPayload& payload, const std::string& title, CardKind kind, const std::string& relativePath)
    {
        auto fail = [&](std::string_view error) {
            projectStoreLogger().error("filesystem_payload_write_failed",
                { { "project", m_root.string() }, { "path", relativePath }, { "kind", rawValue(kind) }, { "title", title },
                    { "error", error } });
            return false;
        };
        auto failMismatch = [&] {
            projectStoreLogger().error("filesystem_payload_write_failed",
                { { "project", m_root.string() }, { "path", relativePath }, { "kind", rawValue(kind) }, { "title", title },
                    { "error", "payload_case_mismatch" }, { "actual", rawValue(payload.kind()) } });
            return false;
        };
        const auto path = ProjectFileNames::validRelativePath(relativePath);
        if (!path)
            return fail("invalid_destination_url");
        if (kind == CardKind::image || kind == CardKind::video)
            return true;
        if (kind == CardKind::chat || kind == CardKind::browser)
            return fail("unsupported_non_filesystem_kind");
        if (kind != CardKind::folder && payload.kind() != kind)
            return failMismatch();
        try {
            writeSideFile(payload, kind, *path);
            return true;
        } catch (const SideFileChangedOnDisk&) {
            throw;
        } catch (const std::exception& error) {
            return fail(error.what());
        }
    }

    // Throws on the first file that cannot be written; what was written before stays.
    void writeSideFile(const CardPayload& payload, CardKind kind, const std::string& path)
    {
        if (kind == CardKind::folder) {
            FileSystem::createDirectories(SafeFs::resolveInside(m_root, path));
            return;
        }
        for (auto& file : StoredCardForm::sideFileTexts(payload, kind, path))
            putSideFile(file.path, std::move(file.text), payload, kind);
    }

    // Puts the card's file `relativePath` in place: `text` (the store's own form; none
    // removes the file), written as the file there writes the same content. Nothing is
    // written while the card's content is what was last read or written there, nor over
    // a file another program changed since (SideFileChangedOnDisk); one that already
    // holds the text is kept. Nothing is looked up on disk for a file left as it was.
    void putSideFile(const std::string& relativePath, std::optional<std::string> text, const CardPayload& payload, CardKind kind)
    {
        const FileBaseline wanted = text ? FileBaseline::of(*text) : FileBaseline::absent();
        const std::string content = FileBaseline::contentDigestOf(text);
        const auto known = m_baselines.find(relativePath);
        const FileBaseline baseline = known == m_baselines.end() ? FileBaseline {} : known->second;
        // The card holds what was read or written here: what stands there now stays.
        if (baseline.contentDigest == content || baseline.isSameFile(wanted))
            return;
        const ProjectFolderReader::SideFileOnDisk onDisk = m_reader.readSideFileOnDisk(relativePath);
        FileBaseline placed = wanted;
        if (!onDisk.baseline.isSameFile(wanted)) {
            const fs::path location = SafeFs::resolveInside(m_root, relativePath);
            // What could not be read before and still cannot (a folder, a pipe, a file
            // without read permission) is not replaced either, but did not change.
            if (onDisk.baseline.status == FileBaseline::Status::unreadable && baseline.status == FileBaseline::Status::unreadable)
                throw FileSystemError("write the file", location, std::make_error_code(std::errc::file_exists),
                    "something that cannot be read stands there");
            if (!baseline.allowsReplacing(onDisk.baseline))
                throw SideFileChangedOnDisk { relativePath };
            if (text) {
                const std::string bytes = onDisk.bytes ? StoredCardForm::keepingFormOf(*onDisk.bytes, payload, kind, *text) : *text;
                FileSystem::createDirectories(location.parent_path());
                FileSystem::writeFileAtomically(location, bytes);
                placed = FileBaseline::of(bytes);
            } else {
                std::error_code error;
                fs::remove(location, error);
                if (error)
                    throw FileSystemError("remove the file", location, error);
            }
        }
        placed.contentDigest = content;
        m_baselines.insert_or_assign(relativePath, placed);
        m_written.insert_or_assign(relativePath, std::move(placed));
    }

    fs::path m_root;
    ProjectFolderReader m_reader;
    const FilesystemBindings& m_bindings;
    const FilesystemBindings& m_formerBindings;
    SideFileBaselines m_baselines;
    SideFileBaselines m_written;
    std::optional<std::string> m_changedSideFile;
    std::unordered_map<Uuid, const FilesystemWorkspaceEntry*> m_previousEntries;
    std::unordered_map<Uuid, const CardLayout*> m_layouts;
    PathSet m_reservedPaths;
    PathSet m_claimedPaths;
    std::unordered_map<Uuid, std::string> m_directoryPaths;
    std::unordered_set<std::string> m_staleCandidates;
    FilesystemBindings m_newBindings;
    std::vector<FilesystemWorkspaceEntry> m_entries;
};

namespace {

// Removes the directory when it holds nothing at all, hidden files included.
bool removeDirectoryIfEmpty(const fs::path& directory)
{
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(directory, error)) || !fs::is_empty(directory, error) || error)
        return false;
    return fs::remove(directory, error) && !error;
}

// Each empty directory from `start` up to, never including, the project folder.
void pruneEmptyFilesystemAncestorDirectories(const fs::path& root, fs::path current)
{
    const std::string prefix = root.string() + "/";
    while (current != root && current.string().starts_with(prefix) && removeDirectoryIfEmpty(current))
        current = current.parent_path();
}

void removeFilesystemDirectoryIfEmpty(const fs::path& projectURL, const std::string& relativePath)
{
    const auto path = ProjectFileNames::validRelativePath(relativePath);
    if (!path)
        return;
    try {
        const fs::path root = FileSystem::resolvingSymlinks(projectURL);
        const fs::path directory = SafeFs::resolveInside(projectURL, *path);
        if (removeDirectoryIfEmpty(directory))
            pruneEmptyFilesystemAncestorDirectories(root, directory.parent_path());
    } catch (const FileSystemError&) {
    }
}

} // namespace

ProjectStore::SaveOutcome ProjectStore::saveFilesystemWorkspace(const ProjectDocument& document)
{
    const std::string project = projectURL().string();
    m_lastWrittenSideFiles.clear();
    m_lastChangedSideFiles.clear();
    auto refuse = [&](SaveOutcome outcome, std::string_view reason) {
        projectStoreLogger().error("filesystem_workspace_state_save_refused", { { "project", project }, { "reason", reason } });
        return outcome;
    };
    if (!ensureDirectories()) {
        announceSaveBlocked();
        return SaveOutcome::projectFolderMissing;
    }
    if (m_state.boardFile.status == BoardFileBaseline::Status::unreadable)
        return refuse(SaveOutcome::boardFileUnreadable, "unreadable_board_file");

    const ProjectFolderReader reader(projectURL());
    // Nothing is written over a board file that is not the one this store last saw.
    auto checkBoardFile = [&](const ProjectFolderReader::BoardFile& board) -> std::optional<SaveOutcome> {
        if (board.status == ProjectFolderReader::BoardFile::Status::missing)
            return std::nullopt;
        if (!board.bytes)
            return refuse(SaveOutcome::boardFileUnreadable, "unreadable_board_file");
        if (m_state.boardFile.status != BoardFileBaseline::Status::present || m_state.boardFile.digest != sha256Hex(*board.bytes))
            return refuse(SaveOutcome::boardFileChangedOnDisk, "board_file_changed_on_disk");
        return std::nullopt;
    };
    const auto previousBoard = reader.readBoardFile(ProjectFolderReader::Decoding::decode);
    if (const auto refused = checkBoardFile(previousBoard))
        return *refused;
    const auto& previous = previousBoard.state;

    SaveRun run(*this, previous, document);
    const SaveOutcome cardsSaved = run.saveCards(document.nodes);
    m_lastWrittenSideFiles = run.writtenSideFiles();
    if (const auto& changed = run.changedSideFile())
        m_lastChangedSideFiles = { *changed };
    if (cardsSaved != SaveOutcome::saved)
        return cardsSaved;
    const auto staleDirectories = run.staleDirectories(previous);
    FilesystemBindings formerBindings = run.formerBindings(document.nodes);
    SideFileBaselines sideFiles = run.sideFileBaselines(formerBindings);

    FilesystemWorkspaceState state {
        .version = 1,
        .projectId = previous ? previous->projectId : document.projectId,
        .createdAt = previous ? previous->createdAt : document.createdAt,
        .updatedAt = m_services.now(),
        .uiState = document.uiState,
        .entries = std::move(run.entries()),
    };
    std::string bytes;
    try {
        // A save that changes nothing (no side file written, no board byte but the update
        // time) leaves the board file untouched. The board is encoded once; only its update
        // time is put in afresh when it did change.
        const bool mayBeUnchanged = previous && previousBoard.bytes && m_lastWrittenSideFiles.empty();
        if (mayBeUnchanged)
            state.updatedAt = previous->updatedAt;
        AnyCodableValue encoded = CardCoding::encode(state, CardCodingProfile::board);
        const JsonWriteOptions options = CardCoding::writeOptions(CardCodingProfile::board);
        bytes = encoded.serialized(options);
        if (mayBeUnchanged) {
            if (bytes == *previousBoard.bytes) {
                finishSave(std::move(run.bindings()), std::move(formerBindings), std::move(sideFiles), bytes);
                return SaveOutcome::saved;
            }
            state.updatedAt = m_services.now();
            (*encoded.objectValue())["updatedAt"] = CardCoding::encode(state.updatedAt, CardCodingProfile::board);
            bytes = encoded.serialized(options);
        }
        const fs::path boardFile = SafeFs::resolveInside(projectURL(), std::string(boardFilePath));
        FileSystem::createDirectories(boardFile.parent_path());
        // The new file is swapped in and the one it replaced judged afterwards, so a board
        // file another program writes at any moment during the save is never lost.
        StagedFile staged(boardFile);
        staged.append(bytes);
        const bool placed = staged.commitReplacingOnly([&](const std::string* previous) {
            return !previous
                || (m_state.boardFile.status == BoardFileBaseline::Status::present && m_state.boardFile.digest == sha256Hex(*previous));
        });
        if (!placed)
            return refuse(SaveOutcome::boardFileChangedOnDisk, "board_file_changed_on_disk");
    } catch (const std::exception& error) {
        projectStoreLogger().error("filesystem_workspace_state_save_failed", { { "project", project }, { "error", error.what() } });
        return SaveOutcome::writeFailed;
    }
    for (const auto& path : staleDirectories)
        removeFilesystemDirectoryIfEmpty(projectURL(), path);
    finishSave(std::move(run.bindings()), std::move(formerBindings), std::move(sideFiles), bytes);
    return SaveOutcome::saved;
}

void ProjectStore::finishSave(FilesystemBindings bindings, FilesystemBindings formerBindings, SideFileBaselines sideFiles, std::string_view boardBytes)
{
    m_state.filesystemBindings = std::move(bindings);
    m_state.formerBindings = std::move(formerBindings);
    m_state.sideFiles = std::move(sideFiles);
    m_state.loadedStructureVersion = 3;
    m_state.eligibleCardStorageModes.clear();
    m_state.sawCurrentCardEnvelopeDuringLoad = false;
    m_state.boardFile = { BoardFileBaseline::Status::present, sha256Hex(boardBytes) };
    m_unreadableBoardFile.reset();
}

} // namespace tolvin::desktop
