/*
 * Stores inbox records as JSON files in one folder, named by record id. Saving and removing post a
 * task to an executor, and the task then does the file work; loading works directly on the calling
 * thread. There is no lock: changes keep their order because the executor runs them in the order
 * they were posted. File errors stop here, so a caller sees at worst a shorter or empty list.
 */
#include "Model/Services/BrowserInbox/BrowserInboxDiskStore.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/Paths.hpp"
#include "Platform/SerialExecutor.hpp"

#include <algorithm>
#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "BrowserInboxDiskStore" };
    return log;
}

// 64 shifted left by 20 bits is 67,108,864 bytes (64 MiB), the limit given for reading one item
// file.
constexpr size_t itemFileLimit = size_t(64) << 20;

} // namespace

void sortBrowserInboxItems(std::vector<BrowserInboxItemRecord>& items)
{
    // Both comparisons are strict, so two records with equal time and id compare as neither before
    // the other, as a sort requires. Of captures at 10:00 and 10:05 the later comes first; at
    // equal times an id starting with "B" precedes one starting with "A".
    std::ranges::stable_sort(items, [](const BrowserInboxItemRecord& a, const BrowserInboxItemRecord& b) {
        if (a.capturedAt != b.capturedAt)
            return a.capturedAt > b.capturedAt;
        return a.id.uppercaseString() > b.id.uppercaseString();
    });
}

fs::path BrowserInboxDiskStore::defaultDirectoryURL()
{
    return Paths::applicationSupportDirectory() / "browser-inbox" / "v1";
}

// The member order matters: m_ownWorker must be declared before m_worker, which takes its pointer
// from it. It must also follow m_directory, so that at destruction the worker goes first and a
// task still running can read the path.
BrowserInboxDiskStore::BrowserInboxDiskStore(fs::path directory, Executor* worker)
    : m_directory(std::move(directory))
    , m_ownWorker(worker ? nullptr : std::make_unique<SerialExecutor>())
    , m_worker(worker ? worker : m_ownWorker.get())
{
}

// The own worker finishes the item it is running and drops the rest: saves asked for
// after the last one that ran are lost, as they would be at a crash.
BrowserInboxDiskStore::~BrowserInboxDiskStore() = default;

void BrowserInboxDiskStore::save(BrowserInboxItemRecord record)
{
    // The record is moved into the task because the parameter is gone by the time the task runs.
    // The task also holds a plain this pointer, so a worker passed in must not run it after the
    // store is destroyed.
    m_worker->post([this, record = std::move(record)] { saveNow(record); });
}

void BrowserInboxDiskStore::remove(const Uuid& id)
{
    m_worker->post([this, id] { removeNow(id); });
}

void BrowserInboxDiskStore::ensureDirectoryExists() const
{
    FileSystem::createDirectories(m_directory);
}

std::vector<BrowserInboxItemRecord> BrowserInboxDiskStore::loadAllNow() const
{
    try {
        ensureDirectoryExists();
    } catch (const std::exception& error) {
        logger().error("Failed to prepare inbox directory", { { "error", error.what() } });
        return {};
    }
    std::vector<BrowserInboxItemRecord> records;
    std::error_code error;
    // With the error_code forms a failure while listing ends the loop instead of throwing, and the
    // records read up to then are still returned.
    for (auto it = fs::directory_iterator(m_directory, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path file = it->path();
        const std::string name = file.filename().string();
        // This test also guards the removal below: a hidden file or one with another extension is
        // neither read nor deleted.
        if (name.starts_with(".") || file.extension() != ".json")
            continue;
        try {
            records.push_back(BrowserInboxItemRecord::fromFileBytes(FileSystem::readRegularFile(file, itemFileLimit)));
        } catch (const std::exception& failure) {
            logger().error("Dropping corrupt inbox item", { { "file", name }, { "error", failure.what() } });
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    }
    sortBrowserInboxItems(records);
    return records;
}

void BrowserInboxDiskStore::saveNow(const BrowserInboxItemRecord& record) const
{
    try {
        ensureDirectoryExists();
        // The record is serialised inside the try, so a failure there is logged like a failed
        // write. Mode 0600 gives read and write access to the owning user alone.
        FileSystem::writeFileAtomically(fileURL(record.id), record.fileBytes(), 0600);
    } catch (const std::exception& error) {
        logger().error("Failed to persist inbox item", { { "id", record.id.uppercaseString() }, { "error", error.what() } });
    }
}

void BrowserInboxDiskStore::removeNow(const Uuid& id) const
{
    std::error_code ignored;
    // Removing a path that does not exist is not an error for std::filesystem::remove, so an id
    // without a file is harmless.
    fs::remove(fileURL(id), ignored);
}

} // namespace tolvin::desktop
