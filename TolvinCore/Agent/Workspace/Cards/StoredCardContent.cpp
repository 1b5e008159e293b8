/*
 * Builds descriptors for card bodies, converts them to and from JSON, and resolves them into text
 * or tables. Resolution first checks that the fields fit the mode, then turns the path into a file
 * location, reads it and checks the bytes. An external body comes back together with a side-file
 * record holding the text as read. Text bodies can come from three kinds of place, table bodies
 * only from a side file.
 */
#include "Agent/Workspace/Cards/StoredCardContent.hpp"

#include "Agent/Workspace/Cards/StoredCardPath.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// An absent encoding compares as an empty string and fails, so an external descriptor has to state
// it. Letter case is ignored: "UTF-8" passes, "utf8" does not.
bool isUTF8(const std::optional<std::string>& encoding)
{
    return unicode::lowercased(encoding.value_or("")) == "utf-8";
}

// The most a text or table body read from a file may weigh.
constexpr size_t maximumBodyBytes = FileSystem::defaultReadLimit;

// What locating hands to reading: the path to open, the name to record and which of the two read
// routes applies. The flag defaults to true so that project-relative results can leave it out.
struct LocatedFile {
    fs::path file;
    // How the side-file record names it.
    std::string recordPath;
    // Below the project (a side file or a resource), or a local file anywhere.
    bool isInsideProject = true;
};

// The whole file as text: a regular file of at most maximumBodyBytes, one inside the
// project reached beneath it (its symbolic links followed only while they stay inside), so
// that nothing blocks on a pipe, reads without end or is carried in from elsewhere by a
// link. Every read failure is a missing side file, and the bytes must be UTF-8 whatever
// the descriptor claims.
std::string readSidecar(const fs::path& projectURL, const LocatedFile& located, const std::string& path, const Uuid& cardID)
{
    std::string bytes;
    try {
        if (located.isInsideProject) {
            // lexically_relative compares path elements without consulting the disk, and a
            // relative root against an absolute file would give an empty path, hence the absolute
            // root. With root /work/p, the file /work/p/cards/a.md becomes cards/a.md.
            const fs::path project = FileSystem::standardized(fs::absolute(projectURL));
            bytes = SafeFs::readBeneath(project, located.file.lexically_relative(project), maximumBodyBytes);
        } else {
            bytes = SafeFs::readRegularFile(located.file, maximumBodyBytes);
        }
    } catch (const FileSystemError&) {
        // The message names the path as the descriptor spells it, not the resolved location.
        // Exceptions of other types pass through unchanged.
        throw StoredCardStorageError::missingSidecar("Missing sidecar file `" + path + "` for card " + cardID.uppercaseString() + ".");
    }
    if (!unicode::isValidUTF8(bytes))
        throw StoredCardStorageError::unsupportedEncoding("Sidecar file `" + path + "` is not valid UTF-8.");
    return bytes;
}

// Tries three readings of the path in a fixed order: external local file, project resource, then
// side file. The first that matches wins, and only a path that neither of the first two accepts
// reaches the relative-path validation.
LocatedFile locateTextFile(const fs::path& projectURL, const std::string& path, const Uuid& cardID, StoredTextContent::OutsideFiles outside)
{
    if (auto external = externalLocalFileURL(path)) {
        // Written below the project: read beneath it, as its other files are.
        const std::string project = FileSystem::standardized(fs::absolute(projectURL)).string() + "/";
        // The slash appended to the root keeps a sibling from matching: with root /work/p, the
        // file /work/p2/a.md is outside.
        const bool isInsideProject = external->string().starts_with(project);
        if (!isInsideProject && outside == StoredTextContent::OutsideFiles::refused)
            throw StoredCardStorageError::invalidPath("Sidecar path `" + path + "` names a file outside the project for card " + cardID.uppercaseString() + ".");
        // The record gets a file URL built from the located path, even when the file lies inside
        // the project.
        return { *external, Url::fromFilePath(*external).string(), isInsideProject };
    }
    // A resource is recorded under its normalized path, which may differ from the descriptor's
    // spelling.
    if (auto resource = normalizedProjectResourcePath(path))
        return { resolveProjectResourceFileURL(projectURL, *resource, cardID), *resource };
    validateRelativeSidecarPath(path, cardID);
    return { resolveFileURL(projectURL, path, cardID), path };
}

} // namespace

