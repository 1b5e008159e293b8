// One node of a parsed HTML tree (the document, an element, text or a comment), with
// attribute access, text extraction, selector queries, editing and serialisation.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class HtmlSelector;

struct HtmlAttribute {
    // Lower case for HTML elements; namespaced attributes keep their prefix ("xlink:href").
    std::string name;
    std::string value;
    bool operator==(const HtmlAttribute&) const = default;
};

class HtmlNode {
public:
    enum class Type { document, element, text, comment };

    static std::unique_ptr<HtmlNode> makeDocument();
    static std::unique_ptr<HtmlNode> makeElement(std::string tagName, std::vector<HtmlAttribute> attributes = {});
    static std::unique_ptr<HtmlNode> makeText(std::string text);
    static std::unique_ptr<HtmlNode> makeComment(std::string text);

    HtmlNode(const HtmlNode&) = delete;
    HtmlNode& operator=(const HtmlNode&) = delete;

    Type type() const { return m_type; }
    bool isElement() const { return m_type == Type::element; }
    // An element's name in lower case; empty for other nodes.
    const std::string& tagName() const { return m_name; }
    bool hasTagName(std::string_view name) const;
    // The characters of a text or comment node, references already decoded.
    const std::string& nodeText() const { return m_text; }

    // Attribute names compare without regard to case.
    const std::vector<HtmlAttribute>& attributes() const { return m_attributes; }
    bool hasAttribute(std::string_view name) const;
    // The value as written (references decoded); empty when the element lacks it.
    std::string attribute(std::string_view name) const;
    void removeAttribute(std::string_view name);
    // The "class" attribute split at white space.
    std::vector<std::string> classNames() const;

    HtmlNode* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<HtmlNode>>& children() const { return m_children; }
    std::vector<HtmlNode*> childElements() const;
    void appendChild(std::unique_ptr<HtmlNode> child);
    // Takes the node out of its parent and hands it over; null for a node without one.
    std::unique_ptr<HtmlNode> detach();
    // Takes every child out of this node and hands them over, in order.
    std::vector<std::unique_ptr<HtmlNode>> takeChildren();

    // The text of the node and its descendants, as a reader sees it: white-space runs
    // become one space, block elements and line breaks separate words, script and style
    // contents are left out, and the ends are trimmed.
    std::string text() const;
    // Only the text nodes directly inside this one, joined as written: for a script or
    // style element, its raw contents.
    std::string ownText() const;

    // Matching elements strictly below this node, in document order, each once. A
    // selector that does not parse matches nothing.
    std::vector<HtmlNode*> select(std::string_view selector) const;
    std::vector<HtmlNode*> select(const HtmlSelector& selector) const;
    HtmlNode* selectFirst(std::string_view selector) const;

    // HTML of the node itself and of its contents. Text escapes "&", "<" and ">";
    // attribute values escape "&", "\"", "<" and ">"; script and style contents are
    // written raw; nothing else is encoded.
    std::string outerHtml() const;
    std::string innerHtml() const;

private:
    explicit HtmlNode(Type type) : m_type(type) { }

    void appendOuterHtml(std::string& out) const;
    void appendInnerHtml(std::string& out) const;
    void appendReadableText(std::string& out) const;
    template<typename Visitor>
    void forEachDescendantElement(Visitor&& visit) const;

    Type m_type;
    std::string m_name;
    std::string m_text;
    std::vector<HtmlAttribute> m_attributes;
    HtmlNode* m_parent = nullptr;
    std::vector<std::unique_ptr<HtmlNode>> m_children;
};

} // namespace tolvin
