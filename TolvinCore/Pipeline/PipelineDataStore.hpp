// Keeps pipeline work on disk under one base folder: pipeline documents, saved files, run
// results, board exports, a cache of crawled pages and free-form data files, each one
// JSON file (or raw bytes) with no index beside them.
#pragma once

#include "Data/Model/NormalizedPayload.hpp"
#include "Pipeline/Pipeline.hpp"
#include "Pipeline/SavedFile.hpp"
#include "Pipeline/SavedResult.hpp"
#include "Pipeline/WorkspaceExport.hpp"
#include "Platform/Url.hpp"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Layout under the base folder: "pipelines", "files" and "results" hold one record per
// file; "data" holds callers' folders of raw files, with the page cache in "data/html"
// and board exports in "data/workspace". Records are pretty-printed JSON with sorted keys
// and whole-second ISO 8601 dates, written atomically.
//
// One operation runs at a time on an instance; callers block until it is their turn.
// Nothing coordinates two instances on one folder. Failures are the file system's or the
// JSON coder's errors, passed on; names and paths that would leave the store's folders
// throw PipelineError.
class PipelineDataStore {
public:
    // The store on defaultBaseURL(), made on first use.
    static PipelineDataStore& shared();
    // "TolvinPlayground" in the Application Support folder. Throws tolvin::Error when the
    // user has no home folder.
    static std::filesystem::path defaultBaseURL();

    // Touches no file.
    explicit PipelineDataStore(std::optional<std::filesystem::path> baseURL = std::nullopt);
    PipelineDataStore(const PipelineDataStore&) = delete;
    PipelineDataStore& operator=(const PipelineDataStore&) = delete;

    // Creates the base folder and the six below it where nothing stands at their paths.
    void ensureDirectoriesExist();

    // Saves replace the record's earlier file. Load-alls skip files that cannot be read
    // or decoded, and files not ending in ".json".
    void savePipeline(const Pipeline& pipeline);
    Pipeline loadPipeline(const Uuid& id);
    // Newest updatedAt first; ties in folder-listing order.
    std::vector<Pipeline> loadAllPipelines();
    void deletePipeline(const Uuid& id);

    void saveFile(const SavedFile& file);
    SavedFile loadFile(const std::string& name);
    // By name, in code-point order.
    std::vector<SavedFile> loadAllFiles();
    void deleteFile(const std::string& name);

    void saveResult(const SavedResult& result);
    SavedResult loadResult(const Uuid& id);
    // Newest createdAt first.
    std::vector<SavedResult> loadAllResults();
    void deleteResult(const Uuid& id);

    // Writes `data` to "data/<folder>/<filename>", creating the folder (which may have
    // several components) when missing.
    void saveFile(std::string_view data, const std::string& folder, const std::string& filename);
    // The bytes of "data/<path>".
    std::string loadFileAt(const std::string& path);
    // The entries of "data/<folder>" in listing order; empty when the folder is missing.
    std::vector<std::filesystem::path> listFiles(const std::string& in);

    // Named after the local time of exportedAt to the second; an export in the same
    // second gets a numbered name instead of replacing the earlier one. Returns the file.
    std::filesystem::path saveWorkspaceExport(const WorkspaceExport& workspaceExport);
    // Newest exportedAt first.
    std::vector<WorkspaceExport> loadAllWorkspaceExports();

    // Pages are keyed by a file name made from the URL, which different URLs can share;
    // a cached page is returned only for the URL it was stored under.
    void cacheHTML(const NormalizedPayload& payload, const Url& url);
    std::optional<NormalizedPayload> loadCachedHTML(const Url& url);

private:
    std::filesystem::path pipelinesURL() const { return m_baseURL / "pipelines"; }
    std::filesystem::path filesURL() const { return m_baseURL / "files"; }
    std::filesystem::path resultsURL() const { return m_baseURL / "results"; }
    std::filesystem::path dataURL() const { return m_baseURL / "data"; }
    std::filesystem::path htmlCacheURL() const { return dataURL() / "html"; }
    std::filesystem::path workspaceExportsURL() const { return dataURL() / "workspace"; }

    void ensureDirectoriesExistLocked() const;
    template<typename Record>
    void saveRecord(const Record& record, const std::filesystem::path& path) const;
    template<typename Record>
    std::vector<Record> loadAllLocked(const std::filesystem::path& folder) const;

    // The URL's text with the characters that are unsafe in file names replaced by "_",
    // cut to 100 characters.
    static std::string sanitizeFilename(std::string_view text);

    std::mutex m_lock;
    const std::filesystem::path m_baseURL;
};

} // namespace tolvin
