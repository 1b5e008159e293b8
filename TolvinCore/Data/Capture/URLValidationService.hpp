// Decides whether an address leads to a page with readable content and, on request,
// hands that content back: the page is captured in the off-screen web view and judged,
// with a plain HTTP GET as the fetch tool's fallback. Never throws: every failure is an
// outcome with a snake_case code and an English message.
#pragma once

#include "Data/Capture/URLCaptureResult.hpp"
#include "Data/Capture/URLCaptureService.hpp"
#include "Data/Capture/URLCaptureTarget.hpp"
#include "Data/Capture/URLValidatedFetchContent.hpp"
#include "Data/Capture/URLValidationResult.hpp"
#include "Platform/Clock.hpp"
#include "Platform/Http.hpp"

#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>

namespace tolvin {

struct URLValidationService {
    URLValidationService() = delete;

    static constexpr std::string_view fallbackAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    static constexpr std::string_view fallbackUserAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 13_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15 Tolvin/1.0";

    // What a validation uses around it; tests put fakes in.
    struct Dependencies {
        // Starts the capture's machinery before the check's clock starts; optional.
        std::function<void()> startCapture;
        // A capture by the default method (the web view) within the bounds.
        std::function<std::optional<URLCaptureResult>(std::string_view urlString, URLCaptureTarget target, const URLCaptureService::Bounds& bounds)>
            capture;
        // Sends the plain HTTP fallback.
        const HttpClient* httpClient = nullptr;
        // Reads the time and ends the check at its deadline.
        Clock* clock = &SystemClock::shared();

        // URLCaptureService::prepare and capture without a method override,
        // HttpClient::shared().
        static Dependencies standard();
        // As standard(), but the page is always captured by the off-screen web view in a
        // session that keeps nothing (LinkHTMLSessionLoader::ephemeralCapturedPayload):
        // never in the user's browser, never with the user's cookies.
        static Dependencies ephemeral();
    };

    // The verdict on `urlString` for the fetch tool's purpose (so the plain HTTP fallback
    // may run). `timeout` seconds bound the whole check, capture and fallback together,
    // counted once the background browser has started: its start is the same for every
    // page, and on a busy machine takes seconds. Once `stop` is requested no fallback is
    // sent and one under way ends.
    static URLValidationResult validateLinkURL(std::string_view urlString, double timeout, std::stop_token stop = {},
        const Dependencies& dependencies = Dependencies::standard());

    // The verdict and, when valid, the page's text, sanitised HTML and images. A valid
    // verdict may come with empty text when the page holds none.
    static URLValidatedFetchContent fetchValidatedContent(std::string_view from, URLCaptureTarget target, double timeout,
        std::stop_token stop = {}, const Dependencies& dependencies = Dependencies::standard());
};

} // namespace tolvin
