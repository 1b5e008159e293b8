/*
 * Builds documents with an HTML parser that comes from a loadable module, and offers lookups and
 * edits on the resulting tree. parse lets the module fill a new root, while parseBodyFragment
 * builds the html, head and body shell itself and asks the module only for the contents. The
 * accessors search the tree on each call, so they follow later edits.
 */
#include "Platform/HtmlDocument.hpp"

#include "Platform/HtmlParserModule.hpp"
#include "Platform/LoadableModule.hpp"

namespace tolvin {

namespace {

const HtmlParserModule& parserModule()
{
    return LoadableModule::require<const HtmlParserModule>("HTML parser", htmlParserModuleEnvKey, htmlParserModuleFileName, htmlParserEntrySymbol);
}

// A null parent gives null, which lets head() and body() pass on documentElement() unchecked. With
// two names, the first child bearing either one wins.
HtmlNode* firstChildElement(const HtmlNode* parent, std::string_view name, std::string_view alternative = {})
{
    if (!parent)
        return nullptr;
    for (HtmlNode* child : parent->childElements()) {
        if (child->hasTagName(name) || (!alternative.empty() && child->hasTagName(alternative)))
            return child;
    }
    return nullptr;
}

} // namespace

HtmlDocument HtmlDocument::parse(std::string_view html)
{
    HtmlDocument document;
    document.m_root = HtmlNode::makeDocument();
    // The root, doctype name and doctype flag are all filled in by the module through references.
    parserModule().parseDocument(html, *document.m_root, document.m_doctypeName, document.m_hasDoctype);
    return document;
}

HtmlDocument HtmlDocument::parseBodyFragment(std::string_view html)
{
    HtmlDocument document;
    document.m_root = HtmlNode::makeDocument();
    auto htmlElement = HtmlNode::makeElement("html");
    htmlElement->appendChild(HtmlNode::makeElement("head"));
    auto body = HtmlNode::makeElement("body");
    for (auto& node : parseFragment(html, "body"))
        body->appendChild(std::move(node));
    htmlElement->appendChild(std::move(body));
    document.m_root->appendChild(std::move(htmlElement));
    return document;
}

std::vector<std::unique_ptr<HtmlNode>> HtmlDocument::parseFragment(std::string_view html, std::string_view contextTag)
{
    return parserModule().parseFragment(html, contextTag);
}

HtmlNode* HtmlDocument::documentElement() const
{
    return firstChildElement(m_root.get(), "html");
}

HtmlNode* HtmlDocument::head() const
{
    return firstChildElement(documentElement(), "head");
}

HtmlNode* HtmlDocument::body() const
{
    return firstChildElement(documentElement(), "body", "frameset");
}

std::string HtmlDocument::title() const
{
    const HtmlNode* title = selectFirst("title");
    return title ? title->text() : std::string();
}

void HtmlDocument::remove(HtmlNode& node)
{
    // detach gives null for a node without a parent, and then nothing is stored. A node inside a
    // removed subtree still has a parent, so removing it moves it to an entry of its own.
    if (auto detached = node.detach())
        m_removed.push_back(std::move(detached));
}

std::string HtmlDocument::html() const
{
    std::string out;
    // A fragment document leaves the flag false and so gets no doctype; a doctype without a name
    // is written as "html".
    if (m_hasDoctype)
        out = "<!DOCTYPE " + (m_doctypeName.empty() ? std::string("html") : m_doctypeName) + ">";
    return out + m_root->outerHtml();
}

} // namespace tolvin
