/*
 * Parses the page, strips it in place and writes it back as HTML. The order in cleanForLLM
 * matters: the head's image preload hints are serialised before the removal loop, because that
 * loop deletes link elements, and are parsed back in once it is done. Attribute pruning and
 * empty-node pruning then run on the body only, so the restored hints in the head keep their href
 * and are not dropped as empty elements.
 */
#include "Data/Capture/HTMLLLMCleaner.hpp"

#include "Platform/HtmlDocument.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace tolvin {

namespace {

// Each entry is run as a selector of its own, so a form that survives because it holds an image
// still loses its inputs and buttons when their own entries come up.
constexpr std::array removableSelectors {
    std::string_view("script"), std::string_view("style"), std::string_view("noscript"), std::string_view("template"),
    std::string_view("iframe"), std::string_view("canvas"), std::string_view("svg"), std::string_view("object"),
    std::string_view("embed"), std::string_view("link"), std::string_view("form"), std::string_view("input"),
    std::string_view("button"), std::string_view("select"), std::string_view("option"), std::string_view("textarea"),
};

// A tag without an entry here keeps nothing but "class"; img never reaches this table's rules,
// since pruneAttributes gives it an empty work list.
const std::map<std::string, std::set<std::string>, std::less<>>& allowedAttributesByTag()
{
    static const std::map<std::string, std::set<std::string>, std::less<>> allowed {
        { "a", { "href", "title" } },
        { "source", { "src", "srcset", "type", "media" } },
        { "video", { "src", "poster" } },
        { "audio", { "src" } },
    };
    return allowed;
}

bool containsImageElement(const HtmlNode& element)
{
    return element.selectFirst("img") != nullptr;
}

// The head's `<link rel="preload" as="image">` hints, serialised, each once.
std::vector<std::string> captureHeadImagePreloadLinks(const HtmlDocument& document)
{
    std::vector<std::string> links;
    for (const HtmlNode* link : document.select("head link")) {
        const std::string rel = unicode::lowercased(link->attribute("rel"));
        const std::string as = unicode::lowercased(link->attribute("as"));
        // rel can hold several words, so "preload" is searched for inside it, while as must be
        // exactly "image".
        if (rel.find("preload") == std::string::npos || as != "image")
            continue;
        if (!link->hasAttribute("href") && !link->hasAttribute("imagesrcset"))
            continue;
        // Kept as text rather than as a node pointer, because the node itself is removed from the
        // document before the hint is put back.
        std::string html = link->outerHtml();
        if (std::ranges::find(links, html) == links.end())
            links.push_back(std::move(html));
    }
    return links;
}

void restoreHeadImagePreloadLinks(const std::vector<std::string>& links, HtmlDocument& document)
{
    HtmlNode* head = document.head();
    if (!head)
        return;
    for (const auto& link : links) {
        for (auto& node : HtmlDocument::parseFragment(link, "head"))
            head->appendChild(std::move(node));
    }
}

void removeSelectorMatchesSafely(std::string_view selector, HtmlDocument& document)
{
    for (HtmlNode* element : document.select(selector)) {
        if (!containsImageElement(*element))
            document.remove(*element);
    }
}

// Every element of the subtree, `element` included, keeps only its allowed attributes.
void pruneAttributes(HtmlNode& element)
{
    const auto allowed = allowedAttributesByTag().find(element.tagName());
    // A copy, so that removing attributes from the element does not disturb the loop over them.
    const std::vector<HtmlAttribute> attributes = element.tagName() == "img" ? std::vector<HtmlAttribute>() : element.attributes();
    for (const auto& attribute : attributes) {
        const std::string name = unicode::lowercased(attribute.name);
        // The comparison uses the lowercased name, but the removal below passes the name as it is
        // written in the element.
        const bool isAllowed = name == "class" || (allowed != allowedAttributesByTag().end() && allowed->second.contains(name));
        if (!isAllowed)
            element.removeAttribute(attribute.name);
    }
    for (HtmlNode* child : element.childElements())
        pruneAttributes(*child);
}

// Children before parents, so a parent left with nothing goes too.
void pruneEmptyNodes(HtmlNode& element, HtmlDocument& document)
{
    // In a div holding a p holding an empty span, the span goes first, which leaves the p without
    // children, and then the div.
    for (HtmlNode* child : element.childElements())
        pruneEmptyNodes(*child, document);
    const std::string& tag = element.tagName();
    if (tag == "img" || tag == "body" || tag == "html")
        return;
    // Only direct text is checked, since deeper text shows up as a surviving child. Attributes do
    // not count, so a br is dropped as well.
    const bool isKept = containsImageElement(element) || !unicode::trimmingWhitespace(element.ownText()).empty() || !element.childElements().empty();
    if (!isKept)
        document.remove(element);
}

} // namespace

std::string HTMLLLMCleaner::cleanForLLM(std::string_view html)
{
    if (unicode::trimmingWhitespace(html).empty())
        return std::string(html);
    HtmlDocument document = HtmlDocument::parse(html);
    const std::vector<std::string> preloadLinks = captureHeadImagePreloadLinks(document);
    for (const auto selector : removableSelectors)
        removeSelectorMatchesSafely(selector, document);
    // Must follow the loop, whose "link" entry would otherwise delete the hints again.
    restoreHeadImagePreloadLinks(preloadLinks, document);
    if (HtmlNode* body = document.body()) {
        pruneAttributes(*body);
        pruneEmptyNodes(*body, document);
    }
    return document.html();
}

} // namespace tolvin
