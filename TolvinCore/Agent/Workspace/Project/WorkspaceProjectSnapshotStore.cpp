#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"

#include "Agent/Workspace/Cards/LegacyFilesystemLinkCardDocument.hpp"
#include "Agent/Workspace/Cards/StoredCardStorageError.hpp"
#include "Agent/Workspace/Cards/TableCSV.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotError.hpp"
#include "Agent/Workspace/Project/WorkspaceRuntimePayloads.hpp"
#include "Agent/Workspace/Cards/FilesystemMarkdownLinkCardCodec.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/FastHash.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/JsonMemberElements.hpp"
#include "Platform/ParallelBatches.hpp"
#include "Platform/RootedFolder.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <variant>

namespace tolvin {

namespace fs = std::filesystem;
using Snapshot = WorkspaceProjectSnapshot;

namespace {

constexpr std::string_view invalidRelativePath = "Invalid relative path.";
constexpr std::string_view pathEscapesRoot = "Resolved path escapes the project root.";
constexpr std::string_view expectedUTF8 = "Expected UTF-8 text.";
constexpr std::string_view expectedCSV = "Expected valid UTF-8 CSV content.";
constexpr std::string_view missingIndexHTML = "HTML folder is missing index.html.";
constexpr std::string_view rootZoomKey = "root";

// The board file's records. Keys not listed are ignored; `payload` takes any JSON value,
// null included, but must be present. Dates are whole-second ISO 8601 text.
struct FilesystemWorkspaceLayout {
    Snapshot::Point position;
    int64_t zIndex = 0;
    double actualWidth = 0;
    double actualHeight = 0;
    std::optional<Snapshot::SnapConstraints> snapConstraints;

    static FilesystemWorkspaceLayout fromJSON(const AnyCodableValue& json);
};

struct FilesystemWorkspaceEntry {
    Uuid id;
    std::optional<std::string> relativePath;
    std::string kindRawValue;
    std::string title;
    bool shadowEnabled = true;
    std::optional<Uuid> parentID;
    Date createdAt;
    FilesystemWorkspaceLayout layout;
    AnyCodableValue payload;

    static FilesystemWorkspaceEntry fromJSON(const AnyCodableValue& json);
};

struct FilesystemWorkspaceUIState {
    std::optional<std::string> backgroundStyle;
    std::optional<Snapshot::Point> viewportCenter;
    std::optional<Uuid> currentFolderId;
    std::optional<bool> leftSidebarOpen;
    std::optional<double> chatSidebarWidth;
    std::optional<bool> chatSidebarOpen;
    std::optional<Uuid> boardAgentGuideCardId;
    std::optional<std::map<std::string, Uuid>> agentAffinityByScope;
    std::optional<std::map<std::string, double>> zoomLevelsByFolder;

    static FilesystemWorkspaceUIState fromJSON(const AnyCodableValue& json);
};

struct FilesystemWorkspaceState {
    int64_t version = 1;
    std::string projectId;
    Date createdAt;
    Date updatedAt;
    FilesystemWorkspaceUIState uiState;
    std::vector<FilesystemWorkspaceEntry> entries;

    static FilesystemWorkspaceState fromJSON(const AnyCodableValue& json);
};

} // namespace

// The board file's records are read only.
template<typename T>
struct ReadOnlyJsonCoder {
    static T decode(const AnyCodableValue& value) { return T::fromJSON(value); }
};
template<>
struct JsonCoder<FilesystemWorkspaceLayout> : ReadOnlyJsonCoder<FilesystemWorkspaceLayout> { };
template<>
struct JsonCoder<FilesystemWorkspaceEntry> : ReadOnlyJsonCoder<FilesystemWorkspaceEntry> { };
template<>
struct JsonCoder<FilesystemWorkspaceUIState> : ReadOnlyJsonCoder<FilesystemWorkspaceUIState> { };

namespace {

FilesystemWorkspaceLayout FilesystemWorkspaceLayout::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .position = reader.decode<Snapshot::Point>("position"),
        .zIndex = reader.decode<int64_t>("zIndex"),
        .actualWidth = reader.decode<double>("actualWidth"),
        .actualHeight = reader.decode<double>("actualHeight"),
        .snapConstraints = reader.decodeIfPresent<Snapshot::SnapConstraints>("snapConstraints"),
    };
}

FilesystemWorkspaceEntry FilesystemWorkspaceEntry::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .id = reader.decode<Uuid>("id"),
        .relativePath = reader.decodeIfPresent<std::string>("relativePath"),
        .kindRawValue = reader.decode<std::string>("kindRawValue"),
        .title = reader.decode<std::string>("title"),
        .shadowEnabled = reader.decode<bool>("shadowEnabled"),
        .parentID = reader.decodeIfPresent<Uuid>("parentID"),
        .createdAt = reader.decode<Date>("createdAt"),
        .layout = reader.decode<FilesystemWorkspaceLayout>("layout"),
        .payload = reader.decode<AnyCodableValue>("payload"),
    };
}

