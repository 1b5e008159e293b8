// A folder card's closed-folder bar as its snapshot shows it (the label, not the editor):
// `FolderCardLayout` drawn in the folder's colour, with the number of cards inside when
// the count is known. A group node draws only its title row, inside the band above its
// members, on a clear panel (the canvas layer paints the group's colour).
#pragma once

#include "Render/Painters/CardPainter.hpp"

#include <functional>
#include <optional>

namespace tolvin::desktop {

class FolderCardPainter final : public CardPainter {
public:
    // The number of cards whose parent is the folder; none hides the count.
    using ItemCount = std::function<std::optional<int64_t>(const Uuid& folderId)>;

    explicit FolderCardPainter(ItemCount itemCount = {});

    void paint(cairo_t* cr, const CanvasCard& card, Size size) const override;

private:
    ItemCount m_itemCount;
};

} // namespace tolvin::desktop
