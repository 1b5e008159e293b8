// The capture cache and the captures in flight behind LinkHTMLSessionLoader: callers
// that ask for the same capture while it runs share it, and successful captures are
// reused for a while.
#pragma once

#include "Data/Capture/LinkHTMLCapturedPayload.hpp"
#include "Platform/Clock.hpp"
#include "Platform/Url.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

class LinkHTMLSessionState {
public:
    struct Limits {
        size_t maximumEntryCount = 32;
        // HTML, screenshots and image addresses together.
        size_t maximumByteCount = 64 * 1024 * 1024;
        Clock::Duration timeToLive = std::chrono::minutes(10);
        // How long a caller waits for a capture before giving up on it. Renders end on
        // their own well before; this only guards against a page that never answers a
        // script.
        Clock::Duration waitLimit = std::chrono::minutes(2);
    };

    using CaptureCompletion = std::function<void(std::optional<LinkHTMLCapturedPayload>)>;
    // Captures `url` and calls the completion once, from any thread. `urlString` is the
    // address as the caller wrote it, for the log.
    using Capture = std::function<void(const Url& url, const std::string& urlString, bool includeScreenshot, bool includeComputedStyle,
        CaptureCompletion completion)>;

    LinkHTMLSessionState(Capture capture, const Clock& clock, Limits limits);
    LinkHTMLSessionState(const LinkHTMLSessionState&) = delete;
    LinkHTMLSessionState& operator=(const LinkHTMLSessionState&) = delete;

    // The cached capture for the key of these arguments, else the result of the capture
    // of that key already running, else the result of a new capture. Blocks until then;
    // inside work of the main executor it runs the main context meanwhile. Only http and
    // https addresses are captured. Absent results, and pages answered with an HTTP error
    // status, are not cached. A caller with a `waitDeadline` stops waiting then and gets
    // nothing, while the capture goes on for the others and the cache.
    std::optional<LinkHTMLCapturedPayload> capturedPayload(std::string_view urlString, bool includeScreenshot, bool includeComputedStyle,
        std::optional<std::chrono::steady_clock::time_point> waitDeadline = std::nullopt);

    // Empties the cache. Captures that are running go on, and one that succeeds is cached.
    void reset();

private:
    struct Job {
        std::promise<std::optional<LinkHTMLCapturedPayload>> promise;
        std::shared_future<std::optional<LinkHTMLCapturedPayload>> result;
    };
    struct Entry {
        LinkHTMLCapturedPayload payload;
        Clock::TimePoint storedAt;
        size_t byteCount = 0;
        uint64_t lastUse = 0;
    };

    // With the lock held.
    std::optional<LinkHTMLCapturedPayload> cached(const std::string& key);
    void store(const std::string& key, const LinkHTMLCapturedPayload& payload);
    void evictToFit(size_t incomingByteCount);

    void start(const std::shared_ptr<Job>& job, const std::string& key, std::string_view urlString, bool includeScreenshot, bool includeComputedStyle);
    void finish(const std::shared_ptr<Job>& job, const std::string& key, std::optional<LinkHTMLCapturedPayload> result);
    std::optional<LinkHTMLCapturedPayload> wait(const std::shared_ptr<Job>& job, const std::string& key,
        std::optional<std::chrono::steady_clock::time_point> waitDeadline);

    Capture m_capture;
    const Clock& m_clock;
    Limits m_limits;

    std::mutex m_mutex;
    std::map<std::string, Entry> m_cache;
    std::map<std::string, std::shared_ptr<Job>> m_inflight;
    size_t m_cachedByteCount = 0;
    uint64_t m_useCounter = 0;
};

} // namespace tolvin
