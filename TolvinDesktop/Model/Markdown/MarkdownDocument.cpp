/*
 * Feeds text to a cmark parser and keeps the resulting tree in a MarkdownDocument, which owns it
 * and frees it once. Nodes and child iterators are bare pointers into that tree, and url() and
 * literal() return views of its memory, so none of them may outlive the document. The full parse
 * registers the library's extensions and attaches them before feeding text, while the plain
 * CommonMark parse does neither. Rendered text comes back as a cmark allocation that is copied
 * into a string and released. A moved-from document has a null root and is fit only for assignment
 * or destruction.
 */
#include "Model/Markdown/MarkdownDocument.hpp"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include "Platform/Unicode.hpp"
#include "Platform/UTF8.hpp"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The extensions' node kinds, which the library exports but installs no header for.
extern "C" {
extern cmark_node_type CMARK_NODE_TABLE;
extern cmark_node_type CMARK_NODE_TABLE_ROW;
extern cmark_node_type CMARK_NODE_TABLE_CELL;
extern cmark_node_type CMARK_NODE_STRIKETHROUGH;
}

namespace tolvin::desktop {

namespace {

void ensureExtensionsRegistered()
{
    // Registration changes state shared by the whole library, so call_once makes concurrent first
    // parses wait until it is done.
    static std::once_flag once;
    std::call_once(once, [] { cmark_gfm_core_extensions_ensure_registered(); });
}

std::string_view view(const char* text)
{
    // cmark returns null for a field the node does not have, and a string_view must not be built
    // from a null pointer.
    return text ? std::string_view(text) : std::string_view();
}

// The extensions the application parses with, in the order they are attached.
constexpr const char* extensionNames[] = { "table", "strikethrough", "tasklist" };

// A text cmark allocated, handed over as a string.
std::string takeRendered(char* rendered)
{
    std::string text = rendered ? rendered : "";
    // The text is copied before it is released, and it goes back to the allocator it came from:
    // the parsers here use cmark's default one, and rendering allocates with the tree's.
    cmark_get_default_mem_allocator()->free(rendered);
    return text;
}

// In document order, with a stack of its own: nesting may be as deep as the text makes it.
void appendPlainText(cmark_node* root, std::string& out)
{
    std::vector<cmark_node*> stack { root };
    while (!stack.empty()) {
        cmark_node* node = stack.back();
        stack.pop_back();
        const cmark_node_type type = cmark_node_get_type(node);
        // Line breaks and raw HTML are neither kind, so they add no text of their own.
        if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE) {
            out += view(cmark_node_get_literal(node));
            continue;
        }
        // Children are pushed last to first so that the first is popped next: for "a **b** c" the
        // stack yields "a ", then the strong node with "b", then " c".
        for (cmark_node* child = cmark_node_last_child(node); child; child = cmark_node_previous(child))
            stack.push_back(child);
    }
}

} // namespace

