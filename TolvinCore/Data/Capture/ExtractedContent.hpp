// What the document-tree extractor reads from one page: metadata, favicons, visible
// text, meta tags and the ranked images.
#pragma once

#include "Data/Capture/ExtractedImage.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct ExtractedContent {
    std::optional<std::string> title {};
    std::optional<std::string> description {};
    std::optional<std::string> siteName {};
    // The absolute canonical address, else the page address itself.
    std::optional<std::string> canonical {};
    std::optional<std::string> language {};
    // Best first.
    std::vector<ExtractedImage> images {};
    // Absolute addresses of CSS background images in inline styles, in document order.
    std::vector<std::string> backgroundImages {};
    std::optional<std::string> logoURL {};
    std::optional<std::string> iconURL {};
    // At most five absolute icon addresses.
    std::vector<std::string> favicons {};
    // The body's visible text, single-spaced.
    std::optional<std::string> text {};
    // Every meta key (lower case) to its last non-empty content.
    std::map<std::string, std::string> meta {};

    bool operator==(const ExtractedContent&) const = default;
};

} // namespace tolvin
