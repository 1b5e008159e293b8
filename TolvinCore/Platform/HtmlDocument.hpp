// A whole HTML page parsed as a browser would parse it (html, head and body always
// exist), owning its node tree; the stand-in for a DOM that scripts never touch.
#pragma once

#include "Platform/HtmlNode.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class HtmlDocument {
public:
    // Elements nested deeper than this are attached at this depth, as browsers do, so
    // hostile nesting cannot exhaust the stack of the tree's recursive walks.
    static constexpr size_t maximumDepth = 512;

    // Never fails: malformed markup is repaired by the HTML parsing rules.
    static HtmlDocument parse(std::string_view html);
    // The nodes that `html` gives when parsed inside a body element, placed in the body
    // of an otherwise empty document ("<html>", "<head>" and "<body>" tags are ignored).
    static HtmlDocument parseBodyFragment(std::string_view html);
    // The nodes that `html` gives when parsed as the contents of a `contextTag` element,
    // ready to be appended to one (an unknown tag name parses as inside a body).
    static std::vector<std::unique_ptr<HtmlNode>> parseFragment(std::string_view html, std::string_view contextTag);

    HtmlDocument(HtmlDocument&&) noexcept = default;
    HtmlDocument& operator=(HtmlDocument&&) noexcept = default;

    HtmlNode& root() const { return *m_root; }
    HtmlNode* documentElement() const;
    HtmlNode* head() const;
    // The body element (or a frameset in its place); null only after removal.
    HtmlNode* body() const;
    // The text of the first title element; empty without one.
    std::string title() const;

    std::vector<HtmlNode*> select(std::string_view selector) const { return m_root->select(selector); }
    HtmlNode* selectFirst(std::string_view selector) const { return m_root->selectFirst(selector); }

    // Takes the node out of the tree. It stays alive until the document goes, so earlier
    // selection results (even nodes inside it) remain safe to touch; removing a node that
    // is already out does nothing.
    void remove(HtmlNode& node);

    // The whole page: the doctype when the source had one, then the tree.
    std::string html() const;

private:
    HtmlDocument() = default;

    std::unique_ptr<HtmlNode> m_root;
    std::string m_doctypeName;
    bool m_hasDoctype = false;
    std::vector<std::unique_ptr<HtmlNode>> m_removed;
};

} // namespace tolvin