StoredTextContent StoredTextContent::inlined(StoredTextContentFormat format, std::string value)
{
    return { .mode = StoredCardContentMode::inlined, .format = format, .value = std::move(value) };
}

// An empty path is accepted here and fails only when the descriptor is resolved.
StoredTextContent StoredTextContent::external(StoredTextContentFormat format, std::string path)
{
    return { .mode = StoredCardContentMode::external, .format = format, .path = std::move(path), .encoding = "utf-8" };
}

StoredTextContent::ResolvedText StoredTextContent::resolveString(const fs::path& projectURL, const Uuid& cardID, OutsideFiles outside) const
{
    const std::string identifier = cardID.uppercaseString();
    if (mode == StoredCardContentMode::inlined) {
        // The test is for presence, not content: an empty `value` is a valid empty body, while an
        // empty `path` still counts as given and is refused.
        if (!value || path || encoding) {
            throw StoredCardStorageError::invalidDescriptor(
                "Inline text source for card " + identifier + " must include `value` and omit `path`/`encoding`.");
        }
        return { *value, {}, std::nullopt };
    }
    if (value)
        throw StoredCardStorageError::invalidDescriptor("External text source for card " + identifier + " must omit `value`.");
    // This has to come before the encoding check, whose message dereferences `path`.
    if (!path || path->empty())
        throw StoredCardStorageError::invalidDescriptor("External text source for card " + identifier + " is missing `path`.");
    if (!isUTF8(encoding))
        throw StoredCardStorageError::unsupportedEncoding("External text source `" + *path + "` must use encoding `utf-8`.");

    LocatedFile located = locateTextFile(projectURL, *path, cardID, outside);
    std::string text = readSidecar(projectURL, located, *path, cardID);
    // The text is copied into the record because the result needs it too; it may be moved only
    // afterwards. Likewise `located` gives up its parts only once reading is done.
    StoredCardSidecarFile sidecar { std::move(located.recordPath), text };
    return { std::move(text), { std::move(sidecar) }, std::move(located.file) };
}

std::string StoredTextContent::resolvedText(const fs::path& projectURL, const Uuid& cardID) const
{
    return resolveString(projectURL, cardID).text;
}

AnyCodableValue StoredTextContent::toJSON() const
{
    return JsonKeyedWriter()
        .encode("mode", mode)
        .encode("format", format)
        .encodeIfPresent("value", value)
        .encodeIfPresent("path", path)
        .encodeIfPresent("encoding", encoding)
        .finish();
}

// Mode and format are read without a fallback, the rest as optionals. An inline descriptor that
// also has a path therefore decodes here and throws in resolveString.
StoredTextContent StoredTextContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .mode = reader.decode<StoredCardContentMode>("mode"),
        .format = reader.decode<StoredTextContentFormat>("format"),
        .value = reader.decodeIfPresent<std::string>("value"),
        .path = reader.decodeIfPresent<std::string>("path"),
        .encoding = reader.decodeIfPresent<std::string>("encoding"),
    };
}

