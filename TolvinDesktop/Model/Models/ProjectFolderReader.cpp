#include "Model/Models/ProjectFolderReader.hpp"

#include "Agent/Workspace/Cards/LegacyFilesystemLinkCardDocument.hpp"
#include "Model/Models/CardCoding.hpp"
#include "Model/Models/ProjectFileNames.hpp"
#include "Model/Models/ProjectStoreLogger.hpp"
#include "Model/Models/StoredCardForm.hpp"
#include "Model/Utilities/CSVParser.hpp"
#include "Model/Utilities/DesktopFilesystemMarkdownLinkBridge.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/DirectoryHandle.hpp"
#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonParseLettingGo.hpp"
#include "Platform/ParallelBatches.hpp"
#include "Platform/PathComponents.hpp"
#include "Platform/PopulatedMemory.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <exception>
#include <future>
#include <iterator>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace tolvin::desktop {

namespace fs = std::filesystem;

// A side file's valid relative path and how it is reached: opened beneath the project
// folder in one step (a regular file, or a folder whose files are opened inside it), or
// else where it lies once its symbolic links are resolved: `location` on disk and
// `readPath`, the same place relative to the project.
struct ProjectFolderReader::SideFile {
    std::string relativePath;
    std::optional<RootedFolder::OpenFile> file {};
    std::optional<DirectoryHandle> folder {};
    fs::path location {};
    std::string readPath {};

    bool isResolved() const { return !file && !folder; }
};

// What one entry's side file gave: the content and the kind it was read as, or, for a
// placeholder, the entry's stored payload and kind and why the file could not be read.
struct ProjectFolderReader::EntryContent {
    CardPayload payload;
    CardKind kind = CardKind::link;
    std::optional<std::string> unreadableReason {};
};

