/*
 * Loads images by URL, keeps them in a least-recently-used cache bounded in bytes and remembers
 * which have transparent backgrounds. image serves the cache or reads a local file on the calling
 * thread; requestImage starts one worker load per URL, or joins it, and finishLoad caches the
 * result and posts the waiting completions to the main executor. The cache, the load bookkeeping
 * and the transparency verdicts each have their own mutex. These are not nested, and none is held
 * while a picture is downloaded, decoded or scaled.
 */
#include "Render/Images/SnapshotImageStore.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

const Logger& log()
{
    static const Logger logger { "com.merisandu.TolvinDesktop", "SnapshotImageStore" };
    return logger;
}

// What a log line shows of a URL: no query or fragment, which may carry keys.
std::string loggableURL(const std::string& url)
{
    std::optional<Url> parsed = Url::parse(url);
    if (!parsed)
        return "<unparsable>";
    parsed->setPercentEncodedQuery(std::nullopt);
    parsed->setPercentEncodedFragment(std::nullopt);
    return parsed->string();
}

// Thrown from the body callback to abandon a transfer; as a std::exception it meets the same
// handler as other request errors.
class DownloadTooLarge : public std::exception {
public:
    const char* what() const noexcept override { return "The image is larger than the download limit."; }
};

} // namespace

// The store has to be owned by a shared_ptr, because requestImage hands the worker a
// weak_from_this that would otherwise be empty.
std::shared_ptr<SnapshotImageStore> SnapshotImageStore::create(
    Executor& main, Executor& worker, Clock& clock, const HttpClient& http, SnapshotImageStoreLimits limits)
{
    return std::shared_ptr<SnapshotImageStore>(new SnapshotImageStore(main, worker, clock, http, limits));
}

SnapshotImageStore::SnapshotImageStore(
    Executor& main, Executor& worker, Clock& clock, const HttpClient& http, SnapshotImageStoreLimits limits)
    : m_main(main)
    , m_worker(worker)
    , m_clock(clock)
    , m_http(http)
    , m_limits(limits)
{
}

// An unparsable URL also gives no path, so requestImage treats it as remote.
std::optional<std::filesystem::path> SnapshotImageStore::localFilePath(const std::string& url)
{
    const std::optional<Url> parsed = Url::parse(url);
    if (!parsed || !parsed->isFileURL())
        return std::nullopt;
    return parsed->filePath();
}

HttpRequest SnapshotImageStore::remoteImageRequest(const std::string& url, std::chrono::duration<double> timeout)
{
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    request.userAgent = "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                        "Version/17.0 Safari/605.1.15";
    request.headers.add("Accept", "image/avif,image/webp,image/apng,image/*,*/*;q=0.8");
    request.headers.add("Accept-Language", "en-US,en;q=0.9");
    return request;
}

// For a remote URL this is only a cache lookup, since decodeFile refuses anything without a file
// path. A local miss is read and decoded before returning.
SharedSnapshotBitmap SnapshotImageStore::image(const std::string& url)
{
    if (std::optional<DecodedImage> hit = cachedImage(url)) {
        recordTransparencyIfNeeded(url, *hit);
        return hit->bitmap;
    }
    std::optional<DecodedImage> decoded = decodeFile(url);
    if (!decoded)
        return nullptr;
    const DecodedImage bounded = normalizedImageForCache(*decoded, m_limits.perImageByteBudget, m_limits.minimumThumbnailPixelSize);
    // The cache may have shrunk the picture further to hold it, and that version is then the one
    // shown. If it cannot be held at all, the bounded picture is still returned and the next call
    // decodes again.
    const DecodedImage shown = cacheImage(bounded, url).value_or(bounded);
    recordTransparencyIfNeeded(url, shown);
    return shown.bitmap;
}

// The completion runs before this returns when the image is available, and otherwise in a task on
// the main executor. Callers must be ready for both.
void SnapshotImageStore::requestImage(const std::string& url, Completion completion)
{
    if (image(url)) {
        completion(true);
        return;
    }
    {
        // The backoff test, the in-flight test and the insertion share one lock, so two threads
        // missing the same URL cannot both start a load.
        const std::lock_guard lock(m_loadMutex);
        const auto backoff = m_failedUntil.find(url);
        if (backoff != m_failedUntil.end() && backoff->second > m_clock.now()) {
            m_main.post([completion = std::move(completion)] { completion(false); });
            return;
        }
        if (m_inflight.contains(url)) {
            m_pendingCompletions[url].push_back(std::move(completion));
            return;
        }
        m_inflight.insert(url);
        m_pendingCompletions[url] = { std::move(completion) };
    }
    // The weak reference lets the store go while a load is queued; the load is then dropped and
    // its waiting completions are not called.
    m_worker.post([weak = weak_from_this(), url] {
        const std::shared_ptr<SnapshotImageStore> self = weak.lock();
        if (!self)
            return;
        const bool isRemote = !localFilePath(url).has_value();
        self->finishLoad(url, isRemote ? self->loadRemote(url) : self->decodeFile(url), isRemote);
    });
}