// Row widths are not compared with the column count, neither here nor when an inline table is
// resolved.
StoredTableDataSource StoredTableDataSource::inlined(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
{
    return { .mode = StoredCardContentMode::inlined, .columns = std::move(columns), .rows = std::move(rows) };
}

// Fills in each field that resolveTable demands of an external table, so the two must change
// together.
StoredTableDataSource StoredTableDataSource::external(std::string path)
{
    return {
        .mode = StoredCardContentMode::external,
        .format = "csv",
        .path = std::move(path),
        .encoding = "utf-8",
        .headerRow = true,
    };
}

StoredTableDataSource::ResolvedTable StoredTableDataSource::resolveTable(const fs::path& projectURL, const Uuid& cardID) const
{
    const std::string identifier = cardID.uppercaseString();
    if (mode == StoredCardContentMode::inlined) {
        // Presence decides here as well: empty `columns` and `rows` are accepted, but a
        // `headerRow` of false is refused because it is set at all.
        if (!columns || !rows || format || path || encoding || headerRow) {
            throw StoredCardStorageError::invalidDescriptor(
                "Inline table source for card " + identifier + " must include `columns`/`rows` and omit external-only fields.");
        }
        return { *columns, *rows, {} };
    }
    if (columns || rows) {
        throw StoredCardStorageError::invalidDescriptor(
            "External table source for card " + identifier + " must omit inline `columns`/`rows`.");
    }
    // Unlike a text body's format, this one decides whether the file is read. "CSV" passes, an
    // absent format does not.
    if (!format || unicode::lowercased(*format) != "csv")
        throw StoredCardStorageError::invalidDescriptor("External table source for card " + identifier + " must use format `csv`.");
    if (!path || path->empty())
        throw StoredCardStorageError::invalidDescriptor("External table source for card " + identifier + " is missing `path`.");
    if (!isUTF8(encoding))
        throw StoredCardStorageError::unsupportedEncoding("External table source `" + *path + "` must use encoding `utf-8`.");
    // An absent `headerRow` counts as false and is refused.
    if (!headerRow.value_or(false))
        throw StoredCardStorageError::invalidDescriptor("External table source `" + *path + "` must set `headerRow` to true.");

    // Tables skip locateTextFile, so local file URLs and project resources get no special
    // handling. The path is validated before it is resolved, and the default flag makes the read
    // go beneath the project.
    validateRelativeSidecarPath(*path, cardID);
    const LocatedFile located { resolveFileURL(projectURL, *path, cardID), *path };
    std::string text = readSidecar(projectURL, located, *path, cardID);
    // Parsing must come before the text is moved into the side-file record, which keeps the raw
    // CSV rather than the parsed cells.
    CSVTable table = parseCSV(text, *path);
    return { std::move(table.columns), std::move(table.rows), { StoredCardSidecarFile { *path, std::move(text) } } };
}

// Runs the same checks and read as resolveTable, then drops the side-file record.
CSVTable StoredTableDataSource::resolvedTable(const fs::path& projectURL, const Uuid& cardID) const
{
    ResolvedTable resolved = resolveTable(projectURL, cardID);
    return { std::move(resolved.columns), std::move(resolved.rows) };
}

AnyCodableValue StoredTableDataSource::toJSON() const
{
    return JsonKeyedWriter()
        .encode("mode", mode)
        .encodeIfPresent("columns", columns)
        .encodeIfPresent("rows", rows)
        .encodeIfPresent("format", format)
        .encodeIfPresent("path", path)
        .encodeIfPresent("encoding", encoding)
        .encodeIfPresent("headerRow", headerRow)
        .finish();
}

// Only `mode` is required. A record holding just the mode "external" decodes, then fails in
// resolveTable at the format check.
StoredTableDataSource StoredTableDataSource::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .mode = reader.decode<StoredCardContentMode>("mode"),
        .columns = reader.decodeIfPresent<std::vector<std::string>>("columns"),
        .rows = reader.decodeIfPresent<std::vector<std::vector<std::string>>>("rows"),
        .format = reader.decodeIfPresent<std::string>("format"),
        .path = reader.decodeIfPresent<std::string>("path"),
        .encoding = reader.decodeIfPresent<std::string>("encoding"),
        .headerRow = reader.decodeIfPresent<bool>("headerRow"),
    };
}

} // namespace tolvin
