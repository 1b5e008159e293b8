// Builds a research-paper preview from a crawled page by fixed rules, without an LLM:
// pages that carry scholarly citation meta tags or are HTML renderings of LaTeX papers.
// Also decides when such a preview should replace one obtained elsewhere. Pure.
#pragma once

#include "Data/Model/LinkPreviewModels.hpp"
#include "Data/Model/NormalizedPayload.hpp"

#include <optional>

namespace tolvin {

struct LinkPreviewMetadataExtractor {
    LinkPreviewMetadataExtractor() = delete;

    // Category `research` with title, abstract, authors, venue, date, DOI, affiliation,
    // arXiv identifier, code link, article links and ranked images; nothing for any
    // other kind of page. `sanitizedHTML` holds the page sanitised, never its raw HTML.
    static std::optional<LinkPreview> preview(const NormalizedPayload& from);

    // True when `extractedPreview` carries clearly more than `over`: a generic current
    // preview loses to any richer one, the same category needs three points more, two
    // different specific categories never swap.
    static bool shouldPreferExtractedPreview(const LinkPreview& over, const LinkPreview& extractedPreview);

    // The extracted preview of the page when it should replace `preview`, else `preview`.
    static LinkPreview reconciledPreview(const LinkPreview& preview, const NormalizedPayload& with);
};

} // namespace tolvin
