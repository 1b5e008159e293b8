/*
 * Styles the top-level blocks of a parsed markdown document by writing attributes onto the shared
 * attributed text. Each block node is mapped to a range of the source and sent to the styler for
 * its kind. A styler first covers the whole block with font, colour or paragraph attributes and
 * then hides the markup characters in it. That order matters, because both steps write some of the
 * same attributes and the later write wins. The characters themselves stay in the text, so ranges
 * taken from the source remain valid throughout.
 */
#include "Model/Kit/FontService.hpp"
#include "Model/Markdown/MarkdownMarkerScanning.hpp"
#include "Model/Markdown/MarkdownStylerAppearance.hpp"
#include "Model/Markdown/MarkdownStylingPass.hpp"
#include "Model/Utilities/MarkdownListLayout.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// Added once per nesting level, so markers at depth 3 start 48 points in.
constexpr double listIndentPerLevel = 16;
constexpr double minimumListContentIndent = 18;
constexpr double quoteIndent = 12;
constexpr int maximumStyledListDepth = 16;

// Levels 1 and 2 use the base font if the font service knows it and the serif face otherwise, so
// an unknown name never reaches `TextFont::named`. Deeper levels fall back to the system font, and
// since they are no larger than body text, they are set in bold to stand out.
TextFont headingFont(int level, const std::optional<std::string>& baseFontName)
{
    const FontService& fonts = FontService::shared();
    if (level <= 2) {
        const double size = level == 1 ? MarkdownCardRenderMetrics::heading1Size : MarkdownCardRenderMetrics::heading2Size;
        const std::string name = baseFontName.value_or(std::string(RobotoSerifFont::name(RobotoSerifFont::Weight::regular)));
        if (fonts.hasFont(name))
            return TextFont::named(name, size);
        return RobotoSerifFont::font(RobotoSerifFont::Weight::regular, size);
    }
    const std::string name = baseFontName.value_or("");
    TextFont font = fonts.hasFont(name) ? TextFont::named(name, MarkdownCardRenderMetrics::heading3Size)
                                        : TextFont::system(MarkdownCardRenderMetrics::heading3Size);
    font.weight = TextFont::bold;
    return font;
}

// Expects a line already trimmed, since leading spaces would make both tests fail. Text after the
// fence, as in "```swift", is accepted.
bool startsWithFence(std::string_view line)
{
    return line.starts_with("```") || line.starts_with("~~~");
}

} // namespace

// Only direct children of the document are dispatched. A list or code block inside a quote gets
// just the quote's style here, and kinds without a case, such as paragraphs, keep the attributes
// they already have.
void MarkdownStylingPass::applyBlockStyling(
    MarkdownNode document, const std::optional<std::string>& baseFontName, const TableContext& tables, std::vector<MarkdownTableOverlayModel>& overlays)
{
    int64_t blockIndex = -1;
    for (const MarkdownNode block : document.children()) {
        // Counted before the range check, so skipped and unstyled blocks use up an index too: in a
        // paragraph followed by a table, the table has index 1.
        ++blockIndex;
        const auto range = m_mapper.nsRange(block);
        if (!range || range->isEmpty())
            continue;
        switch (block.kind()) {
        case MarkdownNodeKind::heading:
            applyHeadingStyle(block, *range, baseFontName);
            break;
        case MarkdownNodeKind::list:
            applyListStyle(block);
            break;
        case MarkdownNodeKind::blockQuote:
            applyBlockquoteStyle(*range);
            break;
        case MarkdownNodeKind::codeBlock:
            applyCodeBlockStyle(*range);
            break;
        case MarkdownNodeKind::table:
            applyTableStyle(block, *range, blockIndex, tables, overlays);
            break;
        default:
            break;
        }
    }
}

