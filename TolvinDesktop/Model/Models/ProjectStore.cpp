/*
 * Loads a board from its project folder and keeps a record of what was seen there: a digest of the
 * board file, the cards' file bindings and the baselines of their side files. That record lives in
 * one SaveSessionState value, so it can be copied to a private store, used for a save there and
 * adopted again through applySaveSessionState. A load rebuilds it as a whole, while registering a
 * binding or noting written side files merges into it. Only the notice about an unreadable board
 * file stands outside it, so the methods that replace the state must also decide whether that
 * notice still holds.
 */
#include "Model/Models/ProjectStore.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Models/ProjectStoreLogger.hpp"
#include "Model/Models/StoredCardForm.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/FreedMemory.hpp"
#include "Platform/ProcessExit.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Url.hpp"

#include <system_error>
#include <utility>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

ProjectStore::BoardFileBaseline baselineOf(const ProjectFolderReader::BoardFile& board)
{
    using Status = ProjectStore::BoardFileBaseline::Status;
    switch (board.status) {
    case ProjectFolderReader::BoardFile::Status::missing:
        return { Status::absent, {} };
    case ProjectFolderReader::BoardFile::Status::decoded:
        // A decoded board may come without its bytes, so the reader's own digest is preferred. The
        // bytes are hashed only when there is none, and must then be present.
        return { Status::present, board.digest ? *board.digest : sha256Hex(*board.bytes) };
    case ProjectFolderReader::BoardFile::Status::unreadable:
        break;
    }
    return { Status::unreadable, board.bytes ? sha256Hex(*board.bytes) : std::string() };
}

} // namespace

ProjectStore::ProjectStore(fs::path projectURL, Services services) : m_services(std::move(services))
{
    m_state.projectURL = std::move(projectURL);
    // The result is ignored on purpose: a store may be built for a folder that does not exist, and
    // load then returns nothing.
    ensureDirectories();
}

ProjectStore::~ProjectStore()
{
    ProcessExit::release(m_state);
}

void ProjectStore::setProjectURL(fs::path url)
{
    // Fields not named here fall back to their defaults, which drops bindings, former bindings and
    // baselines of the old folder. The version is named because its default is 2.
    m_state = SaveSessionState { .projectURL = std::move(url), .loadedStructureVersion = 3 };
    m_unreadableBoardFile.reset();
    ensureDirectories();
}

ProjectStore::SaveSessionState ProjectStore::SaveSessionState::retargeted(fs::path url) const
{
    // The former bindings are dropped along with the baselines, and the current bindings stay
    // shared with this state until either side edits them.
    return SaveSessionState { .projectURL = std::move(url),
        .backingMode = backingMode,
        .loadedStructureVersion = 3,
        .filesystemBindings = filesystemBindings };
}

bool ProjectStore::ensureDirectories() const
{
    std::error_code error;
    // The overload with an error code does not throw, so a path that is a plain file or cannot be
    // examined also ends here as false.
    if (!fs::is_directory(projectURL(), error))
        return false;
    // Each part is tried again at the next load or save; a failure here only shows there.
    for (const std::string_view name : { controlFolderName, resourcesFolderName }) {
        // The try stands inside the loop so that a failure on the first folder does not keep the
        // second from being made.
        try {
            FileSystem::createDirectories(SafeFs::resolveInside(projectURL(), std::string(name)));
        } catch (const FileSystemError&) {
        }
    }
    return true;
}

std::optional<ProjectDocument> ProjectStore::load(std::stop_token stop, const ProjectFolderReader::KnownContentLookup& known,
    const std::function<void()>& beforeCards)
{
    if (!ensureDirectories())
        return std::nullopt;
    const ProjectFolderReader reader(projectURL(), m_services.cardFileReadLimit);
    auto board = reader.readBoardFile(ProjectFolderReader::Decoding::decodeLettingBytesGo);
    if (board.status == ProjectFolderReader::BoardFile::Status::unreadable)
        setAsideUnreadableBoardFile(board);
    else
        m_unreadableBoardFile.reset();
    // The board file's bytes are let go and its decoded state taken over, not copied,
    // before the cards are read: each is as large as the file or larger.
    const BoardFileBaseline baseline = baselineOf(board);
    board.bytes.reset();
    // A missing or unreadable board file has no decoded state, so the board starts from a fresh
    // one dated now.
    FilesystemWorkspaceState state = board.state ? std::move(*board.state) : ProjectFolderReader::freshState(m_services.now());
    board.state.reset();
    if (beforeCards)
        beforeCards();
    // The parse built its values on worker threads, whose heaps keep what they free for
    // those threads alone: given back now, the cards read next (and placed after) take new
    // pages in place of those, not on top of them.
    returnFreedMemory();
    // A requested stop throws from here, before any of m_state is replaced, so the bindings and
    // baselines of the previous load stay together.
    auto cards = reader.readCards(state.entries, std::move(stop), known);
    // The entries are as large as the cards read from them, and no longer needed.
    std::vector<FilesystemWorkspaceEntry>().swap(state.entries);
    // Swapping with an empty vector gave up the entries' capacity, which clear() would have kept,
    // so there is memory to hand back here.
    returnFreedMemory();
    m_state.filesystemBindings = std::move(cards.bindings);
    m_state.formerBindings = {};
    m_state.sideFiles = std::move(cards.sideFiles);
    m_state.loadedStructureVersion = 3;
    m_state.eligibleCardStorageModes.clear();
    m_state.sawCurrentCardEnvelopeDuringLoad = false;
    // Stored only after setAsideUnreadableBoardFile has run, because that method compares the new
    // baseline with the previous one to recognise a file it has already copied.
    m_state.boardFile = baseline;
    cards.bindings.clear();
    cards.sideFiles.clear();
    return ProjectFolderReader::document(state, std::move(cards));
}