MarkdownNodeKind MarkdownNode::kind() const
{
    const cmark_node_type type = cmark_node_get_type(m_node);
    switch (type) {
    case CMARK_NODE_DOCUMENT:
        return MarkdownNodeKind::document;
    case CMARK_NODE_BLOCK_QUOTE:
        return MarkdownNodeKind::blockQuote;
    case CMARK_NODE_LIST:
        return MarkdownNodeKind::list;
    case CMARK_NODE_ITEM:
        return MarkdownNodeKind::item;
    case CMARK_NODE_CODE_BLOCK:
        return MarkdownNodeKind::codeBlock;
    case CMARK_NODE_HTML_BLOCK:
        return MarkdownNodeKind::htmlBlock;
    case CMARK_NODE_PARAGRAPH:
        return MarkdownNodeKind::paragraph;
    case CMARK_NODE_HEADING:
        return MarkdownNodeKind::heading;
    case CMARK_NODE_THEMATIC_BREAK:
        return MarkdownNodeKind::thematicBreak;
    case CMARK_NODE_TEXT:
        return MarkdownNodeKind::text;
    case CMARK_NODE_SOFTBREAK:
        return MarkdownNodeKind::softBreak;
    case CMARK_NODE_LINEBREAK:
        return MarkdownNodeKind::lineBreak;
    case CMARK_NODE_CODE:
        return MarkdownNodeKind::code;
    case CMARK_NODE_HTML_INLINE:
        return MarkdownNodeKind::htmlInline;
    case CMARK_NODE_EMPH:
        return MarkdownNodeKind::emphasis;
    case CMARK_NODE_STRONG:
        return MarkdownNodeKind::strong;
    case CMARK_NODE_LINK:
        return MarkdownNodeKind::link;
    case CMARK_NODE_IMAGE:
        return MarkdownNodeKind::image;
    default:
        break;
    }
    // The extensions' kinds are numbered when they register, so they are no constants.
    if (type == CMARK_NODE_TABLE)
        return MarkdownNodeKind::table;
    // These variables are zero until the extensions register, and no parsed node has that type, so
    // a plain CommonMark tree is still told apart correctly before then.
    if (type == CMARK_NODE_TABLE_ROW)
        return MarkdownNodeKind::tableRow;
    if (type == CMARK_NODE_TABLE_CELL)
        return MarkdownNodeKind::tableCell;
    if (type == CMARK_NODE_STRIKETHROUGH)
        return MarkdownNodeKind::strikethrough;
    return MarkdownNodeKind::other;
}

int64_t MarkdownNode::startLine() const
{
    return cmark_node_get_start_line(m_node);
}

int64_t MarkdownNode::startColumn() const
{
    return cmark_node_get_start_column(m_node);
}

int64_t MarkdownNode::endLine() const
{
    return cmark_node_get_end_line(m_node);
}

int64_t MarkdownNode::endColumn() const
{
    return cmark_node_get_end_column(m_node);
}

int MarkdownNode::headingLevel() const
{
    return cmark_node_get_type(m_node) == CMARK_NODE_HEADING ? cmark_node_get_heading_level(m_node) : 0;
}

MarkdownListType MarkdownNode::listType() const
{
    switch (cmark_node_get_list_type(m_node)) {
    case CMARK_BULLET_LIST:
        return MarkdownListType::bullet;
    case CMARK_ORDERED_LIST:
        return MarkdownListType::ordered;
    default:
        return MarkdownListType::none;
    }
}

std::string_view MarkdownNode::url() const
{
    const cmark_node_type type = cmark_node_get_type(m_node);
    if (type != CMARK_NODE_LINK && type != CMARK_NODE_IMAGE)
        return {};
    return view(cmark_node_get_url(m_node));
}

std::string_view MarkdownNode::literal() const
{
    return view(cmark_node_get_literal(m_node));
}

bool MarkdownNode::isTableHeaderRow() const
{
    return kind() == MarkdownNodeKind::tableRow && cmark_gfm_extensions_get_table_row_is_header(m_node) != 0;
}

std::string MarkdownNode::plainText() const
{
    std::string text;
    appendPlainText(m_node, text);
    return text;
}

std::optional<MarkdownNode> MarkdownNode::parent() const
{
    cmark_node* parent = cmark_node_parent(m_node);
    if (!parent)
        return std::nullopt;
    return MarkdownNode(parent);
}

MarkdownNode::Children MarkdownNode::children() const
{
    return Children(m_node);
}

int64_t MarkdownNode::listStart() const
{
    // The type is tested first so that bullet lists and other nodes read as 1 rather than as
    // cmark's own default; "3. x" gives 3.
    return cmark_node_get_list_type(m_node) == CMARK_ORDERED_LIST ? cmark_node_get_list_start(m_node) : 1;
}

void MarkdownNode::walk(const std::function<void(const MarkdownNode& node, bool entering)>& visit) const
{
    // The unique_ptr frees the iterator even when visit throws. The iterator stays inside the
    // subtree of m_node and ends after leaving it, so siblings of the node are not visited.
    const std::unique_ptr<cmark_iter, decltype(&cmark_iter_free)> iterator(cmark_iter_new(m_node), &cmark_iter_free);
    for (cmark_event_type event = cmark_iter_next(iterator.get()); event != CMARK_EVENT_DONE; event = cmark_iter_next(iterator.get()))
        visit(MarkdownNode(cmark_iter_get_node(iterator.get())), event == CMARK_EVENT_ENTER);
}

