/*
 * Turns captured payloads into inbox items and carries each one through preview, automatic routing
 * and removal, with the saved copy following the changes. A new or restored loading item waits in
 * a queue for a build slot; the finished build is written back to the item, and a ready one is
 * handed to the routing handler, which ends in either removal or a return to the inbox. Methods
 * change a copy of the published list and assign it back whole. Coroutines keep an item's id
 * across a suspension and look the item up again, because it may have been discarded meanwhile.
 * The restore of saved items runs alongside new captures and merges into whatever they have
 * already added.
 */
#include "Model/Services/BrowserInbox/BrowserInboxStore.hpp"

#include "Data/Model/URLTools.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/Analytics.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "BrowserInboxStore" };
    return log;
}

// The scheme is read from the normalized address and lowercased, so "HTTPS" passes too. An address
// that cannot be parsed or has no scheme counts as not web.
bool isWebAddress(const std::string& url)
{
    const auto parsed = Url::parse(URLTools::normalize(url));
    if (!parsed || !parsed->scheme())
        return false;
    const std::string scheme = unicode::lowercased(*parsed->scheme());
    return scheme == "http" || scheme == "https";
}

} // namespace

BrowserInboxStore::BrowserInboxStore(std::shared_ptr<BrowserInboxDiskStore> diskStore, BrowserInboxPreviewBuilder previewBuilder, Services services)
    : m_diskStore(std::move(diskStore))
    , m_previewBuilder(std::move(previewBuilder))
    , m_services(std::move(services))
{
    // Started in the body, when every member is already initialized, because the coroutine uses
    // the disk store, the item list and the restore flags.
    m_restoreTask = m_services.scheduler->start(restorePersistedItems());
}

BrowserInboxStore::~BrowserInboxStore()
{
    // Only started builds have a task to cancel; ids still waiting for a slot are just entries in
    // the queue.
    for (const auto& [id, task] : m_previewTasks)
        task.cancel();
}

Date BrowserInboxStore::now() const
{
    return m_services.now ? m_services.now() : std::chrono::system_clock::now();
}

// Works from content alone: a non-empty failure text wins over any card, then a missing or loading
// card means loading, and anything else is ready. It never gives materializing, which is why it
// can be used to leave that state.
BrowserInboxPreviewState BrowserInboxStore::derivedPreviewState(const BrowserInboxItemRecord& item)
{
    if (item.failureDescription && !item.failureDescription->empty())
        return BrowserInboxPreviewState::failed;
    if (!item.previewCard || item.previewCard->isLoading())
        return BrowserInboxPreviewState::loading;
    return BrowserInboxPreviewState::ready;
}

// Ranks copies of one capture by card first and state second. No card scores 0 to 3, a loading
// card 1 to 4 and a finished card 5 to 8, so a finished card beats any copy without one. For
// example, a failed item with a finished card gets 5 + 2 = 7, while a ready item with no card gets
// 0 + 3 = 3.
int BrowserInboxStore::preferenceScore(const BrowserInboxItemRecord& item)
{
    const int card = !item.previewCard ? 0 : item.previewCard->isLoading() ? 1 : 5;
    switch (item.previewState) {
    case BrowserInboxPreviewState::loading: return card;
    case BrowserInboxPreviewState::materializing: return card + 1;
    case BrowserInboxPreviewState::failed: return card + 2;
    case BrowserInboxPreviewState::ready: return card + 3;
    }
    return card;
}