FilesystemWorkspaceUIState FilesystemWorkspaceUIState::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .backgroundStyle = reader.decodeIfPresent<std::string>("backgroundStyle"),
        .viewportCenter = reader.decodeIfPresent<Snapshot::Point>("viewportCenter"),
        .currentFolderId = reader.decodeIfPresent<Uuid>("currentFolderId"),
        .leftSidebarOpen = reader.decodeIfPresent<bool>("leftSidebarOpen"),
        .chatSidebarWidth = reader.decodeIfPresent<double>("chatSidebarWidth"),
        .chatSidebarOpen = reader.decodeIfPresent<bool>("chatSidebarOpen"),
        .boardAgentGuideCardId = reader.decodeIfPresent<Uuid>("boardAgentGuideCardId"),
        .agentAffinityByScope = reader.decodeIfPresent<std::map<std::string, Uuid>>("agentAffinityByScope"),
        .zoomLevelsByFolder = reader.decodeIfPresent<std::map<std::string, double>>("zoomLevelsByFolder"),
    };
}

// Decodes one entry after another into their places, on a thread of its own with the
// caller's date coding.
struct EntryDecoder {
    DateCodingScope dates;
    const JsonArray& array;
    std::vector<FilesystemWorkspaceEntry>& decoded;

    bool operator()(size_t index) const
    {
        try {
            decoded[index] = FilesystemWorkspaceEntry::fromJSON(array[index]);
            return true;
        } catch (const DecodingError&) {
            return false;
        }
    }
};

// A large board's entries are decoded on several threads. Should one fail, all are
// decoded again in order, so that the error is the one the first bad entry gives.
std::vector<FilesystemWorkspaceEntry> decodeEntries(const JsonKeyedReader& reader)
{
    constexpr size_t entriesPerThread = 1024;
    const AnyCodableValue* entries = reader.raw("entries");
    const JsonArray* array = entries ? entries->arrayValue() : nullptr;
    if (!array || array->size() < 2 * entriesPerThread)
        return reader.decode<std::vector<FilesystemWorkspaceEntry>>("entries");
    std::vector<FilesystemWorkspaceEntry> decoded(array->size());
    const DateCodingStrategy dates = currentDateCodingStrategy();
    if (!parallelBatches(array->size(), parallelThreadCount(array->size(), entriesPerThread), 64, [&] { return EntryDecoder { DateCodingScope(dates), *array, decoded }; }))
        return reader.decode<std::vector<FilesystemWorkspaceEntry>>("entries");
    return decoded;
}

FilesystemWorkspaceState FilesystemWorkspaceState::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .version = reader.decode<int64_t>("version"),
        .projectId = reader.decode<std::string>("projectId"),
        .createdAt = reader.decode<Date>("createdAt"),
        .updatedAt = reader.decode<Date>("updatedAt"),
        .uiState = reader.decode<FilesystemWorkspaceUIState>("uiState"),
        .entries = decodeEntries(reader),
    };
}

struct ResolvedFilesystemEntry {
    // The trimmed relative path, or the marker path.
    std::string path;
    AnyCodableValue payload;
    int64_t checkedFiles = 0;
    // "label:hash" per content file read, in reading order.
    std::vector<std::string> fingerprintPaths;
    // When the load records its sources: each content file read.
    std::vector<Snapshot::ReadFile> readFiles;
};

// What every entry of one load shares: the project folder held open (by its standardised
// absolute path, the one content paths are resolved against) and whether the files'
// fingerprints are wanted.
struct LoadScope {
    const fs::path& projectURL;
    RootedFolder root;
    bool fingerprint = true;
    bool recordSources = false;

    // FileSystem::isContained(path, projectURL); the held folder answers when it is the
    // project folder by the same name.
    bool containsInProject(const fs::path& path) const
    {
        if (rootIsProject())
            return root.contains(path);
        return FileSystem::isContained(path, projectURL);
    }

    bool rootIsProject() const { return root.root().native() == projectURL.native(); }
};

// What went wrong while decoding, with where: the reason text of decodeFailed.
std::string decodingFailureDescription(const DecodingError& error)
{
    const std::string where = error.codingPathText();
    if (where.empty())
        return error.debugDescription();
    return error.debugDescription() + " (at " + where + ")";
}

std::string fingerprintLine(std::string_view label, std::string_view bytes)
{
    return std::string(label) + ":" + sha256Hex(bytes);
}

// The absolute path with dot segments removed and no trailing slash; symbolic links stay.
fs::path standardizedAbsolute(const fs::path& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return FileSystem::standardized(error ? path : absolute);
}

