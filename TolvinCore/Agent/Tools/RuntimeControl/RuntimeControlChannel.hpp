// The file-based control channel between the command-line tool and the running desktop
// application: where its files live inside a project, and the records they hold (request,
// reply, heartbeat). The client side is RuntimeControlBridge; the application's side reads
// and writes the same records.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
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

    static std::filesystem::path controlFolder(const std::filesystem::path& projectURL);
    static std::filesystem::path inbox(const std::filesystem::path& projectURL);
    static std::filesystem::path outbox(const std::filesystem::path& projectURL);
    static std::filesystem::path heartbeat(const std::filesystem::path& projectURL);
    // inbox or outbox + request id + ".json".
    static std::filesystem::path messageFile(const std::filesystem::path& folder, std::string_view requestID);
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

// The application's heartbeat for one project (P/.tolvin-control/runtime.json).
struct RuntimeHeartbeat {
    // How far a heartbeat's timestamp may lie from now, either way, and still count.
    static constexpr std::chrono::seconds freshnessWindow { 5 };

    std::string projectPath {};
    std::vector<std::string> capabilities {};
    Date timestamp {};
    std::optional<std::string> bundleIdentifier {};
    std::optional<int64_t> processID {};
    // Missing reads as false.
    bool isForeground = false;

    // |timestamp - now| <= freshnessWindow.
    bool isFresh(Date now) const;

    AnyCodableValue toJSON() const;
    // "project_path", "capabilities" and "timestamp" are required.
    static RuntimeHeartbeat fromJSON(const AnyCodableValue& json);
    // The heartbeat of the project, or absent when the file is missing, unreadable or
    // does not decode.
    static std::optional<RuntimeHeartbeat> read(const std::filesystem::path& projectURL);
};

} // namespace tolvin
