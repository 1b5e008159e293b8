// Keeps each inbox item as one file, "<UPPER-UUID>.json" in the inbox folder, so the inbox
// outlives a restart. Every operation runs on one serial worker in the order it was
// asked for: a deletion never overtakes an earlier save of the same item. No operation
// reports an error to its caller; failures are logged.
#pragma once

#include "Model/Services/BrowserInbox/BrowserInboxItemRecord.hpp"
#include "Platform/Executor.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tolvin::desktop {

class BrowserInboxDiskStore {
public:
    // $XDG_DATA_HOME/Tolvin/browser-inbox/v1; creates nothing.
    static std::filesystem::path defaultDirectoryURL();

    // `worker` runs the file work in posting order and must outlive the store; null: a
    // serial worker thread of the store's own.
    explicit BrowserInboxDiskStore(std::filesystem::path directory, Executor* worker = nullptr);
    ~BrowserInboxDiskStore();
    BrowserInboxDiskStore(const BrowserInboxDiskStore&) = delete;
    BrowserInboxDiskStore& operator=(const BrowserInboxDiskStore&) = delete;

    const std::filesystem::path& directory() const { return m_directory; }
    Executor& worker() const { return *m_worker; }

    // Queued on the worker.
    void save(BrowserInboxItemRecord record);
    void remove(const Uuid& id);

    // The file work itself, on the calling thread (the worker's, for the store's callers).
    // Every readable item file, newest first (equal times: higher id first); a file that
    // cannot be read or decoded is logged and removed. Only lower-case ".json" files are
    // read; the folder is created when missing.
    std::vector<BrowserInboxItemRecord> loadAllNow() const;
    void saveNow(const BrowserInboxItemRecord& record) const;
    void removeNow(const Uuid& id) const;

    std::filesystem::path fileURL(const Uuid& id) const { return m_directory / (id.uppercaseString() + ".json"); }

private:
    void ensureDirectoryExists() const;

    std::filesystem::path m_directory;
    std::unique_ptr<Executor> m_ownWorker;
    Executor* m_worker;
};

// Newest capture first; equal times, the higher upper-case id first. Stable.
void sortBrowserInboxItems(std::vector<BrowserInboxItemRecord>& items);

} // namespace tolvin::desktop
