/*
 * Cleans a page against an allow-list, collects the link targets from the cleaned markup, and
 * reduces that markup to one line of text. The same text is then returned in two forms: still
 * escaped and wrapped in a body element, and unescaped as plain text. Both end with the same links
 * in the same order, escaped for the first form and raw for the second.
 */
#include "Data/Capture/HTMLSanitizer.hpp"

#include "Platform/HtmlAllowList.hpp"
#include "Platform/HtmlDocument.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <array>
#include <set>
#include <utility>
#include <vector>

namespace tolvin {

namespace {

// The extra span attributes must be listed here because extractLinks reads "the_link" and
// "data-link" from markup that has already been cleaned.
const HtmlAllowList& customWhitelist()
{
    static const HtmlAllowList list = [] {
        HtmlAllowList allowList = HtmlAllowList::basic();
        allowList.addAttributes("span", { "id", "class", "the_link", "data-link" });
        return allowList;
    }();
    return list;
}

const Regex& whitespaceRun()
{
    static const Regex pattern = Regex::fixed(R"(\s+)");
    return pattern;
}

// The search resumes behind the inserted text, so a replacement that contains the target is not
// replaced again. The target must not be empty, or the loop would never end.
std::string replacingAll(std::string text, std::string_view target, std::string_view replacement)
{
    size_t position = 0;
    while ((position = text.find(target, position)) != std::string::npos) {
        text.replace(position, target.size(), replacement);
        position += replacement.size();
    }
    return text;
}

// The set answers whether a link was seen, the vector keeps the order. The three passes run one
// after another, so every href comes before the first "the_link" value wherever the two stand on
// the page.
std::vector<std::string> extractLinks(std::string_view cleanedHTML)
{
    const HtmlDocument document = HtmlDocument::parse(cleanedHTML);
    std::vector<std::string> links;
    std::set<std::string, std::less<>> seen;
    const auto collect = [&](std::string_view selector, std::string_view attr) {
        for (const HtmlNode* element : document.select(selector)) {
            std::string link = unicode::trimmingWhitespace(element->attribute(attr));
            if (!link.empty() && seen.insert(link).second)
                links.push_back(std::move(link));
        }
    };
    collect("a[href]", "href");
    collect("[the_link]", "the_link");
    collect("[data-link]", "data-link");
    return links;
}

// Dropping the spaces beside tags joins no words, because plainText later puts a space in place of
// each tag: "<p>Hi  <b>you</b></p>" becomes "<p>Hi<b>you</b></p>" here and "Hi you" there.
std::string collapseWhitespace(std::string_view html)
{
    std::string collapsed = whitespaceRun().replacingMatches(html, " ");
    collapsed = replacingAll(std::move(collapsed), "> ", ">");
    collapsed = replacingAll(std::move(collapsed), " <", "<");
    return unicode::trimmingWhitespace(collapsed);
}

std::string appendLinks(std::string text, const std::vector<std::string>& links)
{
    if (links.empty())
        return text;
    std::string joined;
    for (const auto& link : links) {
        if (!joined.empty())
            joined += ' ';
        joined += link;
    }
    if (text.empty())
        return joined;
    return text + " " + joined;
}

std::string wrapIfNeeded(std::string_view html)
{
    std::string trimmed = unicode::trimmingWhitespace(html);
    if (unicode::lowercased(trimmed).starts_with("<body"))
        return trimmed;
    return "<body>\n" + trimmed + "\n</body>";
}

// Text the way the serializer writes it, which escapes exactly these four.
std::string unescapedText(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, char>, 4> escapes { {
        { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' },
    } };
    std::string out;
    out.reserve(text.size());
    // One pass from left to right, so no result is decoded twice: "&amp;lt;" yields "&" and then
    // the plain characters "lt;", which gives "&lt;" and not "<". Any other reference is copied as
    // written.
    for (size_t index = 0; index < text.size();) {
        bool replaced = false;
        for (const auto& [escape, character] : escapes) {
            if (text.substr(index).starts_with(escape)) {
                out += character;
                index += escape.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[index++];
    }
    return out;
}

// Goes through the serializer so that links are escaped by the same rules as the page text they
// are appended to; "a=1&b=2" becomes "a=1&amp;b=2".
std::string escapedText(std::string_view text)
{
    return HtmlNode::makeText(std::string(text))->outerHtml();
}

} // namespace

std::string HTMLSanitizer::plainText(std::string_view from)
{
    // Expects markup whose text has "<" escaped; in a raw "a < b > c" the middle would be taken
    // for a tag, leaving "a c".
    static const Regex tag = Regex::fixed(R"(<[^>]+>)");
    const std::string spaced = tag.replacingMatches(from, " ");
    return unicode::trimmingWhitespace(whitespaceRun().replacingMatches(spaced, " "));
}

SanitizedHTML HTMLSanitizer::sanitize(std::string_view html)
{
    const std::string cleaned = customWhitelist().clean(html);
    const std::vector<std::string> links = extractLinks(cleaned);
    // The cleaned page's text still holds the serializer's escapes, which is what the
    // body needs; the plain text and the links are escaped or unescaped to match.
    const std::string escaped = plainText(collapseWhitespace(cleaned));
    std::vector<std::string> escapedLinks;
    for (const auto& link : links)
        escapedLinks.push_back(escapedText(link));
    return {
        .html = wrapIfNeeded(appendLinks(escaped, escapedLinks)),
        .text = appendLinks(unescapedText(escaped), links),
    };
}

} // namespace tolvin
