// Keeps one board in its project folder: loads the folder into a ProjectDocument and
// saves a document back, each file-backed card to its side file (markdown, CSV, an HTML
// folder, link markdown) and the board structure to ".tolvin/workspace.json", and knows
// which card is backed by which file while the board is open.
//
// Writing users' boards safely:
// - Every file is replaced atomically, side files first and the board file last, so a
//   crash leaves either the old board file or the new one, never a mix.
// - Neither opening nor saving creates the project folder: a save into a folder that is
//   gone posts `projectSaveBlocked` and writes nothing.
// - A board file that does not decode is copied aside (".tolvin/workspace.json.unreadable-
//   <UTC time>") when loaded, the board opens empty, and saves are refused until
//   startFresh(). A save writes only over the board file this store last loaded or wrote:
//   one another program changed meanwhile is left alone and the save is refused.
// - A save that changes nothing writes nothing: when no side file is written and the
//   board file would differ only in its update time, the board file is left as it is.
// - Moves never replace an item: a card's file that must move to a name already taken
//   gets a free name instead, so an existing "X.md" survives the migration of "X.link.json".
// - Side files follow the board file's rule: a save writes one only when the card's content
//   changed since this store read or wrote the file, and only over the bytes it read or
//   wrote there (its `sideFiles` baselines); one another program changed meanwhile is left
//   alone and the save is refused (`sideFileChangedOnDisk`). A file written again keeps its
//   author's form where the content did not change (a table's quoting and line ends, a link
//   file's other front-matter keys). The board file keeps no copy of what a card's side
//   file holds.
// - Paths are used only inside the project, resolved with their symbolic links, and side
//   files are read with a size limit (`cardFileReadLimit`). A card whose file cannot be
//   read (a path leading elsewhere included) loads as a placeholder whose entry a save
//   writes back unchanged, never touching its files; a save writes only inside the
//   project (a symbolic link standing where a side file goes is replaced, not followed).
//
// Not safe for concurrent use: the owner uses one store on one thread. A save away from
// the owner's thread runs on a private store built from a SaveSessionState copy
// (`ProjectStore::save(document, state)`), whose resulting state the owner adopts.
#pragma once

#include "Agent/Workspace/Cards/StoredCardContent.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Models/FileBaseline.hpp"
#include "Model/Models/FilesystemWorkspaceState.hpp"
#include "Model/Models/ProjectDocument.hpp"
#include "Model/Models/ProjectFileNames.hpp"
#include "Model/Models/ProjectFolderReader.hpp"
#include "Platform/CopyOnWrite.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/UserDefaults.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvin::desktop {

// What a project store needs besides its folder; tests give their own.
struct ProjectStoreServices {
    // Creation and update times, and the names of board files set aside.
    std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
    // Where a blocked save is announced (from any thread); the default centre when null.
    NotificationCenter* notificationCenter = nullptr;
    // The most a card's side file may weigh to be read (ProjectStore::cardFileReadLimit
    // gives the user's setting).
    size_t cardFileReadLimit = ProjectFolderReader::defaultCardFileReadLimit;
};

class ProjectStore {
public:
    // The size given to a card that has no layout in the document.
    static constexpr double fallbackCardWidth = 360;
    static constexpr double fallbackCardHeight = 1200;
    static constexpr std::string_view boardFilePath = ProjectFolderReader::boardFilePath;
    static constexpr std::string_view controlFolderName = ".tolvin";
    static constexpr std::string_view resourcesFolderName = ProjectDocument::defaultResourcesFolderName;

    using Services = ProjectStoreServices;

    // The setting that limits reading a card's side file, in bytes.
    static constexpr std::string_view cardFileReadLimitKey = "maximumCardFileBytes";
    // The setting when it holds a positive number, else the default limit.
    static size_t cardFileReadLimit(UserDefaults& defaults);

    // What the store last saw at ".tolvin/workspace.json" (unreadable: it did not read or
    // decode, and saves are refused until startFresh()).
    using BoardFileBaseline = FileBaseline;

