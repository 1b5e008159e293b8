// Captures one web page for a named purpose, either in the off-screen web view (the
// default) or through the browser extension in the user's own browser, and turns the
// capture into a URLCaptureResult. Never throws: a failed capture is an absent result.
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Data/Model/LinkCardMeasure.hpp"
#include "Data/Capture/LinkHTMLCapturedPayload.hpp"
#include "Data/Capture/URLCaptureResult.hpp"
#include "Data/Capture/URLCaptureTarget.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>

namespace tolvin {

struct URLCaptureService {
    URLCaptureService() = delete;

    // How long the browser extension gets to deliver its capture.
    static constexpr std::chrono::seconds browserCaptureTimeout { 25 };

    // What the caller allows a capture.
    struct Bounds {
        // When the caller stops waiting; absent, each method's own limit holds (the web
        // view's render limit, browserCaptureTimeout).
        std::optional<std::chrono::steady_clock::time_point> deadline {};
        // Ends a browser capture's wait early.
        std::stop_token stop {};
    };

    // The two methods' capture calls; tests put fakes in.
    struct Capturers {
        std::function<std::optional<LinkHTMLCapturedPayload>(std::string_view urlString, bool includeScreenshot, bool includeComputedStyle,
            std::optional<std::chrono::steady_clock::time_point> waitDeadline)>
            webView;
        std::function<std::optional<BrowserIngestionPayload>(std::string_view urlString, URLCaptureTarget target, double timeout,
            std::stop_token stop)>
            browser;

        // LinkHTMLSessionLoader::capturedPayload and SafariBrowserCaptureLoader::capture.
        static Capturers standard();
    };

    // `urlString` trimmed, with "https://" put in front when it has no "://", captured by
    // the chosen method. The scheme is not judged here. `extractWebStyle` captures by
    // web view also take a screenshot and a computed-style sample. Absent for a blank or
    // unparsable address, a failed capture, or one without HTML.
    static std::optional<URLCaptureResult> capture(std::string_view urlString, std::optional<LinkOpenWorkflowMethod> methodOverride,
        URLCaptureTarget target);
    static std::optional<URLCaptureResult> capture(std::string_view urlString, std::optional<LinkOpenWorkflowMethod> methodOverride,
        URLCaptureTarget target, const Bounds& bounds, const Capturers& capturers = Capturers::standard());

    // Starts what a capture by the chosen method needs (the web engine, for the web
    // view), so that a caller's time limit can begin with the page. Blocks until it has
    // started; never throws.
    static void prepare(std::optional<LinkOpenWorkflowMethod> methodOverride);

    // The override, else LinkOpenWorkflowDefaults::method.
    static LinkOpenWorkflowMethod selectedMethod(std::optional<LinkOpenWorkflowMethod> method)
    {
        return method.value_or(LinkOpenWorkflowDefaults::method);
    }
};

} // namespace tolvin
