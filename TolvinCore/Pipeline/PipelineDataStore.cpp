/*
 * Keeps pipelines, files, results, cached pages and workspace exports on disk as JSON, one file
 * per record and one folder per kind below the base folder, plus raw files in a data folder. A
 * save creates missing folders, encodes the record and writes the file atomically; a load decodes
 * it under the same date strategy. The public operations on the disk hold m_lock for their whole
 * run, and the private helpers rely on that instead of locking. Names given by callers are checked
 * or sanitized before they become part of a path.
 */
#include "Pipeline/PipelineDataStore.hpp"

#include "Pipeline/PipelineError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// A single file name: no separators, and not a step out of the folder.
const std::string& checkedName(const std::string& name)
{
    if (name.find('/') != std::string::npos || name == "..")
        throw PipelineError::invalidInput("File name not allowed in the data store: " + name);
    return name;
}

// A path below the data folder: relative, with no ".." component.
const std::string& checkedRelativePath(const std::string& path)
{
    fs::path candidate(path);
    // An absolute path is refused because appending it with the / of fs::path would drop the data
    // folder in front. "a/../b" is refused too, although it ends up inside, since each component
    // is compared on its own; "a..b" passes.
    bool leaves = candidate.is_absolute()
        || std::any_of(candidate.begin(), candidate.end(), [](const fs::path& component) { return component == ".."; });
    if (leaves)
        throw PipelineError::invalidInput("Path not allowed in the data store: " + path);
    return path;
}

bool existsAt(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

std::string recordFileName(const Uuid& id)
{
    return id.uppercaseString() + ".json";
}

void appendPadded(std::string& out, long value, int width)
{
    char digits[24];
    auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    // The value 7 with width 2 gives "07"; a value wider than width is written in full. The clamp
    // to 0 matters since a negative count would turn into a huge size.
    out.append(std::max<ptrdiff_t>(0, width - (end - digits)), '0');
    out.append(digits, end);
}

// "yyyy-MM-dd_HHmmss" in the user's time zone.
std::string localTimestamp(Date date)
{
    std::time_t seconds = std::chrono::floor<std::chrono::seconds>(date).time_since_epoch().count();
    // localtime_r does not pick up a changed TZ on its own.
    ::tzset();
    std::tm local {};
    ::localtime_r(&seconds, &local);
    std::string text;
    // tm counts years from 1900 and months from 0, so January arrives as 0 and is written "01";
    // 9:07:03 ends the text as "090703".
    appendPadded(text, local.tm_year + 1900L, 4);
    text += '-';
    appendPadded(text, local.tm_mon + 1, 2);
    text += '-';
    appendPadded(text, local.tm_mday, 2);
    text += '_';
    appendPadded(text, local.tm_hour, 2);
    appendPadded(text, local.tm_min, 2);
    appendPadded(text, local.tm_sec, 2);
    return text;
}

fs::path reserveExportPath(const fs::path& folder, const std::string& timestamp)
{
    // Creating the file is what claims the name. When "workspace_T.json" is taken the loop tries
    // "workspace_T_2.json", then "workspace_T_3.json", and the caller receives the path of an
    // existing file that it must fill or remove.
    std::string stem = "workspace_" + timestamp;
    fs::path path = folder / (stem + ".json");
    for (int number = 2; !FileSystem::createNewFile(path); ++number) {
        char digits[12];
        path = folder / (stem + "_" + std::string(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr) + ".json");
    }
    return path;
}

// A missing file is an error, as for any other failed removal.
void removeFile(const fs::path& path)
{
    std::error_code error;
    // fs::remove reports a missing file by returning false with no error set, so the error is
    // supplied here.
    if (!fs::remove(path, error) && !error)
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error)
        throw FileSystemError("remove the file", path, error);
}

// Pretty-printed, sorted keys, whole-second ISO 8601 dates.
template<typename Record>
std::string encodeRecord(const Record& record)
{
    // The scope has to be alive while the record is converted. Fractions of a second are lost, so
    // a reloaded date can differ from the one saved.
    DateCodingScope dates(DateCodingStrategy::iso8601);
    return toJSONValue(record).serialized(JsonWriteOptions::pretty());
}

template<typename Record>
Record decodeRecordFile(const fs::path& path)
{
    std::string bytes = FileSystem::readFile(path);
    DateCodingScope dates(DateCodingStrategy::iso8601);
    return decodeJSON<Record>(bytes);
}

} // namespace

PipelineDataStore& PipelineDataStore::shared()
{
    static PipelineDataStore store;
    return store;
}

