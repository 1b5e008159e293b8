// Captures a page through the user's own browser: opens it with capture markers in the
// address's fragment, which ask the browser extension to capture the page and close the
// tab, then waits for the capture to appear as a result file in the app group's folder.
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Data/Capture/URLCaptureTarget.hpp"
#include "Platform/Clock.hpp"
#include "Platform/Url.hpp"
#include "Platform/UrlOpener.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace tolvin {

struct SafariBrowserCaptureLoader {
    SafariBrowserCaptureLoader() = delete;

    static constexpr std::chrono::milliseconds pollInterval { 250 };
    // Inside the app group's container; the browser host writes "<request id>.json" there.
    static constexpr std::string_view resultsFolderName = "browser_capture_results";
    // A result file this old has outlived whoever asked for it (a waiting capture takes
    // its file within one poll) and is removed by the next capture.
    static constexpr std::chrono::seconds staleResultAge { 60 };

    // What a capture uses around it; tests put fakes in.
    struct Environment {
        std::shared_ptr<UrlOpener> opener;
        // The app group's container, absent when there is none to use.
        std::function<std::optional<std::filesystem::path>()> containerDirectory;
        const Clock* clock = nullptr;
        // Waits `duration`, or until `stop` is requested.
        std::function<void(Clock::Duration duration, std::stop_token stop)> sleep;

        // xdg-open, TolvinAppGroup::containerDirectory(), the steady clock, a real wait.
        static Environment standard();
    };

    // The page's capture as the browser extension sent it, or absent: the address does
    // not parse, the browser cannot be asked, the container is missing, no matching
    // capture arrives within `timeout` seconds (zero or less: none is waited for), `stop`
    // is requested, or the capture holds no HTML. Never throws; each failure is logged.
    static std::optional<BrowserIngestionPayload> capture(std::string_view urlString, URLCaptureTarget target, double timeout,
        std::stop_token stop = {}, const Environment& environment = Environment::standard());

    // `url` with the four capture markers ("tolvin_open_and_capture", "tolvin_request_id",
    // "tolvin_close_tab", "tolvin_capture_target") added to its fragment as query items;
    // the page's own query is left alone. Absent when it cannot be rebuilt.
    static std::optional<Url> taggedSafariCaptureURL(const Url& from, std::string_view requestId, bool closeTab, URLCaptureTarget target);
};

} // namespace tolvin
