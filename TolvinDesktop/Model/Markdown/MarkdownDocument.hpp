// Markdown parsed by cmark-gfm into its syntax tree, behind a thin wrapper: node kinds
// compared as kinds (a task item is a list item, whatever name its extension gives it),
// cmark's own source positions, and the few fields the renderers read.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

struct cmark_node;

namespace tolvin::desktop {

enum class MarkdownNodeKind {
    document,
    blockQuote,
    list,
    item,
    codeBlock,
    htmlBlock,
    paragraph,
    heading,
    thematicBreak,
    table,
    tableRow,
    tableCell,
    text,
    softBreak,
    lineBreak,
    code,
    htmlInline,
    emphasis,
    strong,
    link,
    image,
    strikethrough,
    // Footnotes and custom nodes, which the application's parse settings never make.
    other,
};

enum class MarkdownListType { none, bullet, ordered };

// A node of a parsed document; valid while the document lives.
class MarkdownNode {
public:
    class Children;

    explicit MarkdownNode(cmark_node* node) : m_node(node) { }

    MarkdownNodeKind kind() const;

    // cmark's positions: lines and columns from 1, columns counting UTF-8 bytes, the end
    // column that of the node's last byte (0 or less for some empty nodes).
    int64_t startLine() const;
    int64_t startColumn() const;
    int64_t endLine() const;
    int64_t endColumn() const;

    // 1 to 6 for a heading, 0 otherwise.
    int headingLevel() const;
    MarkdownListType listType() const;
    // An ordered list's first number (1 for other nodes).
    int64_t listStart() const;
    // A link's or an image's destination; empty for other nodes.
    std::string_view url() const;
    // The text of a text, code, code block or HTML node; empty for other nodes.
    std::string_view literal() const;
    // Whether a table row is the table's header row.
    bool isTableHeaderRow() const;
    // The texts of the node's text and code descendants, joined.
    std::string plainText() const;

    std::optional<MarkdownNode> parent() const;
    Children children() const;

    // Visits the node and its descendants in document order: each node with children
    // when entering and again when leaving it, each leaf once (entering). Keeps no stack
    // of calls, so nesting may be as deep as the text makes it.
    void walk(const std::function<void(const MarkdownNode& node, bool entering)>& visit) const;
    // The node written back as CommonMark.
    std::string commonMark() const;

    bool operator==(const MarkdownNode&) const = default;

private:
    cmark_node* m_node;
};

class MarkdownNode::Children {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MarkdownNode;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = MarkdownNode;

        Iterator() = default;
        explicit Iterator(cmark_node* node) : m_node(node) { }
        MarkdownNode operator*() const { return MarkdownNode(m_node); }
        Iterator& operator++();
        Iterator operator++(int)
        {
            auto previous = *this;
            ++*this;
            return previous;
        }
        bool operator==(const Iterator&) const = default;

    private:
        cmark_node* m_node = nullptr;
    };

    explicit Children(cmark_node* parent) : m_parent(parent) { }
    Iterator begin() const;
    Iterator end() const { return Iterator(); }

private:
    cmark_node* m_parent;
};

class MarkdownDocument {
public:
    // Parses with the settings of the application's markdown views: the table,
    // strikethrough and task-list extensions, smart punctuation, source positions.
    static MarkdownDocument parse(std::string_view text);
    // Plain CommonMark: no extensions, punctuation as typed, no source positions.
    static MarkdownDocument parseCommonMark(std::string_view text);
    // `text` with every ill-formed UTF-8 sequence and every NUL as U+FFFD: cmark reads them
    // so (moving the columns after them), and no text view holds them.
    static std::string wellFormedSource(std::string_view text);

    MarkdownDocument(MarkdownDocument&& other) noexcept;
    MarkdownDocument& operator=(MarkdownDocument&& other) noexcept;
    MarkdownDocument(const MarkdownDocument&) = delete;
    MarkdownDocument& operator=(const MarkdownDocument&) = delete;
    ~MarkdownDocument();

    MarkdownNode root() const { return MarkdownNode(m_root); }
    // The document as HTML, without raw HTML (each piece becomes a comment saying it was
    // left out) and without link destinations of the javascript:, vbscript:, file: and
    // data: schemes (images of some data: types excepted).
    std::string html() const;

private:
    explicit MarkdownDocument(cmark_node* root) : m_root(root) { }

    cmark_node* m_root = nullptr;
};

} // namespace tolvin::desktop
