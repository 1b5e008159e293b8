/*
 * Reduces HTML to configured tags and attributes by building a new tree instead of editing the
 * parsed one, so whatever is not copied is absent from the output. clean parses the text,
 * copyAllowedChildren walks the result recursively, allowedAttributes filters each copied element,
 * and the new tree is written out. The add methods store names in lower case because the lookups
 * compare exactly. They return the list itself so that calls can be chained.
 */
#include "Platform/HtmlAllowList.hpp"

#include "Platform/HtmlDocument.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

HtmlAllowList HtmlAllowList::basic()
{
    HtmlAllowList list;
    list.addTags({ "a", "b", "blockquote", "br", "cite", "code", "dd", "dl", "dt", "em", "i", "li", "ol", "p", "pre", "q",
            "small", "span", "strike", "strong", "sub", "sup", "u", "ul" })
        .addAttributes("a", { "href" })
        .addAttributes("blockquote", { "cite" })
        .addAttributes("q", { "cite" })
        .addProtocols("a", "href", { "ftp", "http", "https", "mailto" })
        .addProtocols("blockquote", "cite", { "http", "https" })
        .addEnforcedAttribute("a", "rel", "nofollow");
    return list;
}

HtmlAllowList& HtmlAllowList::addTags(std::initializer_list<std::string_view> tags)
{
    for (const auto tag : tags)
        m_tags.insert(unicode::lowercased(tag));
    return *this;
}

HtmlAllowList& HtmlAllowList::addAttributes(std::string_view tag, std::initializer_list<std::string_view> attributes)
{
    // Repeated calls for a tag extend the same set. This does not allow the tag itself: without
    // addTags the element is dropped and its attributes are never looked at.
    auto& allowed = m_attributes[unicode::lowercased(tag)];
    for (const auto attribute : attributes)
        allowed.insert(unicode::lowercased(attribute));
    return *this;
}

HtmlAllowList& HtmlAllowList::addProtocols(std::string_view tag, std::string_view attribute, std::initializer_list<std::string_view> protocols)
{
    // Schemes only narrow what addAttributes permits. Once this entry exists, even with an empty
    // list, a value matching none of its schemes is dropped.
    auto& allowed = m_protocols[{ unicode::lowercased(tag), unicode::lowercased(attribute) }];
    for (const auto protocol : protocols)
        allowed.push_back(unicode::lowercased(protocol));
    return *this;
}

HtmlAllowList& HtmlAllowList::addEnforcedAttribute(std::string_view tag, std::string_view attribute, std::string_view value)
{
    m_enforcedAttributes[unicode::lowercased(tag)].push_back({ unicode::lowercased(attribute), std::string(value) });
    return *this;
}

std::string HtmlAllowList::clean(std::string_view bodyHtml) const
{
    const HtmlDocument source = HtmlDocument::parseBodyFragment(bodyHtml);
    // The wrapper only collects the copies; innerHtml leaves its own tags out of the result.
    const auto cleaned = HtmlNode::makeElement("body");
    if (const HtmlNode* body = source.body())
        copyAllowedChildren(*body, *cleaned);
    return cleaned->innerHtml();
}

bool HtmlAllowList::isAllowed(const HtmlNode& element) const
{
    return m_tags.contains(element.tagName());
}

// Copies the allowed parts of the children of `source`, in order, to the end of `destination`.
// `source` itself is not copied: the caller has already decided about it.
void HtmlAllowList::copyAllowedChildren(const HtmlNode& source, HtmlNode& destination) const
{
    // Script and style contents are program text, not page text.
    const bool isProgramText = (source.hasTagName("script") || source.hasTagName("style")) && !isAllowed(source);
    for (const auto& child : source.children()) {
        switch (child->type()) {
        case HtmlNode::Type::text:
            if (!isProgramText)
                destination.appendChild(HtmlNode::makeText(child->nodeText()));
            break;
        case HtmlNode::Type::element:
            if (!isAllowed(*child)) {
                // The children go straight to the same destination, so with div not allowed and b
                // allowed, "<div>x<b>y</b></div>" becomes "x<b>y</b>".
                copyAllowedChildren(*child, destination);
                break;
            }
            {
                auto copy = HtmlNode::makeElement(child->tagName(), allowedAttributes(*child));
                // The copy is filled first, since the move below leaves `copy` null.
                copyAllowedChildren(*child, *copy);
                destination.appendChild(std::move(copy));
            }
            break;
        case HtmlNode::Type::comment:
        case HtmlNode::Type::document:
            break;
        }
    }
}

// Kept attributes stay in source order and enforced ones follow. An element gets its enforced
// attributes even if it had none, so under basic() a bare "<a>" becomes "<a rel="nofollow">".
std::vector<HtmlAttribute> HtmlAllowList::allowedAttributes(const HtmlNode& element) const
{
    std::vector<HtmlAttribute> kept;
    const auto allowed = m_attributes.find(element.tagName());
    if (allowed != m_attributes.end()) {
        for (const auto& attribute : element.attributes()) {
            if (allowed->second.contains(unicode::lowercased(attribute.name)) && hasAllowedProtocol(element.tagName(), attribute))
                kept.push_back({ unicode::lowercased(attribute.name), attribute.value });
        }
    }
    const auto enforced = m_enforcedAttributes.find(element.tagName());
    if (enforced == m_enforcedAttributes.end())
        return kept;
    for (const auto& attribute : enforced->second) {
        // Removing the old entry first avoids a duplicate attribute and lets the enforced value
        // win. If one name is enforced twice, the later value stays.
        std::erase_if(kept, [&](const HtmlAttribute& existing) { return existing.name == attribute.name; });
        kept.push_back(attribute);
    }
    return kept;
}

bool HtmlAllowList::hasAllowedProtocol(const std::string& tag, const HtmlAttribute& attribute) const
{
    const auto protocols = m_protocols.find({ tag, unicode::lowercased(attribute.name) });
    // No entry means that no scheme was demanded for this attribute, so any value passes.
    if (protocols == m_protocols.end())
        return true;
    const std::string value = unicode::lowercased(attribute.value);
    return std::ranges::any_of(protocols->second, [&](const std::string& protocol) {
        return value.starts_with(protocol) && value.size() > protocol.size() && value[protocol.size()] == ':';
    });
}

} // namespace tolvin