    // The store's state as a value, to run a save on another thread.
    struct SaveSessionState {
        std::filesystem::path projectURL {};
        ProjectBackingMode backingMode = ProjectBackingMode::filesystem;
        int64_t loadedStructureVersion = 2;
        // Always left empty.
        std::unordered_map<Uuid, StoredCardContentStorageMode> eligibleCardStorageModes {};
        bool sawCurrentCardEnvelopeDuringLoad = false;
        // The maps are shared between copies (the store's, its save queue's, a save's)
        // until one of them changes.
        CopyOnWrite<FilesystemBindings> filesystemBindings {};
        // The bindings of cards that left the board (deleted, or their creation undone),
        // their files' baselines kept in `sideFiles`: a card that comes back (an undo, a
        // redo) is saved to its file again. Emptied by a load and a retarget.
        CopyOnWrite<FilesystemBindings> formerBindings {};
        BoardFileBaseline boardFile {};
        // What was last read or written at each side file.
        CopyOnWrite<SideFileBaselines> sideFiles {};

        // The state for saving the same board into another folder: that folder, structure
        // version 3, no storage modes, no current envelope seen, the bindings kept, and
        // nothing known of a board file or side file there (existing ones are not replaced).
        SaveSessionState retargeted(std::filesystem::path url) const;

        bool operator==(const SaveSessionState&) const = default;
    };

    enum class SaveOutcome {
        saved,
        // The project folder is gone; `projectSaveBlocked` was posted.
        projectFolderMissing,
        // The board file did not read when loaded (or does not read now); see startFresh().
        boardFileUnreadable,
        // Another program replaced the board file since this store loaded or wrote it.
        boardFileChangedOnDisk,
        // Another program changed a side file this save had to write (`changedSideFiles`)
        // since this store read or wrote it; the board file was not written.
        sideFileChangedOnDisk,
        // A side file or the board file could not be written (logged).
        writeFailed,
    };

    struct SaveSessionResult {
        bool success = false;
        // The state of the store that ran the save, afterwards: unchanged after a failure.
        SaveSessionState state {};
        SaveOutcome outcome = SaveOutcome::writeFailed;
        // The side files this save wrote, moved or removed (also when it failed later):
        // their new baselines, for the owner to take over after a failure.
        SideFileBaselines writtenSideFiles {};
        // With sideFileChangedOnDisk: the side file found changed.
        std::vector<std::string> changedSideFiles {};
    };

    // Why the last load found the board file unreadable.
    struct UnreadableBoardFile {
        std::string failure {};
        // The copy set aside; absent when the file could not be read at all.
        std::optional<std::filesystem::path> copy {};
    };

    // Makes ".tolvin" and "resources" inside an existing project folder; never the folder.
    explicit ProjectStore(std::filesystem::path projectURL, Services services = {});
    // Its state is memory only: at the process's exit it is left to the system (ProcessExit).
    ~ProjectStore();
    ProjectStore(const ProjectStore&) = default;
    ProjectStore(ProjectStore&&) = default;
    ProjectStore& operator=(const ProjectStore&) = default;
    ProjectStore& operator=(ProjectStore&&) = default;

    // Points the store at another folder: no bindings, nothing known of its board file.
    void setProjectURL(std::filesystem::path url);

    const std::filesystem::path& projectURL() const { return m_state.projectURL; }
    const Services& services() const { return m_services; }
    ProjectBackingMode backingMode() const { return m_state.backingMode; }
    bool isFilesystemNative() const { return m_state.backingMode == ProjectBackingMode::filesystem; }
    int64_t loadedStructureVersion() const { return m_state.loadedStructureVersion; }
    bool sawCurrentCardEnvelopeDuringLoad() const { return m_state.sawCurrentCardEnvelopeDuringLoad; }
    const BoardFileBaseline& boardFileBaseline() const { return m_state.boardFile; }
    // Whether the board file on disk is the one last loaded or written (its bytes' digest);
    // also true when neither the baseline nor the disk has one.
    bool boardFileOnDiskMatchesBaseline() const;

