#include "Model/Models/ProjectFolderReader.hpp"

#include "Agent/Workspace/Cards/LegacyFilesystemLinkCardDocument.hpp"
#include "Model/Models/CardCoding.hpp"
#include "Model/Models/ProjectFileNames.hpp"
#include "Model/Models/ProjectStoreLogger.hpp"
#include "Model/Utilities/CSVParser.hpp"
#include "Model/Utilities/DesktopFilesystemMarkdownLinkBridge.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/PathComponents.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <exception>
#include <system_error>
#include <utility>

namespace tolvin::desktop {

namespace fs = std::filesystem;

// A side file's valid relative path and where it lies once its symbolic links are
// resolved: `location` on disk and `readPath`, the same place relative to the project.
struct ProjectFolderReader::SideFile {
    std::string relativePath;
    fs::path location;
    std::string readPath;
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

template<typename Content>
Content storedContent(const FilesystemWorkspaceEntry& entry, Content fallback = {})
{
    const auto* stored = entry.payload.as<Content>();
    return stored ? *stored : std::move(fallback);
}

} // namespace

ProjectFolderReader::ProjectFolderReader(fs::path projectURL, size_t cardFileReadLimit)
    : m_projectURL(std::move(projectURL))
    , m_cardFileReadLimit(cardFileReadLimit)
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
    if (!existsNotFollowingLinks(m_projectURL / boardFilePath))
        return board;
    board.status = BoardFile::Status::unreadable;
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
    try {
        board.state = CardCoding::read<FilesystemWorkspaceState>(*board.bytes, CardCodingProfile::board);
        board.status = BoardFile::Status::decoded;
    } catch (const std::exception& error) {
        board.failure = error.what();
    }
    return board;
}

ProjectFolderReader::Cards ProjectFolderReader::readCards(const std::vector<FilesystemWorkspaceEntry>& entries) const
{
    Cards cards;
    for (const auto& entry : entries) {
        EntryContent content = readEntry(entry, cards.sideFiles);
        const bool hasTitle = !unicode::trimmingWhitespace(entry.title).empty();
        cards.nodes.push_back({
            .id = entry.id,
            .parentID = entry.parentID,
            .title = hasTitle ? entry.title : ProjectFileNames::defaultFilesystemEntryTitle(entry.relativePath, entry.kind()),
            .shadowEnabled = entry.shadowEnabled,
            .payload = std::move(content.payload),
            .createdAt = entry.createdAt,
            .unreadableReason = std::move(content.unreadableReason),
        });
        cards.layouts.push_back(entry.layout);
        if (entry.relativePath)
            cards.bindings.insert_or_assign(entry.id, FilesystemCardBinding(*entry.relativePath, content.kind, entry.ownership()));
    }
    return cards;
}

