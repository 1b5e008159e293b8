// The file-based control channel between the command-line tool and the running desktop
// application: where its files live inside a project, and the records they hold (request,
// reply, heartbeat). The client side is RuntimeControlBridge, the application's side
// RuntimeControlServer; both read and write the files through RuntimeControlFolders.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/DirectoryHandle.hpp"
#include "Platform/Uuid.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Every path is inside the project folder P: P/.tolvin-control/{inbox,outbox,runtime.json,screenshots}.
struct RuntimeControlPaths {
    RuntimeControlPaths() = delete;

    static constexpr std::string_view controlFolderName = ".tolvin-control";
    static constexpr std::string_view inboxFolderName = "inbox";
    static constexpr std::string_view outboxFolderName = "outbox";
    static constexpr std::string_view heartbeatFileName = "runtime.json";
    static constexpr std::string_view screenshotsFolderName = "screenshots";
    // In the application's data folder (Paths::applicationSupportDirectory()).
    static constexpr std::string_view applicationWideHeartbeatFileName = "active-runtime.json";
    // The control folder, inbox and outbox are made private to their user: a request is
    // a command the application carries out.
    static constexpr mode_t folderMode = 0700;

    // The largest heartbeat and the largest request or reply either side reads; anything
    // bigger is refused before it is read.
    static constexpr size_t maximumHeartbeatBytes = size_t(1) << 20;
    static constexpr size_t maximumMessageBytes = size_t(64) << 20;
    // Temporary files of interrupted atomic writes older than this are swept away by the
    // next writer of the folder; a younger one may belong to a write still under way.
    static constexpr std::chrono::seconds staleTemporaryFileAge { 60 };

    static std::filesystem::path controlFolder(const std::filesystem::path& projectURL);
    static std::filesystem::path inbox(const std::filesystem::path& projectURL);
    static std::filesystem::path outbox(const std::filesystem::path& projectURL);
    static std::filesystem::path heartbeat(const std::filesystem::path& projectURL);
    // inbox or outbox + request id + ".json".
    static std::filesystem::path messageFile(const std::filesystem::path& folder, std::string_view requestID);
    // Request id + ".json".
    static std::string messageFileName(std::string_view requestID);
    // Whether a request id can name a reply file: not empty, not "." or "..", without a
    // slash or a NUL character.
    static bool isPlainFileName(std::string_view requestID);
};

// The control folder of one project with its inbox and outbox, held open. Each must be a
// real folder inside the project: a symbolic link in their place (which would carry
// requests into another board's inbox) or a file fails with FileSystemError.
struct RuntimeControlFolders {
    DirectoryHandle control;
    DirectoryHandle inbox;
    DirectoryHandle outbox;

    // Creates whichever of the three is missing. Throws FileSystemError.
    static RuntimeControlFolders open(const std::filesystem::path& projectURL);
    // The control folder alone, made when missing (private to the user, whoever makes it
    // first: the checkpoints, screenshots and tombstones inside it are the board's history).
    // Everything inside it is reached through it. Throws FileSystemError.
    static DirectoryHandle openControlFolder(const std::filesystem::path& projectURL);
    // The control folder alone, when it exists as a real folder. Throws FileSystemError.
    static DirectoryHandle openExistingControlFolder(const std::filesystem::path& projectURL);
};

// Dates in the channel's files are whole-second ISO 8601 in UTC ("…Z"), and every file
// is JSON with its keys sorted.

// One request file in the inbox, written by the client.
struct RuntimeToolRequest {
    // A lower-case UUID; also the request and reply file names.
    std::string requestId {};
    std::string projectPath {};
    // Written in upper case, and only when present.
    std::optional<Uuid> runId {};
    std::string command {};
    AnyCodableValue arguments {};
    Date createdAt {};

    AnyCodableValue toJSON() const;
    // Every key but "run_id" is required.
    static RuntimeToolRequest fromJSON(const AnyCodableValue& json);
};

// One reply file in the outbox, as written by the application.
struct RuntimeToolEnvelope {
    std::string requestId {};
    bool ok = false;
    // Absent also when the file holds null.
    std::optional<AnyCodableValue> payload {};
    std::optional<std::string> errorCode {};
    std::optional<std::string> message {};

    // Absent optionals are left out.
    AnyCodableValue toJSON() const;
    // "request_id" and "ok" are required; any key of the wrong type fails.
    static RuntimeToolEnvelope fromJSON(const AnyCodableValue& json);
};

// What the client hands its callers: the application's reply, or the channel's own
// failure with `ok` false.
struct RuntimeToolResponse {
    bool ok = false;
    std::optional<AnyCodableValue> payload {};
    std::optional<std::string> errorCode {};
    std::optional<std::string> message {};

    bool operator==(const RuntimeToolResponse&) const = default;

    // Keys "ok", "payload", "error_code", "message"; absent optionals are left out.
    AnyCodableValue toJSON() const;
    static RuntimeToolResponse fromJSON(const AnyCodableValue& json);
};

// The application's heartbeat for one project (P/.tolvin-control/runtime.json), and the
// application-wide copy of the one it wrote last ("active-runtime.json").
struct RuntimeHeartbeat {
    // How far a heartbeat's timestamp may lie from now, either way, and still count.
    static constexpr std::chrono::seconds freshnessWindow { 5 };

    // How strictly a heartbeat file is read: the bridge requires "capabilities"; project
    // discovery also takes a heartbeat without them (an empty list).
    enum class Reading { strict, lenient };

    std::string projectPath {};
    std::vector<std::string> capabilities {};
    Date timestamp {};
    std::optional<std::string> bundleIdentifier {};
    std::optional<int64_t> processID {};
    // Missing reads as false.
    bool isForeground = false;

    bool operator==(const RuntimeHeartbeat&) const = default;

    // |timestamp - now| <= freshnessWindow, however far apart the two lie.
    bool isFresh(Date now) const;

    AnyCodableValue toJSON() const;
    // "project_path" and "timestamp" are required, and with `strict` "capabilities" too; a
    // key of the wrong JSON type rejects the whole heartbeat; unknown keys are ignored.
    static RuntimeHeartbeat fromJSON(const AnyCodableValue& json, Reading reading = Reading::strict);
    // The heartbeat of the project, or absent when the file is missing, is no regular file
    // of at most maximumHeartbeatBytes, does not decode, or lies in a control folder that
    // is not a real folder of the project.
    static std::optional<RuntimeHeartbeat> read(const std::filesystem::path& projectURL, Reading reading = Reading::strict);
    // The heartbeat in the file at `path` (links followed), under the same rules.
    static std::optional<RuntimeHeartbeat> readFile(const std::filesystem::path& path, Reading reading);
};

} // namespace tolvin