namespace {

// Whatever the board file may weigh.
constexpr size_t maximumBoardFileBytes = FileSystem::defaultReadLimit;

// A card's content that cannot be read, with the words its placeholder shows.
struct UnreadableContent {
    std::string reason;
};

std::string inQuotes(std::string_view path)
{
    return "“" + std::string(path) + "”";
}

std::string sizeText(size_t bytes)
{
    constexpr size_t megabyte = size_t(1) << 20;
    if (bytes >= megabyte && bytes % megabyte == 0)
        return std::to_string(bytes / megabyte) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::string unreadableReason(std::string_view name, const FileSystemError& error, size_t limit)
{
    const std::error_code code = error.code();
    if (code == std::errc::no_such_file_or_directory)
        return inQuotes(name) + " is missing.";
    if (code == std::errc::file_too_large)
        return inQuotes(name) + " is larger than " + sizeText(limit) + ", the most a card reads.";
    if (code == std::errc::is_a_directory)
        return inQuotes(name) + " is a folder, not a file.";
    if (code == std::errc::operation_not_supported)
        return inQuotes(name) + " is not a regular file.";
    if (code == std::errc::too_many_symbolic_link_levels)
        return inQuotes(name) + " is a symbolic link that leads round in a loop.";
    return inQuotes(name) + " cannot be read: " + code.message() + ".";
}

fs::path absoluteStandardized(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return FileSystem::standardized(error ? path : absolute);
}

bool isDirectoryNotFollowingLinks(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

bool existsNotFollowingLinks(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Kinds whose file the load does not read: media own theirs, chats and browsers have none.
bool readsNoFile(CardKind kind)
{
    return kind == CardKind::image || kind == CardKind::video || kind == CardKind::chat || kind == CardKind::browser;
}

// Beside each file read, what the save would write for the content read from it. Not for a
// legacy link file: the save replaces it by a markdown file.
void noteContentDigests(std::vector<std::pair<std::string, FileBaseline>>& files, const CardPayload& payload, CardKind kind,
    std::string_view relativePath)
{
    const auto path = ProjectFileNames::validRelativePath(relativePath);
    if (!path || (kind == CardKind::link && ProjectFileNames::isFilesystemLinkDocumentPath(*path)))
        return;
    // A note read from its file is the file's text, byte for byte: the digest of what the
    // save writes is that of the bytes read.
    if (kind == CardKind::richText && files.size() == 1 && files.front().first == *path && files.front().second.status == FileBaseline::Status::present) {
        files.front().second.contentDigest = files.front().second.digest;
        return;
    }
    for (const auto& file : StoredCardForm::sideFileTexts(payload, kind, *path)) {
        for (auto& [name, baseline] : files) {
            if (name == file.path)
                baseline.contentDigest = FileBaseline::contentDigestOf(file.text);
        }
    }
}

template<typename Content>
Content storedContent(const FilesystemWorkspaceEntry& entry, Content fallback = {})
{
    const auto* stored = entry.payload.as<Content>();
    return stored ? *stored : std::move(fallback);
}

} // namespace

ProjectFolderReader::ProjectFolderReader(fs::path projectURL, size_t cardFileReadLimit)
    : m_projectURL(std::move(projectURL))
    , m_root(absoluteStandardized(m_projectURL))
    , m_cardFileReadLimit(cardFileReadLimit)
    , m_folder(m_root)
    , m_folderIdentity(m_folder.identity(".", RootedFolder::AtTheEnd::followLink))
{
}

bool ProjectFolderReader::projectFolderExists() const
{
    std::error_code error;
    return fs::is_directory(m_projectURL, error);
}

ProjectFolderReader::BoardFile ProjectFolderReader::readBoardFile(Decoding decoding) const
{
    BoardFile board;
    // Missing only when nothing stands there: a folder that cannot be looked into (no
    // permission, an input error) is no empty board.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(m_projectURL / boardFilePath, error);
    if (status.type() == fs::file_type::not_found)
        return board;
    board.status = BoardFile::Status::unreadable;
    if (status.type() == fs::file_type::none) {
        board.failure = FileSystemError("read the file", m_projectURL / boardFilePath, error).what();
        return board;
    }
    try {
        board.bytes = SafeFs::readInside(m_projectURL, std::string(boardFilePath), maximumBoardFileBytes);
    } catch (const FileSystemError& error) {
        board.failure = error.what();
        return board;
    }
    if (decoding == Decoding::bytesOnly) {
        board.status = BoardFile::Status::decoded;
        return board;
    }
    const size_t readBytes = board.bytes->size();
    try {
        if (decoding == Decoding::decodeLettingBytesGo) {
            // The digest is taken beside the parse, from the same bytes, and waited for
            // before they go.
            std::future<std::string> digest = std::async(std::launch::async, [&bytes = *board.bytes] { return sha256Hex(bytes); });
            AnyCodableValue value = parseLettingTextGo(*board.bytes, [&] { board.digest = digest.get(); });
            if (digest.valid())
                board.digest = digest.get();
            board.bytes.reset();
            const DateCodingScope dates(CardCoding::dateStrategy(CardCodingProfile::board));
            board.state = FilesystemWorkspaceState::fromJSON(std::move(value));
        } else {
            board.state = CardCoding::readInPlace<FilesystemWorkspaceState>(*board.bytes, CardCodingProfile::board);
        }
        board.status = BoardFile::Status::decoded;
    } catch (const std::exception& error) {
        board.failure = error.what();
        board.digest.reset();
        // Parsed and let go, then not decoded: its bytes are read again, to be set aside.
        if (!board.bytes || board.bytes->size() != readBytes) {
            try {
                board.bytes = SafeFs::readInside(m_projectURL, std::string(boardFilePath), maximumBoardFileBytes);
            } catch (const FileSystemError&) {
                board.bytes.reset();
            }
        }
    }
    return board;
}

ProjectFolderReader::Cards ProjectFolderReader::readCards(const std::vector<FilesystemWorkspaceEntry>& entries, std::stop_token stop,
    const KnownContentLookup& known) const
{
    // Each entry is read and made into its node and layout in its own place, on a few
    // threads when there are many; what stands in file order (the ids, the bindings, the
    // files found) is then put together on this one. An entry kept in the board file has
    // nothing to read: its content is copied once, into its node.
    Cards cards;
    cards.nodes.reserve(entries.size());
    cards.layouts.reserve(entries.size());
    populateForWriting(cards.nodes.data(), entries.size() * sizeof(ProjectNode));
    populateForWriting(cards.layouts.data(), entries.size() * sizeof(CardLayout));
    cards.nodes.resize(entries.size());
    cards.layouts.resize(entries.size());
    std::vector<FoundFiles> files(entries.size());
    std::vector<CardKind> kinds(entries.size());
    constexpr size_t entriesPerThread = 512;
    const bool finished = parallelBatches(entries.size(), parallelThreadCount(entries.size(), entriesPerThread), 32, [&] {
        return [&](size_t index) {
            if (stop.stop_requested())
                return false;
            const FilesystemWorkspaceEntry& entry = entries[index];
            EntryContent content;
            if (auto knownContent = entry.relativePath && known ? known(entry) : std::nullopt) {
                content = EntryContent { std::move(knownContent->payload), knownContent->kind };
                files[index].assign(std::make_move_iterator(knownContent->files.begin()), std::make_move_iterator(knownContent->files.end()));
            } else {
                content = readEntry(entry, files[index]);
                if (entry.relativePath && !content.unreadableReason)
                    noteContentDigests(files[index], content.payload, content.kind, *entry.relativePath);
            }
            kinds[index] = content.kind;
            const bool hasTitle = !unicode::trimmingWhitespace(entry.title).empty();
            cards.nodes[index] = {
                .id = entry.id,
                .parentID = entry.parentID,
                .title = hasTitle ? entry.title : ProjectFileNames::defaultFilesystemEntryTitle(entry.relativePath, entry.kind()),
                .shadowEnabled = entry.shadowEnabled,
                .payload = std::move(content.payload),
                .createdAt = entry.createdAt,
                .unreadableReason = std::move(content.unreadableReason),
            };
            cards.layouts[index] = entry.layout;
            cards.layouts[index].id = entry.id;
            return true;
        };
    });
    if (!finished)
        throw CancellationError();

    // The board keeps one card per id, and so does every save. An entry repeating an
    // earlier one's id (the board file is plain JSON that people and programs edit) is the
    // same card when it repeats that entry exactly; any other is a card of its own, kept
    // under a new id rather than lost at the next save.
    std::unordered_map<Uuid, size_t> firstEntryWithId;
    firstEntryWithId.reserve(entries.size());
    cards.bindings.reserve(entries.size());
    cards.sideFiles.reserve(entries.size());
    size_t kept = 0;
    for (size_t index = 0; index < entries.size(); ++index) {
        const FilesystemWorkspaceEntry& entry = entries[index];
        Uuid id = entry.id;
        if (const auto [first, isNew] = firstEntryWithId.emplace(entry.id, index); !isNew) {
            const bool isCopy = entries[first->second].toJSON() == entry.toJSON();
            if (!isCopy)
                id = Uuid::random();
            projectStoreLogger().error("filesystem_entry_duplicate_id", { { "project", m_projectURL.string() },
                { "id", entry.id.uppercaseString() }, { "kept_as", isCopy ? std::string("the first") : id.uppercaseString() } });
            if (isCopy)
                continue;
        }
        for (auto& [path, baseline] : files[index])
            cards.sideFiles.insert_or_assign(std::move(path), std::move(baseline));
        if (kept != index) {
            cards.nodes[kept] = std::move(cards.nodes[index]);
            cards.layouts[kept] = std::move(cards.layouts[index]);
        }
        cards.nodes[kept].id = id;
        cards.layouts[kept].id = id;
        if (entry.relativePath)
            cards.bindings.insert_or_assign(id, FilesystemCardBinding(*entry.relativePath, kinds[index], entry.ownership()));
        ++kept;
    }
    cards.nodes.resize(kept);
    cards.layouts.resize(kept);
    return cards;
}

ProjectFolderReader::EntryContent ProjectFolderReader::readEntry(const FilesystemWorkspaceEntry& entry, FoundFiles& files) const
{
    if (!entry.relativePath)
        return { entry.payload, entry.kind() };
    try {
        return readContent(entry, sideFile(*entry.relativePath), files);
    } catch (const UnreadableContent& unreadable) {
        projectStoreLogger().error("filesystem_entry_unreadable",
            { { "project", m_projectURL.string() }, { "path", *entry.relativePath }, { "reason", unreadable.reason } });
        return { entry.payload, entry.kind(), unreadable.reason };
    }
}

ProjectFolderReader::EntryContent ProjectFolderReader::readContent(const FilesystemWorkspaceEntry& entry, const SideFile& file,
    FoundFiles& files) const
{
    const CardKind entryKind = entry.kind();
    const std::string& name = file.relativePath;
    const bool isDirectory = file.folder || (file.isResolved() && isDirectoryNotFollowingLinks(file.location));
    const auto holds = [&](std::string_view part) {
        return file.folder ? file.folder->contains(part) : existsNotFollowingLinks(file.location / part);
    };
    // A folder only where the entry has one: a note, table or link whose file became a
    // folder is no folder card.
    if (isDirectory) {
        if (entryKind == CardKind::html || holds("index.html"))
            return { readHTML(entry, file, files), CardKind::html };
        if (entryKind == CardKind::folder)
            return { CardPayload(storedContent<FolderCardContent>(entry)), CardKind::folder };
        if (readsNoFile(entryKind))
            return { entry.payload, entryKind };
        throw UnreadableContent { inQuotes(name) + " is a folder, not a file." };
    }
    if (entryKind == CardKind::folder || entryKind == CardKind::html) {
        if (file.file || existsNotFollowingLinks(file.location))
            throw UnreadableContent { inQuotes(name) + " is a file, not a folder." };
        // A folder card whose directory is gone keeps its stored content.
        if (entryKind == CardKind::folder)
            return { CardPayload(storedContent<FolderCardContent>(entry)), CardKind::folder };
        throw UnreadableContent { inQuotes(name) + " is missing." };
    }

    const std::string extension = unicode::lowercased(PathComponents::pathExtension(name));
    if (extension == "md" || extension == "markdown") {
        std::string text = readText(file, {}, files);
        if (auto document = FilesystemMarkdownLinkCardCodec::decodeIfPresent(text))
            return { CardPayload(DesktopFilesystemMarkdownLinkBridge::content(*document)), CardKind::link };
        return { readRichText(entry, file, std::move(text)), CardKind::richText };
    }
    CardKind kind = entryKind;
    if (extension == "txt")
        kind = CardKind::richText;
    else if (extension == "csv")
        kind = CardKind::table;
    else if (extension == "json" && ProjectFileNames::isFilesystemLinkDocumentPath(name))
        kind = CardKind::link;
    switch (kind) {
    case CardKind::link:
        return { CardPayload(DesktopFilesystemMarkdownLinkBridge::content(readLinkDocument(file, files))), CardKind::link };
    case CardKind::richText:
        return { readRichText(entry, file, readText(file, {}, files)), CardKind::richText };
    case CardKind::table:
        return { readTable(entry, readText(file, {}, files)), CardKind::table };
    case CardKind::html:
    case CardKind::folder:
    case CardKind::image:
    case CardKind::chat:
    case CardKind::browser:
    case CardKind::video:
        break;
    }
    return { entry.payload, kind };
}

CardPayload ProjectFolderReader::readRichText(const FilesystemWorkspaceEntry& entry, const SideFile& file, std::string markdown) const
{
    RichTextCardContent content = storedContent<RichTextCardContent>(entry, { .backgroundColor = CodableColor { 1, 1, 1, 1 } });
    content.markdown = std::move(markdown);
    content.sourceURL = Url::fromFilePath(m_root / file.relativePath).string();
    return CardPayload(std::move(content));
}

CardPayload ProjectFolderReader::readTable(const FilesystemWorkspaceEntry& entry, const std::string& text) const
{
    // A file without a row is a table without columns and rows: the card stays.
    auto table = CSVParser::parse(text).value_or(CSVParser::Table {});
    TableCardContent content = storedContent<TableCardContent>(entry);
    content.columns = std::move(table.columns);
    content.rows = std::move(table.rows);
    return CardPayload(std::move(content));
}

CardPayload ProjectFolderReader::readHTML(const FilesystemWorkspaceEntry& entry, const SideFile& file, FoundFiles& files) const
{
    HTMLCardContent content = storedContent<HTMLCardContent>(entry);
    content.html = readText(file, "index.html", files);
    content.css = readText(file, "styles.css", files, true);
    content.js = readText(file, "script.js", files, true);
    return CardPayload(std::move(content));
}

FilesystemMarkdownLinkCardDocument ProjectFolderReader::readLinkDocument(const SideFile& file, FoundFiles& files) const
{
    const std::string path = (file.isResolved() ? file.location : m_root / file.relativePath).string();
    std::string bytes;
    try {
        bytes = readBytes(file, {}, files);
    } catch (const UnreadableContent&) {
        projectStoreLogger().error("filesystem_link_read_failed", { { "path", path }, { "reason", "data_unavailable" } });
        throw;
    }
    const auto refuse = [&](std::string_view error) {
        projectStoreLogger().error("filesystem_link_decode_failed", { { "path", path }, { "error", error } });
        return UnreadableContent { inQuotes(file.relativePath) + " is not a link card file: " + std::string(error) };
    };
    if (ProjectFileNames::isFilesystemLinkDocumentPath(file.relativePath)) {
        try {
            return LegacyFilesystemLinkCardDocument::fromJSON(AnyCodableValue::parse(bytes)).markdownDocument();
        } catch (const std::exception& error) {
            throw refuse(error.what());
        }
    }
    if (!unicode::isValidUTF8(bytes))
        throw refuse("invalid_utf8");
    try {
        return FilesystemMarkdownLinkCardCodec::decode(bytes);
    } catch (const std::exception& error) {
        throw refuse(error.what());
    }
}

namespace {

std::string joined(const std::string& path, std::string_view part)
{
    return part.empty() ? path : path + "/" + std::string(part);
}

} // namespace

std::string ProjectFolderReader::bytesOf(const SideFile& file, std::string_view part) const
{
    if (file.isResolved())
        return SafeFs::readInside(m_projectURL, joined(file.readPath, part), m_cardFileReadLimit);
    try {
        if (part.empty() && file.file)
            return RootedFolder::readRegularFile(*file.file, m_root / file.relativePath, m_cardFileReadLimit);
        if (!part.empty() && file.folder)
            return file.folder->readRegularFile(part, m_cardFileReadLimit);
    } catch (const FileSystemError&) {
        // Read by its path below, which gives the failure its usual words.
    }
    return bytesOf(resolvedSideFile(file.relativePath), part);
}

std::string ProjectFolderReader::readBytes(const SideFile& file, std::string_view part, FoundFiles& files, bool isOptional) const
{
    const std::string name = joined(file.relativePath, part);
    try {
        std::string bytes = bytesOf(file, part);
        files.emplace_back(name, FileBaseline::of(bytes));
        return bytes;
    } catch (const FileSystemError& error) {
        const bool isMissing = error.code() == std::errc::no_such_file_or_directory;
        files.emplace_back(name, isMissing ? FileBaseline::absent() : FileBaseline { FileBaseline::Status::unreadable });
        if (isMissing && isOptional)
            return {};
        throw UnreadableContent { unreadableReason(name, error, m_cardFileReadLimit) };
    }
}

std::string ProjectFolderReader::readText(const SideFile& file, std::string_view part, FoundFiles& files, bool isOptional) const
{
    std::string text = readBytes(file, part, files, isOptional);
    if (!unicode::isValidUTF8(text))
        throw UnreadableContent { inQuotes(joined(file.relativePath, part)) + " is not UTF-8 text." };
    return text;
}

ProjectFolderReader::SideFile ProjectFolderReader::sideFile(std::string_view relativePath) const
{
    auto path = ProjectFileNames::validRelativePath(relativePath);
    if (!path)
        throw UnreadableContent { inQuotes(relativePath) + " is not a path inside the project." };
    // Opened beneath the project folder, it lies inside: a regular file or a folder is
    // read through what was opened. Anything else, the project folder itself (a link back
    // to it) included, takes the way by path.
    if (auto opened = m_folder.open(m_root / *path)) {
        const bool isProjectFolder = FileIdentity::Kind::directory == m_folderIdentity.kind && uint64_t(opened->status.st_dev) == m_folderIdentity.device
            && uint64_t(opened->status.st_ino) == m_folderIdentity.inode;
        if (opened->isRegular())
            return SideFile { .relativePath = std::move(*path), .file = std::move(opened) };
        if (opened->isDirectory() && !isProjectFolder) {
            try {
                return SideFile { .relativePath = *path, .folder = DirectoryHandle::adopting(m_root / *path, std::move(opened->descriptor)) };
            } catch (const FileSystemError&) {
            }
        }
    }
    return resolvedSideFile(*path);
}

ProjectFolderReader::SideFile ProjectFolderReader::resolvedSideFile(const std::string& path) const
{
    auto refuse = [&](std::string_view error, std::string reason) {
        projectStoreLogger().error("filesystem_entry_path_refused", { { "project", m_projectURL.string() }, { "path", path }, { "error", error } });
        return UnreadableContent { std::move(reason) };
    };
    try {
        const fs::path root = FileSystem::resolvingSymlinks(m_projectURL);
        // The folders on the way are resolved inside the project; a link in the last
        // component is resolved too, and must stay inside as well.
        const fs::path location = FileSystem::resolvingSymlinks(SafeFs::resolveInside(m_projectURL, path));
        if (location == root || !FileSystem::isContained(location, root))
            throw refuse("path leads outside the project", inQuotes(path) + " leads outside the project.");
        std::string readPath = location.lexically_relative(root).generic_string();
        return SideFile { .relativePath = path, .location = location, .readPath = std::move(readPath) };
    } catch (const FileSystemError& error) {
        if (error.code() == std::errc::permission_denied)
            throw refuse(error.what(), inQuotes(path) + " leads outside the project.");
        throw refuse(error.what(), unreadableReason(path, error, m_cardFileReadLimit));
    }
}

ProjectFolderReader::SideFileOnDisk ProjectFolderReader::probe(const SideFile& file, std::string_view part) const
{
    try {
        std::string bytes = bytesOf(file, part);
        FileBaseline baseline = FileBaseline::of(bytes);
        return { std::move(baseline), std::move(bytes) };
    } catch (const FileSystemError& error) {
        if (error.code() == std::errc::no_such_file_or_directory)
            return { FileBaseline::absent() };
        return { { FileBaseline::Status::unreadable } };
    } catch (const UnreadableContent&) {
        return { { FileBaseline::Status::unreadable } };
    }
}

FileBaseline ProjectFolderReader::sideFileOnDisk(std::string_view relativePath) const
{
    return readSideFileOnDisk(relativePath).baseline;
}

ProjectFolderReader::SideFileOnDisk ProjectFolderReader::readSideFileOnDisk(std::string_view relativePath) const
{
    try {
        return probe(sideFile(relativePath), {});
    } catch (const UnreadableContent&) {
        return { { FileBaseline::Status::unreadable } };
    }
}

std::vector<std::string> ProjectFolderReader::sideFileNames(std::string_view relativePath, CardKind kind)
{
    if (kind == CardKind::folder || readsNoFile(kind))
        return {};
    if (kind != CardKind::html)
        return { std::string(relativePath) };
    std::vector<std::string> names;
    for (const std::string_view part : { "index.html", "styles.css", "script.js" })
        names.push_back(std::string(relativePath) + "/" + std::string(part));
    return names;
}

SideFileBaselines ProjectFolderReader::sideFilesOnDisk(std::string_view relativePath, CardKind kind) const
{
    SideFileBaselines files;
    const auto path = ProjectFileNames::validRelativePath(relativePath);
    if (!path)
        return files;
    for (auto& name : sideFileNames(*path, kind)) {
        FileBaseline baseline = sideFileOnDisk(name);
        files.emplace(std::move(name), std::move(baseline));
    }
    return files;
}

std::optional<fs::path> ProjectFolderReader::filesystemEntryURL(std::string_view relativePath) const
{
    const auto path = ProjectFileNames::validRelativePath(relativePath);
    if (!path)
        return std::nullopt;
    return m_root / *path;
}

ProjectDocument ProjectFolderReader::document(const FilesystemWorkspaceState& state, Cards cards)
{
    return {
        .version = state.version,
        .projectId = state.projectId,
        .createdAt = state.createdAt,
        .updatedAt = state.updatedAt,
        .nodes = std::move(cards.nodes),
        .layouts = std::move(cards.layouts),
        .uiState = state.uiState,
    };
}

FilesystemWorkspaceState ProjectFolderReader::freshState(Date now)
{
    return {
        .version = 1,
        .projectId = Uuid::random().uppercaseString(),
        .createdAt = now,
        .updatedAt = now,
    };
}

} // namespace tolvin::desktop
