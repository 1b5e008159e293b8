/*
 * Answers a capture request from the cache, from a capture already running under the same key, or
 * by starting a new one, and then blocks the caller until a result or a time limit arrives. One
 * mutex guards the cache, its byte total, the use counter and the table of running jobs. Captures
 * are started and promises fulfilled outside that lock. Every job ends in finish, which stores a
 * good result, removes the job from the table and wakes all its waiters.
 */
#include "Data/Capture/LinkHTMLSessionState.hpp"

#include "Data/Capture/LinkHTMLSessionLoader.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace {

// The scheme is compared in lowercase, so "HTTPS" passes; an address without a host, or with an
// empty one, does not.
bool isWebAddress(const Url& url)
{
    if (!url.scheme() || !url.host() || url.host()->empty())
        return false;
    const auto scheme = unicode::lowercased(*url.scheme());
    return scheme == "http" || scheme == "https";
}

// Counts the bytes of the text held, not the containers around it, so the cache limit is an
// approximation of the memory in use.
size_t byteCount(const LinkHTMLCapturedPayload& payload)
{
    size_t count = payload.rawHTML.size() + payload.screenshotDataURL.value_or("").size() + payload.finalURL.value_or("").size();
    for (const auto& image : payload.images)
        count += image.size();
    if (const auto& snapshot = payload.computedStyleSnapshot) {
        for (const auto& declaration : snapshot->declarations)
            count += declaration.property.size() + declaration.value.size();
        for (const auto& variable : snapshot->cssVariables)
            count += variable.name.size() + variable.value.size();
    }
    return count;
}

// A page that answered with an error status is worth asking again.
bool isCacheable(const LinkHTMLCapturedPayload& payload)
{
    // A missing status counts as good. A 404 page is still handed to the callers waiting for it,
    // but the next request renders again.
    return !payload.httpStatus || *payload.httpStatus < 400;
}

} // namespace

LinkHTMLSessionState::LinkHTMLSessionState(Capture capture, const Clock& clock, Limits limits)
    : m_capture(std::move(capture))
    , m_clock(clock)
    , m_limits(limits)
{
}

std::optional<LinkHTMLCapturedPayload> LinkHTMLSessionState::capturedPayload(std::string_view urlString, bool includeScreenshot, bool includeComputedStyle,
    std::optional<std::chrono::steady_clock::time_point> waitDeadline)
{
    const auto key = LinkHTMLSessionLoader::captureKey(urlString, includeScreenshot, includeComputedStyle);
    std::shared_ptr<Job> job;
    bool isNewJob = false;
    {
        const std::lock_guard lock(m_mutex);
        if (auto payload = cached(key))
            return payload;
        // Looked up and registered under one lock, so callers arriving together share
        // one capture.
        auto& running = m_inflight[key];
        if (!running) {
            running = std::make_shared<Job>();
            running->result = running->promise.get_future().share();
            isNewJob = true;
        }
        job = running;
    }
    // Runs after the lock is released, because an unusable address makes start call finish at
    // once, and finish takes the same mutex. Only the caller that created the job starts it.
    if (isNewJob)
        start(job, key, urlString, includeScreenshot, includeComputedStyle);
    return wait(job, key, waitDeadline);
}

// Running jobs stay registered, so their waiters still get results and a later finish may fill the
// cache again.
void LinkHTMLSessionState::reset()
{
    const std::lock_guard lock(m_mutex);
    m_cache.clear();
    m_cachedByteCount = 0;
}

// Call with the mutex held. An entry whose age equals timeToLive has already expired, and a hit
// renews its place in the eviction order but not its age.
std::optional<LinkHTMLCapturedPayload> LinkHTMLSessionState::cached(const std::string& key)
{
    const auto entry = m_cache.find(key);
    if (entry == m_cache.end())
        return std::nullopt;
    if (m_clock.now() - entry->second.storedAt >= m_limits.timeToLive) {
        m_cachedByteCount -= entry->second.byteCount;
        m_cache.erase(entry);
        return std::nullopt;
    }
    entry->second.lastUse = ++m_useCounter;
    return entry->second.payload;
}

void LinkHTMLSessionState::store(const std::string& key, const LinkHTMLCapturedPayload& payload)
{
    // The earlier entry leaves first together with its bytes, so the total does not count the same
    // key twice.
    if (const auto earlier = m_cache.find(key); earlier != m_cache.end()) {
        m_cachedByteCount -= earlier->second.byteCount;
        m_cache.erase(earlier);
    }
    const auto size = byteCount(payload);
    // A payload above the limit could never fit, and trying would empty the whole cache for it.
    if (size > m_limits.maximumByteCount || m_limits.maximumEntryCount == 0)
        return;
    evictToFit(size);
    m_cache.emplace(key, Entry { payload, m_clock.now(), size, ++m_useCounter });
    m_cachedByteCount += size;
}

