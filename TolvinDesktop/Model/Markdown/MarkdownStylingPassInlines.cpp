/*
 * Styles inline markdown and inline HTML in two separate walks over the syntax tree. The first
 * handles emphasis, strikethrough, code and links, styling the content and hiding the delimiters.
 * The second gathers HTML tags, pairs opening with closing ones and applies underline or span
 * styles to what lies between. Traits, scales and families modify the fonts already in the
 * storage, so base and block fonts must be in place first. The hidden-markup flag in the storage
 * tells the span steps which characters to leave alone.
 */
#include "Model/Kit/FontService.hpp"
#include "Model/Markdown/MarkdownEditorStyler.hpp"
#include "Model/Markdown/MarkdownMarkerScanning.hpp"
#include "Model/Markdown/MarkdownStylingPass.hpp"
#include "Model/Models/SystemColors.hpp"
#include "Model/Utilities/MarkdownInlineStyleTags.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace tolvin::desktop {

namespace {

// Slant given to upright letters when the font has no italic face.
constexpr double syntheticItalicObliqueness = 0.18;

// Pushes a node's children so that they come off the stack in document order. The walks
// keep their own stack: nesting as deep as the text asks for ("- - - - …" nests a list per
// marker) must not run out of the thread's.
template<typename Entry, typename MakeEntry>
void pushChildren(std::vector<Entry>& stack, MarkdownNode node, MakeEntry&& makeEntry)
{
    // Only the entries added here are reversed; those already waiting on the stack keep their
    // order below them.
    const size_t first = stack.size();
    for (const MarkdownNode child : node.children())
        stack.push_back(makeEntry(child));
    std::reverse(stack.begin() + static_cast<ptrdiff_t>(first), stack.end());
}

struct InlineHTMLTag {
    TextRange range;
    std::string html;
};

} // namespace

// Visits a node before its children, carrying down whether it lies in code or in a table. Outer
// styles therefore land first and inner ones build on them: in "**a *b***" the italic step finds a
// font that is already bold.
void MarkdownStylingPass::applyInlineStyling(MarkdownNode root)
{
    struct Entry {
        MarkdownNode node;
        bool isInsideCode;
        bool isInsideTable;
    };
    std::vector<Entry> stack { { root, false, false } };
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        const MarkdownNode node = entry.node;
        const MarkdownNodeKind kind = node.kind();
        const bool isCode = entry.isInsideCode || kind == MarkdownNodeKind::codeBlock;
        // Nothing inside a table is styled, though its nodes are still walked. Table source lines
        // are hidden markup, and a link in a cell would otherwise write blue over their clear
        // colour.
        if (entry.isInsideTable || kind == MarkdownNodeKind::table) {
            pushChildren(stack, node, [&](MarkdownNode child) { return Entry { child, isCode, true }; });
            continue;
        }
        switch (kind) {
        case MarkdownNodeKind::strong:
            if (!isCode)
                applyDelimited(node, [&](TextRange child) { applyTrait(child, Trait::bold); });
            break;
        case MarkdownNodeKind::emphasis:
            if (!isCode)
                applyDelimited(node, [&](TextRange child) { applyTrait(child, Trait::italic); });
            break;
        case MarkdownNodeKind::strikethrough:
            if (!isCode) {
                applyDelimited(node, [&](TextRange child) {
                    m_storage.set(&TextAttributes::strikethroughStyle, child, std::optional(singleLineStyle));
                });
            }
            break;
        case MarkdownNodeKind::code:
            applyInlineCodeStyle(node);
            // Skips the children as well, so nothing inside inline code is styled as markdown.
            continue;
        case MarkdownNodeKind::link:
            if (!isCode)
                applyLinkStyle(node);
            break;
        default:
            break;
        }
        pushChildren(stack, node, [&](MarkdownNode child) { return Entry { child, isCode || child.kind() == MarkdownNodeKind::code, false }; });
    }
}