// Makes one pass with a map from de-duplication key to the best copy so far; each further copy
// either replaces that one or loses to it, and the loser's id is noted.
std::pair<std::vector<BrowserInboxItemRecord>, std::vector<Uuid>> BrowserInboxStore::deduplicatedItems(
    const std::vector<BrowserInboxItemRecord>& items)
{
    std::unordered_map<std::string, BrowserInboxItemRecord> kept;
    std::vector<Uuid> removed;
    for (const auto& item : items) {
        const std::string key = item.eventDeduplicationKey();
        const auto found = kept.find(key);
        if (found == kept.end()) {
            kept.emplace(key, item);
            continue;
        }
        const BrowserInboxItemRecord& current = found->second;
        const int currentScore = preferenceScore(current);
        const int newScore = preferenceScore(item);
        bool newWins;
        if (currentScore != newScore) {
            newWins = newScore > currentScore;
        } else {
            // On equal scores the greater id text wins, so between two different ids the choice
            // does not depend on the order in which the files were read.
            const std::string currentId = current.id.uppercaseString();
            const std::string newId = item.id.uppercaseString();
            newWins = currentId != newId && newId > currentId;
        }
        if (newWins) {
            // current refers to the map's own entry, so its id has to be noted before the next
            // line overwrites it.
            removed.push_back(current.id);
            found->second = item;
        } else {
            removed.push_back(item.id);
        }
    }
    std::vector<BrowserInboxItemRecord> result;
    result.reserve(kept.size());
    // The map gives its entries in no particular order, so the sort below is what makes the result
    // orderly.
    for (auto& [key, item] : kept)
        result.push_back(std::move(item));
    sortBrowserInboxItems(result);
    return { std::move(result), std::move(removed) };
}

// Reads the files on the disk store's worker, then merges them in one stretch. After the read
// there is no further suspension, so no other main-thread work can come between the merge and the
// flag that ends the restore.
Task<void> BrowserInboxStore::restorePersistedItems()
{
    // The lambda holds its own shared pointer, which keeps the disk store alive for as long as the
    // read runs.
    auto read = [disk = m_diskStore] { return disk->loadAllNow(); };
    auto loaded = co_await onExecutor(m_diskStore->worker(), std::move(read));
    for (auto& item : loaded) {
        // A placement that was under way when the file was written is not resumed, so the item
        // returns to the state its content supports and can be placed again.
        if (item.previewState == BrowserInboxPreviewState::materializing)
            item.previewState = derivedPreviewState(item);
    }
    auto deduplicated = deduplicatedItems(loaded);
    auto& kept = deduplicated.first;
    const auto& removedIDs = deduplicated.second;

    // Captures may have arrived, and even been saved, while the files were read.
    std::vector<BrowserInboxItemRecord> merged = items.get();
    // Items already in memory take precedence: a saved one is added only if both its id and its
    // key are new and it was not removed during the read.
    std::unordered_set<Uuid> ids;
    std::unordered_set<std::string> keys;
    for (const auto& item : merged) {
        ids.insert(item.id);
        keys.insert(item.eventDeduplicationKey());
    }
    for (auto& item : kept) {
        if (!ids.contains(item.id) && !keys.contains(item.eventDeduplicationKey()) && !m_removedWhileRestoring.contains(item.id))
            merged.push_back(std::move(item));
    }
    // From here on remove() no longer needs to note ids, since no later merge could bring an item
    // back; the noted ones have served their purpose.
    m_isRestored = true;
    m_removedWhileRestoring.clear();
    sortBrowserInboxItems(merged);
    items = std::move(merged);
    for (const auto& id : removedIDs)
        m_diskStore->remove(id);
    // The ids are gathered first so that starting builds does not walk a list that may be
    // replaced. Captures made during the read can be among them; startPreview skips those that
    // already run or wait.
    std::vector<Uuid> loading;
    for (const auto& item : items.get()) {
        if (item.previewState == BrowserInboxPreviewState::loading)
            loading.push_back(item.id);
    }
    for (const auto& id : loading)
        startPreview(id);
}