SnapshotImageStore::LoadState SnapshotImageStore::loadState(const std::string& url)
{
    if (cachedImage(url))
        return LoadState::ready;
    // A local file is read and cached here, so the question has a cost. Such a URL is reported as
    // ready or missing, never as loading or in backoff.
    if (localFilePath(url))
        return image(url) ? LoadState::ready : LoadState::missing;
    const std::lock_guard lock(m_loadMutex);
    if (m_inflight.contains(url))
        return LoadState::loading;
    // An expired entry stays in the map but reads as missing, which lets the next request try
    // again.
    const auto backoff = m_failedUntil.find(url);
    if (backoff != m_failedUntil.end() && backoff->second > m_clock.now())
        return LoadState::failureBackoff;
    return LoadState::missing;
}

// Verdicts are stored under the URL given to image or requestImage, while this lookup normalises
// file URLs. A file's verdict is therefore found only if the image was loaded under its normalised
// URL.
std::optional<SnapshotImageStore::Transparency> SnapshotImageStore::cachedTransparency(const std::string& url) const
{
    std::string key = url;
    if (const std::optional<std::filesystem::path> path = localFilePath(url))
        key = Url::fromFilePath(path->lexically_normal()).string();
    const std::lock_guard lock(m_transparencyMutex);
    const auto found = m_transparencyByKey.find(key);
    if (found == m_transparencyByKey.end())
        return std::nullopt;
    return found->second;
}

std::optional<DecodedImage> SnapshotImageStore::cachedImage(const std::string& url)
{
    const std::lock_guard lock(m_cacheMutex);
    const auto found = m_cache.find(url);
    if (found == m_cache.end())
        return std::nullopt;
    // Splicing moves the list node without invalidating iterators, so the one stored in the entry
    // stays usable.
    m_recency.splice(m_recency.begin(), m_recency, found->second.recency);
    return found->second.image;
}

// Tries up to four sizes, each 0.7 of the last side and so about half the bytes. With a limit of
// 2,000,000 bytes, 1000 × 1000 costs 4,000,000 and is too large; 700 × 700 costs 1,960,000 and is
// kept, if the minimum side allows it.
std::optional<DecodedImage> SnapshotImageStore::cacheImage(DecodedImage image, const std::string& url)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int64_t cost = image.bitmap->estimatedByteSize();
        if (cost <= m_limits.cacheLimitBytes) {
            {
                const std::lock_guard lock(m_cacheMutex);
                // The old entry goes first so that its cost is not counted against its
                // replacement, and because emplace would not overwrite it.
                if (const auto old = m_cache.find(url); old != m_cache.end()) {
                    m_cacheCost -= old->second.cost;
                    m_recency.erase(old->second.recency);
                    m_cache.erase(old);
                }
                // Always makes enough room: the new cost alone fits the limit, and an emptied
                // cache has a cost of zero.
                while (m_cacheCost + cost > m_limits.cacheLimitBytes && !m_recency.empty()) {
                    const auto oldest = m_cache.find(m_recency.back());
                    m_cacheCost -= oldest->second.cost;
                    m_cache.erase(oldest);
                    m_recency.pop_back();
                }
                m_recency.push_front(url);
                m_cache.emplace(url, CacheEntry { image, cost, m_recency.begin() });
                m_cacheCost += cost;
            }
            recordTransparencyIfNeeded(url, image);
            return image;
        }
        const int longest = std::max(image.bitmap->pixelWidth(), image.bitmap->pixelHeight());
        const int target = std::max(int(std::floor(0.7 * longest)), m_limits.minimumThumbnailPixelSize);
        // The minimum side has stopped the reduction, so further attempts would gain nothing.
        if (target >= longest)
            return std::nullopt;
        std::optional<DecodedImage> smaller = downscaledImage(image, target);
        if (!smaller)
            return std::nullopt;
        image = std::move(*smaller);
    }
    return std::nullopt;
}