// Styles the children rather than the whole node, then hides the rest: in "**bold**" the child is
// 2 to 6, and 0 to 2 and 6 to 8 are hidden. Since outer nodes come first, an inner node's
// delimiters are hidden after the outer style has covered them, and so keep their tiny font.
void MarkdownStylingPass::applyDelimited(MarkdownNode node, const std::function<void(TextRange)>& styleChild)
{
    const auto range = m_mapper.nsRange(node);
    if (!range || range->isEmpty())
        return;
    const std::vector<TextRange> children = childRanges(node);
    for (const TextRange& child : children) {
        if (!child.isEmpty())
            styleChild(child);
    }
    applyHiddenMarkerStyle(MarkdownMarkerScanning::markerRanges(*range, children));
}

// Finds the content by stepping over backticks at both ends, so any fence length works: "``a``"
// leaves 2 to 3. If the range holds nothing but backticks, the first scan takes them all and no
// content is styled. The text colour is not set, so code in a link or quote keeps the colour
// around it.
void MarkdownStylingPass::applyInlineCodeStyle(MarkdownNode code)
{
    const auto range = m_mapper.nsRange(code);
    if (!range || range->isEmpty())
        return;
    size_t start = range->location;
    while (start < range->end() && m_source[start] == u'`')
        ++start;
    size_t end = range->end();
    while (end > start && m_source[end - 1] == u'`')
        --end;
    applyHiddenMarkerStyle({ TextRange::between(range->location, start), TextRange::between(end, range->end()) });
    if (end > start) {
        m_storage.addAttributes(TextRange::between(start, end),
            TextAttributes { .font = TextFont::monospaced(13), .backgroundColor = Rgba { 0, 0, 0, 0.05 } });
    }
}

// Works through each run of equal font separately, so text of mixed sizes or families keeps them
// and gains only the trait. A run without a font is treated as the system font at 16 points.
void MarkdownStylingPass::applyTrait(TextRange range, Trait trait)
{
    const FontService& fonts = FontService::shared();
    for (const auto& [run, font] : m_storage.runs(&TextAttributes::font, range)) {
        TextFont styled = font.value_or(TextFont::system(16));
        if (trait == Trait::bold) {
            // Taking the larger weight keeps a font that is already heavier than bold from
            // becoming lighter.
            styled.weight = std::max(styled.weight, TextFont::bold);
            m_storage.set(&TextAttributes::font, run, std::optional(std::move(styled)));
            continue;
        }
        // A face with no italic of its own stays upright and is slanted when drawn.
        styled.italic = true;
        if (fonts.hasItalicFace(styled)) {
            m_storage.set(&TextAttributes::font, run, std::optional(std::move(styled)));
            // Clears an earlier synthetic slant, which would otherwise be added to the real italic
            // face.
            m_storage.set(&TextAttributes::obliqueness, run, std::optional<double>());
            continue;
        }
        styled.italic = false;
        m_storage.set(&TextAttributes::font, run, std::optional(std::move(styled)));
        m_storage.set(&TextAttributes::obliqueness, run, std::optional(syntheticItalicObliqueness));
    }
}

// Sets no font, so a link in a heading keeps the heading's font and bold text inside a link can
// still be applied to it.
void MarkdownStylingPass::applyLinkStyle(MarkdownNode link)
{
    TextAttributes attributes { .foregroundColor = systemBlue, .underlineStyle = singleLineStyle };
    attributes.link = MarkdownEditorStyler::normalizedURL(link.url());
    applyDelimited(link, [&](TextRange child) { m_storage.addAttributes(child, attributes); });
}