// Checks the address, then the de-duplication key, and only then creates, lists and saves the item
// and asks for its preview. A refused or duplicate payload leaves no trace in the list or on disk.
void BrowserInboxStore::enqueue(BrowserIngestionPayload payload)
{
    // Only web pages reach the inbox: its previews fetch the address.
    if (!isWebAddress(payload.url)) {
        logger().error("browser_ingest_invalid_url", { { "reason", "not an http(s) address" } });
        Analytics::capture("browser_ingest_invalid_url");
        return;
    }
    // One date serves both the key and the record. Calling the clock twice could give a payload
    // without a time two different dates.
    const Date capturedAt = payload.capturedAt.value_or(now());
    const std::string key = browserInboxEventDeduplicationKey(payload, capturedAt);
    // This compares only with items in memory. A saved twin that has not been restored yet is
    // dropped later by the key check in restorePersistedItems.
    for (const auto& item : items.get()) {
        if (item.eventDeduplicationKey() == key) {
            logger().debug("Skipping duplicate inbox event", { { "key", key } });
            Analytics::capture("browser_inbox_duplicate_ignored");
            return;
        }
    }
    BrowserInboxItemRecord record;
    record.id = Uuid::random();
    record.capturedAt = capturedAt;
    // The placeholder is built from the payload before the payload is moved into the record below.
    record.previewCard = BrowserInboxPreviewBuilder::placeholderCard(payload);
    record.previewState = BrowserInboxPreviewState::loading;
    record.payload = std::move(payload);
    const Uuid id = record.id;
    insertOrReplace(record);
    // Marks the item as owing one reveal. It is paid when the preview fails or routing does not
    // take the item; a routed item is removed and its mark goes with it, so the inbox does not
    // open for it.
    m_pendingInboxRevealItemIDs.insert(id);
    persist(record);
    const auto host = Analytics::urlHost(record.payload.url);
    Analytics::capture("browser_inbox_item_enqueued", {
        { "source_application", record.payload.sourceApplication.value_or("unknown") },
        { "has_html", record.payload.html.has_value() },
        { "host", host.value_or("invalid") },
    });
    startPreview(id);
}

// Replaces the record with the same id or adds a new one, then sorts the copy before assigning it,
// so the published list is never seen half changed. The sort, not the insertion at the front,
// settles the final position.
void BrowserInboxStore::insertOrReplace(BrowserInboxItemRecord record)
{
    std::vector<BrowserInboxItemRecord> list = items.get();
    const auto found = std::ranges::find(list, record.id, &BrowserInboxItemRecord::id);
    if (found != list.end())
        *found = std::move(record);
    else
        list.insert(list.begin(), std::move(record));
    sortBrowserInboxItems(list);
    items = std::move(list);
}

// Applies the change to a copy of the list and returns the changed record, ready to be saved. An
// unknown id publishes nothing and gives none, which callers take as a sign that the item has
// left.
std::optional<BrowserInboxItemRecord> BrowserInboxStore::updateItem(const Uuid& id, const std::function<void(BrowserInboxItemRecord&)>& mutate)
{
    std::vector<BrowserInboxItemRecord> list = items.get();
    const auto found = std::ranges::find(list, id, &BrowserInboxItemRecord::id);
    if (found == list.end())
        return std::nullopt;
    mutate(*found);
    // Copied before the sort, which moves elements about and may leave found pointing at a
    // different item.
    BrowserInboxItemRecord updated = *found;
    sortBrowserInboxItems(list);
    items = std::move(list);
    return updated;
}

std::optional<BrowserInboxItemRecord> BrowserInboxStore::record(const Uuid& id) const
{
    const auto& list = items.get();
    const auto found = std::ranges::find(list, id, &BrowserInboxItemRecord::id);
    if (found == list.end())
        return std::nullopt;
    return *found;
}

std::optional<BrowserInboxAutomaticRoutingDiagnostics> BrowserInboxStore::routingDiagnostics(const Uuid& id) const
{
    const auto found = m_routingDiagnosticsByItemID.find(id);
    if (found == m_routingDiagnosticsByItemID.end())
        return std::nullopt;
    return found->second;
}

bool BrowserInboxStore::isWaitingForPreview(const Uuid& id) const
{
    return std::ranges::find(m_waitingPreviews, id) != m_waitingPreviews.end();
}

// Does nothing for an item that already runs or waits, or that is no longer in the inbox, so an id
// is in the queue at most once.
void BrowserInboxStore::startPreview(const Uuid& id)
{
    if (hasPreviewTask(id) || !record(id))
        return;
    m_waitingPreviews.push_back(id);
    launchWaitingPreviews();
}

// Fills free slots from the front of the queue. With five items waiting and none running, three
// start and two stay; each build that ends calls this again and lets the next one in.
void BrowserInboxStore::launchWaitingPreviews()
{
    while (m_runningBuilds < maxConcurrentPreviewBuilds && !m_waitingPreviews.empty()) {
        const Uuid id = m_waitingPreviews.front();
        m_waitingPreviews.pop_front();
        // An item may have left while it waited; it is passed over without using a slot.
        const auto item = record(id);
        if (!item)
            continue;
        // The slot is counted before the task starts, so the limit already includes this build if
        // anything calls back in here.
        ++m_runningBuilds;
        m_previewTasks[id] = m_services.scheduler->start(runPreview(id, item->payload));
    }
}