// Drops expired entries, then the least recently used, until one more of `incoming`
// bytes fits.
void LinkHTMLSessionState::evictToFit(size_t incomingByteCount)
{
    const auto now = m_clock.now();
    std::erase_if(m_cache, [&](const auto& item) {
        const bool hasExpired = now - item.second.storedAt >= m_limits.timeToLive;
        // The byte total has to shrink with each erased entry, or the cache would seem full while
        // holding little.
        if (hasExpired)
            m_cachedByteCount -= item.second.byteCount;
        return hasExpired;
    });
    // With a limit of 32 entries, a cache holding 32 drops one to make room for the next. With 64
    // MiB allowed and 60 stored, 10 incoming evict entries until at most 54 remain. It ends
    // because store has already refused a payload that would not fit an empty cache.
    while (!m_cache.empty()
        && (m_cache.size() + 1 > m_limits.maximumEntryCount || m_cachedByteCount + incomingByteCount > m_limits.maximumByteCount)) {
        const auto oldest = std::min_element(m_cache.begin(), m_cache.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        m_cachedByteCount -= oldest->second.byteCount;
        m_cache.erase(oldest);
    }
}

void LinkHTMLSessionState::start(const std::shared_ptr<Job>& job, const std::string& key, std::string_view urlString, bool includeScreenshot,
    bool includeComputedStyle)
{
    // The page named by this caller's own text, not by the key's normalised form.
    const auto url = Url::parse(urlString);
    // Ends through finish rather than a plain return, so that the job is unregistered and everyone
    // waiting on it is released.
    if (!url || !isWebAddress(*url))
        return finish(job, key, std::nullopt);
    // The callback keeps the job alive but holds only a plain pointer to this state, which must
    // therefore outlive every capture it starts.
    m_capture(*url, std::string(urlString), includeScreenshot, includeComputedStyle,
        [this, job, key](std::optional<LinkHTMLCapturedPayload> result) { finish(job, key, std::move(result)); });
}

// Must run once per job, since a promise cannot be set twice. Storing and unregistering happen
// under one lock, so a caller arriving meanwhile finds either the running job or the cached result
// of a success.
void LinkHTMLSessionState::finish(const std::shared_ptr<Job>& job, const std::string& key, std::optional<LinkHTMLCapturedPayload> result)
{
    {
        const std::lock_guard lock(m_mutex);
        if (result && isCacheable(*result))
            store(key, *result);
        // The entry may belong to a newer job if a waiter gave up on this one; erasing it by key
        // alone would cut off that newer job.
        if (const auto running = m_inflight.find(key); running != m_inflight.end() && running->second == job)
            m_inflight.erase(running);
    }
    job->promise.set_value(std::move(result));
}

std::optional<LinkHTMLCapturedPayload> LinkHTMLSessionState::wait(const std::shared_ptr<Job>& job, const std::string& key,
    std::optional<std::chrono::steady_clock::time_point> waitDeadline)
{
    const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_limits.waitLimit);
    // With a deadline 5 seconds away and a limit of 30, the wait is 5 seconds and a timeout is the
    // caller's own. Without a deadline, or with one beyond the limit, the limit applies and a
    // timeout means the capture is stuck. A deadline already past gives a negative remainder,
    // raised to zero, so a finished result is still picked up.
    const auto remaining = waitDeadline ? *waitDeadline - std::chrono::steady_clock::now() : limit;
    const bool isCallersLimit = remaining < limit;
    const auto waitFor = std::max(std::chrono::steady_clock::duration::zero(), std::min(remaining, limit));
    const auto isReady = [&] { return job->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    // On the main executor the capture itself needs the context this caller is running.
    const bool isDone = MainExecutor::instance().isCurrent() ? MainExecutor::instance().runUntil(isReady, waitFor)
                                                              : job->result.wait_for(waitFor) == std::future_status::ready;
    if (isDone)
        return job->result.get();
    // This caller gave up early; the capture goes on for whoever else waits for it.
    if (isCallersLimit)
        return std::nullopt;
    // The capture never ended: let the next caller start afresh.
    const std::lock_guard lock(m_mutex);
    // Only this job is removed, as another waiter may already have replaced it. If the abandoned
    // capture ends after all, finish can still cache its result.
    if (const auto running = m_inflight.find(key); running != m_inflight.end() && running->second == job)
        m_inflight.erase(running);
    return std::nullopt;
}

} // namespace tolvin
