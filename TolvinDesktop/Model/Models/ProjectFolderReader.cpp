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

namespace {

// Whatever a side file may weigh; the board file too.
constexpr size_t maximumFileBytes = FileSystem::defaultReadLimit;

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

RichTextCardContent newRichTextContent()
{
    return { .backgroundColor = CodableColor { 1, 1, 1, 1 } };
}

} // namespace

ProjectFolderReader::ProjectFolderReader(fs::path projectURL) : m_projectURL(std::move(projectURL)) { }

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
        board.bytes = SafeFs::readInside(m_projectURL, std::string(boardFilePath), maximumFileBytes);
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
        auto payload = readFilesystemBackedPayload(entry);
        if (!payload)
            continue;
        const CardKind kind = entry.kind();
        const bool hasTitle = !unicode::trimmingWhitespace(entry.title).empty();
        cards.nodes.push_back({
            .id = entry.id,
            .parentID = entry.parentID,
            .title = hasTitle ? entry.title : ProjectFileNames::defaultFilesystemEntryTitle(entry.relativePath, kind),
            .shadowEnabled = entry.shadowEnabled,
            .payload = std::move(*payload),
            .createdAt = entry.createdAt,
        });
        cards.layouts.push_back(entry.layout);
        if (entry.relativePath)
            cards.bindings.insert_or_assign(entry.id, FilesystemCardBinding(*entry.relativePath, kind, entry.ownership()));
    }
    return cards;
}

std::optional<CardPayload> ProjectFolderReader::readFilesystemBackedPayload(const FilesystemWorkspaceEntry& entry) const
{
    if (!entry.relativePath)
        return entry.payload;
    const auto file = sideFile(*entry.relativePath);
    if (!file)
        return std::nullopt;
    return readContent(entry, *file);
}

std::optional<CardPayload> ProjectFolderReader::readContent(const FilesystemWorkspaceEntry& entry, const SideFile& file) const
{
    std::optional<FilesystemMarkdownLinkCardDocument> probedLink;
    switch (inferredFilesystemEntryKind(file, entry.kind(), probedLink)) {
    case CardKind::link: {
        auto document = probedLink ? std::move(probedLink) : readFilesystemLinkDocument(file, true);
        if (!document)
            return std::nullopt;
        return CardPayload(DesktopFilesystemMarkdownLinkBridge::content(*document));
    }
    case CardKind::richText: {
        auto markdown = readText(file.readPath);
        if (!markdown)
            return std::nullopt;
        const auto* stored = entry.payload.as<RichTextCardContent>();
        RichTextCardContent content = stored ? *stored : newRichTextContent();
        content.markdown = std::move(*markdown);
        content.sourceURL = Url::fromFilePath(*filesystemEntryURL(file.relativePath)).string();
        return CardPayload(std::move(content));
    }
    case CardKind::html: {
        auto html = readText(file.readPath + "/index.html");
        if (!html)
            return std::nullopt;
        const auto* stored = entry.payload.as<HTMLCardContent>();
        HTMLCardContent content = stored ? *stored : HTMLCardContent {};
        content.html = std::move(*html);
        content.css = readText(file.readPath + "/styles.css").value_or("");
        content.js = readText(file.readPath + "/script.js").value_or("");
        return CardPayload(std::move(content));
    }
    case CardKind::folder: {
        const auto* stored = entry.payload.as<FolderCardContent>();
        return CardPayload(stored ? *stored : FolderCardContent {});
    }
    case CardKind::table: {
        const auto text = readText(file.readPath);
        if (!text)
            return std::nullopt;
        // A file without a row is a table without columns and rows: the card stays.
        auto table = CSVParser::parse(*text).value_or(CSVParser::Table {});
        const auto* stored = entry.payload.as<TableCardContent>();
        TableCardContent content = stored ? *stored : TableCardContent {};
        content.columns = std::move(table.columns);
        content.rows = std::move(table.rows);
        return CardPayload(std::move(content));
    }
    case CardKind::image:
    case CardKind::chat:
    case CardKind::browser:
    case CardKind::video:
        break;
    }
    return entry.payload;
}

