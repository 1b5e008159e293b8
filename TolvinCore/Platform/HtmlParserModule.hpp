// gumbo behind HtmlDocument. It lives in the module libTolvinHtml.so, loaded on the first
// page parsed.
#pragma once

#include "Platform/HtmlNode.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class HtmlParserModule {
public:
    virtual ~HtmlParserModule() = default;

    // Parses a whole page into `root` (a document node) and reports its doctype.
    virtual void parseDocument(std::string_view html, HtmlNode& root, std::string& doctypeName, bool& hasDoctype) const = 0;
    // HtmlDocument::parseFragment.
    virtual std::vector<std::unique_ptr<HtmlNode>> parseFragment(std::string_view html, std::string_view contextTag) const = 0;
};

// The module's entry, `const HtmlParserModule* tolvinHtmlParser()`.
inline constexpr std::string_view htmlParserEntrySymbol = "tolvinHtmlParser";
inline constexpr std::string_view htmlParserModuleEnvKey = "TOLVIN_HTML_MODULE";
inline constexpr std::string_view htmlParserModuleFileName = "libTolvinHtml.so";

} // namespace tolvin
