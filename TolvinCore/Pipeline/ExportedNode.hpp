// One card of a board export, with its nested cards.
#pragma once

#include "Data/Model/LinkPreviewModels.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct ExportedNode {
    Uuid id;
    // The card's kind, as free text.
    std::string type;
    std::optional<std::string> title;
    std::optional<std::string> summary;
    std::optional<std::string> url;
    std::optional<std::string> text;
    std::optional<LinkPreview> linkPreview;
    // Written as [x, y].
    std::optional<Point> position;
    // An empty list is kept apart from none: only none leaves the key out.
    std::optional<std::vector<ExportedNode>> children;

    AnyCodableValue toJSON() const;
    static ExportedNode fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
