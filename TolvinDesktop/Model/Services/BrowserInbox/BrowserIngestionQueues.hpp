// The two queues the browser hosts leave captures in, as the application reads them: a
// folder with one file per capture, claimed by renaming, and the older array of entries
// in the group's shared defaults, changed only under their lock. Both run off the main
// thread.
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "TolvinBridge/AppGroupBridge.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

// One queue entry: the board it is for and the capture.
struct BrowserIngestionQueueEntry {
    // "workspace" when present and not null, else "project"; a non-text under either key
    // rejects the entry.
    std::optional<std::string> boardId;
    BrowserIngestionPayload payload;

    // Throws DecodingError for anything but an object with a "payload" object.
    static BrowserIngestionQueueEntry decode(std::string_view json);
};

class BrowserIngestionFileQueue {
public:
    static constexpr size_t entryLimit = size_t(64) << 20;

    // `processToken` names this reader's claims.
    BrowserIngestionFileQueue(std::filesystem::path directory, std::string processToken);

    const std::filesystem::path& directory() const { return m_directory; }
    // Creates the folder (private, like the group's) or checks it: this user's, 0700, no
    // symbolic link. Throws bridge::AppGroupError.
    void ensureDirectoryExists() const;
    // The board's entries: non-hidden files named "<token>--…" with the extension "json"
    // exactly, in ascending name order. Empty when the folder cannot be listed.
    std::vector<std::filesystem::path> entryURLs(std::string_view boardId) const;
    // Moves the entry to "<name>.processing-<token>"; none when another reader took it.
    std::optional<std::filesystem::path> claim(const std::filesystem::path& entry) const;
    // The claimed file's bytes, refused unless it is a regular file of this user's that
    // only this user may write. Throws bridge::AppGroupError.
    std::string read(const std::filesystem::path& claimed) const;
    void removeClaimed(const std::filesystem::path& claimed) const;

private:
    std::filesystem::path m_directory;
    std::string m_processToken;
};

// The legacy array under "browser_ingestion_queue".
struct BrowserIngestionLegacyQueue {
    static constexpr std::string_view key = bridge::AppGroupBridge::legacyQueueKey;

    struct Drained {
        // The accepted entries' captures, in array order.
        std::vector<BrowserIngestionPayload> payloads;
        // Accepted and undecodable elements together.
        size_t consumedCount = 0;
        size_t undecodableCount = 0;
        size_t remainingCount = 0;
    };

    // Under the shared defaults' lock: decodes every element, removes those `accept` takes
    // and those that do not decode, and leaves the rest in place. Nothing is written when
    // nothing was consumed.
    static Drained drain(const bridge::AppGroupBridge& group, const std::function<bool(const std::optional<std::string>& boardId)>& accept);

    // `from` without as many copies of each text as `consumed` counts, first ones first.
    static std::vector<std::string> removeConsumed(std::map<std::string, size_t> consumed, const std::vector<std::string>& from);
};

} // namespace tolvin::desktop