FilesystemWorkspaceState defaultState(const fs::path& projectURL)
{
    FilesystemWorkspaceState state;
    state.version = 1;
    state.projectId = sha256Hex(standardizedAbsolute(projectURL).native());
    state.createdAt = Date {};
    state.updatedAt = Date {};
    state.uiState.backgroundStyle = std::string(WorkspaceProjectSnapshotStore::defaultBackgroundStyle);
    state.uiState.agentAffinityByScope.emplace();
    state.uiState.zoomLevelsByFolder.emplace();
    return state;
}

// The board file's dates: whole-second ISO 8601 text.
constexpr DateCodingStrategy boardDates = DateCodingStrategy::iso8601;

// The entries' payloads, moved out of the parsed board and left null in their places, so
// decoding the entries does not copy them. A parsed value already holds its numbers as
// read, so the decoder's own copy would be the same value; the entries decode to one
// record per array element or not at all, so the places match.
std::vector<AnyCodableValue> takePayloads(AnyCodableValue& document)
{
    std::vector<AnyCodableValue> payloads;
    AnyCodableValue* entries = document.objectValue() ? document.objectValue()->find("entries") : nullptr;
    if (!entries || !entries->isArray())
        return payloads;
    payloads.reserve(entries->arrayValue()->size());
    for (auto& entry : *entries->arrayValue()) {
        AnyCodableValue* payload = entry.objectValue() ? entry.objectValue()->find("payload") : nullptr;
        payloads.push_back(payload ? std::exchange(*payload, AnyCodableValue()) : AnyCodableValue());
    }
    return payloads;
}

FilesystemWorkspaceState decodeState(const std::string& bytes)
{
    const auto fail = [](std::string reason) {
        return WorkspaceProjectSnapshotError::decodeFailed(std::string(WorkspaceProjectSnapshotStore::projectFilePath), std::move(reason));
    };
    const DateCodingScope dates(boardDates);
    try {
        AnyCodableValue document = AnyCodableValue::parseInPlace(bytes);
        std::vector<AnyCodableValue> payloads = takePayloads(document);
        FilesystemWorkspaceState state = FilesystemWorkspaceState::fromJSON(document);
        for (size_t i = 0; i < state.entries.size() && i < payloads.size(); ++i)
            state.entries[i].payload = std::move(payloads[i]);
        return state;
    } catch (const DecodingError& error) {
        throw fail(decodingFailureDescription(error));
    } catch (const AnyCodableValueError& error) {
        throw fail("The given data was not valid JSON. " + std::string(error.what()) + ".");
    }
}

// One entry of the board file read from its text alone, as decodeState reads it among the
// others (its payload taken out before the rest is decoded).
FilesystemWorkspaceEntry decodeEntry(std::string_view text)
{
    const DateCodingScope dates(boardDates);
    AnyCodableValue value = AnyCodableValue::parse(text);
    AnyCodableValue* payload = value.objectValue() ? value.objectValue()->find("payload") : nullptr;
    AnyCodableValue taken = payload ? std::exchange(*payload, AnyCodableValue()) : AnyCodableValue();
    FilesystemWorkspaceEntry entry = FilesystemWorkspaceEntry::fromJSON(value);
    entry.payload = std::move(taken);
    return entry;
}

// Where the board file's entries lie and the hashes of their texts; absent when they cannot
// be told apart by their text. Nesting is held to half the parser's limit, so an entry read
// alone meets the limit exactly when it does in the file.
//
// The texts of `earlier` (an earlier read's, in their order) are looked for where they
// would come next (past a few that went) and, found by their hash, taken without being
// scanned: each such text was an entry of a board file that loaded.
std::optional<std::vector<Snapshot::EntryText>> entryTexts(std::string_view bytes, JsonTextSpan* array = nullptr, const std::vector<Snapshot::EntryText>& earlier = {})
{
    constexpr size_t lookAhead = 3;
    size_t expected = 0;
    std::vector<Snapshot::EntryText> found;
    found.reserve(earlier.size());
    const JsonKnownElement known = [&](size_t offset) -> std::optional<size_t> {
        for (size_t candidate = expected; candidate < std::min(earlier.size(), expected + lookAhead); ++candidate) {
            const auto& text = earlier[candidate];
            if (text.length <= bytes.size() - offset && fastHash64(bytes.substr(offset, size_t(text.length))) == text.hash) {
                expected = candidate + 1;
                found.push_back({ .offset = offset, .length = text.length, .hash = text.hash });
                return size_t(text.length);
            }
        }
        return std::nullopt;
    };
    auto elements = findJsonMemberElements(bytes, "entries", AnyCodableValue::maximumNestingDepth / 2, earlier.empty() ? JsonKnownElement() : known);
    if (!elements)
        return std::nullopt;
    std::vector<Snapshot::EntryText> texts;
    texts.reserve(elements->elements.size());
    auto next = found.begin();
    for (const auto& element : elements->elements) {
        if (next != found.end() && next->offset == element.offset)
            texts.push_back(*next++);
        else
            texts.push_back({ .offset = element.offset, .length = element.length, .hash = fastHash64(element.of(bytes)) });
    }
    if (array)
        *array = elements->array;
    return texts;
}

