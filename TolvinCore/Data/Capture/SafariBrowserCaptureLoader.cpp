/*
 * Has the browser open a page and waits for its capture to appear as a file in the app group's
 * container. capture() puts a random request id and its options into the address's fragment, opens
 * it, then polls for the file named after that id until it arrives, time runs out or a stop is
 * requested. The id must also stand inside the payload, which ties a result to its request.
 * Opener, folder, clock and sleep come from the Environment, and each early end of capture() is
 * logged and returns nothing.
 */
#include "Data/Capture/SafariBrowserCaptureLoader.hpp"

#include "Data/Capture/TolvinAppGroup.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

void logError(std::string_view event, const std::string& message)
{
    static const Logger logger { "com.Tolvin.fetch", "safari-browser-capture" };
    logger.error(event, { { "message", "[SafariBrowserCapture] " + message } });
}

Clock::Duration durationFromSeconds(double seconds)
{
    // Written as a negation so that NaN, for which every comparison is false, also gives zero.
    // With zero the wait ends without a read.
    if (!(seconds > 0))
        return Clock::Duration::zero();
    // Longer than a day is as good as forever, and keeps the conversion in range.
    const auto bounded = std::min(std::chrono::duration<double>(seconds), std::chrono::duration<double>(std::chrono::hours(24)));
    return std::chrono::duration_cast<Clock::Duration>(bounded);
}

// Builds query-style pairs joined by '&'. Names and values are encoded one by one, so a value
// cannot be taken for a separator.
std::string markerString(std::string_view requestId, bool closeTab, URLCaptureTarget target)
{
    const std::pair<std::string_view, std::string_view> items[] = {
        { "tolvin_open_and_capture", "1" },
        { "tolvin_request_id", requestId },
        { "tolvin_close_tab", closeTab ? "1" : "0" },
        { "tolvin_capture_target", rawValue(target) },
    };
    std::string markers;
    for (const auto& [name, value] : items) {
        if (!markers.empty())
            markers += '&';
        markers += Url::percentEncoded(name, Url::Component::queryItem) + "=" + Url::percentEncoded(value, Url::Component::queryItem);
    }
    return markers;
}

bool isBlank(const std::optional<std::string>& text)
{
    return !text || unicode::trimmingWhitespace(*text).empty();
}

// Only a real folder and a regular file in it are read: no link out of the container,
// no pipe that would block the read.
bool hasType(const fs::path& path, fs::file_type type)
{
    std::error_code error;
    // symlink_status looks at a link itself instead of its target. A missing path or a failed
    // lookup yields a type that callers do not ask for, so it counts as no match.
    return fs::symlink_status(path, error).type() == type;
}

// Cleaning up is best effort: a file that is already gone or cannot be deleted must not end a
// capture.
void removeQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Accepts only a UUID followed by .json, so the clean-up leaves other files in the folder alone.
bool isResultFileName(const fs::path& name)
{
    return name.extension() == ".json" && Uuid::fromString(name.stem().string()).has_value();
}

// Result files nobody is waiting for any more: captures that arrived after their wait
// had ended, possibly in a process that has exited since.
void removeStaleResults(const fs::path& folder)
{
    if (!hasType(folder, fs::file_type::directory))
        return;
    // Uses the file system's clock, not the environment's, because it is compared with file write
    // times.
    const auto cutoff = fs::file_time_type::clock::now() - SafariBrowserCaptureLoader::staleResultAge;
    std::error_code error;
    // The error-code forms are used because a plain range loop would throw from its increment. An
    // error just ends the sweep, and the next capture tries again.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        if (isResultFileName(entry->path().filename()) && entry->symlink_status(ignored).type() == fs::file_type::regular
            && entry->last_write_time(ignored) < cutoff)
            removeQuietly(entry->path());
    }
}

