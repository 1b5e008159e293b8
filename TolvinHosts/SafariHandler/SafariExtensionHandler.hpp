// The native side of the Safari extension: each request's message classified and
// answered once ("ping", "ingest", the open-and-capture command). "ingest" writes the
// capture as a queue file of the active board in the app group (or only as a capture
// result file, for the application's capture services), trims the folders to 200 files and
// tells the application. The open-and-capture command opens the address in Safari and
// hands the page's script the capture request, retrying while the page is not there.
//
// The request is the extension's input items, as JSON: an array whose first element is
// the extension item, an object with the message in its "userInfo" under
// "SFExtensionMessageKey" (or "message").
#pragma once

#include "TolvinHosts/SafariHandler/SafariAutomation.hpp"

#include <simdjson.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::hosts {

class SafariExtensionHandler : public std::enable_shared_from_this<SafariExtensionHandler> {
public:
    static constexpr std::string_view messageKey = "SFExtensionMessageKey";
    static constexpr std::string_view fallbackMessageKey = "message";
    static constexpr std::string_view openAndCaptureCommand = "tolvin-open-and-capture";
    static constexpr std::string_view resultsFolderName = "browser_capture_results";
    static constexpr size_t folderLimit = 200;
    static constexpr int pageAttempts = 3;
    static constexpr std::chrono::milliseconds pageRetryDelay { 400 };

    struct Services {
        // Null: the open-and-capture command opens nothing (no Safari here).
        SafariAutomation* automation = nullptr;
        // One diagnostic line; keys and byte counts, never page content.
        std::function<void(std::string_view)> log {};
        // Milliseconds since 1970; empty: the system clock.
        std::function<int64_t()> now {};
        // A file's age for the trims in nanoseconds since 1970; empty: its birth time, else
        // its modification time, else the earliest time there is.
        std::function<int64_t(const std::filesystem::path&)> ageKey {};
    };

    static std::shared_ptr<SafariExtensionHandler> make(Services services);

    // The reply object's JSON text to the request `inputItemsJSON`.
    std::string beginRequest(std::string_view inputItemsJSON);
    // The containing application's entry: the command with its user info (an object's
    // JSON text, or none).
    void messageReceivedFromContainingApp(std::string_view name, const std::optional<std::string>& userInfoJSON);

    // "<token>--<13-digit milliseconds>--<lower-case UUID>.json".
    static std::string queueFileName(std::string_view boardToken, int64_t milliseconds, std::string_view uuid);
    // Keeps the newest `folderLimit` of the folder's non-hidden ".json" files (oldest by
    // age, ties by name); hidden files and other names are never counted or deleted.
    void trimFolder(const std::filesystem::path& folder) const;
    // The trimmed, lower-cased capture target; none unless a text.
    static std::optional<std::string> normalizedCaptureTarget(simdjson::dom::object payload);
    static int64_t birthTime(const std::filesystem::path& file);

protected:
    explicit SafariExtensionHandler(Services services);

private:
    std::string handleIngest(simdjson::dom::object message, std::string_view request, const std::string& messagePointer);
    // The board's queue count; throws std::runtime_error with the reply's message.
    int64_t enqueue(simdjson::dom::object payload, const std::string& payloadJSON);
    void writeCaptureResultIfPresent(simdjson::dom::object payload, const std::string& payloadJSON, const std::filesystem::path& container);
    void openForCapture(const std::string& url, std::string pageMessage, std::string requestId);
    void dispatchToTab(SafariAutomation::Tab tab, std::string pageMessage, std::string requestId, int attemptsRemaining);
    void log(std::string_view line) const;

    Services m_services;
    simdjson::dom::parser m_parser;
};

} // namespace tolvin::hosts