Task<void> BrowserInboxStore::runPreview(Uuid id, BrowserIngestionPayload payload)
{
    // A thread per build: a build waits on the network for many seconds, and the shared
    // worker runs one item at a time.
    auto build = onOwnThread([builder = m_previewBuilder, payload = std::move(payload)](std::stop_token) { return builder.buildPreview(payload); });
    auto result = co_await build;
    // The slot is given back before any early return, so a cancelled build or one whose item has
    // gone still frees its place.
    --m_runningBuilds;
    // cancelPreviewTask erases the map entry, so a missing entry marks this result as stale. It
    // must then neither touch the item nor erase anything.
    const bool isCurrent = m_previewTasks.contains(id) && !Task<>::isCancelled();
    if (isCurrent)
        m_previewTasks.erase(id);
    // Runs ahead of the checks below, because the queue must move on even when this result is
    // dropped.
    launchWaitingPreviews();
    if (!isCurrent || !record(id))
        co_return;
    const auto updated = updateItem(id, [&](BrowserInboxItemRecord& item) {
        item.previewCard = result.previewCard;
        item.failureDescription = result.failureDescription;
        // The user or the router may be placing the item right now. The new card and failure text
        // are stored, but the state stays, and restoreAfterMaterializationFailure later derives
        // the right one from them.
        if (item.previewState != BrowserInboxPreviewState::materializing)
            item.previewState = result.previewState;
    });
    if (!updated)
        co_return;
    persist(*updated);
    // This goes by the build's result, not the item's state; the routing method checks the state
    // itself and so leaves an item alone that is already being placed.
    if (result.previewState == BrowserInboxPreviewState::ready)
        attemptAutomaticRoutingIfNeeded(id);
    else if (result.previewState == BrowserInboxPreviewState::failed)
        publishInboxRevealIfPending(id);
}

// Offers a ready item with a card to the handler. Without a handler it records why and reveals the
// item at once, since nothing else is going to take it.
void BrowserInboxStore::attemptAutomaticRoutingIfNeeded(const Uuid& id)
{
    const auto item = record(id);
    if (!item || item->previewState != BrowserInboxPreviewState::ready || !item->previewCard)
        return;
    if (!m_routingHandler) {
        BrowserInboxAutomaticRoutingDiagnostics diagnostics;
        diagnostics.itemID = id;
        diagnostics.evaluatedAt = now();
        diagnostics.linkTitle = item->routingDebugTitle();
        diagnostics.linkURL = item->normalizedURL();
        diagnostics.status = BrowserInboxAutomaticRoutingStatus::handlerUnavailable;
        recordRoutingDiagnostics(diagnostics);
        publishInboxRevealIfPending(id);
        return;
    }
    RoutingHandler handler = m_routingHandler;
    // Entering materializing before the task starts keeps a second attempt out, because the check
    // above accepts only ready items.
    auto begun = beginMaterialization(id);
    if (!begun)
        return;
    m_services.scheduler->start(runRouting(std::move(handler), std::move(*begun)));
}

// Runs one attempt and settles the item by its outcome. The handler is a by-value parameter, so it
// lives in this coroutine's frame until the task it returned has ended, even if another handler is
// set meanwhile.
Task<void> BrowserInboxStore::runRouting(RoutingHandler handler, BrowserInboxItemRecord record)
{
    // Taken first, because the record is moved into the handler on the next line.
    const Uuid id = record.id;
    Task<BrowserInboxAutomaticRoutingOutcome> attempt = handler(std::move(record));
    const auto outcome = co_await std::move(attempt);
    // Recorded before the item is settled. For a routed item, completeMaterialization then drops
    // the per-item entry, while the published recent list keeps its copy.
    if (outcome.diagnostics)
        recordRoutingDiagnostics(*outcome.diagnostics);
    if (outcome.didRoute) {
        completeMaterialization(id);
    } else {
        // The state is restored before the reveal, so an inbox that opens finds the item no longer
        // marked as being placed.
        restoreAfterMaterializationFailure(id);
        publishInboxRevealIfPending(id);
    }
}