void MarkdownStylingPass::applyHeadingStyle(MarkdownNode heading, TextRange range, const std::optional<std::string>& baseFontName)
{
    const int level = heading.headingLevel();
    // Every level from 3 down shares these values. Levels 1 and 2 get a tenth of their size as
    // line spacing (2.8 and 2.4) and a negative kern that tightens the large letters.
    double lineSpacing = MarkdownCardRenderMetrics::heading3LineSpacing;
    double kern = 0;
    if (level == 1) {
        lineSpacing = MarkdownCardRenderMetrics::heading1LineSpacing;
        kern = -0.56;
    } else if (level == 2) {
        lineSpacing = MarkdownCardRenderMetrics::heading2LineSpacing;
        kern = -0.4;
    }
    m_storage.addAttributes(range,
        TextAttributes {
            .font = headingFont(level, baseFontName),
            .foregroundColor = m_textColor,
            .kern = kern,
            .paragraphStyle = TextParagraphStyle { .lineSpacing = lineSpacing },
        });
    // Must follow the heading attributes, which cover the markers as well and would make them full
    // size and visible again.
    applyHiddenMarkerStyle(MarkdownMarkerScanning::markerRanges(range, childRanges(heading)));
}

// Each item of the list, then the lists nested in it, so that a nested item is drawn at
// its own depth with its own marker rather than as its source text inside the outer item.
// Lists deeper than `maximumStyledListDepth` share their enclosing item's style.
void MarkdownStylingPass::applyListStyle(MarkdownNode list)
{
    // An explicit stack of lists with their depths replaces recursion. All items of one list are
    // styled before any list nested in them: with items A and B, and A1 inside A, the order is A,
    // B, A1.
    std::vector<std::pair<MarkdownNode, int>> lists { { list, 0 } };
    while (!lists.empty()) {
        const auto [current, depth] = lists.back();
        lists.pop_back();
        std::vector<std::pair<MarkdownNode, int>> nested;
        for (const MarkdownNode item : current.children()) {
            const auto itemRange = m_mapper.nsRange(item);
            if (item.kind() != MarkdownNodeKind::item || !itemRange || itemRange->isEmpty())
                continue;
            applyListItemStyle(item, *itemRange, depth);
            // With the limit at 16, lists at depths 0 to 15 are styled; the children of an item at
            // depth 15 are not queued.
            if (depth + 1 >= maximumStyledListDepth)
                continue;
            for (const MarkdownNode child : item.children()) {
                if (child.kind() == MarkdownNodeKind::list)
                    nested.emplace_back(child, depth + 1);
            }
        }
        // Outer items first: a nested item's style replaces its enclosing item's.
        lists.insert(lists.end(), nested.rbegin(), nested.rend());
    }
}

// Takes the text from the start of the item's line to its first child on that line as the marker.
// The marker's width then sets the indent of wrapped lines.
void MarkdownStylingPass::applyListItemStyle(MarkdownNode item, TextRange range, int depth)
{
    const double depthIndent = depth * listIndentPerLevel;
    const TextRange line = MarkdownMarkerScanning::paragraphRange(m_source, range.location);

    // Starts at the line's end and moves back to the earliest child on this line; children on
    // later lines are ignored. In "- item" the child starts at 2, which leaves "- " as the marker.
    // An item with no child on its line counts the whole line as marker.
    size_t markerEnd = line.end();
    for (const TextRange& child : childRanges(item)) {
        if (child.location >= line.location && child.location <= line.end())
            markerEnd = std::min(markerEnd, child.location);
    }
    const bool hasMarker = markerEnd > line.location;
    const TextRange markerText = TextRange::between(line.location, markerEnd);
    const auto layout = hasMarker ? MarkdownListLayout::markerLayout(m_source, markerText, MarkdownStylerAppearance::listMarkerFont(),
                                        { .minimumContentIndent = minimumListContentIndent })
                                  : std::nullopt;

    const double contentIndent = layout ? layout->contentIndent : minimumListContentIndent;
    // The first line starts at the depth indent, while wrapped lines and the tab stop use this
    // sum. Without a layout, an item at depth 2 has 32 + 18 = 50, with its first line at 32.
    const double headIndent = depthIndent + contentIndent;
    // From the start of the item's first line: a nested item's indentation is source text too.
    m_storage.set(&TextAttributes::paragraphStyle, TextRange::between(std::min(line.location, range.location), range.end()),
        std::optional(TextParagraphStyle {
            .lineSpacing = MarkdownCardRenderMetrics::bodyLineSpacing,
            .paragraphSpacing = 4,
            .firstLineHeadIndent = depthIndent,
            .headIndent = headIndent,
            .tabStops = std::vector { TextTabStop { .alignment = TextTabStop::Alignment::left, .location = headIndent } },
        }));

    if (layout) {
        applyListMarkerStyle(layout->styledMarkerRange);
        std::vector<TextRange> whitespace;
        for (const auto& part : { layout->leadingWhitespaceRange, layout->trailingWhitespaceRange }) {
            if (part)
                whitespace.push_back(*part);
        }
        // Source spaces around the marker are hidden because the paragraph style already supplies
        // the indent, and their width would add to it.
        applyHiddenMarkerStyle(whitespace);
    } else if (hasMarker) {
        applyListMarkerStyle(markerText);
    }
}

