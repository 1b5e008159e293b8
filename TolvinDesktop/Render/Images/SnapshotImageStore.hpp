// Loads, bounds and caches the images card snapshots show (image cards, link previews,
// video thumbnails), from local files and from the web, so an off-screen render finds
// them in memory. Knows nothing of cards: any owner of snapshots may keep one.
//
//     auto store = SnapshotImageStore::create(mainExecutor, worker, clock, HttpClient::shared());
//     if (auto bitmap = store->image(url)) draw(bitmap);
//     else store->requestImage(url, [](bool ok) { if (ok) refresh(); });
#pragma once

#include "Render/Images/ImageDecoding.hpp"

#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Http.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {

// Budgets and limits; settings rather than constants.
struct SnapshotImageStoreLimits {
    // All decoded images together (stride × height each).
    int64_t cacheLimitBytes = int64_t(150) << 20;
    // One decoded image: larger ones are thumbnailed or downscaled first.
    int64_t perImageByteBudget = int64_t(50) << 20;
    // Bounding never shrinks an image below this on its longest side.
    int minimumThumbnailPixelSize = 256;
    // After a failed remote load, requests for the URL fail at once for this long.
    Clock::Duration retryDelay = std::chrono::seconds(5);
    // A local file or download larger than this is not read.
    size_t maximumSourceBytes = size_t(64) << 20;
    std::chrono::duration<double> requestTimeout = std::chrono::seconds(20);
};

class SnapshotImageStore : public std::enable_shared_from_this<SnapshotImageStore> {
public:
    using Transparency = ImageTransparency;
    enum class LoadState { ready, loading, missing, failureBackoff };
    using Completion = std::function<void(bool success)>;

    // Completions run on `main`; decoding and downloads run on `worker`. Both executors,
    // the clock and the client must outlive the store.
    static std::shared_ptr<SnapshotImageStore> create(Executor& main, Executor& worker, Clock& clock,
        const HttpClient& http, SnapshotImageStoreLimits limits = {});

    SnapshotImageStore(const SnapshotImageStore&) = delete;
    SnapshotImageStore& operator=(const SnapshotImageStore&) = delete;

    // The cached bitmap; a file URL not yet cached is read, bounded and cached on the
    // spot. A remote URL not cached gives nothing and starts no load.
    SharedSnapshotBitmap image(const std::string& url);
    // Calls `completion` once: at once with true when image() has the bitmap, otherwise
    // on the main executor when the load ends. One load runs per URL however many ask;
    // their completions run in the order they asked. A store released first drops them.
    void requestImage(const std::string& url, Completion completion);
    // As image() for a file URL (ready after reading it); for others, what is known.
    LoadState loadState(const std::string& url);
    // The class recorded when the URL's image was first decoded (file URLs standardised).
    std::optional<Transparency> cachedTransparency(const std::string& url) const;

    // The path a file URL names; absent for any other URL.
    static std::optional<std::filesystem::path> localFilePath(const std::string& url);
    // The headers every remote load sends.
    static HttpRequest remoteImageRequest(const std::string& url, std::chrono::duration<double> timeout);

private:
    SnapshotImageStore(Executor& main, Executor& worker, Clock& clock, const HttpClient& http, SnapshotImageStoreLimits limits);

    struct CacheEntry {
        DecodedImage image;
        int64_t cost = 0;
        std::list<std::string>::iterator recency;
    };

    std::optional<DecodedImage> cachedImage(const std::string& url);
    // Inserts the image, downscaling up to three times while the cache refuses it.
    std::optional<DecodedImage> cacheImage(DecodedImage image, const std::string& url);
    std::optional<DecodedImage> decodeFile(const std::string& url) const;
    std::optional<DecodedImage> loadRemote(const std::string& url) const;
    void finishLoad(const std::string& url, std::optional<DecodedImage> image, bool isRemote);
    void recordTransparencyIfNeeded(const std::string& url, const DecodedImage& image);

    Executor& m_main;
    Executor& m_worker;
    Clock& m_clock;
    const HttpClient& m_http;
    const SnapshotImageStoreLimits m_limits;

    mutable std::mutex m_cacheMutex;
    std::unordered_map<std::string, CacheEntry> m_cache;
    std::list<std::string> m_recency;
    int64_t m_cacheCost = 0;

    // The load bookkeeping.
    mutable std::mutex m_loadMutex;
    std::unordered_set<std::string> m_inflight;
    std::unordered_map<std::string, std::vector<Completion>> m_pendingCompletions;
    std::unordered_map<std::string, Clock::TimePoint> m_failedUntil;

    mutable std::mutex m_transparencyMutex;
    std::unordered_map<std::string, Transparency> m_transparencyByKey;
};

} // namespace tolvin::desktop