// The folder whose contents cannot be reached: the project folder itself, or ".tolvin".
fs::path folderFailing(const fs::path& projectURL, std::error_code& error)
{
    std::error_code listing;
    fs::directory_iterator(projectURL, listing);
    if (listing) {
        error = listing;
        return projectURL;
    }
    return projectURL / ".tolvin";
}

// Where the board file is when there is one to read: absent when nothing is there (a
// dangling link included). Like a content file, it must be a regular file inside the
// project once links are followed: a link to a device or a kernel file could make the read
// block for ever.
std::optional<fs::path> projectFileToRead(const fs::path& projectURL)
{
    const fs::path file = projectURL / ".tolvin" / "workspace.json";
    std::error_code error;
    if (!fs::exists(file, error)) {
        // Only a board file that is not there makes a new board; a folder that cannot be
        // looked into is no empty board.
        if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
            throw FileSystemError("read the folder", folderFailing(projectURL, error), error);
        return std::nullopt;
    }
    if (!FileSystem::isContained(file, projectURL))
        throw WorkspaceProjectSnapshotError::decodeFailed(std::string(WorkspaceProjectSnapshotStore::projectFilePath), std::string(pathEscapesRoot));
    return file;
}

// The board file's bytes, read once so that the state and the fingerprint describe the
// same bytes.
std::optional<std::string> readProjectFile(const fs::path& projectURL)
{
    const auto file = projectFileToRead(projectURL);
    return file ? std::optional(FileSystem::readRegularFile(*file)) : std::nullopt;
}

// The last path component, trailing slashes ignored, lower-cased.
std::string lowercasedLastComponent(std::string_view relativePath)
{
    while (relativePath.size() > 1 && relativePath.back() == '/')
        relativePath.remove_suffix(1);
    const size_t slash = relativePath.rfind('/');
    if (slash != std::string_view::npos)
        relativePath.remove_prefix(slash + 1);
    return unicode::lowercased(relativePath);
}

bool isLegacyLinkFile(std::string_view relativePath)
{
    return lowercasedLastComponent(relativePath).ends_with(".link.json");
}

// The file's extension, lower-cased, without its dot.
std::string lowercasedExtension(const fs::path& url)
{
    std::string extension = url.extension().native();
    if (!extension.empty())
        extension.erase(0, 1);
    return unicode::lowercased(extension);
}

// How an entry's file is opened while its containment is checked, when the entry goes on to
// read it (or, for an HTML card, to look into the folder): one opening then serves the
// check, the kind decision and the read. Absent for entries that read nothing.
std::optional<RootedFolder::OpenOnly> openingFor(const fs::path& url, std::string_view relativePath, std::string_view preferredKind)
{
    if (isLegacyLinkFile(relativePath))
        return RootedFolder::OpenOnly::anything;
    const std::string extension = lowercasedExtension(url);
    if (extension == "md" || extension == "markdown" || extension == "txt" || extension == "csv")
        return RootedFolder::OpenOnly::anything;
    if (preferredKind == "richText" || preferredKind == "table" || preferredKind == "link")
        return RootedFolder::OpenOnly::anything;
    if (preferredKind == "html")
        return RootedFolder::OpenOnly::directories;
    return std::nullopt;
}

// The content file's location: the project folder and the trimmed path, standardized
// without touching the disk, then required to lie inside the project by text and again
// once symbolic links on both sides are followed, so a link cannot lead a read outside.
// A file opened beneath the project folder lies inside it: `opened` receives it when the
// entry has an `openingFor` and the one-step opening succeeds.
fs::path filesystemEntryURL(const std::string& relativePath, const RootedFolder& root, std::string_view preferredKind,
    std::optional<RootedFolder::OpenFile>& opened)
{
    const std::string trimmed = unicode::trimmingWhitespace(relativePath);
    // A NUL byte would cut the path short at the system call, past every check made here.
    if (trimmed.empty() || trimmed.front() == '/' || trimmed.find('\0') != std::string::npos)
        throw WorkspaceProjectSnapshotError::decodeFailed(relativePath, std::string(invalidRelativePath));
    const fs::path entryURL = FileSystem::standardized(root.root() / trimmed);
    std::string rootPrefix = root.root().native();
    if (!rootPrefix.ends_with('/'))
        rootPrefix += '/';
    const bool isInsideByText = entryURL.native() == root.root().native() || entryURL.native().starts_with(rootPrefix);
    if (isInsideByText) {
        if (const auto opening = openingFor(entryURL, trimmed, preferredKind))
            opened = root.open(entryURL, *opening);
    }
    if (!isInsideByText || !(opened || root.contains(entryURL)))
        throw WorkspaceProjectSnapshotError::decodeFailed(relativePath, std::string(pathEscapesRoot));
    return entryURL;
}