// Goes over the tags in source order with one stack for underlines and one for spans, so a closing
// tag pairs with the latest open tag of its own type. An opening tag that is never closed has no
// effect on the text after it.
void MarkdownStylingPass::applyInlineHTMLTagStyling(MarkdownNode root)
{
    std::vector<InlineHTMLTag> tags;
    std::vector<MarkdownNode> stack { root };
    while (!stack.empty()) {
        const MarkdownNode node = stack.back();
        stack.pop_back();
        if (node.kind() == MarkdownNodeKind::htmlInline) {
            if (const auto range = m_mapper.nsRange(node); range && !range->isEmpty())
                tags.push_back({ *range, std::string(node.literal()) });
        }
        pushChildren(stack, node, [](MarkdownNode child) { return child; });
    }
    // Pairing by stack only works if tags come in source order.
    std::stable_sort(tags.begin(), tags.end(), [](const InlineHTMLTag& a, const InlineHTMLTag& b) { return a.range.location < b.range.location; });

    std::vector<TextRange> openUnderlines;
    std::vector<std::pair<TextRange, InlineSpanStyle>> openSpans;
    for (const InlineHTMLTag& tag : tags) {
        const std::string text = unicode::trimmingWhitespace(tag.html);
        const std::string lower = unicode::lowercased(text);
        if (lower.starts_with("<u")) {
            openUnderlines.push_back(tag.range);
            applyHiddenMarkerStyle({ tag.range });
        } else if (lower.starts_with("</u")) {
            applyHiddenMarkerStyle({ tag.range });
            // A closing tag without a partner is still hidden but underlines nothing.
            if (openUnderlines.empty())
                continue;
            const TextRange open = openUnderlines.back();
            openUnderlines.pop_back();
            if (open.end() < tag.range.location)
                m_storage.set(&TextAttributes::underlineStyle, TextRange::between(open.end(), tag.range.location), std::optional(singleLineStyle));
        } else if (lower.starts_with("<span")) {
            // Parsed from the text in its own case, because the lower-case copy would alter a font
            // name.
            InlineSpanStyle style = MarkdownInlineStyleTags::parseInlineSpanStyle(text);
            if (style.isEmpty())
                continue;
            openSpans.emplace_back(tag.range, std::move(style));
            applyHiddenMarkerStyle({ tag.range });
        } else if (lower.starts_with("</span")) {
            if (openSpans.empty())
                continue;
            // Moved into locals because `pop_back` destroys the element.
            const auto [open, style] = std::move(openSpans.back());
            openSpans.pop_back();
            applyHiddenMarkerStyle({ tag.range });
            if (open.end() >= tag.range.location)
                continue;
            const TextRange content = TextRange::between(open.end(), tag.range.location);
            if (style.fontScale)
                applyFontScaleAttribute(content, *style.fontScale);
            if (style.fontFamily)
                applyFontFamilyAttribute(content, *style.fontFamily);
            if (style.textColorHex)
                applyTextColorAttribute(content, *style.textColorHex);
        }
    }
}

void MarkdownStylingPass::applyFontScaleAttribute(TextRange range, double scale)
{
    for (const TextRange& visible : visibleRanges(range)) {
        for (const auto& [run, font] : m_storage.runs(&TextAttributes::font, visible)) {
            if (font)
                m_storage.set(&TextAttributes::font, run, std::optional(font->withSize(std::clamp(font->size * scale, 6.0, 240.0))));
        }
    }
}

void MarkdownStylingPass::applyFontFamilyAttribute(TextRange range, const std::string& fontName)
{
    // A name that is neither a font nor a family leaves the fonts as they are.
    if (!FontService::shared().hasFont(fontName))
        return;
    for (const TextRange& visible : visibleRanges(range)) {
        for (const auto& [run, font] : m_storage.runs(&TextAttributes::font, visible)) {
            if (!font)
                continue;
            // Copying the font and changing only its family preserves size, weight and italics.
            TextFont renamed = *font;
            renamed.family = fontName;
            m_storage.set(&TextAttributes::font, run, std::optional(std::move(renamed)));
        }
    }
}

void MarkdownStylingPass::applyTextColorAttribute(TextRange range, std::string_view colorToken)
{
    const auto color = MarkdownMarkerScanning::color(colorToken);
    // A token that yields no colour leaves the text as it was.
    if (!color)
        return;
    for (const TextRange& visible : visibleRanges(range))
        m_storage.set(&TextAttributes::foregroundColor, visible, color);
}

// Counts a run as visible when the flag is unset or false. Markup must therefore be hidden before
// this is called; tags inside a span already are, because they come earlier in the sorted order
// than its closing tag.
std::vector<TextRange> MarkdownStylingPass::visibleRanges(TextRange range) const
{
    std::vector<TextRange> visible;
    for (const auto& [run, isHidden] : m_storage.runs(&TextAttributes::markdownHiddenSource, range)) {
        if (isHidden != true)
            visible.push_back(run);
    }
    return visible;
}

} // namespace tolvin::desktop