fs::path PipelineDataStore::defaultBaseURL()
{
    return Paths::applicationSupportDirectory() / "TolvinPlayground";
}

PipelineDataStore::PipelineDataStore(std::optional<fs::path> baseURL)
    : m_baseURL(baseURL ? std::move(*baseURL) : defaultBaseURL())
{
}

void PipelineDataStore::ensureDirectoriesExist()
{
    std::lock_guard lock(m_lock);
    ensureDirectoriesExistLocked();
}

// Runs again on each record save and load-all, so folders removed while the program runs come
// back.
void PipelineDataStore::ensureDirectoriesExistLocked() const
{
    for (const auto& folder : { m_baseURL, pipelinesURL(), filesURL(), resultsURL(), dataURL(), htmlCacheURL(), workspaceExportsURL() }) {
        if (!existsAt(folder))
            FileSystem::createDirectories(folder);
    }
}

template<typename Record>
void PipelineDataStore::saveRecord(const Record& record, const fs::path& path) const
{
    ensureDirectoriesExistLocked();
    FileSystem::writeFileAtomically(path, encodeRecord(record));
}

template<typename Record>
std::vector<Record> PipelineDataStore::loadAllLocked(const fs::path& folder) const
{
    ensureDirectoriesExistLocked();
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        throw FileSystemError("list the folder", folder, error);
    std::vector<Record> records;
    // increment with an error code does not throw; a failure ends the loop, and the check after it
    // raises the error instead of returning a partial list.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        if (entries->path().extension() != ".json")
            continue;
        try {
            records.push_back(decodeRecordFile<Record>(entries->path()));
        } catch (const std::exception&) {
            // A broken or half-written file must not hide the good ones.
        }
    }
    if (error)
        throw FileSystemError("list the folder", folder, error);
    return records;
}

void PipelineDataStore::savePipeline(const Pipeline& pipeline)
{
    std::lock_guard lock(m_lock);
    saveRecord(pipeline, pipelinesURL() / recordFileName(pipeline.id));
}

Pipeline PipelineDataStore::loadPipeline(const Uuid& id)
{
    std::lock_guard lock(m_lock);
    return decodeRecordFile<Pipeline>(pipelinesURL() / recordFileName(id));
}

std::vector<Pipeline> PipelineDataStore::loadAllPipelines()
{
    std::lock_guard lock(m_lock);
    auto pipelines = loadAllLocked<Pipeline>(pipelinesURL());
    // Newest first. Dates read from disk have whole seconds, so pipelines updated within one
    // second tie and keep the order the directory gave.
    std::stable_sort(pipelines.begin(), pipelines.end(), [](const Pipeline& a, const Pipeline& b) { return a.updatedAt > b.updatedAt; });
    return pipelines;
}

void PipelineDataStore::deletePipeline(const Uuid& id)
{
    std::lock_guard lock(m_lock);
    removeFile(pipelinesURL() / recordFileName(id));
}

void PipelineDataStore::saveFile(const SavedFile& file)
{
    std::lock_guard lock(m_lock);
    saveRecord(file, filesURL() / (checkedName(file.name) + ".json"));
}

SavedFile PipelineDataStore::loadFile(const std::string& name)
{
    std::lock_guard lock(m_lock);
    return decodeRecordFile<SavedFile>(filesURL() / (checkedName(name) + ".json"));
}

std::vector<SavedFile> PipelineDataStore::loadAllFiles()
{
    std::lock_guard lock(m_lock);
    auto files = loadAllLocked<SavedFile>(filesURL());
    std::stable_sort(files.begin(), files.end(), [](const SavedFile& a, const SavedFile& b) { return a.name < b.name; });
    return files;
}

void PipelineDataStore::deleteFile(const std::string& name)
{
    std::lock_guard lock(m_lock);
    removeFile(filesURL() / (checkedName(name) + ".json"));
}

void PipelineDataStore::saveResult(const SavedResult& result)
{
    std::lock_guard lock(m_lock);
    saveRecord(result, resultsURL() / recordFileName(result.id));
}

SavedResult PipelineDataStore::loadResult(const Uuid& id)
{
    std::lock_guard lock(m_lock);
    return decodeRecordFile<SavedResult>(resultsURL() / recordFileName(id));
}

std::vector<SavedResult> PipelineDataStore::loadAllResults()
{
    std::lock_guard lock(m_lock);
    auto results = loadAllLocked<SavedResult>(resultsURL());
    std::stable_sort(results.begin(), results.end(), [](const SavedResult& a, const SavedResult& b) { return a.createdAt > b.createdAt; });
    return results;
}