CardKind ProjectFolderReader::inferredFilesystemEntryKind(const SideFile& file, CardKind preferredKind,
    std::optional<FilesystemMarkdownLinkCardDocument>& probedLink) const
{
    if (isDirectoryNotFollowingLinks(file.location)) {
        if (preferredKind == CardKind::html || existsNotFollowingLinks(file.location / "index.html"))
            return CardKind::html;
        return CardKind::folder;
    }
    const std::string extension = unicode::lowercased(PathComponents::pathExtension(file.relativePath));
    if (extension == "md" || extension == "markdown") {
        probedLink = readFilesystemLinkDocument(file, false);
        return probedLink ? CardKind::link : CardKind::richText;
    }
    if (extension == "txt")
        return CardKind::richText;
    if (extension == "csv")
        return CardKind::table;
    if (extension == "json" && ProjectFileNames::isFilesystemLinkDocumentPath(file.relativePath))
        return CardKind::link;
    return preferredKind;
}

std::optional<FilesystemMarkdownLinkCardDocument> ProjectFolderReader::readFilesystemLinkDocument(const SideFile& file, bool logFailures) const
{
    const std::string path = file.location.string();
    std::string bytes;
    try {
        bytes = SafeFs::readInside(m_projectURL, file.readPath, maximumFileBytes);
    } catch (const FileSystemError&) {
        if (logFailures)
            projectStoreLogger().error("filesystem_link_read_failed", { { "path", path }, { "reason", "data_unavailable" } });
        return std::nullopt;
    }
    if (ProjectFileNames::isFilesystemLinkDocumentPath(file.relativePath)) {
        try {
            return LegacyFilesystemLinkCardDocument::fromJSON(AnyCodableValue::parse(bytes)).markdownDocument();
        } catch (const std::exception& error) {
            if (logFailures)
                projectStoreLogger().error("filesystem_link_decode_failed", { { "path", path }, { "error", error.what() } });
            return std::nullopt;
        }
    }
    if (!unicode::isValidUTF8(bytes)) {
        if (logFailures)
            projectStoreLogger().error("filesystem_link_decode_failed", { { "path", path }, { "error", "invalid_utf8" } });
        return std::nullopt;
    }
    try {
        return FilesystemMarkdownLinkCardCodec::decode(bytes);
    } catch (const std::exception& error) {
        if (logFailures)
            projectStoreLogger().error("filesystem_link_decode_failed", { { "path", path }, { "error", error.what() } });
        return std::nullopt;
    }
}

std::optional<std::string> ProjectFolderReader::readText(const std::string& relativePath) const
{
    try {
        std::string text = SafeFs::readInside(m_projectURL, relativePath, maximumFileBytes);
        if (!unicode::isValidUTF8(text))
            return std::nullopt;
        return text;
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
}

std::optional<ProjectFolderReader::SideFile> ProjectFolderReader::sideFile(std::string_view relativePath) const
{
    auto path = ProjectFileNames::validRelativePath(relativePath);
    if (!path)
        return std::nullopt;
    auto refuse = [&](std::string_view error) -> std::optional<SideFile> {
        projectStoreLogger().error("filesystem_entry_path_refused", { { "project", m_projectURL.string() }, { "path", *path }, { "error", error } });
        return std::nullopt;
    };
    try {
        const fs::path root = FileSystem::resolvingSymlinks(m_projectURL);
        // The folders on the way are resolved inside the project; a link in the last
        // component is resolved too, and must stay inside as well.
        const fs::path location = FileSystem::resolvingSymlinks(SafeFs::resolveInside(m_projectURL, *path));
        if (location == root || !FileSystem::isContained(location, root))
            return refuse("path leads outside the project");
        std::string readPath = location.lexically_relative(root).generic_string();
        return SideFile { std::move(*path), location, std::move(readPath) };
    } catch (const FileSystemError& error) {
        return refuse(error.what());
    }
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
