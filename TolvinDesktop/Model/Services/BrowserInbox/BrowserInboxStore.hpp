// The browser inbox in memory: the captures waiting in the sidebar until they are placed
// on a board, routed into a drop group or discarded. It builds each new item's preview in
// the background (at most three builds at once), keeps every item saved through the disk
// store and offers items whose preview is ready to the automatic routing handler. One per
// run of the application; main thread only.
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxDiskStore.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxItemRecord.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxPreviewBuilder.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxRouting.hpp"
#include "Platform/Published.hpp"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tolvin::desktop {

class BrowserInboxStore final : public ObservableObject, public TaskOwner {
public:
    // Runs on the main thread with the item in state materializing; reports every failure
    // through its outcome.
    using RoutingHandler = std::function<Task<BrowserInboxAutomaticRoutingOutcome>(BrowserInboxItemRecord)>;

    struct Services {
        // Runs the restore, the preview builds (each on a thread of its own) and routing attempts.
        TaskScheduler* scheduler = nullptr;
        // The wall clock that stamps captures without a time; empty: the system's.
        std::function<Date()> now;
    };

    static constexpr size_t maxRecentRoutingDiagnostics = 8;
    static constexpr size_t maxConcurrentPreviewBuilds = 3;

    // Starts restoring the saved items.
    BrowserInboxStore(std::shared_ptr<BrowserInboxDiskStore> diskStore, BrowserInboxPreviewBuilder previewBuilder, Services services);
    ~BrowserInboxStore();
    BrowserInboxStore(const BrowserInboxStore&) = delete;
    BrowserInboxStore& operator=(const BrowserInboxStore&) = delete;

    // Newest first; ids unique.
    Published<std::vector<BrowserInboxItemRecord>> items { *this };
    // Set to an item's id each time that item should make the inbox visible.
    Published<std::optional<Uuid>> lastInboxRevealEventID { *this };
    // Newest first, one per item, at most eight.
    Published<std::vector<BrowserInboxAutomaticRoutingDiagnostics>> recentRoutingDiagnostics { *this };

    // A new item in state loading, saved and previewed; a capture the inbox already holds
    // (equal de-duplication key) is ignored, and one whose address is not http(s) refused.
    void enqueue(BrowserIngestionPayload payload);
    // None turns routing off; an attempt already running keeps its handler.
    void setAutomaticRoutingHandler(RoutingHandler handler) { m_routingHandler = std::move(handler); }

    // Marks the item as being placed, saves it and gives the record; none for an unknown id.
    std::optional<BrowserInboxItemRecord> beginMaterialization(const Uuid& id);
    // The item became a card: its build stops, it leaves the inbox and its file goes.
    void completeMaterialization(const Uuid& id);
    // Back to the state its content says, saved.
    void restoreAfterMaterializationFailure(const Uuid& id);
    void discard(const Uuid& id);
    void discardAll();

    std::optional<BrowserInboxItemRecord> record(const Uuid& id) const;
    size_t badgeCount() const { return items.get().size(); }
    std::optional<BrowserInboxAutomaticRoutingDiagnostics> routingDiagnostics(const Uuid& id) const;

    // The restore at start-up; done once it has ended.
    const TaskHandle& restoreTask() const { return m_restoreTask; }
    // Whether a build for the item runs or waits for one of the three places.
    bool hasPreviewTask(const Uuid& id) const { return m_previewTasks.contains(id) || isWaitingForPreview(id); }
    size_t runningPreviewBuildCount() const { return m_runningBuilds; }

    static BrowserInboxPreviewState derivedPreviewState(const BrowserInboxItemRecord& item);
    static int preferenceScore(const BrowserInboxItemRecord& item);
    // Copies of one capture reduced to the better-scored one each; the kept items sorted
    // and the dropped ids in the order they lost.
    static std::pair<std::vector<BrowserInboxItemRecord>, std::vector<Uuid>> deduplicatedItems(const std::vector<BrowserInboxItemRecord>& items);

private:
    Task<void> restorePersistedItems();
    Task<void> runPreview(Uuid id, BrowserIngestionPayload payload);
    Task<void> runRouting(RoutingHandler handler, BrowserInboxItemRecord record);
    void insertOrReplace(BrowserInboxItemRecord record);
    std::optional<BrowserInboxItemRecord> updateItem(const Uuid& id, const std::function<void(BrowserInboxItemRecord&)>& mutate);
    void startPreview(const Uuid& id);
    void launchWaitingPreviews();
    bool isWaitingForPreview(const Uuid& id) const;
    void cancelPreviewTask(const Uuid& id);
    void remove(const Uuid& id);
    void attemptAutomaticRoutingIfNeeded(const Uuid& id);
    void recordRoutingDiagnostics(const BrowserInboxAutomaticRoutingDiagnostics& diagnostics);
    void publishInboxRevealIfPending(const Uuid& id);
    void persist(const BrowserInboxItemRecord& record) { m_diskStore->save(record); }
    Date now() const;

    std::shared_ptr<BrowserInboxDiskStore> m_diskStore;
    BrowserInboxPreviewBuilder m_previewBuilder;
    Services m_services;
    RoutingHandler m_routingHandler;
    std::map<Uuid, TaskHandle> m_previewTasks;
    std::deque<Uuid> m_waitingPreviews;
    size_t m_runningBuilds = 0;
    std::map<Uuid, BrowserInboxAutomaticRoutingDiagnostics> m_routingDiagnosticsByItemID;
    std::set<Uuid> m_pendingInboxRevealItemIDs;
    TaskHandle m_restoreTask;
    // Items that left the inbox before the saved ones were merged in: their files may
    // still have been read, and must not bring them back.
    bool m_isRestored = false;
    std::set<Uuid> m_removedWhileRestoring;
};

} // namespace tolvin::desktop