    // The board of the folder; absent when the folder does not exist. A missing board file
    // gives a new empty board; so does an unreadable one (see unreadableBoardFile()).
    // Cards whose side file cannot be read are placeholders (ProjectNode::unreadableReason);
    // the bindings and side-file baselines are rebuilt. A stop asked for through `stop`
    // ends the card reads with CancellationError. A reload after a few files changed passes
    // what it holds of the others as `known` and reads only the rest. `beforeCards` runs
    // once the board file is read, before any card file is.
    std::optional<ProjectDocument> load(std::stop_token stop = {}, const ProjectFolderReader::KnownContentLookup& known = {},
        const std::function<void()>& beforeCards = {});
    // Set by a load that found the board file unreadable, until startFresh() or a load
    // that reads it.
    const std::optional<UnreadableBoardFile>& unreadableBoardFile() const { return m_unreadableBoardFile; }
    // The user chose to replace an unreadable (or outside-changed) board file: the next
    // save writes over what is on disk now.
    void startFresh();

    std::optional<FilesystemCardBinding> filesystemBinding(const Uuid& cardID) const;
    const FilesystemBindings& filesystemBindingsByCardID() const { return *m_state.filesystemBindings; }
    const SideFileBaselines& sideFileBaselines() const { return *m_state.sideFiles; }
    // Ties the card to a file of the project folder, so the next save writes the card there;
    // the file as it stands now is the one the card was made from (its baseline), and,
    // given, `content` (the card's payload) what it holds: a save leaves the file as it
    // stands until the card's content changes.
    void registerFilesystemBinding(const Uuid& cardID, std::string relativePath, CardKind kind, FilesystemCardFileOwnership ownership,
        const CardPayload* content = nullptr);

    // One save of `document` into the folder (see the class comment). True when written.
    bool save(const ProjectDocument& document);
    SaveOutcome lastSaveOutcome() const { return m_lastSaveOutcome; }
    // What the last save wrote and, when refused for it, the side file found changed.
    const SideFileBaselines& lastWrittenSideFiles() const { return m_lastWrittenSideFiles; }
    const std::vector<std::string>& lastChangedSideFiles() const { return m_lastChangedSideFiles; }
    // One save on a private store built from `state`; runs on any thread.
    static SaveSessionResult save(const ProjectDocument& document, const SaveSessionState& state, Services services = {});

    SaveSessionState saveSessionState() const { return m_state; }
    void applySaveSessionState(SaveSessionState state);
    // Takes over the side files a failed save wrote (SaveSessionResult::writtenSideFiles).
    void noteWrittenSideFiles(const SideFileBaselines& written);

    // ".link.json" in any letter case ends the last component.
    static bool isFilesystemLinkDocumentURL(const std::filesystem::path& url);
    static std::string filesystemDisplayTitle(const std::filesystem::path& url, bool isDirectory);

    // The location of a valid relative path in the project, symbolic links as they are.
    std::optional<std::filesystem::path> filesystemEntryURL(std::string_view relativePath) const;
    // Every file and folder below the project, relative to it, without hidden items,
    // ".tolvin" and "resources".
    PathSet existingFilesystemPaths() const;

private:
    class SaveRun;

    // False only when the project folder is missing; otherwise ".tolvin" and "resources"
    // exist as far as they could be made.
    bool ensureDirectories() const;
    SaveOutcome saveFilesystemWorkspace(const ProjectDocument& document);
    // Takes a successful save's bindings, side files and board file as this store's own.
    void finishSave(FilesystemBindings bindings, FilesystemBindings formerBindings, SideFileBaselines sideFiles, std::string_view boardBytes);
    void setAsideUnreadableBoardFile(const ProjectFolderReader::BoardFile& board);
    void announceSaveBlocked() const;

    SaveSessionState m_state;
    Services m_services;
    std::optional<UnreadableBoardFile> m_unreadableBoardFile;
    SaveOutcome m_lastSaveOutcome = SaveOutcome::saved;
    SideFileBaselines m_lastWrittenSideFiles;
    std::vector<std::string> m_lastChangedSideFiles;
};

} // namespace tolvin::desktop