// A content file as far as it has been read: the kind decision reads markdown files, and
// the payload builder reuses those bytes instead of reading the file a second time.
// A regular file already open is read from its descriptor; anything else by its path, which
// gives the same bytes or the same error.
struct ContentFile {
    const RootedFolder& folder;
    fs::path url;
    std::optional<RootedFolder::OpenFile> opened {};
    std::optional<std::string> bytes {};
    std::optional<FilesystemMarkdownLinkCardDocument> linkDocument {};

    const std::string& read()
    {
        if (!bytes)
            bytes = opened && opened->isRegular() ? RootedFolder::readRegularFile(*opened, url) : folder.readRegularFile(url);
        return *bytes;
    }

    bool isDirectory() const { return opened ? opened->isDirectory() : folder.isDirectory(url); }
};

// Only text that opens with a front-matter line can be a link card; the codec would refuse
// anything else, so ordinary notes are not decoded just to find that out.
bool mayBeLinkDocument(std::string_view text)
{
    return text.starts_with("---\n") || text.starts_with("---\r\n");
}

// The file decides wherever it can; only other extensions (or none) take the entry's kind.
std::string filesystemEntryKind(std::string_view relativePath, const std::string& preferredKind, ContentFile& content)
{
    if (content.isDirectory()) {
        if (preferredKind == "html" || content.folder.exists(content.url / "index.html"))
            return "html";
        return "folder";
    }
    if (isLegacyLinkFile(relativePath))
        return "link";
    const std::string extension = lowercasedExtension(content.url);
    if (extension == "md" || extension == "markdown") {
        try {
            const std::string& text = content.read();
            if (mayBeLinkDocument(text) && unicode::isValidUTF8(text))
                content.linkDocument = FilesystemMarkdownLinkCardCodec::decodeIfPresent(text);
        } catch (const FileSystemError&) {
            // Unreadable markdown is rich text; reading it again reports why.
        }
        return content.linkDocument ? "link" : "richText";
    }
    if (extension == "txt")
        return "richText";
    if (extension == "csv")
        return "table";
    return preferredKind;
}

// The file's text, required to be UTF-8; `path` names it in the failure.
std::string readUTF8(ContentFile& content, const std::string& path)
{
    const std::string& text = content.read();
    if (!unicode::isValidUTF8(text))
        throw WorkspaceProjectSnapshotError::decodeFailed(path, std::string(expectedUTF8));
    return text;
}

FilesystemMarkdownLinkCardDocument readLinkDocument(ContentFile& content, const std::string& path)
{
    if (isLegacyLinkFile(path)) {
        const DateCodingScope dates(DateCodingStrategy::iso8601);
        try {
            return LegacyFilesystemLinkCardDocument::fromJSON(AnyCodableValue::parse(content.read())).markdownDocument();
        } catch (const DecodingError& error) {
            throw WorkspaceProjectSnapshotError::decodeFailed(path, decodingFailureDescription(error));
        } catch (const AnyCodableValueError& error) {
            throw WorkspaceProjectSnapshotError::decodeFailed(path, "The given data was not valid JSON. " + std::string(error.what()) + ".");
        }
    }
    if (content.linkDocument)
        return *content.linkDocument;
    const std::string text = readUTF8(content, path);
    try {
        return FilesystemMarkdownLinkCardCodec::decode(text);
    } catch (const FilesystemMarkdownLinkCardCodec::CodecError& error) {
        throw WorkspaceProjectSnapshotError::decodeFailed(path, error.what());
    }
}

// The HTML card folder's files: "index.html" required, the style and script files when
// present. Each must stay inside the project: a link inside the folder could lead out.
ResolvedFilesystemEntry resolveHTMLFolder(FilesystemWorkspaceEntry& entry, const fs::path& folder, const std::string& path,
    const LoadScope& scope)
{
    const RootedFolder& root = scope.root;
    // A part opened beneath the project folder exists and lies inside it; any other answer
    // (a folder, a link leading out) is left to the checks by path.
    const auto openPart = [&](std::string_view name) {
        auto file = scope.rootIsProject() ? root.open(folder / name) : std::nullopt;
        return file && file->isRegular() ? std::move(file) : std::nullopt;
    };
    auto index = openPart("index.html");
    if (!index && !root.exists(folder / "index.html"))
        throw WorkspaceProjectSnapshotError::decodeFailed(path, std::string(missingIndexHTML));
    ResolvedFilesystemEntry resolved { .path = path };
    const auto readPart = [&](std::string_view name, std::optional<RootedFolder::OpenFile> opened) {
        const std::string label = path + "/" + std::string(name);
        ContentFile file { .folder = root, .url = folder / name, .opened = std::move(opened) };
        if (!file.opened && !scope.containsInProject(file.url))
            throw WorkspaceProjectSnapshotError::decodeFailed(label, std::string(pathEscapesRoot));
        std::string text = readUTF8(file, label);
        resolved.checkedFiles += 1;
        if (scope.recordSources)
            resolved.readFiles.push_back({ file.url, fastHash64(text) });
        if (scope.fingerprint)
            resolved.fingerprintPaths.push_back(fingerprintLine(label, text));
        return text;
    };
    const auto readPartIfPresent = [&](std::string_view name) {
        auto opened = openPart(name);
        return opened || root.exists(folder / name) ? readPart(name, std::move(opened)) : std::string();
    };
    std::string html = readPart("index.html", std::move(index));
    std::string css = readPartIfPresent("styles.css");
    std::string js = readPartIfPresent("script.js");
    resolved.payload = WorkspaceRuntimePayloads::runtimeHTMLPayload(std::move(entry.payload), std::move(html), std::move(css), std::move(js));
    return resolved;
}

