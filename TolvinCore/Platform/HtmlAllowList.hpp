// The elements, attributes, URL schemes and enforced attributes that untrusted HTML may
// keep, and the cleaner that reduces markup to them.
#pragma once

#include "Platform/HtmlNode.hpp"

#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin {

class HtmlAllowList {
public:
    // Text formatting and lists: a, b, blockquote, br, cite, code, dd, dl, dt, em, i, li,
    // ol, p, pre, q, small, span, strike, strong, sub, sup, u, ul; "href" on a (ftp, http,
    // https, mailto), "cite" on blockquote (http, https) and on q; every a gets
    // rel="nofollow".
    static HtmlAllowList basic();

    HtmlAllowList& addTags(std::initializer_list<std::string_view> tags);
    HtmlAllowList& addAttributes(std::string_view tag, std::initializer_list<std::string_view> attributes);
    // An attribute with schemes survives only when its value starts with one of them
    // followed by ":", ignoring case; relative addresses lose it.
    HtmlAllowList& addProtocols(std::string_view tag, std::string_view attribute, std::initializer_list<std::string_view> protocols);
    HtmlAllowList& addEnforcedAttribute(std::string_view tag, std::string_view attribute, std::string_view value);

    // `bodyHtml` parsed as the contents of a body element and written back with only what
    // the list allows. Other elements go while their text and allowed descendants stay in
    // place; comments and the contents of script and style elements go.
    std::string clean(std::string_view bodyHtml) const;

private:
    bool isAllowed(const HtmlNode& element) const;
    std::vector<HtmlAttribute> allowedAttributes(const HtmlNode& element) const;
    bool hasAllowedProtocol(const std::string& tag, const HtmlAttribute& attribute) const;
    void copyAllowedChildren(const HtmlNode& source, HtmlNode& destination) const;

    std::set<std::string, std::less<>> m_tags;
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> m_attributes;
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> m_protocols;
    std::map<std::string, std::vector<HtmlAttribute>, std::less<>> m_enforcedAttributes;
};

} // namespace tolvin
