/*
 * Implements an owning tree of HTML nodes and the walks over it. Parents own their children
 * through unique_ptr and children point back with a plain pointer; appendChild, detach and
 * takeChildren keep the two in step. Text extraction, selection and serialisation are depth-first
 * recursions in document order. Lookups by tag or attribute name ignore ASCII case, but the
 * element tables below are compared exactly and so rely on lower-case tag names.
 */
#include "Platform/HtmlNode.hpp"

#include "Platform/HtmlSelector.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace tolvin {

namespace {

// Only A to Z are folded, whatever the locale; other bytes, including those of UTF-8 sequences,
// must match exactly. Texts of different lengths are unequal.
bool equalsIgnoringASCIICase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// A no-break space is not in this set, so it survives in extracted text and does not split class
// names.
bool isHtmlWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

template<size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names)
{
    return std::ranges::find(names, name) != names.end();
}

// Elements written as a start tag alone. A child appended to one of them would not show up in the
// serialised HTML.
constexpr std::array voidElements {
    std::string_view("area"), std::string_view("base"), std::string_view("basefont"), std::string_view("bgsound"),
    std::string_view("br"), std::string_view("col"), std::string_view("embed"), std::string_view("frame"),
    std::string_view("hr"), std::string_view("img"), std::string_view("input"), std::string_view("keygen"),
    std::string_view("link"), std::string_view("meta"), std::string_view("param"), std::string_view("source"),
    std::string_view("track"), std::string_view("wbr"),
};

// Elements whose contents the parser reads as raw text; they are written back unescaped.
constexpr std::array rawTextElements {
    std::string_view("script"), std::string_view("style"), std::string_view("xmp"), std::string_view("iframe"),
    std::string_view("noembed"), std::string_view("noframes"), std::string_view("plaintext"),
};

// Elements that start a new line for a reader, so their text never runs into a neighbour's.
constexpr std::array blockElements {
    std::string_view("address"), std::string_view("article"), std::string_view("aside"), std::string_view("blockquote"),
    std::string_view("body"), std::string_view("br"), std::string_view("caption"), std::string_view("dd"),
    std::string_view("details"), std::string_view("dialog"), std::string_view("div"), std::string_view("dl"),
    std::string_view("dt"), std::string_view("fieldset"), std::string_view("figcaption"), std::string_view("figure"),
    std::string_view("footer"), std::string_view("form"), std::string_view("h1"), std::string_view("h2"),
    std::string_view("h3"), std::string_view("h4"), std::string_view("h5"), std::string_view("h6"),
    std::string_view("head"), std::string_view("header"), std::string_view("hgroup"), std::string_view("hr"),
    std::string_view("html"), std::string_view("legend"), std::string_view("li"), std::string_view("main"),
    std::string_view("menu"), std::string_view("nav"), std::string_view("ol"), std::string_view("option"),
    std::string_view("p"), std::string_view("pre"), std::string_view("section"), std::string_view("summary"),
    std::string_view("table"), std::string_view("tbody"), std::string_view("td"), std::string_view("tfoot"),
    std::string_view("th"), std::string_view("thead"), std::string_view("title"), std::string_view("tr"),
    std::string_view("ul"),
};

// Each source character is looked at once, so the "&" of an entity just written is not escaped
// again. The text "&lt;" becomes "&amp;lt;", which parses back to the same text.
void appendEscaped(std::string& out, std::string_view text, bool isAttribute)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            out += isAttribute ? "&quot;" : "\"";
            break;
        default: out += c;
        }
    }
}

// Keeps `out` from starting with a space or holding two in a row. Both white space in the text and
// block boundaries go through here, so they merge into one space.
void ensureSeparated(std::string& out)
{
    if (!out.empty() && out.back() != ' ')
        out += ' ';
}

// The state lives in `out`, so white space also collapses across nodes: "a " followed by " b" from
// another node gives "a b".
void appendCollapsed(std::string& out, std::string_view text)
{
    for (const char c : text) {
        if (isHtmlWhitespace(c))
            ensureSeparated(out);
        else
            out += c;
    }
}

} // namespace

std::unique_ptr<HtmlNode> HtmlNode::makeDocument()
{
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<HtmlNode>(new HtmlNode(Type::document));
}

