// One captured page as the capture services hand it out: the page as a browser capture,
// its sanitised text and HTML, its images and what only the web view can add.
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Data/Capture/WebStyleComputedSnapshot.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct URLCaptureResult {
    // The capture, its `images` replaced by `images` below.
    BrowserIngestionPayload payload {};
    // The page's text, from the sanitiser.
    std::string text {};
    // The page's HTML after sanitising.
    std::string html {};
    // Trimmed, without repeats: the capture's own images, then those found in the page.
    std::vector<std::string> images {};
    // A "data:" URL of the viewport (web view only).
    std::optional<std::string> screenshotDataURL {};
    // The main frame's HTTP status (web view and plain HTTP only).
    std::optional<int> httpStatus {};
    // Web view only; carried for the caller.
    std::optional<WebStyleComputedSnapshot> computedStyleSnapshot {};
};

} // namespace tolvin
