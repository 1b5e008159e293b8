// One run of the markdown styler over one text: the steps of `MarkdownEditorStyler::apply`
// that read the syntax tree and write attributes, kept apart by concern (blocks, tables,
// inlines, hidden markers). Internal to the styler.
#pragma once

#include "Model/Kit/AttributedText.hpp"
#include "Model/Markdown/MarkdownDocument.hpp"
#include "Model/Markdown/MarkdownTableOverlayModel.hpp"
#include "Model/Utilities/MarkdownSourceRangeMapper.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class MarkdownStylingPass {
public:
    // What the pass hands every table: colours, layout policy and fonts.
    struct TableContext {
        MarkdownTableTheme theme;
        MarkdownTableDisplayPolicy displayPolicy = MarkdownTableDisplayPolicy::fitContainer;
        MarkdownTableTypography typography;
        bool isOverlayEditable = false;
    };

    struct TableData {
        std::vector<std::string> columns;
        std::vector<std::vector<std::string>> rows;
    };

    enum class Trait { bold, italic };

    MarkdownStylingPass(AttributedText& storage, const MarkdownSourceRangeMapper& mapper, const Rgba& textColor)
        : m_storage(storage)
        , m_mapper(mapper)
        , m_source(mapper.nsText())
        , m_textColor(textColor)
    {
    }

    // Blocks: headings, lists, quotes, code blocks and tables at the top of the document.
    void applyBlockStyling(MarkdownNode document, const std::optional<std::string>& baseFontName, const TableContext& tables,
        std::vector<MarkdownTableOverlayModel>& overlays);
    void applyHeadingStyle(MarkdownNode heading, TextRange range, const std::optional<std::string>& baseFontName);
    void applyListStyle(MarkdownNode list);
    // `depth`: how many list items enclose the item.
    void applyListItemStyle(MarkdownNode item, TextRange range, int depth);
    void applyBlockquoteStyle(TextRange quote);
    void applyCodeBlockStyle(TextRange code);

    // Tables.
    void applyTableStyle(
        MarkdownNode table, TextRange range, int64_t blockIndex, const TableContext& context, std::vector<MarkdownTableOverlayModel>& overlays);
    std::optional<TableData> parseTableOverlayData(MarkdownNode table) const;
    std::string tableCellSourceText(MarkdownNode cell) const;

    // Inlines and inline HTML.
    void applyInlineStyling(MarkdownNode root);
    void applyInlineHTMLTagStyling(MarkdownNode root);
    void applyTrait(TextRange range, Trait trait);
    // A span's scale, family and colour reach only the visible text between its tags: the
    // hidden markup inside (an inner span's tags, a table's lines) stays hidden and 1 point.
    void applyFontScaleAttribute(TextRange range, double scale);
    void applyFontFamilyAttribute(TextRange range, const std::string& fontName);
    void applyTextColorAttribute(TextRange range, std::string_view colorToken);

    // Hidden markers.
    std::vector<TextRange> childRanges(MarkdownNode node) const;
    void applyHiddenMarkerStyle(const std::vector<TextRange>& ranges);
    void applyListMarkerStyle(TextRange range);
    void hideResidualEditableMarkdownMarkers();
    static int listDepth(MarkdownNode item);

private:
    // Styles each child of a strong, emphasis, strikethrough or link node and hides what
    // lies around them (delimiters; a link's brackets and destination).
    void applyDelimited(MarkdownNode node, const std::function<void(TextRange)>& styleChild);
    void applyInlineCodeStyle(MarkdownNode code);
    void applyLinkStyle(MarkdownNode link);
    // The parts of the range not marked as hidden markup.
    std::vector<TextRange> visibleRanges(TextRange range) const;
    // The source of a range as UTF-8.
    std::string utf8Text(TextRange range) const;

    AttributedText& m_storage;
    const MarkdownSourceRangeMapper& m_mapper;
    std::u16string_view m_source;
    Rgba m_textColor;
};

} // namespace tolvin::desktop
