/*
 * Maps each card kind to a painter and draws cards into bitmaps. `render` and `renderPlaceholder`
 * differ only in the painter method they pass to `draw`, which raises the size to the card's
 * minimum, makes the bitmap, scales the context and calls the method. Painters thus work in points
 * whatever the scale.
 */
#include "Render/Painters/CardPainter.hpp"

#include "Render/Painters/FolderCardPainter.hpp"
#include "Render/Painters/ChatCardPainter.hpp"
#include "Render/Painters/GenericCardPainter.hpp"
#include "Render/Painters/ImageCardPainter.hpp"
#include "Render/Painters/LinkCardPainter.hpp"
#include "Render/Painters/VideoCardPainter.hpp"
#include "Render/Painters/RichTextCardSnapshotRenderer.hpp"
#include "Render/Painters/TableCardPainter.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

CardPainterRegistry::CardPainterRegistry(CardPainterSources sources)
{
    // Every slot gets the generic painter first, and setPainter ignores null, so `painter` can
    // always dereference its slot.
    m_painters.fill(std::make_shared<GenericCardPainter>());
    setPainter(CardKind::richText, std::make_shared<RichTextCardPainter>());
    // Copies `sources.images` when no separate source is set, so this must stay ahead of the link
    // painter's line, which moves it away.
    setPainter(CardKind::image, std::make_shared<ImageCardPainter>(sources.imageCardImages ? sources.imageCardImages : sources.images, sources.isInSlideVisualGroup));
    setPainter(CardKind::video, std::make_shared<VideoCardPainter>(sources.videoThumbnail));
    setPainter(CardKind::link, std::make_shared<LinkCardPainter>(std::move(sources.images)));
    setPainter(CardKind::folder, std::make_shared<FolderCardPainter>(std::move(sources.folderItemCount)));
    setPainter(CardKind::chat, std::make_shared<ChatCardPainter>(std::move(sources.chatLivePreview)));
    setPainter(CardKind::table, std::make_shared<TableCardPainter>());
}

void CardPainterRegistry::setPainter(CardKind kind, std::shared_ptr<const CardPainter> painter)
{
    // `at` throws std::out_of_range for a kind beyond the array instead of writing past it.
    if (painter)
        m_painters.at(static_cast<size_t>(kind)) = std::move(painter);
}

const CardPainter& CardPainterRegistry::painter(CardKind kind) const
{
    return *m_painters.at(static_cast<size_t>(kind));
}

InteractiveZoneList CardPainter::zones(const CanvasCard&, Size) const
{
    return {};
}

Size CardPainterRegistry::drawnSize(const CanvasCard& card, Size targetSize)
{
    return { std::max(targetSize.width, CanvasViewModel::minWidth(card.card)), std::max(targetSize.height, CanvasViewModel::minHeight(card.card)) };
}

std::shared_ptr<SnapshotBitmap> CardPainterRegistry::render(const CanvasCard& card, Size targetSize, double scale) const
{
    return draw(card, targetSize, scale, &CardPainter::paint);
}

std::shared_ptr<SnapshotBitmap> CardPainterRegistry::renderPlaceholder(const CanvasCard& card, Size targetSize, double scale) const
{
    return draw(card, targetSize, scale, &CardPainter::paintPlaceholder);
}

// `paint` is a pointer to a virtual method, so the call through it still reaches the override of
// the card's own painter.
std::shared_ptr<SnapshotBitmap> CardPainterRegistry::draw(const CanvasCard& card, Size targetSize, double scale,
    void (CardPainter::*paint)(cairo_t*, const CanvasCard&, Size) const) const
{
    // A zero or negative side is not refused here, since drawnSize raises it to the card's
    // minimum.
    if (!std::isfinite(scale) || scale <= 0 || !std::isfinite(targetSize.width) || !std::isfinite(targetSize.height))
        return nullptr;
    const Size size = drawnSize(card, targetSize);
    // Rounded up so that a partly covered last pixel is kept: 450.5 points at scale 1.5 is 675.75,
    // so 676 pixels.
    const double pixelWidth = std::ceil(size.width * scale);
    const double pixelHeight = std::ceil(size.height * scale);
    // Cairo's image surfaces stop at 32767 pixels a side.
    if (!(pixelWidth >= 1 && pixelHeight >= 1 && pixelWidth <= 32767 && pixelHeight <= 32767))
        return nullptr;
    auto bitmap = SnapshotBitmap::create(int(pixelWidth), int(pixelHeight), size);
    if (!bitmap)
        return nullptr;
    cairo_t* cr = cairo_create(bitmap->surface());
    cairo_scale(cr, scale, scale);
    (painter(card.card.kind).*paint)(cr, card, size);
    // Cairo errors stick to the context, so one check after painting catches a failure in any
    // earlier call; it must come before the destroy.
    const bool failed = cairo_status(cr) != CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (failed)
        return nullptr;
    // Completes pending drawing before callers read the pixels.
    bitmap->flush();
    return bitmap;
}

} // namespace tolvin::desktop