// Takes the entry's payload over.
ResolvedFilesystemEntry loadFilesystemResolvedEntry(FilesystemWorkspaceEntry& entry, const LoadScope& scope)
{
    const std::string path = entry.relativePath ? unicode::trimmingWhitespace(*entry.relativePath) : std::string();
    if (path.empty())
        return { .path = WorkspaceProjectSnapshotStore::markerPath(entry.id), .payload = std::move(entry.payload) };

    ContentFile content { .folder = scope.root };
    content.url = filesystemEntryURL(*entry.relativePath, scope.root, entry.kindRawValue, content.opened);
    const std::string kind = filesystemEntryKind(path, entry.kindRawValue, content);
    if (kind == "html")
        return resolveHTMLFolder(entry, content.url, path, scope);

    ResolvedFilesystemEntry resolved { .path = path };
    if (kind == "richText") {
        resolved.payload = WorkspaceRuntimePayloads::runtimeRichTextPayload(std::move(entry.payload), readUTF8(content, path), content.url);
    } else if (kind == "table") {
        const std::string& text = content.read();
        std::optional<CSVTable> table;
        try {
            table = unicode::isValidUTF8(text) ? parseCSVIfValid(text) : std::nullopt;
        } catch (const StoredCardStorageError& error) {
            throw WorkspaceProjectSnapshotError::decodeFailed(path, error.message());
        }
        if (!table)
            throw WorkspaceProjectSnapshotError::decodeFailed(path, std::string(expectedCSV));
        resolved.payload = WorkspaceRuntimePayloads::runtimeTablePayload(std::move(entry.payload), table->columns, table->rows);
    } else if (kind == "link") {
        resolved.payload = WorkspaceRuntimePayloads::runtimeLinkPayload(readLinkDocument(content, path));
    } else {
        resolved.payload = std::move(entry.payload);
        return resolved;
    }
    resolved.checkedFiles = 1;
    if (scope.fingerprint)
        resolved.fingerprintPaths.push_back(fingerprintLine(path, *content.bytes));
    if (scope.recordSources)
        resolved.readFiles.push_back({ content.url, fastHash64(*content.bytes) });
    return resolved;
}

// A folder card's stacks from "folder"."groupStacks"; empty when absent or unreadable.
std::vector<Snapshot::GroupStack> extractGroupStacks(const AnyCodableValue& payload)
{
    const AnyCodableValue* folder = payload["folder"];
    const AnyCodableValue* stacks = folder ? (*folder)["groupStacks"] : nullptr;
    if (!stacks)
        return {};
    try {
        return fromJSONValue<std::vector<Snapshot::GroupStack>>(*stacks);
    } catch (const DecodingError&) {
        return {};
    }
}

WorkspaceCompileDiagnostic failedEntryDiagnostic(const FilesystemWorkspaceEntry& entry, const std::exception& failure)
{
    const auto* decodeFailure = dynamic_cast<const WorkspaceProjectSnapshotError*>(&failure);
    return {
        .severity = WorkspaceCompileSeverity::error,
        .code = "parse.card",
        .message = decodeFailure ? decodeFailure->description() : std::string(failure.what()),
        .path = entry.relativePath ? *entry.relativePath : WorkspaceProjectSnapshotStore::markerPath(entry.id),
        .cardID = entry.id,
        .hint = std::string(WorkspaceProjectSnapshotStore::parseCardHint),
        .owner = WorkspaceCompileDiagnosticOwner::user,
        .actionability = WorkspaceCompileDiagnosticActionability::fixable,
    };
}

