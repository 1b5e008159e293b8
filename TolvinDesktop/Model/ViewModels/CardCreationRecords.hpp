// Small records the card creators hand around: a pending link card, an image card's
// starting size, how a text card is sized and what a local file looks like on its card.
#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvin::desktop {

// A link card from its "Loading..." placeholder to its completion.
struct LinkCardPlaceholderContext {
    Uuid id = Uuid::random();
    // "add-link-" and the id in upper case.
    std::string mergeKey {};
    std::string title = "Loading...";
    std::string note {};
    // The address as text.
    std::string url {};
    // "browser_extension" or "url".
    std::string source = "url";
    // The address's host, "unknown" without one.
    std::string host = "unknown";
    bool placeAtCenter = false;
    Point viewportCenter {};
    // The trimmed selection handed to completion (none without one).
    std::optional<std::string> selectionNote {};
    bool setLoadingState = false;
};

// An image card's starting size and the widest its size correction may make it.
struct ImageCardInitialSizing {
    Size initialSize { 360, 240 };
    double maxDisplayWidth = 360;
};

// A text card's height: fitted to its text, or the fixed default.
enum class RichTextSizingMode { adaptToContent, fixed };

// A local file or folder as a file card describes it.
struct LocalFileMetadata {
    std::string fileName {};
    bool isDirectory = false;
    // "FOLDER", else "." and the upper-cased extension key (".FILE" without one).
    std::string extensionBadgeLabel {};
    // "folder", else the lower-cased extension ("file" without one).
    std::string extensionCacheKey {};
    std::optional<std::string> typeDescription {};
    std::optional<int64_t> sizeInBytes {};
    bool operator==(const LocalFileMetadata&) const = default;
};

} // namespace tolvin::desktop