std::optional<DecodedImage> SnapshotImageStore::decodeFile(const std::string& url) const
{
    const std::optional<std::filesystem::path> path = localFilePath(url);
    if (!path)
        return std::nullopt;
    std::string bytes;
    try {
        // Regular files only, under the cap: a pipe or device named by a card is refused
        // at once rather than blocking the caller.
        bytes = FileSystem::readRegularFile(*path, m_limits.maximumSourceBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return decodeImage(bytes, m_limits.perImageByteBudget, m_limits.minimumThumbnailPixelSize);
}

// Blocks until the transfer ends, so it belongs on the worker. Failures are logged with the
// shortened URL and come back empty, which finishLoad turns into a backoff.
std::optional<DecodedImage> SnapshotImageStore::loadRemote(const std::string& url) const
{
    const std::string shown = loggableURL(url);
    HttpResponse head;
    std::string body;
    try {
        m_http.stream(
            remoteImageRequest(url, m_limits.requestTimeout), [&](const HttpResponse& response) { head = response; },
            [&](std::string_view bytes) {
                // Tested before appending, so the buffer never grows past the limit, whatever
                // length the server announced.
                if (body.size() + bytes.size() > m_limits.maximumSourceBytes)
                    throw DownloadTooLarge();
                body.append(bytes);
                return HttpClient::BodyAction::readMore;
            });
    } catch (const std::exception& error) {
        log().error("Remote image request failed", { { "url", shown }, { "error", error.what() } });
        return std::nullopt;
    }
    if (head.statusCode == 0) {
        log().error("Remote image request missing HTTP response", { { "url", shown } });
        return std::nullopt;
    }
    if (!head.isSuccessful()) {
        log().error("Remote image request returned status", { { "status", head.statusCode }, { "url", shown } });
        return std::nullopt;
    }
    if (body.empty()) {
        log().error("Remote image request returned empty body", { { "status", head.statusCode }, { "url", shown } });
        return std::nullopt;
    }
    std::optional<DecodedImage> decoded = decodeImage(body, m_limits.perImageByteBudget, m_limits.minimumThumbnailPixelSize);
    if (!decoded)
        log().error("Remote image decode failed",
            { { "status", head.statusCode }, { "content_type", head.headers.value("Content-Type").value_or("unknown") },
                { "bytes", int64_t(body.size()) }, { "url", shown } });
    return decoded;
}

// Success means the image was cached, not merely decoded. It is cached before the URL leaves
// m_inflight, so the image is in place before a new load can start or the completions run.
void SnapshotImageStore::finishLoad(const std::string& url, std::optional<DecodedImage> image, bool isRemote)
{
    bool success = false;
    if (image) {
        const DecodedImage bounded = normalizedImageForCache(*image, m_limits.perImageByteBudget, m_limits.minimumThumbnailPixelSize);
        success = cacheImage(bounded, url).has_value();
    }
    std::vector<Completion> completions;
    {
        const std::lock_guard lock(m_loadMutex);
        if (const auto pending = m_pendingCompletions.find(url); pending != m_pendingCompletions.end()) {
            // Taken out under the lock but run later without it, so a completion may call
            // requestImage again without deadlocking.
            completions = std::move(pending->second);
            m_pendingCompletions.erase(pending);
        }
        // Success clears an earlier failure. Only remote failures start a backoff; a local file
        // may be tried again at once.
        if (success)
            m_failedUntil.erase(url);
        else if (isRemote)
            m_failedUntil[url] = m_clock.now() + m_limits.retryDelay;
        m_inflight.erase(url);
    }
    // One task runs the waiting completions in the order they were requested.
    m_main.post([completions = std::move(completions), success] {
        for (const Completion& completion : completions)
            completion(success);
    });
}

void SnapshotImageStore::recordTransparencyIfNeeded(const std::string& url, const DecodedImage& image)
{
    {
        const std::lock_guard lock(m_transparencyMutex);
        if (m_transparencyByKey.contains(url))
            return;
    }
    // Judged between the two locks because it draws a scaled sample. Two threads may both do the
    // work; try_emplace keeps the first verdict, and later images under the same key are not
    // judged again.
    const Transparency transparency = classifyTransparency(image);
    const std::lock_guard lock(m_transparencyMutex);
    m_transparencyByKey.try_emplace(url, transparency);
}

} // namespace tolvin::desktop