Snapshot::CardRecord cardRecord(FilesystemWorkspaceEntry& entry, ResolvedFilesystemEntry& resolved)
{
    const auto& layout = entry.layout;
    auto groupStacks = extractGroupStacks(resolved.payload);
    return {
        .id = entry.id,
        .parentID = entry.parentID,
        .title = std::move(entry.title),
        .createdAt = entry.createdAt,
        .path = std::move(resolved.path),
        .folderID = std::nullopt,
        .frame = { layout.position.x, layout.position.y, layout.actualWidth, layout.actualHeight },
        .zIndex = layout.zIndex,
        .snapConstraints = layout.snapConstraints,
        .payload = std::move(resolved.payload),
        .groupStacks = std::move(groupStacks),
    };
}

Snapshot::ProjectMetadata projectMetadata(FilesystemWorkspaceState& state)
{
    auto& ui = state.uiState;
    return {
        .structureVersion = state.version,
        .projectId = std::move(state.projectId),
        .createdAt = state.createdAt,
        .updatedAt = state.updatedAt,
        .resourcesFolderName = std::string(WorkspaceProjectSnapshotStore::resourcesFolderName),
        .backgroundStyle = ui.backgroundStyle.value_or(std::string(WorkspaceProjectSnapshotStore::defaultBackgroundStyle)),
        .currentFolderId = ui.currentFolderId,
        .leftSidebarOpen = ui.leftSidebarOpen,
        .chatSidebarWidth = ui.chatSidebarWidth,
        .chatSidebarOpen = ui.chatSidebarOpen,
        .boardAgentGuideCardId = ui.boardAgentGuideCardId,
        .agentAffinityByScope = ui.agentAffinityByScope.value_or(std::map<std::string, Uuid> {}),
    };
}

Snapshot::FolderRecord rootFolder(const FilesystemWorkspaceUIState& ui)
{
    std::optional<double> zoomLevel;
    if (ui.zoomLevelsByFolder) {
        if (auto found = ui.zoomLevelsByFolder->find(std::string(rootZoomKey)); found != ui.zoomLevelsByFolder->end())
            zoomLevel = found->second;
    }
    return {
        .folderID = std::nullopt,
        .path = std::string(WorkspaceProjectSnapshotStore::rootFolderPath),
        .viewportCenter = ui.viewportCenter,
        .zoomLevel = zoomLevel,
    };
}

// One entry as loaded: its card record, or the diagnostic that left it out.
struct LoadedEntry {
    Snapshot::CardRecord card;
    int64_t checkedFiles = 0;
    std::vector<std::string> fingerprintPaths;
    std::vector<Snapshot::ReadFile> readFiles;
};
using EntryOutcome = std::variant<LoadedEntry, WorkspaceCompileDiagnostic>;

EntryOutcome loadEntry(FilesystemWorkspaceEntry& entry, const LoadScope& scope)
{
    ResolvedFilesystemEntry resolved;
    try {
        resolved = loadFilesystemResolvedEntry(entry, scope);
    } catch (const std::exception& failure) {
        return failedEntryDiagnostic(entry, failure);
    }
    return LoadedEntry {
        .card = cardRecord(entry, resolved),
        .checkedFiles = resolved.checkedFiles,
        .fingerprintPaths = std::move(resolved.fingerprintPaths),
        .readFiles = std::move(resolved.readFiles),
    };
}

// Entries with content files are read on several threads when there are enough of them
// to pay for the threads; each outcome lands in its entry's place, so the result is the
// same in any case.
std::vector<EntryOutcome> resolveEntries(std::vector<FilesystemWorkspaceEntry>& entries, const LoadScope& scope)
{
    constexpr size_t entriesPerThread = 256;
    constexpr size_t batch = 32;
    const size_t withFiles = size_t(std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.relativePath.has_value(); }));
    std::vector<EntryOutcome> outcomes(entries.size());
    parallelBatches(entries.size(), parallelThreadCount(withFiles, entriesPerThread), batch, [&] {
        return [&](size_t index) { outcomes[index] = loadEntry(entries[index], scope); };
    });
    return outcomes;
}

} // namespace

std::string WorkspaceProjectSnapshotStore::markerPath(const Uuid& cardID)
{
    return std::string(projectFilePath) + "#" + cardID.uppercaseString();
}

std::string WorkspaceProjectSnapshotStore::makeFingerprint(std::vector<std::string> paths)
{
    // UTF-8 byte order is scalar order; composing first makes equivalent texts sort alike,
    // and the texts themselves break ties, so the order of `paths` never shows.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(paths.size());
    for (auto& path : paths)
        keyed.emplace_back(unicode::nfc(path), std::move(path));
    std::sort(keyed.begin(), keyed.end());
    std::string joined;
    for (size_t i = 0; i < keyed.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += keyed[i].second;
    }
    return sha256Hex(joined);
}