std::string MarkdownNode::commonMark() const
{
    // A width of 0 turns line wrapping off, so long paragraphs are not broken anew.
    return takeRendered(cmark_render_commonmark(m_node, CMARK_OPT_DEFAULT, 0));
}

MarkdownNode::Children::Iterator& MarkdownNode::Children::Iterator::operator++()
{
    // After the last sibling cmark gives null, which equals the default iterator that end()
    // returns. A node without children starts there at once, so the loop body never runs.
    m_node = cmark_node_next(m_node);
    return *this;
}

MarkdownNode::Children::Iterator MarkdownNode::Children::begin() const
{
    return Iterator(cmark_node_first_child(m_parent));
}

MarkdownDocument MarkdownDocument::parse(std::string_view text)
{
    // Must come before the lookups below, which find extensions by name in the library's registry.
    ensureExtensionsRegistered();
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_SMART | CMARK_OPT_SOURCEPOS);
    for (const char* name : extensionNames) {
        // Attaching has to precede the feed, because tables and task items are recognised while
        // lines are being read. A name the registry does not know is skipped.
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    }
    cmark_parser_feed(parser, text.data(), text.size());
    // Finishing hands the tree over to the caller, so the parser can be freed on its own and the
    // document becomes the tree's owner.
    cmark_node* root = cmark_parser_finish(parser);
    cmark_parser_free(parser);
    return MarkdownDocument(root);
}

MarkdownDocument MarkdownDocument::parseCommonMark(std::string_view text)
{
    // Without CMARK_OPT_SMART, typed quotes and dashes reach the text nodes as they are. No
    // extension is attached, so registration is not needed here.
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    cmark_parser_feed(parser, text.data(), text.size());
    cmark_node* root = cmark_parser_finish(parser);
    cmark_parser_free(parser);
    return MarkdownDocument(root);
}

std::string MarkdownDocument::wellFormedSource(std::string_view text)
{
    // NUL is valid UTF-8, so it needs a search of its own. Text that passes both tests is returned
    // as a plain copy.
    if (unicode::isValidUTF8(text) && text.find('\0') == std::string_view::npos)
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    // The reserved size is only a first guess: U+FFFD takes three bytes, so "a\0b" grows from 3
    // bytes to 5.
    for (const unicode::CodePoint& codePoint : unicode::CodePoints(text))
        utf8::append(result, codePoint.value == 0 ? char32_t(0xFFFD) : codePoint.value);
    return result;
}

std::string MarkdownDocument::html() const
{
    cmark_mem* memory = cmark_get_default_mem_allocator();
    cmark_llist* extensions = nullptr;
    for (const char* name : extensionNames) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            extensions = cmark_llist_append(memory, extensions, extension);
    }
    // Leaving CMARK_OPT_UNSAFE out is what keeps raw HTML and the refused link schemes from the
    // output; adding it would let both through.
    std::string html = takeRendered(cmark_render_html(m_root, CMARK_OPT_DEFAULT, extensions));
    // Frees the list cells only. The extensions themselves belong to the library's registry and
    // are used again by later parses.
    cmark_llist_free(memory, extensions);
    return html;
}

// The source gives up its root, so its destructor does not free the tree a second time.
MarkdownDocument::MarkdownDocument(MarkdownDocument&& other) noexcept
    : m_root(std::exchange(other.m_root, nullptr))
{
}

MarkdownDocument& MarkdownDocument::operator=(MarkdownDocument&& other) noexcept
{
    // Without this test, self-assignment would free the tree and then keep the dangling pointer.
    if (this != &other) {
        if (m_root)
            cmark_node_free(m_root);
        m_root = std::exchange(other.m_root, nullptr);
    }
    return *this;
}

MarkdownDocument::~MarkdownDocument()
{
    if (m_root)
        cmark_node_free(m_root);
}

} // namespace tolvin::desktop
