// Off-screen painters: each draws one kind of card into a Cairo context in points (the
// caller has scaled to pixels). `CardPainterRegistry` picks the painter for a card's kind,
// falling back to the generic one, and renders a snapshot bitmap.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CardKind.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <cairo.h>

#include <array>
#include <memory>

namespace tolvin::desktop {

class CardPainter {
public:
    virtual ~CardPainter() = default;
    // Draws `card` filling 0, 0 … size.width, size.height.
    virtual void paint(cairo_t* cr, const CanvasCard& card, Size size) const = 0;
};

class CardPainterRegistry {
public:
    // Starts with the text cards' painter for text cards and the generic one for every other kind.
    CardPainterRegistry();

    void setPainter(CardKind kind, std::shared_ptr<const CardPainter> painter);
    const CardPainter& painter(CardKind kind) const;

    // The card drawn at `scale` pixels per point over `drawnSize(card, targetSize)`
    // points; null when the size or scale is not finite or positive, or the bitmap cannot
    // be made. The bitmap's point size is the drawn size.
    std::shared_ptr<SnapshotBitmap> render(const CanvasCard& card, Size targetSize, double scale) const;

    // The size asked for with each side raised to the card's minimum: no card's view is
    // drawn smaller, and the layer frame is raised the same way, so the bitmap covers the
    // frame the card is shown in (a folder stored 360 wide is drawn 450 wide).
    static Size drawnSize(const CanvasCard& card, Size targetSize);

private:
    std::array<std::shared_ptr<const CardPainter>, 9> m_painters;
};

} // namespace tolvin::desktop