WorkspaceProjectSnapshot WorkspaceProjectSnapshotStore::loadFilesystemSnapshot(const fs::path& at, const LoadOptions& options) const
{
    std::optional<std::string> projectBytes = readProjectFile(at);
    FilesystemWorkspaceState state = projectBytes ? decodeState(*projectBytes) : defaultState(at);

    WorkspaceProjectSnapshot snapshot { .rootURL = at, .storageMode = WorkspaceProjectStorageMode::filesystem };
    std::vector<std::string> fingerprintPaths;
    if (projectBytes) {
        if (options.fingerprint)
            fingerprintPaths.push_back(fingerprintLine(projectFilePath, *projectBytes));
        snapshot.checkedFiles = 1;
    }

    if (options.recordSources) {
        if (projectBytes) {
            snapshot.readFiles.push_back({ at / ".tolvin" / "workspace.json", fastHash64(*projectBytes) });
            snapshot.entryTexts = entryTexts(*projectBytes);
            if (snapshot.entryTexts && snapshot.entryTexts->size() != state.entries.size())
                snapshot.entryTexts.reset();
        } else {
            snapshot.entryTexts.emplace();
        }
        snapshot.entrySources.reserve(state.entries.size());
        for (const auto& entry : state.entries)
            snapshot.entrySources.push_back({ .relativePath = entry.relativePath });
    }
    // The board's bytes are not needed past here; the content files are read next.
    projectBytes.reset();

    const LoadScope scope {
        .projectURL = at,
        .root = RootedFolder(standardizedAbsolute(at)),
        .fingerprint = options.fingerprint,
        .recordSources = options.recordSources,
    };
    auto outcomes = resolveEntries(state.entries, scope);
    snapshot.cards.reserve(state.entries.size());
    for (size_t index = 0; index < outcomes.size(); ++index) {
        auto& outcome = outcomes[index];
        if (auto* failure = std::get_if<WorkspaceCompileDiagnostic>(&outcome)) {
            snapshot.loadDiagnostics.push_back(std::move(*failure));
            continue;
        }
        if (options.recordSources)
            snapshot.entrySources[index].loaded = true;
        auto& loaded = std::get<LoadedEntry>(outcome);
        snapshot.checkedFiles += loaded.checkedFiles;
        std::move(loaded.fingerprintPaths.begin(), loaded.fingerprintPaths.end(), std::back_inserter(fingerprintPaths));
        std::move(loaded.readFiles.begin(), loaded.readFiles.end(), std::back_inserter(snapshot.readFiles));
        snapshot.cards.push_back(std::move(loaded.card));
    }
    snapshot.folders.push_back(rootFolder(state.uiState));
    snapshot.metadata = projectMetadata(state);
    if (options.fingerprint)
        snapshot.projectFingerprint = makeFingerprint(std::move(fingerprintPaths));
    return snapshot;
}

std::optional<WorkspaceProjectSnapshotStore::BoardFileEntries> WorkspaceProjectSnapshotStore::readBoardFileEntries(const fs::path& at,
    const std::vector<Snapshot::EntryText>& earlier) const
{
    BoardFileEntries board;
    if (const auto file = projectFileToRead(at))
        board.bytes = FileSystem::readRegularFileBytes(*file);
    else
        return board;
    const std::string_view bytes = board.bytes->view();
    JsonTextSpan array;
    auto texts = entryTexts(bytes, &array, earlier);
    if (!texts)
        return std::nullopt;
    // The rest of the file must decode as it does around the entries.
    std::string rest = std::string(bytes.substr(0, array.offset)) + "[]" + std::string(bytes.substr(array.offset + array.length));
    try {
        (void)decodeState(rest);
    } catch (const WorkspaceProjectSnapshotError&) {
        return std::nullopt;
    }
    board.entries = std::move(*texts);
    return board;
}

std::vector<WorkspaceProjectSnapshotStore::EntryLoad> WorkspaceProjectSnapshotStore::loadEntries(const fs::path& at, const std::vector<std::string_view>& texts) const
{
    std::vector<FilesystemWorkspaceEntry> entries;
    entries.reserve(texts.size());
    for (const auto text : texts)
        entries.push_back(decodeEntry(text));
    std::vector<EntryLoad> loads(entries.size());
    for (size_t index = 0; index < entries.size(); ++index)
        loads[index].relativePath = entries[index].relativePath;
    const LoadScope scope {
        .projectURL = at,
        .root = RootedFolder(standardizedAbsolute(at)),
        .fingerprint = false,
        .recordSources = true,
    };
    auto outcomes = resolveEntries(entries, scope);
    for (size_t index = 0; index < outcomes.size(); ++index) {
        if (auto* failure = std::get_if<WorkspaceCompileDiagnostic>(&outcomes[index])) {
            loads[index].outcome = std::move(*failure);
            continue;
        }
        auto& loaded = std::get<LoadedEntry>(outcomes[index]);
        loads[index].outcome = std::move(loaded.card);
        loads[index].readFiles = std::move(loaded.readFiles);
    }
    return loads;
}

} // namespace tolvin
