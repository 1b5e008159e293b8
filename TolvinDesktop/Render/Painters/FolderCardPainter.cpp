#include "Render/Painters/FolderCardPainter.hpp"

#include "Model/Components/FolderCardLayout.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Controls/SymbolImages.hpp"
#include "Render/Painters/PaintedText.hpp"

#include <algorithm>
#include <string>

namespace tolvin::desktop {

namespace {

// A group's picture is its title row alone: the canvas paints the group's background in
// the card's layer, and the members are cards drawn above it. The row sits in the band the
// group layouts keep free above the members (they start 48 points down), so no member
// covers it.
constexpr double groupTitleInsetX = 24;
constexpr double groupTitleInsetTop = 10;
constexpr double groupTitleSpacing = 6;
constexpr Rgba groupTitleColor { 0, 0, 0, 0.85 };

void paintGroupTitleRow(cairo_t* cr, const CardData& group, Size size)
{
    const PaintedTextStyle style { TextFont::system(15, TextFont::semibold), groupTitleColor, 0, 0, 1 };
    double x = groupTitleInsetX;
    const double available = std::max(size.width - 2 * groupTitleInsetX, 1.0);
    std::optional<PaintedText> prefix;
    if (const auto symbol = group.groupChromePrefixSymbol())
        prefix.emplace(cr, *symbol, style, 0);
    const double prefixWidth = prefix ? prefix->size().width + groupTitleSpacing : 0;
    const PaintedText title(cr, group.groupChromeTitle(), style, std::max(available - prefixWidth, 1.0));
    // Items centred on the row's height.
    const double rowHeight = std::max(title.size().height, prefix ? prefix->size().height : 0.0);
    if (prefix) {
        prefix->draw(cr, { x, groupTitleInsetTop + (rowHeight - prefix->size().height) / 2 });
        x += prefixWidth;
    }
    title.draw(cr, { x, groupTitleInsetTop + (rowHeight - title.size().height) / 2 });
}

} // namespace

FolderCardPainter::FolderCardPainter(ItemCount itemCount)
    : m_itemCount(std::move(itemCount))
{
}

void FolderCardPainter::paint(cairo_t* cr, const CanvasCard& card, Size size) const
{
    using Layout = FolderCardLayout;
    if (card.card.isGroupNode()) {
        cairo_save(cr);
        paintGroupTitleRow(cr, card.card, size);
        cairo_restore(cr);
        return;
    }
    const Rgba accent = card.card.folderColor().resolvedNSColor();
    const std::optional<int64_t> count = m_itemCount ? m_itemCount(card.id) : std::nullopt;

    const PaintedText title(cr, Layout::labelText(card.card.title), { Layout::titleFont(), Layout::titleColor, Layout::tracking, 0, 1 }, 0);
    std::optional<PaintedText> countText;
    if (count)
        countText.emplace(cr, std::to_string(*count), PaintedTextStyle { Layout::countFont(), accent }, 0);
    const Layout layout = Layout::make(size, title.size(), countText ? std::optional<Size>(countText->size()) : std::nullopt);

    cairo_save(cr);
    fillContinuousRoundedRect(cr, layout.bar, Layout::cornerRadius, { 1, 1, 1, 1 });
    SymbolImages::draw(cr, Layout::symbolName, layout.symbol, accent);
    // Cut to its line: a long title ends where the count begins.
    const PaintedText fitted(cr, Layout::labelText(card.card.title), { Layout::titleFont(), Layout::titleColor, Layout::tracking, 0, 1 },
        layout.title.width() + 0.5);
    fitted.draw(cr, layout.title.origin);
    if (countText)
        countText->draw(cr, layout.count->origin);
    cairo_restore(cr);
}

} // namespace tolvin::desktop