bool ProjectStore::boardFileOnDiskMatchesBaseline() const
{
    const auto board = ProjectFolderReader(projectURL()).readBoardFile(ProjectFolderReader::Decoding::bytesOnly);
    // With no file on disk, only a present baseline is a mismatch; an absent or unreadable one
    // counts as matching.
    if (board.status == ProjectFolderReader::BoardFile::Status::missing)
        return m_state.boardFile.status != BoardFileBaseline::Status::present;
    // Only digests are compared, so an unreadable baseline matches too while its bytes are
    // unchanged. A file that exists but gives no bytes never matches.
    return board.bytes && m_state.boardFile.digest == sha256Hex(*board.bytes);
}

// Keeps a copy of the bytes beside the board file before anything may replace it, once
// per content: a reload of the same broken file makes no second copy.
void ProjectStore::setAsideUnreadableBoardFile(const ProjectFolderReader::BoardFile& board)
{
    const BoardFileBaseline baseline = baselineOf(board);
    // Loading the same broken file twice yields equal baselines, so the second load takes over the
    // first one's copy path. Changed bytes give another digest and a new copy.
    const bool isKnownCopy = m_unreadableBoardFile && m_state.boardFile == baseline;
    UnreadableBoardFile unreadable { .failure = board.failure, .copy = isKnownCopy ? m_unreadableBoardFile->copy : std::nullopt };
    if (board.bytes && !isKnownCopy) {
        const std::string base = std::string(boardFilePath) + ".unreadable-" + DateTime::formatFileNameTime(m_services.now());
        // Tries the plain name first, then "-1" up to "-99", and stops at the first file created.
        for (int attempt = 0; attempt < 100 && !unreadable.copy; ++attempt) {
            const std::string name = attempt == 0 ? base : base + "-" + std::to_string(attempt);
            try {
                const fs::path copy = SafeFs::resolveInside(projectURL(), name);
                SafeFs::createExclusive(copy, *board.bytes);
                unreadable.copy = copy;
            } catch (const FileSystemError& error) {
                // Only a name already taken is worth another number; any other failure would
                // likely repeat, so the loop ends and the log says "none".
                if (error.code() != std::errc::file_exists)
                    break;
            }
        }
    }
    projectStoreLogger().error("filesystem_workspace_state_unreadable",
        { { "project", projectURL().string() }, { "error", board.failure },
            { "copy", unreadable.copy ? unreadable.copy->string() : std::string("none") } });
    m_unreadableBoardFile = std::move(unreadable);
}

void ProjectStore::startFresh()
{
    const auto board = ProjectFolderReader(projectURL()).readBoardFile();
    // Bytes that do not decode are still recorded as present, since the unreadable status is what
    // holds saves back. The digest ties the permission to exactly these bytes, so a later change
    // by another program still shows as a mismatch. Without bytes the file counts as absent.
    m_state.boardFile = board.bytes ? BoardFileBaseline { BoardFileBaseline::Status::present, sha256Hex(*board.bytes) }
                                    : BoardFileBaseline { BoardFileBaseline::Status::absent, {} };
    m_unreadableBoardFile.reset();
}

std::optional<FilesystemCardBinding> ProjectStore::filesystemBinding(const Uuid& cardID) const
{
    const auto found = m_state.filesystemBindings->find(cardID);
    if (found == m_state.filesystemBindings->end())
        return std::nullopt;
    return found->second;
}