// The name is stored as given. Pass it in lower case, or the void, raw-text, block and script
// checks will not recognise it.
std::unique_ptr<HtmlNode> HtmlNode::makeElement(std::string tagName, std::vector<HtmlAttribute> attributes)
{
    std::unique_ptr<HtmlNode> node(new HtmlNode(Type::element));
    node->m_name = std::move(tagName);
    node->m_attributes = std::move(attributes);
    return node;
}

std::unique_ptr<HtmlNode> HtmlNode::makeText(std::string text)
{
    std::unique_ptr<HtmlNode> node(new HtmlNode(Type::text));
    node->m_text = std::move(text);
    return node;
}

std::unique_ptr<HtmlNode> HtmlNode::makeComment(std::string text)
{
    std::unique_ptr<HtmlNode> node(new HtmlNode(Type::comment));
    node->m_text = std::move(text);
    return node;
}

bool HtmlNode::hasTagName(std::string_view name) const
{
    return isElement() && equalsIgnoringASCIICase(m_name, name);
}

bool HtmlNode::hasAttribute(std::string_view name) const
{
    return std::ranges::any_of(m_attributes, [&](const HtmlAttribute& attribute) { return equalsIgnoringASCIICase(attribute.name, name); });
}

// The first match wins. A missing attribute and an empty one both give an empty string;
// hasAttribute tells them apart.
std::string HtmlNode::attribute(std::string_view name) const
{
    const auto found = std::ranges::find_if(m_attributes, [&](const HtmlAttribute& attribute) { return equalsIgnoringASCIICase(attribute.name, name); });
    return found == m_attributes.end() ? std::string() : found->value;
}

void HtmlNode::removeAttribute(std::string_view name)
{
    std::erase_if(m_attributes, [&](const HtmlAttribute& attribute) { return equalsIgnoringASCIICase(attribute.name, name); });
}

// Empty pieces are skipped and duplicates are kept: " a  b a " gives "a", "b", "a".
std::vector<std::string> HtmlNode::classNames() const
{
    std::vector<std::string> names;
    std::string current;
    for (const char c : attribute("class")) {
        if (!isHtmlWhitespace(c)) {
            current += c;
            continue;
        }
        if (!current.empty())
            names.push_back(std::move(current));
        // A moved-from string has unspecified contents, so it must be cleared before the next
        // name.
        current.clear();
    }
    // The last name has no white space after it when the value ends there, so it is added here.
    if (!current.empty())
        names.push_back(std::move(current));
    return names;
}

// The pointers are borrowed: the tree still owns the nodes, and the list does not follow later
// edits.
std::vector<HtmlNode*> HtmlNode::childElements() const
{
    std::vector<HtmlNode*> elements;
    for (const auto& child : m_children) {
        if (child->isElement())
            elements.push_back(child.get());
    }
    return elements;
}

