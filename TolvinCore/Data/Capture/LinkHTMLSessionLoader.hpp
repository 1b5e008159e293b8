// The process-wide front door to the off-screen renderer for single-page captures:
// renders a page once and hands out its HTML, images, status, final address and, when
// asked, a screenshot and a style sample. Never throws: every failure is an absent result.
#pragma once

#include "Data/Capture/LinkHTMLCapturedPayload.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Blocking calls for worker threads; the main executor must be running (the desktop
// application's main loop, or the command-line tool spinning it), since renders happen
// there. Called from work on the main executor, they run its context until done.
struct LinkHTMLSessionLoader {
    LinkHTMLSessionLoader() = delete;

    static constexpr std::chrono::seconds renderTimeout { 18 };
    // How long startEngine() waits for the engine before it lets the caller go on.
    static constexpr std::chrono::seconds engineStartLimit { 60 };

    // A capture of `urlString` (an http or https address) with the given extras. Callers
    // that ask for the same capture while it runs share its render; a successful capture
    // is reused for ten minutes (at most 32 captures, 64 MiB, are kept). With a
    // `waitDeadline` the caller gets nothing once it passes; the render goes on and is
    // cached when it succeeds.
    static std::optional<LinkHTMLCapturedPayload> capturedPayload(std::string_view urlString, bool includeScreenshot, bool includeComputedStyle,
        std::optional<std::chrono::steady_clock::time_point> waitDeadline = std::nullopt);
    // A plain capture (no screenshot, no styles) in a web session that keeps nothing and
    // sends none of the user's cookies, for checking addresses an agent gave.
    static std::optional<LinkHTMLCapturedPayload> ephemeralCapturedPayload(std::string_view urlString,
        std::optional<std::chrono::steady_clock::time_point> waitDeadline = std::nullopt);
    // Starts the web engine (its module, the toolkit, the shared web session) when that
    // has not happened yet, and returns once it has, or after engineStartLimit. A caller
    // whose time limit is meant for the page starts the engine first: the start costs
    // the same for every page and, on a busy machine, seconds. Never throws: a failure
    // is logged, and the capture that follows meets it again.
    static void startEngine();
    // The HTML of a plain capture (no screenshot, no styles).
    static std::optional<std::string> rawHTML(std::string_view urlString);
    // Forgets every cached capture.
    static void resetSession();

    // The address without fragment and tracking parameters (URLTools::normalize), then
    // "|screenshot:" 0 or 1 and "|computed:" 0 or 1.
    static std::string captureKey(std::string_view urlString, bool includeScreenshot, bool includeComputedStyle);
    // Trimmed addresses without empty ones and exact repeats, in first-seen order.
    static std::vector<std::string> dedupImages(const std::vector<std::string>& images);
};

} // namespace tolvin
