// What a markdown table's overlay draws over the table's hidden source lines, one per
// table a styling pass finds, and the part of it that decides whether a drawn overlay can
// be kept (everything but the id).
#pragma once

#include "Model/Kit/TextRange.hpp"
#include "Model/Markdown/MarkdownRenderContext.hpp"
#include "Model/Markdown/MarkdownTableMetrics.hpp"
#include "Model/Markdown/MarkdownTableTheme.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct MarkdownTableOverlaySignature {
    // The table's source, in UTF-16 units.
    TextRange range;
    std::vector<std::string> columns;
    // Each exactly as long as `columns`.
    std::vector<std::vector<std::string>> rows;
    MarkdownTableTheme theme;
    MarkdownTableDisplayPolicy displayPolicy = MarkdownTableDisplayPolicy::fitContainer;
    MarkdownTableTypography typography;

    bool operator==(const MarkdownTableOverlaySignature&) const = default;
};

struct MarkdownTableOverlayModel : MarkdownTableOverlaySignature {
    // The key of the table's overlay: the index of the table's block among the document's
    // top-level blocks, so no two tables of one text share it.
    int64_t id = 0;

    const MarkdownTableOverlaySignature& signature() const { return *this; }

    bool operator==(const MarkdownTableOverlayModel&) const = default;
};

} // namespace tolvin::desktop