// Fills two views: the map gives the latest result for an item, the list the newest results
// overall. The item's older list entry is erased first; if eight other items are listed, the new
// entry makes nine and the last is cut.
void BrowserInboxStore::recordRoutingDiagnostics(const BrowserInboxAutomaticRoutingDiagnostics& diagnostics)
{
    m_routingDiagnosticsByItemID[diagnostics.itemID] = diagnostics;
    std::vector<BrowserInboxAutomaticRoutingDiagnostics> recent = recentRoutingDiagnostics.get();
    std::erase_if(recent, [&](const auto& entry) { return entry.itemID == diagnostics.itemID; });
    recent.insert(recent.begin(), diagnostics);
    // Without this check resize would pad a shorter list with default entries.
    if (recent.size() > maxRecentRoutingDiagnostics)
        recent.resize(maxRecentRoutingDiagnostics);
    recentRoutingDiagnostics = std::move(recent);
}

// Erasing the mark makes the reveal happen at most once per capture. Restored items never get a
// mark, so they do not open the inbox.
void BrowserInboxStore::publishInboxRevealIfPending(const Uuid& id)
{
    if (m_pendingInboxRevealItemIDs.erase(id) > 0)
        lastInboxRevealEventID = id;
}

std::optional<BrowserInboxItemRecord> BrowserInboxStore::beginMaterialization(const Uuid& id)
{
    // The previous state is not kept; if the placement fails, it is worked out again from the
    // content.
    auto updated = updateItem(id, [](BrowserInboxItemRecord& item) { item.previewState = BrowserInboxPreviewState::materializing; });
    if (updated)
        persist(*updated);
    return updated;
}

void BrowserInboxStore::completeMaterialization(const Uuid& id)
{
    // Cancelled first, so that a build which ends later finds no entry and drops its result.
    cancelPreviewTask(id);
    remove(id);
    m_diskStore->remove(id);
}

void BrowserInboxStore::restoreAfterMaterializationFailure(const Uuid& id)
{
    auto updated = updateItem(id, [](BrowserInboxItemRecord& item) { item.previewState = derivedPreviewState(item); });
    if (updated)
        persist(*updated);
}

// Covers both stages, running and waiting. The running count is left alone here: a cancelled build
// holds its slot until runPreview resumes and lowers the count itself.
void BrowserInboxStore::cancelPreviewTask(const Uuid& id)
{
    if (const auto found = m_previewTasks.find(id); found != m_previewTasks.end()) {
        found->second.cancel();
        m_previewTasks.erase(found);
    }
    std::erase(m_waitingPreviews, id);
}

// Clears only what is in memory; callers delete the file themselves.
void BrowserInboxStore::remove(const Uuid& id)
{
    // Noted even when the item is not in the list, since its file may be among those being read.
    if (!m_isRestored)
        m_removedWhileRestoring.insert(id);
    m_routingDiagnosticsByItemID.erase(id);
    m_pendingInboxRevealItemIDs.erase(id);
    if (!record(id))
        return;
    std::vector<BrowserInboxItemRecord> list = items.get();
    std::erase_if(list, [&](const BrowserInboxItemRecord& item) { return item.id == id; });
    items = std::move(list);
}

void BrowserInboxStore::discard(const Uuid& id)
{
    cancelPreviewTask(id);
    remove(id);
    m_diskStore->remove(id);
    Analytics::capture("browser_inbox_item_discarded");
}

void BrowserInboxStore::discardAll()
{
    // The ids are copied out because the list is emptied before the files are removed. Emptying it
    // in one assignment publishes one change instead of one per item.
    std::vector<Uuid> ids;
    for (const auto& item : items.get())
        ids.push_back(item.id);
    if (ids.empty())
        return;
    for (const auto& id : ids) {
        if (!m_isRestored)
            m_removedWhileRestoring.insert(id);
        cancelPreviewTask(id);
        m_routingDiagnosticsByItemID.erase(id);
        m_pendingInboxRevealItemIDs.erase(id);
    }
    items = {};
    for (const auto& id : ids)
        m_diskStore->remove(id);
    Analytics::capture("browser_inbox_items_discarded_all", { { "count", int64_t(ids.size()) } });
}

} // namespace tolvin::desktop
