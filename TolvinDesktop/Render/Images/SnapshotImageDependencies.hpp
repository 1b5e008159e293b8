// Ties card snapshots to the images they show: lists a card's images, starts their loads
// before the card is rendered, remembers which loads each card waits for, and re-renders
// a card once per main-loop turn when its images arrive. Main thread only.
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Render/Images/SnapshotImageProvider.hpp"
#include "Render/Images/SnapshotImageStore.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {

// A file URL with its dot segments resolved; any other URL unchanged.
std::string normalizedSnapshotImageURL(const std::string& url);

// The normalised images a card's snapshot shows: an image card's image; a link card's
// first and current image (once each) unless its image is hidden; nothing for other
// kinds. A link card's local image counts only when its resolved path lies inside
// `projectRoot` (a link card names whatever a web page named, so a file outside the
// project, or a link leading out of it, is never opened).
std::vector<std::string> snapshotImageDependencies(
    const CanvasCard& card, const std::optional<std::filesystem::path>& projectRoot);

class SnapshotImageDependencies {
public:
    // `refreshCard` re-renders one card's snapshot (run from a main-loop task); `store`
    // loads the images. Refresh tasks posted to `main` hold this weakly.
    SnapshotImageDependencies(std::shared_ptr<SnapshotImageStore> store, Executor& main,
        std::function<void(const Uuid& cardId)> refreshCard);
    ~SnapshotImageDependencies();
    SnapshotImageDependencies(const SnapshotImageDependencies&) = delete;
    SnapshotImageDependencies& operator=(const SnapshotImageDependencies&) = delete;

    void setProjectRoot(std::optional<std::filesystem::path> root) { m_projectRoot = std::move(root); }

    // Makes sure the card's images are cached or loading; never waits on the network.
    // Local images are read on the spot, so the render that follows finds them.
    void prepareSnapshotImageDependencies(const CanvasCard& card);
    // Joins the store's load of `url` for the card, once per (card, URL) while it runs.
    void subscribeSnapshotImageLoadIfNeeded(const Uuid& cardId, const std::string& url);
    // Posts one refresh of the card unless one is already posted.
    void scheduleImageDrivenSnapshotRefresh(const Uuid& cardId);
    // The cached image a link card's snapshot draws for `url`, as the card names it; null
    // when not cached, or for a local file outside the project (never read).
    SharedSnapshotBitmap linkCardImage(const std::string& url);
    // The cached picture an image card names, wherever its file lies (as its live view and
    // the provider read it); null when not cached.
    SharedSnapshotBitmap imageCardImage(const std::string& url);
    // Whether the store has found the picture an image card names to sit on a transparent
    // background (a logo); false while it has not judged it.
    bool hasTransparentBackground(const std::string& url) const;
    // The provider a card's views use while drawn into a snapshot.
    SnapshotImageProvider makeSnapshotImageProvider(const Uuid& cardId);
    // The card's layer was retired: its subscriptions are forgotten.
    void forgetCard(const Uuid& cardId) { m_pendingLoads.erase(cardId); }

    const CardIdMap<std::unordered_set<std::string>>& pendingSnapshotImageLoads() const { return m_pendingLoads; }
    bool isRefreshPending(const Uuid& cardId) const { return m_pendingRefreshIds.contains(cardId); }

private:
    std::shared_ptr<SnapshotImageStore> m_store;
    Executor& m_main;
    std::function<void(const Uuid&)> m_refreshCard;
    std::optional<std::filesystem::path> m_projectRoot;
    CardIdSet m_pendingRefreshIds;
    CardIdMap<std::unordered_set<std::string>> m_pendingLoads;
    // Completions and posted tasks hold this weakly.
    std::shared_ptr<SnapshotImageDependencies*> m_self;
};

} // namespace tolvin::desktop
