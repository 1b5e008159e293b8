// Turns a browser extension's page capture into the crawled-page record link previews
// are built from: the captured HTML goes through the document-tree extractor, and the
// images (the extension's picks, then the page's own) are narrowed to the family of
// images that shows the page's subject. Pure and reentrant; never fails.
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Data/Model/NormalizedPayload.hpp"

#include <optional>
#include <string>

namespace tolvin {

struct BrowserPayloadNormalizer {
    BrowserPayloadNormalizer() = delete;

    // Reads the payload's normalised address, HTML, picked images and selection text.
    // Absent when the HTML is missing or blank, or when neither the payload's address
    // nor `fallbackURLString` (normalised) parses as a URL.
    static std::optional<NormalizedPayload> normalizedPayload(const BrowserIngestionPayload& from,
        const std::optional<std::string>& fallbackURLString = std::nullopt);
};

} // namespace tolvin
