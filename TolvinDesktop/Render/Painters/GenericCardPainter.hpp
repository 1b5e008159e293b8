// The painter every kind starts with: a white rounded card with the title, a badge naming
// the kind, and an excerpt of the card's text. Kinds get their own painters later.
#pragma once

#include "Render/Painters/CardPainter.hpp"

#include <string>

namespace tolvin::desktop {

class GenericCardPainter final : public CardPainter {
public:
    void paint(cairo_t* cr, const CanvasCard& card, Size size) const override;

    // The text shown under the title: the note, summary, rich text or link, the first
    // 280 characters (whole UTF-8 sequences), on one paragraph.
    static std::string excerpt(const CardData& card);
    // The badge's word for a kind ("Link", "Rich text", …).
    static std::string kindLabel(CardKind kind);
};

} // namespace tolvin::desktop