void ProjectStore::registerFilesystemBinding(const Uuid& cardID, std::string relativePath, CardKind kind,
    FilesystemCardFileOwnership ownership, const CardPayload* content)
{
    SideFileBaselines files = ProjectFolderReader(projectURL(), m_services.cardFileReadLimit).sideFilesOnDisk(relativePath, kind);
    // Files that stand there hold the card's content (an HTML card's folder with its page
    // holds it whole, a style sheet of blanks left out); files still to be written do not.
    const auto path = ProjectFileNames::validRelativePath(relativePath);
    // The content's digest is recorded only if the payload is of the bound kind and the path is
    // valid. A link kept in a ".link.json" document is left out, so its baseline stays as read
    // from disk.
    if (content && path && content->kind() == kind && !(kind == CardKind::link && ProjectFileNames::isFilesystemLinkDocumentPath(*path))) {
        const auto texts = StoredCardForm::sideFileTexts(*content, kind, *path);
        const auto first = texts.empty() ? files.end() : files.find(texts.front().path);
        // The first text's file stands for the whole card. Once it is present, each text gets a
        // digest, and the subscript adds an entry for one without a file. An HTML page on disk
        // with no file for its blank style sheet thus records both.
        if (first != files.end() && first->second.status == FileBaseline::Status::present) {
            for (const auto& file : texts)
                files[file.path].contentDigest = FileBaseline::contentDigestOf(file.text);
        }
    }
    SideFileBaselines& sideFiles = m_state.sideFiles.edit();
    for (auto& [name, baseline] : files)
        sideFiles.insert_or_assign(name, std::move(baseline));
    // The path is moved from here, so this must stay after the uses of relativePath above.
    m_state.filesystemBindings.edit().insert_or_assign(cardID, FilesystemCardBinding(std::move(relativePath), kind, ownership));
}

bool ProjectStore::save(const ProjectDocument& document)
{
    m_lastSaveOutcome = saveFilesystemWorkspace(document);
    return m_lastSaveOutcome == SaveOutcome::saved;
}

ProjectStore::SaveSessionResult ProjectStore::save(const ProjectDocument& document, const SaveSessionState& state, Services services)
{
    ProjectStore store(state.projectURL, std::move(services));
    // The constructor needed only the folder; the whole state is now put in place so the save is
    // checked against the caller's baselines and bindings.
    store.m_state = state;
    const bool success = store.save(document);
    return { success, store.m_state, store.m_lastSaveOutcome, store.m_lastWrittenSideFiles, store.m_lastChangedSideFiles };
}

void ProjectStore::applySaveSessionState(SaveSessionState state)
{
    m_state = std::move(state);
    // An adopted state that is still unreadable keeps the notice, and with it the path of the copy
    // set aside.
    if (m_state.boardFile.status != BoardFileBaseline::Status::unreadable)
        m_unreadableBoardFile.reset();
    ensureDirectories();
}

void ProjectStore::noteWrittenSideFiles(const SideFileBaselines& written)
{
    // Returns before edit(), so an empty list does not separate the map from the copies sharing
    // it.
    if (written.empty())
        return;
    SideFileBaselines& sideFiles = m_state.sideFiles.edit();
    for (const auto& [path, baseline] : written)
        sideFiles.insert_or_assign(path, baseline);
}

size_t ProjectStore::cardFileReadLimit(UserDefaults& defaults)
{
    const int64_t configured = defaults.integer(cardFileReadLimitKey);
    // Testing the sign before the cast matters: -1 turned into size_t would be an enormous limit.
    // Zero and negative settings give the default, while 1048576 is used as it is.
    return configured > 0 ? static_cast<size_t>(configured) : ProjectFolderReader::defaultCardFileReadLimit;
}

void ProjectStore::announceSaveBlocked() const
{
    NotificationCenter& center = m_services.notificationCenter ? *m_services.notificationCenter : NotificationCenter::defaultCenter();
    center.postFromWorker(CanvasNotifications::projectSaveBlocked, nullptr,
        { { CanvasNotifications::Key::projectURL, Url::fromFilePath(projectURL()) },
            { CanvasNotifications::Key::reason, std::string("projectFolderMissing") } });
}

bool ProjectStore::isFilesystemLinkDocumentURL(const fs::path& url)
{
    return ProjectFileNames::isFilesystemLinkDocumentPath(url.string());
}

std::string ProjectStore::filesystemDisplayTitle(const fs::path& url, bool isDirectory)
{
    return ProjectFileNames::filesystemDisplayTitle(url.string(), isDirectory);
}

std::optional<fs::path> ProjectStore::filesystemEntryURL(std::string_view relativePath) const
{
    return ProjectFolderReader(projectURL()).filesystemEntryURL(relativePath);
}

PathSet ProjectStore::existingFilesystemPaths() const
{
    PathSet paths;
    std::error_code error;
    auto it = fs::recursive_directory_iterator(projectURL(), fs::directory_options::skip_permission_denied, error);
    // An error ends the walk without throwing: a missing folder gives an empty set, and a failure
    // midway leaves the paths gathered so far. Folders reached through symbolic links are listed
    // but not entered.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(projectURL());
        const std::string name = it->path().filename().string();
        // Dot names are hidden; "resources" is the board's own hidden folder.
        if (name.starts_with('.') || (it.depth() == 0 && name == resourcesFolderName)) {
            // Skipping the entry alone would still list its contents, so descent is switched off
            // as well. The depth test limits the "resources" rule to the top level:
            // "notes/resources" is listed and walked.
            it.disable_recursion_pending();
            continue;
        }
        if (!relative.empty())
            paths.insert(relative.generic_string());
    }
    return paths;
}

} // namespace tolvin::desktop