ProjectFolderReader::EntryContent ProjectFolderReader::readEntry(const FilesystemWorkspaceEntry& entry, SideFileBaselines& files) const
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
    SideFileBaselines& files) const
{
    const CardKind entryKind = entry.kind();
    const std::string& name = file.relativePath;
    // A folder only where the entry has one: a note, table or link whose file became a
    // folder is no folder card.
    if (isDirectoryNotFollowingLinks(file.location)) {
        if (entryKind == CardKind::html || existsNotFollowingLinks(file.location / "index.html"))
            return { readHTML(entry, file, files), CardKind::html };
        if (entryKind == CardKind::folder)
            return { CardPayload(storedContent<FolderCardContent>(entry)), CardKind::folder };
        if (readsNoFile(entryKind))
            return { entry.payload, entryKind };
        throw UnreadableContent { inQuotes(name) + " is a folder, not a file." };
    }
    if (entryKind == CardKind::folder || entryKind == CardKind::html) {
        if (existsNotFollowingLinks(file.location))
            throw UnreadableContent { inQuotes(name) + " is a file, not a folder." };
        // A folder card whose directory is gone keeps its stored content.
        if (entryKind == CardKind::folder)
            return { CardPayload(storedContent<FolderCardContent>(entry)), CardKind::folder };
        throw UnreadableContent { inQuotes(name) + " is missing." };
    }

    const std::string extension = unicode::lowercased(PathComponents::pathExtension(name));
    if (extension == "md" || extension == "markdown") {
        std::string text = readText(name, file.readPath, files);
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
        return { readRichText(entry, file, readText(name, file.readPath, files)), CardKind::richText };
    case CardKind::table:
        return { readTable(entry, readText(name, file.readPath, files)), CardKind::table };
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
    content.sourceURL = Url::fromFilePath(*filesystemEntryURL(file.relativePath)).string();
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

CardPayload ProjectFolderReader::readHTML(const FilesystemWorkspaceEntry& entry, const SideFile& file, SideFileBaselines& files) const
{
    const auto part = [&](std::string_view name, bool isOptional) {
        return readText(file.relativePath + "/" + std::string(name), file.readPath + "/" + std::string(name), files, isOptional);
    };
    HTMLCardContent content = storedContent<HTMLCardContent>(entry);
    content.html = part("index.html", false);
    content.css = part("styles.css", true);
    content.js = part("script.js", true);
    return CardPayload(std::move(content));
}

FilesystemMarkdownLinkCardDocument ProjectFolderReader::readLinkDocument(const SideFile& file, SideFileBaselines& files) const
{
    const std::string path = file.location.string();
    std::string bytes;
    try {
        bytes = readBytes(file.relativePath, file.readPath, files);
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

std::string ProjectFolderReader::readBytes(const std::string& name, const std::string& readPath, SideFileBaselines& files,
    bool isOptional) const
{
    try {
        std::string bytes = SafeFs::readInside(m_projectURL, readPath, m_cardFileReadLimit);
        files.insert_or_assign(name, FileBaseline::of(bytes));
        return bytes;
    } catch (const FileSystemError& error) {
        const bool isMissing = error.code() == std::errc::no_such_file_or_directory;
        files.insert_or_assign(name, isMissing ? FileBaseline::absent() : FileBaseline { FileBaseline::Status::unreadable });
        if (isMissing && isOptional)
            return {};
        throw UnreadableContent { unreadableReason(name, error, m_cardFileReadLimit) };
    }
}

std::string ProjectFolderReader::readText(const std::string& name, const std::string& readPath, SideFileBaselines& files,
    bool isOptional) const
{
    std::string text = readBytes(name, readPath, files, isOptional);
    if (!unicode::isValidUTF8(text))
        throw UnreadableContent { inQuotes(name) + " is not UTF-8 text." };
    return text;
}

ProjectFolderReader::SideFile ProjectFolderReader::sideFile(std::string_view relativePath) const
{
    auto path = ProjectFileNames::validRelativePath(relativePath);
    if (!path)
        throw UnreadableContent { inQuotes(relativePath) + " is not a path inside the project." };
    auto refuse = [&](std::string_view error, std::string reason) {
        projectStoreLogger().error("filesystem_entry_path_refused", { { "project", m_projectURL.string() }, { "path", *path }, { "error", error } });
        return UnreadableContent { std::move(reason) };
    };
    try {
        const fs::path root = FileSystem::resolvingSymlinks(m_projectURL);
        // The folders on the way are resolved inside the project; a link in the last
        // component is resolved too, and must stay inside as well.
        const fs::path location = FileSystem::resolvingSymlinks(SafeFs::resolveInside(m_projectURL, *path));
        if (location == root || !FileSystem::isContained(location, root))
            throw refuse("path leads outside the project", inQuotes(*path) + " leads outside the project.");
        std::string readPath = location.lexically_relative(root).generic_string();
        return SideFile { std::move(*path), location, std::move(readPath) };
    } catch (const FileSystemError& error) {
        if (error.code() == std::errc::permission_denied)
            throw refuse(error.what(), inQuotes(*path) + " leads outside the project.");
        throw refuse(error.what(), unreadableReason(*path, error, m_cardFileReadLimit));
    }
}

FileBaseline ProjectFolderReader::probe(const std::string& readPath) const
{
    try {
        return FileBaseline::of(SafeFs::readInside(m_projectURL, readPath, m_cardFileReadLimit));
    } catch (const FileSystemError& error) {
        if (error.code() == std::errc::no_such_file_or_directory)
            return FileBaseline::absent();
        return { FileBaseline::Status::unreadable };
    }
}

FileBaseline ProjectFolderReader::sideFileOnDisk(std::string_view relativePath) const
{
    try {
        return probe(sideFile(relativePath).readPath);
    } catch (const UnreadableContent&) {
        return { FileBaseline::Status::unreadable };
    }
}

SideFileBaselines ProjectFolderReader::sideFilesOnDisk(std::string_view relativePath, CardKind kind) const
{
    SideFileBaselines files;
    const auto path = ProjectFileNames::validRelativePath(relativePath);
    if (!path || kind == CardKind::folder || readsNoFile(kind))
        return files;
    if (kind != CardKind::html) {
        files.emplace(*path, sideFileOnDisk(*path));
        return files;
    }
    for (const std::string_view part : { "index.html", "styles.css", "script.js" }) {
        const std::string name = *path + "/" + std::string(part);
        files.emplace(name, sideFileOnDisk(name));
    }
    return files;
}

std::optional<fs::path> ProjectFolderReader::filesystemEntryURL(std::string_view relativePath) const
{
    const auto path = ProjectFileNames::validRelativePath(relativePath);
    if (!path)
        return std::nullopt;
    return absoluteStandardized(m_projectURL) / *path;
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
