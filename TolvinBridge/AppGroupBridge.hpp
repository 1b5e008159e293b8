// The folder the desktop application and the browser hosts share: its shared settings,
// its notifications and the queue of captures the hosts leave for the application. One
// small source set on the standard library and POSIX alone, so the hosts compile it too.
//
//     auto group = AppGroupBridge::open();                        // throws AppGroupError
//     group.enqueueFile(boardId, entryJSON);
//     group.updateStringArray("browser_ingestion_queue", [&](auto& queue) { queue.push_back(entryJSON); });
//     group.postNotification(AppGroupBridge::ingestNotification);
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::bridge {

// A file of the group that cannot be used: the text says which and why.
class AppGroupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AppGroupBridge {
public:
    // What the hosts post when they have queued a capture.
    static constexpr std::string_view ingestNotification = "com.Tolvin.browser.ingest";
    static constexpr std::string_view queueFolderName = "browser_ingestion_queue";
    static constexpr std::string_view sharedDefaultsFileName = "shared-defaults.json";
    static constexpr std::string_view sharedDefaultsLockName = "shared-defaults.lock";
    static constexpr std::string_view notificationFolderName = "notify";
    // Shared defaults keys: the board the hosts tag new captures with, and the older queue
    // (an array of entry texts) the first hosts append to.
    static constexpr std::string_view activeBoardKey = "browser_active_project";
    static constexpr std::string_view legacyQueueKey = "browser_ingestion_queue";

    // $XDG_DATA_HOME/Tolvin/group ($HOME/.local/share when XDG_DATA_HOME is unset or not
    // absolute), created 0700 with its parents when missing; refused when it is not a
    // folder (a symbolic link included) or not this user's, narrowed to 0700 when wider.
    static std::filesystem::path containerDirectory();
    static AppGroupBridge open() { return AppGroupBridge(containerDirectory()); }
    // A group in `container`, which must already pass the container's checks.
    explicit AppGroupBridge(std::filesystem::path container);

    const std::filesystem::path& container() const { return m_container; }

    // MARK: Shared defaults: one JSON object in shared-defaults.json (0600). Readers see
    // whole versions only; every change reads, changes and writes the file under an
    // exclusive flock of shared-defaults.lock and ends in a rename.

    // The text under `key`; absent when missing, not a text or the file is unreadable.
    std::optional<std::string> stringValue(std::string_view key) const;
    // The array of texts under `key`; absent when missing or anything else.
    std::optional<std::vector<std::string>> stringArrayValue(std::string_view key) const;
    void setString(std::string_view key, std::string_view value) const;
    // Calls `change` with the array as it is under the lock (empty when missing or not an
    // array of texts) and stores what it leaves; other keys keep their values. Nothing is
    // written when the array stays as stored.
    void updateStringArray(std::string_view key, const std::function<void(std::vector<std::string>&)>& change) const;

    // MARK: Notifications: notify/<name> rewritten by a rename; watchers see the folder
    // change. No payload; several posts may reach a watcher as one.
    std::filesystem::path notificationDirectory() const;
    void postNotification(std::string_view name) const;

    // MARK: The capture queue.
    // `text` as a JSON string literal, quotes included, "/" written "\/" as the platform's
    // serialiser writes it; for the hosts' entries and replies too.
    static std::string quotedJSON(std::string_view text);

    // The board id trimmed of white space, its UTF-8 bytes in base64url without padding.
    static std::string boardToken(std::string_view boardId);
    // "<token>--": the start of every queue file of the board.
    static std::string filePrefix(std::string_view boardId) { return boardToken(boardId) + "--"; }
    // The queue folder, created private (as the container) when missing.
    std::filesystem::path queueDirectory() const;
    // Writes the entry as "<prefix><13-digit milliseconds>-<random>.json" (0600), first
    // under a hidden name, then renamed into place; the file's path.
    std::filesystem::path enqueueFile(std::string_view boardId, std::string_view entryJSON) const;

    // MARK: Checks every reader of the group's files applies.
    // Creates `folder` 0700 when missing; refuses a non-folder or another user's, narrows
    // its mode to 0700.
    static void ensurePrivateDirectory(const std::filesystem::path& folder);
    // The bytes of a regular file of this user's that only this user may write, opened
    // without following a symbolic link; at most `maximumBytes`.
    static std::string readOwnFile(const std::filesystem::path& file, size_t maximumBytes);
    // Writes `bytes` to a hidden temporary file beside `file` (mode `mode`), flushes it and
    // renames it over `file`.
    static void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, unsigned mode = 0600);

private:
    std::filesystem::path sharedDefaultsFile() const { return m_container / sharedDefaultsFileName; }

    std::filesystem::path m_container;
};

} // namespace tolvin::bridge
