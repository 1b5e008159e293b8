// The earlier JSON form of a link card file (names ending in ".link.json"): still read,
// never written. Every key is optional; a missing or null key takes its default, a key of
// the wrong type fails the whole document.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Agent/Workspace/Cards/FilesystemMarkdownLinkCardCodec.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct LegacyFilesystemLinkCardDocument {
    std::string source = "remote";
    std::string url {};
    std::string note {};
    std::optional<std::string> summary {};
    std::string richText {};
    std::optional<std::string> sanitizedHTML {};
    std::vector<WorkspaceRowItem> rowItems {};
    std::vector<WorkspaceRowItem> availableFields {};
    std::vector<WorkspaceRowItem> hiddenRowItems {};
    std::vector<std::string> images {};
    int64_t currentImageIndex = 0;
    std::vector<std::string> availableImages {};
    std::optional<double> heroImageAspectRatio {};
    bool isTemplate = false;

    // The same card as the markdown link file holds it; `sanitizedHTML` is dropped.
    FilesystemMarkdownLinkCardDocument markdownDocument() const;

    bool operator==(const LegacyFilesystemLinkCardDocument&) const = default;
    static LegacyFilesystemLinkCardDocument fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
