// gumbo behind HtmlDocument: parses and copies gumbo's tree into our own nodes.
#include "Platform/HtmlDocument.hpp"
#include "Platform/HtmlParserModule.hpp"

#include "Platform/Unicode.hpp"

#include <gumbo.h>

#include <vector>

namespace tolvin {

namespace {

// Owns one gumbo parse and frees it on destruction. Element tags in the output point back into the
// source text, so the html passed in must outlive this object.
class GumboParse {
public:
    GumboParse(std::string_view html, const GumboOptions& options)
        : m_options(withoutErrorRecords(options))
        , m_output(gumbo_parse_with_options(&m_options, html.data(), html.size()))
    {
    }
    ~GumboParse() { gumbo_destroy_output(&m_options, m_output); }
    GumboParse(const GumboParse&) = delete;
    GumboParse& operator=(const GumboParse&) = delete;

    const GumboOutput& output() const { return *m_output; }

private:
    // Each parse error records a copy of the open-element stack, so deeply nested markup
    // would cost memory quadratic in its depth (gigabytes for 20,000 unclosed divs).
    // Nothing here reads the errors.
    static GumboOptions withoutErrorRecords(GumboOptions options)
    {
        // The options come in by value, so this changes neither the caller's copy nor gumbo's
        // shared defaults.
        options.max_errors = 0;
        return options;
    }

    // Must stay declared before m_output: members are initialised in this order, and the parse is
    // handed the address of these options. The same options are needed again to destroy the
    // output, as they carry gumbo's allocator functions.
    GumboOptions m_options;
    GumboOutput* m_output;
};

std::string tagName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    // For a tag gumbo doesn't know, the name is cut out of the source text: "<My-Tag a=1>" is
    // narrowed to "My-Tag" and lowercased to "my-tag". The call edits the piece in place, hence
    // the local copy.
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    return unicode::lowercased(std::string_view(original.data, original.length));
}

std::string attributeName(const GumboAttribute& attribute)
{
    // Gumbo splits the prefix off namespaced attributes, and this puts it back. "xlink:href" on an
    // svg element is stored as "href" and "xmlns:xlink" as "xlink", while a bare "xmlns" keeps its
    // name and must not become "xmlns:xmlns".
    const std::string name = attribute.name;
    switch (attribute.attr_namespace) {
    case GUMBO_ATTR_NAMESPACE_XLINK: return "xlink:" + name;
    case GUMBO_ATTR_NAMESPACE_XML: return "xml:" + name;
    case GUMBO_ATTR_NAMESPACE_XMLNS: return name == "xmlns" ? name : "xmlns:" + name;
    default: return name;
    }
}

std::unique_ptr<HtmlNode> makeElement(const GumboElement& element)
{
    std::vector<HtmlAttribute> attributes;
    attributes.reserve(element.attributes.length);
    for (unsigned index = 0; index < element.attributes.length; ++index) {
        const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[index]);
        attributes.push_back({ attributeName(attribute), attribute.value });
    }
    return HtmlNode::makeElement(tagName(element), std::move(attributes));
}

// Copies gumbo's children into `target` without recursion: gumbo itself has no depth
// limit, so its tree may be far deeper than a call stack.
void copyChildren(const GumboVector& children, HtmlNode& target)
{
    // A place to resume from: the child list being copied, the index of its next child, the node
    // that receives the copies, and that node's depth below the starting target.
    struct Frame {
        const GumboVector* children;
        unsigned next;
        HtmlNode* target;
        size_t depth;
    };
    std::vector<Frame> stack { { &children, 0, &target, 0 } };
    while (!stack.empty()) {
        // This reference points into the stack's storage, which push_back may move. It must not be
        // used after the push below, so the new frame is filled in first.
        Frame& frame = stack.back();
        if (frame.next == frame.children->length) {
            stack.pop_back();
            continue;
        }
        // The index moves on before any descent, so when the child's frame is popped the copy goes
        // on with the next sibling. Nodes therefore arrive in document order.
        const auto& node = *static_cast<const GumboNode*>(frame.children->data[frame.next++]);
        switch (node.type) {
        case GUMBO_NODE_ELEMENT:
        // Template contents are copied as ordinary children of the template element.
        case GUMBO_NODE_TEMPLATE: {
            auto element = makeElement(node.v.element);
            // Taken before the move hands the element to its parent; the new frame needs the
            // pointer as its target.
            HtmlNode* added = element.get();
            frame.target->appendChild(std::move(element));
            Frame next { &node.v.element.children, 0, added, frame.depth + 1 };
            // At the limit the element is still added, but its children go to its parent, after
            // it, so nothing is dropped. With a limit of 3, in a > b > c > d, a and b nest, c goes
            // into b, and d follows c inside b. The depth stays at 2, so deeper levels flatten the
            // same way.
            if (next.depth >= HtmlDocument::maximumDepth) {
                next.target = frame.target;
                next.depth = frame.depth;
            }
            stack.push_back(next);
            break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            frame.target->appendChild(HtmlNode::makeText(node.v.text.text));
            break;
        case GUMBO_NODE_COMMENT:
            frame.target->appendChild(HtmlNode::makeComment(node.v.text.text));
            break;
        // The document node is where a copy starts, not something found among children, so there
        // is nothing to add.
        case GUMBO_NODE_DOCUMENT:
            break;
        }
    }
}

class GumboHtmlParser final : public HtmlParserModule {
public:
    void parseDocument(std::string_view html, HtmlNode& root, std::string& doctypeName, bool& hasDoctype) const override
    {
        const GumboParse parsed(html, kGumboDefaultOptions);
        const GumboDocument& source = parsed.output().document->v.document;
        hasDoctype = source.has_doctype;
        // Gumbo's name may be null, which a std::string must not be assigned from.
        doctypeName = source.name ? source.name : "";
        copyChildren(source.children, root);
    }

    std::vector<std::unique_ptr<HtmlNode>> parseFragment(std::string_view html, std::string_view contextTag) const override
    {
        GumboOptions options = kGumboDefaultOptions;
        // gumbo_tag_enum wants a string that ends in NUL, which a string_view doesn't promise.
        const std::string context(contextTag);
        const GumboTag tag = gumbo_tag_enum(context.c_str());
        // The context decides which tags survive: "<td>x</td>" keeps its cell inside "tr", but
        // inside "body" the td tags are ignored. An unknown context is parsed as body.
        options.fragment_context = tag == GUMBO_TAG_UNKNOWN ? GUMBO_TAG_BODY : tag;
        options.fragment_namespace = GUMBO_NAMESPACE_HTML;
        const GumboParse parsed(html, options);

        // The fragment's nodes sit below the one html element gumbo makes for the context.
        auto holder = HtmlNode::makeElement(context);
        const GumboNode& root = *parsed.output().root;
        if (root.type == GUMBO_NODE_ELEMENT)
            copyChildren(root.v.element.children, *holder);
        // The holder only gathers the nodes; it is dropped here and its children go to the caller.
        return holder->takeChildren();
    }
};

} // namespace

} // namespace tolvin

// The parser keeps no state between calls, so one instance, built on the first call, serves
// everybody. Callers must not delete it.
extern "C" __attribute__((visibility("default"))) const tolvin::HtmlParserModule* tolvinHtmlParser()
{
    static const tolvin::GumboHtmlParser parser;
    return &parser;
}
