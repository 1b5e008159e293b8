#include "Render/Painters/FolderCardPainter.hpp"

#include "Model/Components/FolderCardLayout.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Controls/SymbolImages.hpp"
#include "Render/Painters/GroupFramePainter.hpp"
#include "Render/Painters/PaintedText.hpp"

#include <algorithm>
#include <string>

namespace tolvin::desktop {

FolderCardPainter::FolderCardPainter(ItemCount itemCount)
    : m_itemCount(std::move(itemCount))
{
}

void FolderCardPainter::paint(cairo_t* cr, const CanvasCard& card, Size size) const
{
    using Layout = FolderCardLayout;
    if (card.card.isGroupNode()) {
        // The canvas paints the group's background in the card's layer; the row sits in
        // the band the group layouts keep free above the members.
        paintGroupFrame(cr, card.card, size, { .drawsBackground = false });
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