// Styles the whole quote first, then goes through it line by line to hide at most one ">" on each,
// with the spaces or tabs after it. For "> text" that is the first two characters. A continuation
// line without ">" has nothing hidden.
void MarkdownStylingPass::applyBlockquoteStyle(TextRange quote)
{
    m_storage.addAttributes(quote,
        TextAttributes {
            .foregroundColor = m_textColor.withAlpha(0.8),
            .paragraphStyle = TextParagraphStyle {
                .lineSpacing = MarkdownCardRenderMetrics::bodyLineSpacing,
                .firstLineHeadIndent = quoteIndent,
                .headIndent = quoteIndent,
            },
        });
    size_t cursor = quote.location;
    while (cursor < quote.end()) {
        const TextRange paragraph = MarkdownMarkerScanning::paragraphRange(m_source, cursor);
        // The paragraph can reach beyond the quote on either side, so it is cut to the quote
        // before any character is examined.
        const TextRange line = paragraph.intersection(quote);
        // The second test guarantees progress: a paragraph that does not end past the cursor would
        // keep the loop on the same spot forever.
        if (line.isEmpty() || paragraph.end() <= cursor)
            break;
        size_t index = line.location;
        while (index < line.end() && MarkdownListLayout::isHorizontalWhitespace(m_source[index]))
            ++index;
        if (index < line.end() && m_source[index] == u'>') {
            size_t end = index + 1;
            while (end < line.end() && MarkdownListLayout::isHorizontalWhitespace(m_source[end]))
                ++end;
            applyHiddenMarkerStyle({ TextRange::between(index, end) });
        }
        cursor = paragraph.end();
    }
}

void MarkdownStylingPass::applyCodeBlockStyle(TextRange code)
{
    m_storage.addAttributes(code,
        TextAttributes {
            .font = TextFont::monospaced(13),
            .foregroundColor = m_textColor,
            .backgroundColor = Rgba { 0, 0, 0, 0.04 },
            .paragraphStyle = TextParagraphStyle { .lineSpacing = 3 },
        });
    const std::vector<TextRange> lines = MarkdownMarkerScanning::tableLineRanges(code, m_source);
    if (lines.empty())
        return;
    // Trimming lets an indented fence be recognised. A block whose first line is no fence, such as
    // one made by indentation, keeps that line visible.
    if (startsWithFence(unicode::trimmingWhitespace(utf8Text(lines.front()))))
        applyHiddenMarkerStyle({ lines.front() });
    // A block of one line has no closing fence, and its only line was handled above. The last line
    // must be exactly three fence characters once trimmed, so code that merely begins with them
    // stays visible.
    if (lines.size() > 1) {
        const std::string last = unicode::trimmingWhitespace(utf8Text(lines.back()));
        if (last == "```" || last == "~~~")
            applyHiddenMarkerStyle({ lines.back() });
    }
}

} // namespace tolvin::desktop
