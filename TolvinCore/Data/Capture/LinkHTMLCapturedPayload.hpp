// One off-screen capture of a page: its HTML and image addresses, the main frame's HTTP
// status, where the page ended after redirects and, when asked for, a viewport
// screenshot and a computed-style sample.
#pragma once

#include "Data/Capture/WebStyleComputedSnapshot.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct LinkHTMLCapturedPayload {
    std::string rawHTML {};
    // Trimmed, without empty or repeated addresses, in page order.
    std::vector<std::string> images {};
    // "data:image/png;base64,…".
    std::optional<std::string> screenshotDataURL {};
    std::optional<int> httpStatus {};
    std::optional<std::string> finalURL {};
    std::optional<WebStyleComputedSnapshot> computedStyleSnapshot {};

    bool operator==(const LinkHTMLCapturedPayload&) const = default;
};

} // namespace tolvin