// `child` must not be null. Nodes can be neither copied nor moved, so the stored parent address
// holds for as long as the parent lives.
void HtmlNode::appendChild(std::unique_ptr<HtmlNode> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

std::unique_ptr<HtmlNode> HtmlNode::detach()
{
    if (!m_parent)
        return nullptr;
    auto& siblings = m_parent->m_children;
    const auto found = std::ranges::find_if(siblings, [&](const auto& sibling) { return sibling.get() == this; });
    // Ownership has to leave the vector before the erase, which would otherwise destroy this node
    // while its own method is running. The search finds the node because m_parent is only set
    // together with an entry in that parent's children.
    std::unique_ptr<HtmlNode> self = std::move(*found);
    siblings.erase(found);
    m_parent = nullptr;
    return self;
}

std::vector<std::unique_ptr<HtmlNode>> HtmlNode::takeChildren()
{
    // Without this the children would still point here, and a later detach on one would search a
    // list that no longer holds it.
    for (const auto& child : m_children)
        child->m_parent = nullptr;
    return std::exchange(m_children, {});
}

// A text node collapses its own characters, other nodes gather those of their descendants, and a
// comment gives an empty string. From a parent of "<p> a </p><p>b</p>" the walk builds "a b " and
// the trim leaves "a b".
std::string HtmlNode::text() const
{
    std::string out;
    if (m_type == Type::text)
        appendCollapsed(out, m_text);
    else
        appendReadableText(out);
    // Removing one space is enough, since ensureSeparated never writes two in a row.
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Appends to a string shared by the whole recursion, so spacing is decided against whatever came
// before, even from another branch. Inline elements add no space: "a<b>b</b>" reads "ab", while
// "a<br>b" reads "a b".
void HtmlNode::appendReadableText(std::string& out) const
{
    for (const auto& child : m_children) {
        if (child->m_type == Type::text) {
            appendCollapsed(out, child->m_text);
            continue;
        }
        if (!child->isElement() || child->m_name == "script" || child->m_name == "style")
            continue;
        const bool isBlock = isOneOf(child->m_name, blockElements);
        if (isBlock)
            ensureSeparated(out);
        child->appendReadableText(out);
        if (isBlock)
            ensureSeparated(out);
    }
}

std::string HtmlNode::ownText() const
{
    std::string out;
    for (const auto& child : m_children) {
        if (child->m_type == Type::text)
            out += child->m_text;
    }
    return out;
}

// Visits an element before its descendants, which gives document order. The visitor must not add
// or remove children on the way, because the loops iterate over the live vectors. `visit` is
// passed down without forwarding, so one visitor serves the whole walk.
template<typename Visitor>
void HtmlNode::forEachDescendantElement(Visitor&& visit) const
{
    for (const auto& child : m_children) {
        if (!child->isElement())
            continue;
        visit(*child);
        child->forEachDescendantElement(visit);
    }
}

std::vector<HtmlNode*> HtmlNode::select(std::string_view selector) const
{
    const auto parsed = HtmlSelector::parse(selector);
    if (!parsed)
        return {};
    return select(*parsed);
}

std::vector<HtmlNode*> HtmlNode::select(const HtmlSelector& selector) const
{
    std::vector<HtmlNode*> found;
    // Matches are collected before anything is returned, so a caller may edit the tree while going
    // through the list, provided the nodes stay alive.
    forEachDescendantElement([&](HtmlNode& element) {
        if (selector.matches(element, this))
            found.push_back(&element);
    });
    return found;
}

// Document order makes the front entry the first match. The whole subtree is searched even when
// that match comes early.
HtmlNode* HtmlNode::selectFirst(std::string_view selector) const
{
    const auto found = select(selector);
    return found.empty() ? nullptr : found.front();
}

std::string HtmlNode::outerHtml() const
{
    std::string out;
    appendOuterHtml(out);
    return out;
}

std::string HtmlNode::innerHtml() const
{
    std::string out;
    appendInnerHtml(out);
    return out;
}

// Recurses through appendInnerHtml, with every node appending to the same string.
void HtmlNode::appendOuterHtml(std::string& out) const
{
    switch (m_type) {
    case Type::document:
        appendInnerHtml(out);
        return;
    case Type::text:
        // The parent decides: in a script, "a && b" must stay as it is, because a parser decodes
        // no references there. The same node under a p, or detached, is escaped. Going by the
        // parent also makes innerHtml of a script come out raw.
        if (m_parent && m_parent->isElement() && isOneOf(m_parent->m_name, rawTextElements))
            out += m_text;
        else
            appendEscaped(out, m_text, false);
        return;
    case Type::comment:
        out += "<!--";
        out += m_text;
        out += "-->";
        return;
    case Type::element:
        break;
    }
    out += '<';
    out += m_name;
    for (const auto& attribute : m_attributes) {
        out += ' ';
        out += attribute.name;
        // Values are written in double quotes, which is why appendEscaped turns that character
        // into an entity for attributes. An empty value is written as name="".
        out += "=\"";
        appendEscaped(out, attribute.value, true);
        out += '"';
    }
    out += '>';
    // Void elements end here. An end tag would do harm for br, since HTML parsers read "</br>" as
    // another line break.
    if (isOneOf(m_name, voidElements))
        return;
    appendInnerHtml(out);
    out += "</";
    out += m_name;
    out += '>';
}

void HtmlNode::appendInnerHtml(std::string& out) const
{
    for (const auto& child : m_children)
        child->appendOuterHtml(out);
}

} // namespace tolvin