void PipelineDataStore::deleteResult(const Uuid& id)
{
    std::lock_guard lock(m_lock);
    removeFile(resultsURL() / recordFileName(id));
}

void PipelineDataStore::saveFile(std::string_view data, const std::string& folder, const std::string& filename)
{
    std::lock_guard lock(m_lock);
    // Both arguments are checked before any folder is created, so a refused call leaves the disk
    // as it was. The bytes are written as given, with no JSON around them.
    fs::path target = dataURL() / checkedRelativePath(folder);
    const std::string& name = checkedName(filename);
    ensureDirectoriesExistLocked();
    if (!existsAt(target))
        FileSystem::createDirectories(target);
    FileSystem::writeFileAtomically(target / name, data);
}

std::string PipelineDataStore::loadFileAt(const std::string& path)
{
    std::lock_guard lock(m_lock);
    return FileSystem::readFile(dataURL() / checkedRelativePath(path));
}

std::vector<fs::path> PipelineDataStore::listFiles(const std::string& in)
{
    std::lock_guard lock(m_lock);
    fs::path folder = dataURL() / checkedRelativePath(in);
    // A folder not yet created lists as empty. Subfolders are listed as entries but not entered,
    // and the paths start with the base folder, while loadFileAt takes one relative to the data
    // folder.
    if (!existsAt(folder))
        return {};
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator(); entry.increment(error))
        entries.push_back(entry->path());
    if (error)
        throw FileSystemError("list the folder", folder, error);
    return entries;
}

fs::path PipelineDataStore::saveWorkspaceExport(const WorkspaceExport& workspaceExport)
{
    std::lock_guard lock(m_lock);
    ensureDirectoriesExistLocked();
    // Encoded before a name is reserved, so a failure to encode leaves no empty file behind.
    std::string bytes = encodeRecord(workspaceExport);
    fs::path path = reserveExportPath(workspaceExportsURL(), localTimestamp(workspaceExport.exportedAt));
    try {
        FileSystem::writeFileAtomically(path, bytes);
    } catch (const FileSystemError&) {
        // Removes the reserved file, and drops a failure of that removal so that the error of the
        // write reaches the caller.
        std::error_code ignored;
        fs::remove(path, ignored);
        throw;
    }
    return path;
}

std::vector<WorkspaceExport> PipelineDataStore::loadAllWorkspaceExports()
{
    std::lock_guard lock(m_lock);
    auto exports = loadAllLocked<WorkspaceExport>(workspaceExportsURL());
    std::stable_sort(exports.begin(), exports.end(),
        [](const WorkspaceExport& a, const WorkspaceExport& b) { return a.exportedAt > b.exportedAt; });
    return exports;
}

void PipelineDataStore::cacheHTML(const NormalizedPayload& payload, const Url& url)
{
    std::lock_guard lock(m_lock);
    // loadCachedHTML compares payload.url with the URL asked for, so the payload must carry the
    // same text or it will not be found again. URLs that sanitize to one name share a file, and
    // the later save wins.
    saveRecord(payload, htmlCacheURL() / (sanitizeFilename(url.string()) + ".json"));
}

std::optional<NormalizedPayload> PipelineDataStore::loadCachedHTML(const Url& url)
{
    std::lock_guard lock(m_lock);
    std::string text = url.string();
    auto bytes = FileSystem::readFileIfExists(htmlCacheURL() / (sanitizeFilename(text) + ".json"));
    if (!bytes)
        return std::nullopt;
    // A file that does not decode ends the call with the decoder's error; nothing catches it here,
    // unlike in loadAllLocked.
    auto payload = decodeJSON<NormalizedPayload>(*bytes);
    // Keys are cut and have characters replaced, so another page may own this file.
    if (payload.url != text)
        return std::nullopt;
    return payload;
}

std::string PipelineDataStore::sanitizeFilename(std::string_view text)
{
    // With "/" replaced the result is a single path component, so callers need no checkedName.
    // "x/y?d=1" and "x/y#d=1" both become "x_y_d_1". The replaced characters are ASCII, so the
    // bytes of multi-byte UTF-8 characters are left alone.
    constexpr std::string_view unsafe = "/:?#[]@!$&'()*+,;=<>\"\\|";
    std::string sanitized(text);
    std::replace_if(sanitized.begin(), sanitized.end(), [&](char c) { return unsafe.find(c) != std::string_view::npos; }, '_');
    return unicode::prefixGraphemes(sanitized, 100);
}

} // namespace tolvin
