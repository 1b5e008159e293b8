// Reads one page's document tree into its metadata, favicons, visible text, meta tags,
// ranked image candidates and inline-style background images. Pure; never fails.
#pragma once

#include "Data/Capture/ExtractedContent.hpp"
#include "Platform/Url.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class HtmlDocument;

class HTMLContentExtractor {
public:
    HTMLContentExtractor() = delete;

    // Addresses resolve against `baseURL`; a base element inside the page is not consulted.
    static ExtractedContent extract(std::string_view from, const Url& baseURL);

private:
    // Both read the document after its body lost its script, style and noscript elements.
    static std::vector<ExtractedImage> extractAllImages(const HtmlDocument& document, const Url& baseURL);
    static std::vector<std::string> extractBackgroundImages(const HtmlDocument& document, const Url& baseURL);
};

} // namespace tolvin