// Absent means not there yet or not readable; the caller treats both alike and polls again.
std::optional<std::string> readResult(const fs::path& folder, const fs::path& file)
{
    if (!hasType(folder, fs::file_type::directory) || !hasType(file, fs::file_type::regular))
        return std::nullopt;
    try {
        return FileSystem::readFile(file);
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
}

enum class WaitEnd { arrived, timedOut, cancelled };

// `payload` is set only when `end` is `arrived`.
struct WaitResult {
    WaitEnd end = WaitEnd::timedOut;
    std::optional<BrowserIngestionPayload> payload;
};

// Polls for the result file of `requestId` until `deadline`. Files that do not decode or
// answer another request are removed and the wait goes on.
WaitResult waitForCaptureResult(const fs::path& folder, const std::string& requestId, Clock::TimePoint deadline, std::stop_token stop,
    const SafariBrowserCaptureLoader::Environment& environment)
{
    const auto file = folder / (requestId + ".json");
    const auto& clock = *environment.clock;
    // The deadline is checked before each read, so a timeout of zero never looks at the file.
    while (clock.now() < deadline && !stop.stop_requested()) {
        if (const auto bytes = readResult(folder, file)) {
            try {
                auto payload = BrowserIngestionPayload::fromJSONText(*bytes);
                // Removed before the id is compared, so a payload for another request is not
                // decoded again on the next round.
                removeQuietly(file);
                const auto actual = payload.requestId ? std::optional(unicode::trimmingWhitespace(*payload.requestId)) : std::nullopt;
                // A payload without an id is unequal too and is handled as a mismatch.
                if (actual == requestId)
                    return { WaitEnd::arrived, std::move(payload) };
                logError("request_id_mismatch", "requestId-mismatch expected=" + requestId + " actual=" + actual.value_or("nil"));
            } catch (const Error&) {
                logError("decode_failed", "decode-failed requestId=" + requestId);
                removeQuietly(file);
            }
        }
        // Sleeps for the poll interval or the time left, whichever is shorter, so the last round
        // does not overrun the deadline by a whole interval.
        environment.sleep(std::min<Clock::Duration>(SafariBrowserCaptureLoader::pollInterval, deadline - clock.now()), stop);
    }
    // A capture that lands now would never be collected.
    removeQuietly(file);
    // When the deadline has passed and a stop was requested as well, the wait counts as cancelled.
    return { stop.stop_requested() ? WaitEnd::cancelled : WaitEnd::timedOut, std::nullopt };
}

void sleepUnlessStopped(Clock::Duration duration, std::stop_token stop)
{
    std::mutex mutex;
    // The _any variant is needed because it accepts a stop token.
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // Nobody notifies `wake`, and the predicate stays false so that spurious wake-ups go back to
    // waiting. Only the elapsed time or a stop request ends the sleep.
    wake.wait_for(lock, stop, duration, [] { return false; });
}

} // namespace

// capture() uses these four members without checking them, so an environment put together
// elsewhere must set them all.
SafariBrowserCaptureLoader::Environment SafariBrowserCaptureLoader::Environment::standard()
{
    return {
        .opener = UrlOpener::system(),
        .containerDirectory = [] { return TolvinAppGroup::containerDirectory(); },
        .clock = &SystemClock::shared(),
        .sleep = sleepUnlessStopped,
    };
}

// Blocks the calling thread until a result arrives, the timeout passes or `stop` is triggered.
std::optional<BrowserIngestionPayload> SafariBrowserCaptureLoader::capture(std::string_view urlString, URLCaptureTarget target, double timeout,
    std::stop_token stop, const Environment& environment)
{
    // A fresh id for each call keeps two captures of the same address from collecting each other's
    // file.
    const auto requestId = Uuid::random().lowercaseString();
    const auto url = Url::parse(urlString);
    const auto tagged = url ? taggedSafariCaptureURL(*url, requestId, true, target) : std::nullopt;
    if (!tagged) {
        logError("invalid_url", "invalid url=" + std::string(urlString));
        return std::nullopt;
    }
    // Looked up before the browser is asked: a capture that could never be collected is
    // not worth a browser tab.
    const auto container = environment.containerDirectory();
    if (!container) {
        logError("app_group_container_missing", "app-group-container-missing requestId=" + requestId);
        return std::nullopt;
    }
    const auto folder = *container / resultsFolderName;
    removeStaleResults(folder);

    try {
        environment.opener->open(*tagged);
    } catch (const std::exception& error) {
        logError("open_failed", "failed to open Safari requestId=" + requestId + " err=" + error.what());
        return std::nullopt;
    }
    // Counted from after the open call, so a slow browser launch does not use up the timeout.
    const auto deadline = environment.clock->now() + durationFromSeconds(timeout);
    auto result = waitForCaptureResult(folder, requestId, deadline, stop, environment);
    if (result.end == WaitEnd::cancelled) {
        logError("cancelled", "cancelled requestId=" + requestId + " url=" + std::string(urlString));
        return std::nullopt;
    }
    if (result.end == WaitEnd::timedOut) {
        logError("timed_out", "timed out requestId=" + requestId + " url=" + std::string(urlString));
        return std::nullopt;
    }
    // Only `arrived` is left at this point, so the payload is present.
    if (isBlank(result.payload->html)) {
        logError("empty_html", "empty html requestId=" + requestId + " url=" + std::string(urlString));
        return std::nullopt;
    }
    return std::move(result.payload);
}

// The markers go into the fragment, which browsers do not send to the server. A fragment "top"
// becomes "top?" plus the markers, "top?x=1" gets "&" between, and an empty one or one ending in
// '?' or '&' gets no separator.
std::optional<Url> SafariBrowserCaptureLoader::taggedSafariCaptureURL(const Url& from, std::string_view requestId, bool closeTab, URLCaptureTarget target)
{
    const auto markers = markerString(requestId, closeTab, target);
    const auto fragment = from.percentEncodedFragment().value_or("");
    std::string separator;
    if (!fragment.empty() && !fragment.ends_with('?') && !fragment.ends_with('&'))
        separator = fragment.find('?') != std::string::npos ? "&" : "?";
    Url tagged = from;
    tagged.setPercentEncodedFragment(fragment + separator + markers);
    // Parsed again from its text, so a tagged address that is not valid comes back absent.
    return Url::parse(tagged.string());
}

} // namespace tolvin
