// Reads a page's raw HTML with regular expressions alone (no document tree, no scripts)
// into a crawled page: the quick path of link previews, safe to run while the slower
// off-screen render of the same link is still under way. Pure; never fails.
#pragma once

#include "Data/Model/NormalizedPayload.hpp"
#include "Platform/Url.hpp"

#include <string>
#include <string_view>

namespace tolvin {

struct StaticHTMLExtractor {
    StaticHTMLExtractor() = delete;

    // Title, summary, site name, language, canonical address, icon, lead image, the
    // page's images (meta images first) and every meta tag; `html` is the input.
    static NormalizedPayload extract(std::string_view from, const Url& baseURL);

    // A rough measure of readable content: visible text and paragraphs, halved for
    // script-heavy pages with at most one body tag.
    static double usefulContentScore(std::string_view html);

    // Character references decoded. The 14 common names keep their plain forms
    // ("&nbsp;" a space, curly quotes straight ones); every other HTML name decodes as
    // the standard says; numeric references decode last, so "&amp;#65;" gives "A".
    static std::string htmlDecoded(std::string_view text);
};

} // namespace tolvin
